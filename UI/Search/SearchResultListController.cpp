#include "UI/Search/SearchResultListController.h"

#include "Assist/NSURLEX.h"
#include "Assist/UIColorEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/ZDBrandResponses.h"
#include "Logic/Engine/ZDLogicEngine_Brand.h"
#include "Logic/Engine/ZDLogicEngine_ItemSearch.h"
#include "Logic/Gateway/KVItemListEX.h"
#include "SDK/Analytics/UT.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/MyCenter/MyDarevCacheMgr.h"
#include "UI/Search/ItemListController.h"
#include "UI/Shop/ShopController.h"
#include "base/Bundle.h"
#include "base/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/MenuController.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TextLayout.h"

namespace search_result {

constexpr char kEnterBackground[] = "ZDAppDidEnterBackNotification";
constexpr char kRefreshLikes[] = "ZDRefreshMyDarevLikesNotification";
constexpr char kItemsListType[] = "搜索宝贝";
constexpr char kShopsListType[] = "搜索店铺";
constexpr double kStatusBarHeight = 20;
constexpr double kBarHeight = 44;

std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, uint32_t colour, double size) {
    auto label = ui::Label::create(frame);
    label->setTextColor(ui::Color::hex(colour));
    label->setFont(ui::Font::systemFont(size));
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

void setFrame(ui::View& view, double y, double height) {
    ui::Rect frame = view.frame();
    frame.origin.y = y;
    frame.size.height = height;
    view.setFrame(frame);
}

}  // namespace search_result

std::shared_ptr<SearchResultListController> SearchResultListController::initItemShopListWith(
    const std::string& keyword, const std::optional<std::string>& brandId, bool isItem) {
    auto page = create();
    std::weak_ptr<SearchResultListController> weak = page;
    base::NotificationCenter::defaultCenter().addObserver(
        page, search_result::kEnterBackground, nullptr, [weak](const base::Notification&) {
            if (auto self = weak.lock()) self->restoreUIStatus();
        });
    page->brandId = brandId;
    page->isItem = isItem;
    page->setKeyword(keyword);
    page->varDownloader_ = VariableOrderDownloader::create(20);
    page->varDownloader_->useMemoryCache = true;
    page->varDownloader_->convertDataToImage = true;  // decoded off the main thread
    page->varDownloader_->downloadCache = ZDURLCache::permanenceCache();
    page->varDownloader_->delegate = page;
    page->varDownloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any&) {
        if (auto self = weak.lock()) self->loadImageFinished(object);
    };
    page->varDownloader_->continueDownload();
    return page;
}

std::shared_ptr<SearchResultListController> SearchResultListController::forCommittedSearch(
    const std::string& keyword, int type, bool saleDay) {
    const bool shops = type == 1;
    UT::searchKeyword(keyword, std::string(shops ? "shop" : "item"));
    auto record = std::make_shared<UserTrackRecordV2>();
    record->listType = shops ? search_result::kShopsListType : search_result::kItemsListType;
    record->clearListParam();
    record->addListParam(keyword);
    auto results = initItemShopListWith(keyword, std::nullopt, !shops);
    results->hidesBottomBarWhenPushed = true;
    results->userTrackRecordV2 = record->copy();
    if (saleDay) results->setAuctionTag(kSaleDayTag);
    return results;
}

SearchResultListController::~SearchResultListController() {
    ZDLogicEngine::sharedEngine()->cancelRequest(static_cast<const ZDLogicEngineDelegate*>(this));
    if (varDownloader_) {
        varDownloader_->itemFinishedSelector = nullptr;
        varDownloader_->removeAllTasks();
    }
    if (searchController_) searchController_->setDelegate(nullptr);
    if (internalItemList_) {
        internalItemList_->setDelegate(nullptr);
        internalItemList_->setDataSource(nullptr);
    }
    if (shopListCtrl_) shopListCtrl_->resultDel.reset();
}

std::shared_ptr<SearchResultListController> SearchResultListController::self() {
    return std::static_pointer_cast<SearchResultListController>(sharedFromThis());
}

void SearchResultListController::setKeyword(const std::string& keyword) {
    keyword_ = keyword;
    setTitle(keyword);
}

const std::vector<std::shared_ptr<ItemListData>>& SearchResultListController::items() const {
    static const std::vector<std::shared_ptr<ItemListData>> none;
    return internalItemList_ ? internalItemList_->listDatas() : none;
}

