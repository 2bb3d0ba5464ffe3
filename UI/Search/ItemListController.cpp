#include "UI/Search/ItemListController.h"

#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/ZDLogicEngine_ItemSearch.h"
#include "Logic/Gateway/KVItemListEX.h"
#include "UI/Kit/OpenSchemeServices.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "ui/Color.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace item_list_page {

std::optional<std::string> nonEmpty(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

}  // namespace item_list_page

void ItemListController::init() {
    ZDViewController::init();
    _internalListController = UniversalItemListViewController::create();
    _internalListController->setParentController(sharedFromThis());
}

ItemListController::~ItemListController() {
    if (_internalListController) {
        _internalListController->setDataSource(nullptr);
        if (_internalListController->isViewLoaded()) _internalListController->view()->removeFromSuperview();
    }
    if (_searchController) _searchController->setDelegate(nullptr);
}

std::shared_ptr<ItemListController> ItemListController::self() {
    return std::static_pointer_cast<ItemListController>(sharedFromThis());
}

const std::vector<std::shared_ptr<ItemListData>>& ItemListController::items() const {
    return _internalListController->listDatas();
}

ItemSearchQuery ItemListController::searchQuery(const ItemSearchFilter& filter, uint32_t page) {
    ItemSearchQuery query;
    query.keyword = filter.keyword.value_or("");
    query.page = static_cast<int>(page);
    query.categoryId = filter.categoryId.value_or("");
    query.location = filter.location.value_or("");
    query.startPrice = filter.startPrice;
    query.endPrice = filter.endPrice;
    query.sort = filter.orderBy.value_or("");
    query.online = filter.pzOnline;
    query.points = filter.manyPoints;
    query.vip = filter.vip;
    query.miaoSha = filter.miaoSha;
    query.postFee = filter.postFee;
    query.brandIds = filter.brandIds.value_or("");
    query.prop = filter.prop.value_or("");
    query.auctionTag = filter.auctionTag;
    return query;
}

void ItemListController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    edgesForExtendedLayout = ui::RectEdgeNone;  // the page starts below the navigation bar
    view()->setBackgroundColor(ui::Color::hex(0xEFEFF4));
    // A title given before the push shows now that the stack gave the page its title label.
    if (title()) setTitle(title());

    auto me = self();
    auto& list = *_internalListController;
    list.enableSift = true;
    ItemSearchFilter& filter = list.filter();
    filter.keyword = item_list_page::nonEmpty(_keyword);
    filter.categoryId = item_list_page::nonEmpty(_categoryId);
    filter.location = item_list_page::nonEmpty(_location);
    filter.startPrice = _startPrice;
    filter.endPrice = _endPrice;
    filter.orderBy = item_list_page::nonEmpty(_orderBy);
    filter.pzOnline = _pzOnline;
    filter.manyPoints = _manyPoints;
    filter.vip = _vip;
    filter.miaoSha = _miaoSha;
    filter.postFee = _postFee;
    filter.brandIds = item_list_page::nonEmpty(_brandIds);
    filter.prop = item_list_page::nonEmpty(_prop);
    filter.auctionTag = _auctionTag;
    list.pageNo = 1;
    list.setDataSource(me);
    list.setDelegate(me);
    // Adding the list's view builds it: its sift button and the first request.
    addChildViewController(_internalListController);
    list.view()->setFrame(view()->bounds());
    list.view()->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    view()->addSubview(list.view());

    _searchController = MainSearchController::initWithMode(2, me);
    _searchController->setDelegate(me);

    if (OpenSchemeServices::sharedInstance()->go2ExternalApp(this)) {
        // The back button to the calling app takes its place once the stack has set its own.
        std::weak_ptr<ItemListController> weak = me;
        base::RunLoop::main().post(weak, [weak] {
            auto page = weak.lock();
            if (!page) return;
            const ThemeLib& theme = ZDNavigationBar::themeLib();
            page->navigationItem()->setLeftBarButtonItem(ZDNavigationBar::createBarButtonForMe(
                base::Bundle::localizedString("common_back"), theme.imgNavBackBtnNormal, theme.imgNavBackBtnDown,
                page, [weak] {
                    if (auto target = weak.lock()) target->actionBack();
                }));
        });
    }
}