bool SearchResultListController::laysViewUnderTopBars() const { return (edgesForExtendedLayout & ui::RectEdgeTop) != 0; }

// --- view set-up -----------------------------------------------------------------------------

void SearchResultListController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    edgesForExtendedLayout = ui::RectEdgeNone;  // the lists start below the navigation bar
    setTitle(title().value_or(keyword_));
    view()->setBackgroundColor(ui::Color::hex(0xEFEFF4));
    std::weak_ptr<SearchResultListController> weak = self();
    navigationItem()->setRightBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        base::Bundle::localizedString("itemlist_sift"), "", "", self(), [weak] {
            if (auto page = weak.lock()) page->toggleSiftPage();
        }));
    createSearchResult(isItem);
    buildBrandView();
    updateListViewShowItemOrShop();
    updateBrandData();
    searchController_ = MainSearchController::initWithMode(0, self());
    searchController_->setDelegate(self());
    searchController_->setSearchType(isItem ? 0 : 1);
    searchController_->setSearchWord(keyword_);
}

void SearchResultListController::createSearchResult(bool items) {
    auto me = self();
    if (items) {
        internalItemList_ = UniversalItemListViewController::create();
        internalItemList_->filter().keyword = keyword_;
        internalItemList_->filter().auctionTag =
            auctionTag.empty() ? std::nullopt : std::optional<std::string>(auctionTag);
        internalItemList_->setDelegate(me);
        internalItemList_->setDataSource(me);
        internalItemList_->setParentController(me);
        internalItemList_->pageNo = 1;
        addChildViewController(internalItemList_);
        internalItemList_->view()->setFrame(view()->bounds());
        view()->addSubview(internalItemList_->view());
    } else {
        shopListCtrl_ = CombinedShopResult::create();
        shopListCtrl_->hidesBottomBarWhenPushed = true;
        shopListCtrl_->resultDel = me;
        shopListCtrl_->navCtrl = navigationController();
        shopListCtrl_->keyword = keyword_;
        shopListCtrl_->pageNo = 1;
        auto record = std::make_shared<UserTrackRecordV2>();
        record->listType = search_result::kShopsListType;
        shopListCtrl_->userTrackRecordV2 = record;
        addChildViewController(shopListCtrl_);
        shopListCtrl_->view()->setFrame(view()->bounds());
        view()->addSubview(shopListCtrl_->view());
        shopListCtrl_->updateFrameHeight(view()->bounds().size.height);
    }
}

void SearchResultListController::buildBrandView() {
    brandView_ = ui::View::create({0, 0, view()->bounds().size.width, 0});
    brandView_->setClipsToBounds(true);
    brandView_->setBackgroundColor(ui::Color::hex(0xEFEFF4));
    std::weak_ptr<SearchResultListController> weak = self();

    btnFocus_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    btnFocus_->setFrame({10, 10, 60, 65});
    btnFocus_->setBackgroundImage(UIColorEX::imageOfSize(ui::Color::whiteColor(), {60, 65}), ui::ControlStateNormal);
    btnFocus_->addTarget(self(), [weak](ui::Control&, unsigned) {
        if (auto page = weak.lock()) page->btnFocusClick();
    }, ui::ControlEventTouchUpInside);
    brandView_->addSubview(btnFocus_);
    // The logo at (20, 14) and the follow label at (20, 56) of the header lie on the follow
    // button, so that a tap on either follows.
    brandImgView_ = ui::ImageView::create({10, 4, 40, 40});
    brandImgView_->userInteractionEnabled = false;
    btnFocus_->addSubview(brandImgView_);
    lblFocus_ = search_result::makeLabel({10, 46, 40, 12}, 0x1A1A1A, 11);
    lblFocus_->setTextAlignment(ui::TextAlignment::Center);
    lblFocus_->setText(kFollow);
    lblFocus_->userInteractionEnabled = false;
    btnFocus_->addSubview(lblFocus_);
    lblBrandTitle_ = search_result::makeLabel({80, 12, 225, 20}, 0x000000, 13);
    lblBrandTitle_->layer()->setShadowColor(ui::Color::whiteColor());
    lblBrandTitle_->layer()->setShadowOffset({0, 1});
    lblBrandTitle_->layer()->setShadowOpacity(1);
    lblBrandTitle_->layer()->setShadowRadius(0);
    brandView_->addSubview(lblBrandTitle_);
    lblBrandDesc_ = search_result::makeLabel({80, 35, 225, 0}, 0x757575, 11);
    lblBrandDesc_->setNumberOfLines(0);
    brandView_->addSubview(lblBrandDesc_);
    btnBrand_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    btnBrand_->setFrame({80, 10, 240, 70});
    btnBrand_->setBackgroundColor(ui::Color::clear());
    btnBrand_->addTarget(self(), [weak](ui::Control&, unsigned) {
        if (auto page = weak.lock()) page->btnBrandClick();
    }, ui::ControlEventTouchUpInside);
    brandView_->addSubview(btnBrand_);
    for (const auto& view : brandView_->subviews()) view->setHidden(true);
}

// --- the two lists ---------------------------------------------------------------------------

ui::View* SearchResultListController::visibleListView() const {
    if (isItem) return internalItemList_ ? internalItemList_->view().get() : nullptr;
    return shopListCtrl_ ? shopListCtrl_->view().get() : nullptr;
}

void SearchResultListController::updateListViewShowItemOrShop() {
    if (isItem && !internalItemList_) createSearchResult(true);
    if (!isItem && !shopListCtrl_) createSearchResult(false);
    const bool itemsShown = internalItemList_ && !internalItemList_->view()->isHidden();
    const bool shopsShown = shopListCtrl_ && !shopListCtrl_->view()->isHidden();
    if (isItem ? (!itemsShown || shopsShown) : (!shopsShown || itemsShown)) {
        if (internalItemList_) {
            internalItemList_->view()->setHidden(!isItem);
            if (!isItem) internalItemList_->addHeaderView(nullptr);
        }
        if (shopListCtrl_) {
            shopListCtrl_->view()->setHidden(isItem);
            if (isItem) shopListCtrl_->addHeaderView(nullptr);
        }
        // The brand header moves to the list now shown.
        if (brandShown_) {
            if (isItem) internalItemList_->addHeaderView(brandView_);
            else shopListCtrl_->addHeaderView(brandView_);
        }
    }
    if (isItem) {
        if (internalItemList_->filter().keyword.value_or("") == keyword_) return;
        internalItemList_->filter().keyword = keyword_;
        internalItemList_->pageNo = 1;
        internalItemList_->reqItemList();
    } else {
        if (shopListCtrl_->keyword == keyword_) return;
        shopListCtrl_->keyword = keyword_;
        shopListCtrl_->pageNo = 1;
        shopListCtrl_->reqShopList();
    }
}

void SearchResultListController::requestItemList(ItemSearchFilter& filter) {
    ZDLogicEngine_ItemSearch::sharedEngine()->getItemSearchList(
        ItemListController::searchQuery(filter, internalItemList_ ? internalItemList_->pageNo : 1), self());
}

void SearchResultListController::pushNewCtrl(const std::shared_ptr<ui::ViewController>& controller) {
    if (auto navigation = navigationController()) navigation->pushViewController(controller, true);
}

void SearchResultListController::navigationBarDidDecrease(double decrease) {
    ui::View* list = visibleListView();
    if (!list) return;
    search_result::setFrame(*list, -decrease, view()->bounds().size.height + decrease);
}

void SearchResultListController::relayoutViews() {
    const double height = view()->bounds().size.height;
    if (internalItemList_) internalItemList_->updateListHeight(height);
    if (shopListCtrl_) shopListCtrl_->updateFrameHeight(height);
}

void SearchResultListController::restoreUIStatus() {
    brandId.reset();
    auto navigation = navigationController();
    if (!navigation || navigation->navigationBar()->frame().size.height >= search_result::kBarHeight) return;
    if (isItem && internalItemList_) internalItemList_->resetUIOnBarHidden();
    if (!isItem && shopListCtrl_) shopListCtrl_->resetUIOnBarHidden();
}

void SearchResultListController::toggleSiftPage() {
    auto navigation = navigationController();
    if (navigation && navigation->view()->frame().origin.y < 0) return;
    if (isItem) {
        if (internalItemList_) internalItemList_->toggleSiftPage();
        return;
    }
    if (internalItemList_ && internalItemList_->isSiftPageVisible()) internalItemList_->hideSiftPage(true);
    if (shopListCtrl_) shopListCtrl_->showSiftPage();
}

// --- appearance ------------------------------------------------------------------------------

void SearchResultListController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    relayoutViews();
    if (shopListCtrl_) shopListCtrl_->navCtrl = navigationController();
    if (!userTrackRecordV2) userTrackRecordV2 = std::make_shared<UserTrackRecordV2>();
    userTrackRecordV2->action = "kpv";
    userTrackRecordV2->objectType = "list_id";
    UserTrackManagerV2::updatePageProperties(userTrackRecordV2, UTPage(*this));
}