void ItemListController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    if (userTrackRecordV2) {
        userTrackRecordV2->action = "kpv";
        userTrackRecordV2->objectType = "list_id";
        UserTrackManagerV2::updatePageProperties(userTrackRecordV2, UTPage(*this));
    }
}

void ItemListController::actionBack() {
    auto schemes = OpenSchemeServices::sharedInstance();
    if (auto url = schemes->go2ExternalApp(this)) {
        base::Application::shared()->openURL(*url);
        std::weak_ptr<ItemListController> weak = self();
        base::RunLoop::main().postDelayed(0.1, weak, [weak] {
            auto page = weak.lock();
            if (!page) return;
            if (auto navigation = page->navigationController()) navigation->popViewControllerAnimated(false);
            OpenSchemeServices::sharedInstance()->setOpenedController(nullptr);
        });
        return;
    }
    if (auto listener = delegate.lock(); listener && listener->itemListControllerBack(*this)) return;
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// --- the search ------------------------------------------------------------------------------

void ItemListController::requestItemList(ItemSearchFilter& filter) {
    // A newer request replaces one still on its way (a sort tapped while a page loads).
    ZDLogicEngine::sharedEngine()->cancelRequest(static_cast<const ZDLogicEngineDelegate*>(this));
    ZDLogicEngine_ItemSearch::sharedEngine()->getItemSearchList(searchQuery(filter, _internalListController->pageNo),
                                                                self());
}

void ItemListController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) {
    auto reply = std::dynamic_pointer_cast<ZDItemSearchResponse>(data);
    if (!reply || reply->publicCMDID != ZDLogicEngine_ItemSearch::kItemSearch) return;
    ZDTipsManager::sharedManager()->cleanUp(true);
    KVItemListEX result;
    if (!result.initWithDictionary(reply->responseDic)) {
        _internalListController->refreshFailed();
        return;
    }
    _internalListController->refreshData(std::optional(result.itemList), result.total_results, &result.brandList,
                                         &result.catList, nullptr);
}

void ItemListController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponseError>& data) {
    if (!data || data->publicCMDID != ZDLogicEngine_ItemSearch::kItemSearch) return;
    ZDTipsManager::sharedManager()->postError(kFailureText);
    _internalListController->refreshFailed();
}

void ItemListController::navigationBarDidDecrease(double decrease) {
    ui::Rect frame = _internalListController->view()->frame();
    frame.origin.y = -decrease;
    frame.size.height = view()->bounds().size.height + decrease;
    _internalListController->view()->setFrame(frame);
}

// --- the search bar --------------------------------------------------------------------------

void ItemListController::onBeginInputSearchWord() {
    UserTrackManagerV2::ctrlClicked("Button-SecondSearchItem", UTPage(*this));
}

void ItemListController::onBeginSearch(const std::string& keyword, int) {
    _keyword = keyword;
    _internalListController->filter().keyword = keyword;
    _internalListController->pageNo = 1;
    _internalListController->reqItemList();
    _searchController->quitSearch();
}

std::optional<std::string> ItemListController::searchScopeName() { return item_list_page::nonEmpty(_keyword); }

void ItemListController::searchWillEnd() {
    // The bar's cancel button goes; the list puts its sift button there when it has one.
    navigationItem()->setRightBarButtonItem(nullptr);
    _internalListController->restoreNavigationLeftItem();
    const auto& typed = _searchController->currentInputWord();
    if (!typed || typed->empty()) {
        // An emptied field lists the page's category without words.
        _internalListController->filter().keyword.reset();
        _internalListController->pageNo = 1;
        _internalListController->reqItemList();
    }
}