void SearchResultListController::viewWillDisappear(bool animated) {
    ZDViewController::viewWillDisappear(animated);
    restoreUIStatus();
}

// --- searching again -------------------------------------------------------------------------

void SearchResultListController::trackListType(const char* listType) {
    if (!userTrackRecordV2) userTrackRecordV2 = std::make_shared<UserTrackRecordV2>();
    userTrackRecordV2->listType = listType;
    UserTrackManagerV2::updatePageProperties(userTrackRecordV2, UTPage(*this));
}

void SearchResultListController::onBeginInputSearchWord() {
    UserTrackManagerV2::ctrlClicked(isItem ? "Button-SecondSearchItem" : "TextField-SecondSearchShop", UTPage(*this));
}

void SearchResultListController::onBeginSearch(const std::string& keyword, int type) {
    isItem = type == 0;
    keyword_ = keyword;
    if (!userTrackRecordV2) userTrackRecordV2 = std::make_shared<UserTrackRecordV2>();
    userTrackRecordV2->clearListParam();
    userTrackRecordV2->addListParam(keyword);
    trackListType(isItem ? search_result::kItemsListType : search_result::kShopsListType);
    brandId.reset();
    updateBrandData();
    updateListViewShowItemOrShop();
    searchController_->quitSearch();
}

void SearchResultListController::searchWillEnd() {
    std::weak_ptr<SearchResultListController> weak = self();
    navigationItem()->setRightBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        base::Bundle::localizedString("itemlist_sift"), "", "", self(), [weak] {
            if (auto page = weak.lock()) page->toggleSiftPage();
        }));
    // A switch made while the bar was open takes effect now (putting the lists in order
    // changes nothing when they already match).
    updateListViewShowItemOrShop();
}

void SearchResultListController::onChangeToSearchItem() {
    isItem = true;
    UserTrackManagerV2::ctrlClicked("Tab-SearchItem", UTPage(*this));
    trackListType(search_result::kItemsListType);
    if (!internalItemList_) createSearchResult(true);
    // While the search bar is open the lists change when it closes.
    if (!searchController_->active()) updateListViewShowItemOrShop();
    searchController_->setSearchType(0);
    ui::MenuController::sharedMenuController()->setMenuVisible(false);
}

void SearchResultListController::onChangeToSearchShop() {
    isItem = false;
    UserTrackManagerV2::ctrlClicked("Tab-SearchShop", UTPage(*this));
    trackListType(search_result::kShopsListType);
    if (!shopListCtrl_) createSearchResult(false);
    if (!searchController_->active()) updateListViewShowItemOrShop();
    searchController_->setSearchType(1);
    ui::MenuController::sharedMenuController()->setMenuVisible(false);
}

// --- the brand header ------------------------------------------------------------------------

void SearchResultListController::updateBrandData() {
    auto engine = ZDLogicEngine_Brand::sharedEngine();
    if (brandId) engine->getBrandById(brandId, self());
    else engine->getBrandByKeyword(keyword_, self());
}

void SearchResultListController::brandArrived(const std::shared_ptr<ZDBrandByKeywordResponse>& reply) {
    rsp_ = reply;
    if (!reply->hasBrand) {
        showBrandView(false);
        return;
    }
    showBrandView(true);
    lblBrandTitle_->setText(reply->brandName);
    lblBrandDesc_->setText(reply->brandDesc);
    const ui::Size need = ui::sizeWithFont(reply->brandDesc, ui::Font::systemFont(11), {225, 45});
    lblBrandDesc_->setFrame({80, 35, need.width, need.height});
    if (reply->logoUrl.starts_with("http://") || reply->logoUrl.starts_with("https://")) {
        if (auto url = NSURLEX::URLWithStringAddingPercentEscapes(reply->logoUrl)) {
            varDownloader_->addTask(*url);
            varDownloader_->startTaskAtIndex(varDownloader_->count() - 1, 0);
        }
    }
    setFollowLabel();
}

void SearchResultListController::setFollowLabel() {
    lblFocus_->setText(rsp_ && rsp_->isFollow != -1 && rsp_->isFollow != 0 ? kFollowed : kFollow);
}

void SearchResultListController::showBrandView(bool show) {
    brandShown_ = show;
    std::weak_ptr<SearchResultListController> weak = self();
    ui::View::animateWithDuration(0.2, [weak, show] {
        auto page = weak.lock();
        if (!page) return;
        ui::Rect frame = page->brandView_->frame();
        frame.size.height = show ? kBrandHeight : 0;
        page->brandView_->setFrame(frame);
        for (const auto& view : page->brandView_->subviews()) view->setHidden(!show);
    });
    // The list reads the header's height when it is set again.
    if (isItem && internalItemList_) internalItemList_->addHeaderView(show ? brandView_ : nullptr);
    if (!isItem && shopListCtrl_) shopListCtrl_->addHeaderView(show ? brandView_ : nullptr);
    relayoutViews();
}

void SearchResultListController::loadImageFinished(const ZDCacheObject& object) {
    std::shared_ptr<ui::Image> image = object.isImage() ? object.image()
                                       : object.isData() && object.data() ? ui::Image::withData(*object.data())
                                                                          : nullptr;
    if (image) brandImgView_->setImage(image);
}

void SearchResultListController::btnFocusClick() {
    if (!rsp_) return;
    if (ZAPI::isLoggedIn()) {
        ZDLogicEngine_Brand::sharedEngine()->focusBrand(rsp_->brandId, rsp_->isFollow == 1 ? 1 : 0, self());
        UserTrackManagerV2::ctrlClicked("Brand-Search-Follow", UTPage(*this));
        return;
    }
    portableLogin_ = ZDPortableLogin::create();
    portableLogin_->delegate = self();
    portableLogin_->showLoginBox();
}

void SearchResultListController::zdPortableLoginSuccess(ZDPortableLogin&) {
    // The header follows the account now logged in; the shopper taps follow again.
    updateBrandData();
}

void SearchResultListController::zdPortableLoginCancelled(ZDPortableLogin&) {}

void SearchResultListController::followArrived(const ZDResponse& reply) {
    auto tips = ZDTipsManager::sharedManager();
    if (reply.retCode != 0) {
        tips->postError("操作失败");
        return;
    }
    if (rsp_ && rsp_->isFollow == 1) {
        rsp_->isFollow = 0;
        tips->postSuccess("取消关注成功");
    } else if (rsp_ && rsp_->isFollow == 0) {
        rsp_->isFollow = 1;
        tips->postSuccess("关注成功");
    }
    setFollowLabel();
    MyDarevCacheMgr::sharedInstance()->refreshBrands = true;
    base::NotificationCenter::defaultCenter().postNotificationName(search_result::kRefreshLikes);
}

void SearchResultListController::btnBrandClick() {
    if (!rsp_) return;
    auto shop = ShopController::initWithShopId(rsp_->shopId, std::nullopt, std::nullopt);
    shop->hidesBottomBarWhenPushed = true;
    pushNewCtrl(shop);
    UserTrackManagerV2::ctrlClicked("Brand-Search-EnterShop", UTPage(*this));
}

// --- replies ---------------------------------------------------------------------------------

void SearchResultListController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&,
                                                      const std::shared_ptr<ZDResponse>& data) {
    if (!data) return;
    switch (data->publicCMDID) {
        case ZDLogicEngine_ItemSearch::kItemSearch: {
            auto reply = std::dynamic_pointer_cast<ZDItemSearchResponse>(data);
            if (!reply || !internalItemList_) return;
            ZDTipsManager::sharedManager()->cleanUp(true);
            KVItemListEX result;
            if (!result.initWithDictionary(reply->responseDic)) {
                internalItemList_->refreshFailed();
                return;
            }
            internalItemList_->refreshData(std::optional(result.itemList), result.total_results, &result.brandList,
                                           &result.catList, nullptr);
            return;
        }
        case ZDLogicEngine_Brand::kBrandByKeyword:
        case ZDLogicEngine_Brand::kBrandById:
            if (auto reply = std::dynamic_pointer_cast<ZDBrandByKeywordResponse>(data)) brandArrived(reply);
            return;
        case ZDLogicEngine_Brand::kFocusBrand:
            followArrived(*data);
            return;
        default:
            return;
    }
}

void SearchResultListController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&,
                                                   const std::shared_ptr<ZDResponseError>& data) {
    // Brand lookups and follows that fail show nothing.
    if (!data || data->publicCMDID != ZDLogicEngine_ItemSearch::kItemSearch || !internalItemList_) return;
    ZDTipsManager::sharedManager()->postError(data->errorString);
    internalItemList_->refreshFailed();
}
