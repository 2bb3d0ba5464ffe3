#include "UI/Shop/ShopController.h"

#include <cstdlib>

#include "Assist/NSURLEX.h"
#include "Assist/UIDeviceEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDConfig.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Database/HistoryModel.h"
#include "Logic/Engine/ZDLogicEngine_Feed.h"
#include "Logic/Gateway/ZOZEGetShopCategoryListRequestEX.h"
#include "Logic/Gateway/ZOZEShopInfoSearchRequestEX.h"
#include "SDK/Analytics/UT.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Gateway/ZapiRequestQueue.h"
#include "UI/Feed/FolloweeDetailController.h"
#include "UI/Feed/MyFolloweeCache.h"
#include "UI/Kit/OpenSchemeServices.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDGuideMaskView.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/MyCenter/HistoryManager.h"
#include "UI/Shop/ShopHomeView.h"
#include "UI/Shop/ShopInfoFields.h"
#include "UI/Shop/ShopItemCategoryCell.h"
#include "UI/Shop/ShopToolBar.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace shop_page {

constexpr char kSuperMarketShopIds[][16] = {"67597230", "101975462"};
constexpr char kSuperMarketNick[] = "尊达超市";
// The fixed addresses of the marketplace's sites, unless the configuration names others.
constexpr char kSuperMarketURLKey[] = "ZC_URL_SUPERMARKET_WAP";
constexpr char kSuperMarketURL[] = "https://chaoshi.m.darev.example/";
constexpr char kDefaultLogoKey[] = "ZC_URL_SHOP_DEFAULT_LOGO";
constexpr char kDefaultLogo[] = "https://img.darev.example/shop/default_logo.png";
constexpr char kOpenSchemeSuccess[] = "_ZDOpenSchemeSuccessNotification_";

std::string configured(const char* key, const char* fallback) {
    auto value = ZDConfig::stringValue(key);
    return value && !value->empty() ? *value : fallback;
}

int64_t wholeNumber(const std::string& text) {
    if (text.empty()) return 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    return end && *end == '\0' ? value : 0;
}

}  // namespace shop_page

// --- making the page -------------------------------------------------------------------------

bool ShopController::isSuperMarket(const std::string& shopId, const std::string& sellerId,
                                   const std::string& sellerNick) {
    if (!sellerId.empty()) return ZDShellServices::shared().isSupermarket(sellerId);
    if (!shopId.empty()) {
        for (const auto* id : shop_page::kSuperMarketShopIds)
            if (shopId == id) return true;
        return false;
    }
    if (!sellerNick.empty()) return sellerNick.find(shop_page::kSuperMarketNick) != std::string::npos;
    return false;
}

std::string ShopController::superMarketURL() {
    return shop_page::configured(shop_page::kSuperMarketURLKey, shop_page::kSuperMarketURL);
}

std::string ShopController::defaultLogoURL() {
    return shop_page::configured(shop_page::kDefaultLogoKey, shop_page::kDefaultLogo);
}

std::shared_ptr<ZDViewController> ShopController::initWithShopId(const std::string& shopId,
                                                                 const std::optional<std::string>& sellerId,
                                                                 const std::optional<std::string>& sellerNick,
                                                                 std::shared_ptr<ZOZEQueryShopInfoResultEX> shopInfo) {
    if (isSuperMarket(shopId, sellerId.value_or(""), sellerNick.value_or("")))
        return ZDWebViewController::initWithURL(superMarketURL());
    auto shop = create();
    shop->shopId = shopId;
    shop->sellerId = sellerId.value_or("");
    shop->sellerNick = sellerNick.value_or("");
    shop->shopInfoResult = std::move(shopInfo);
    return shop;
}

std::shared_ptr<ui::ViewController> ShopController::redirectToNewPage() {
    if (!isSuperMarket(shopId, sellerId, sellerNick)) return nullptr;
    return ZDWebViewController::initWithURL(superMarketURL());
}

void ShopController::init() {
    ZDViewController::init();
    hidesBottomBarWhenPushed = true;
    enableKeepOne = true;
    logoDownloader_ = VariableOrderDownloader::create(2);
    logoDownloader_->useMemoryCache = true;
    logoDownloader_->downloadCache = ZDURLCache::lastmodifyCache();
    std::weak_ptr<ShopController> weak = self();
    logoDownloader_->delegate = weak.lock();
    logoDownloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& userInfo) {
        if (auto page = weak.lock()) page->loadImageFinished(object, userInfo);
    };
    logoDownloader_->continueDownload();
    // A page opened for an incoming address covers the shop: the side panel goes.
    base::NotificationCenter::defaultCenter().addObserver(self(), shop_page::kOpenSchemeSuccess, nullptr,
                                                          [weak](const base::Notification&) {
                                                              if (auto page = weak.lock()) page->hideActionPage();
                                                          });
}

ShopController::~ShopController() {
    if (logoDownloader_) {
        logoDownloader_->itemFinishedSelector = nullptr;
        logoDownloader_->removeAllTasks();
    }
    if (eggButton_) eggButton_->setDelegate(nullptr);
    base::NotificationCenter::defaultCenter().removeObserver(this);
    removeSidePanel();
    ZapiRequestQueue::removeRequestWithDelegate(this);
    ZDLogicEngine::sharedEngine()->cancelRequest(this);
}

std::shared_ptr<ShopController> ShopController::self() {
    return std::static_pointer_cast<ShopController>(sharedFromThis());
}

void ShopController::track(const std::string& control) { UserTrackManagerV2::ctrlClicked(control, UTPage(*this)); }

void ShopController::setShopNavigationController(const std::shared_ptr<ui::NavigationController>& navigation) {
    shopNavigationController_ = navigation;
    if (feedController_) feedController_->navCtrl = navigation;
}

std::shared_ptr<ui::NavigationController> ShopController::pageNavigation() {
    if (auto navigation = shopNavigationController_.lock()) return navigation;
    return navigationController();
}

std::shared_ptr<ui::NavigationItem> ShopController::pageNavigationItem() {
    if (auto item = shopNaviItem.lock()) return item;
    return navigationItem();
}

std::shared_ptr<ShopHomeView> ShopController::homeView() const {
    auto found = contentViews_.find(kHomeKey);
    return found == contentViews_.end() ? nullptr : std::dynamic_pointer_cast<ShopHomeView>(found->second);
}

// --- the view --------------------------------------------------------------------------------

void ShopController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    // A title given before the push shows now that the stack gave the page its title label.
    if (title()) setTitle(title());
    auto item = pageNavigationItem();
    if (item) {
        const ThemeLib& theme = ZDNavigationBar::themeLib();
        std::weak_ptr<ShopController> weak = self();
        item->setRightBarButtonItem(ZDNavigationBar::createBarButtonForMe(
            "", theme.imgNavBtnNormal, theme.imgNavBtnDown, "darev_icon_shop_category", "", self(), [weak] {
                if (auto page = weak.lock()) page->toggleActionPage();
            }));
    }
    if (DeviceSystemMajorVersion() <= 6) setBackButton(item);
    if (shopInfoResult) applyShopInfo(nullptr);
    else loadShopInfo();
}

void ShopController::setBackButton(const std::shared_ptr<ui::NavigationItem>& item) {
    if (!item) return;
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    std::weak_ptr<ShopController> weak = self();
    item->setLeftBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        base::Bundle::localizedString("common_back"), theme.imgNavBackBtnNormal, theme.imgNavBackBtnDown, self(),
        [weak] {
            if (auto page = weak.lock()) page->actionBack();
        }));
}

void ShopController::viewDidAppear(bool animated) {
    ZDViewController::viewDidAppear(animated);
    appeared_ = true;
    eggsOnAppear();
    auto item = pageNavigationItem();
    if (shopInfoResult) {
        const std::string title = shopInfoText(shopInfoResult->title);
        if (!title.empty()) {
            if (item == navigationItem()) setTitle(title);
            else if (item) item->setTitle(title);
        }
    }
    // The page's own back step where it has one to take: systems up to 6, or back to the app
    // that opened the page.
    if (item && !item->leftBarButtonItem() &&
        (DeviceSystemMajorVersion() <= 6 || OpenSchemeServices::sharedInstance()->go2ExternalApp(this)))
        setBackButton(item);
    // The shop's one-time hint, a moment after the page has settled.
    std::weak_ptr<ShopController> weak = self();
    base::RunLoop::main().postDelayed(kGuideDelay, weak, [] {
        ZDGuideMaskView::presentGuideView(kGuideKey, "guide_mask_shop.png", kGuideAlpha);
    });
}

void ShopController::actionBack() {
    auto schemes = OpenSchemeServices::sharedInstance();
    if (auto url = schemes->go2ExternalApp(this)) {
        base::Application::shared()->openURL(*url);
        std::weak_ptr<ShopController> weak = self();
        base::RunLoop::main().postDelayed(0.1, weak, [weak] {
            auto page = weak.lock();
            if (!page) return;
            if (auto navigation = page->pageNavigation()) navigation->popViewControllerAnimated(false);
            OpenSchemeServices::sharedInstance()->setOpenedController(nullptr);
        });
        return;
    }
    if (auto listener = delegate.lock(); listener && listener->shopControllerBack(*this)) return;
    if (auto navigation = pageNavigation()) navigation->popViewControllerAnimated(true);
}

// --- the shop info ---------------------------------------------------------------------------

void ShopController::loadShopInfo() {
    ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"));
    if (infoRequest_) infoRequest_->cancel();
    infoRequest_ = ZOZEShopInfoSearchRequestEX::create();
    if (!sellerId.empty()) infoRequest_->sellerId = sellerId;
    if (!shopId.empty()) infoRequest_->shopId = shopId;
    if (!sellerNick.empty()) infoRequest_->sellerNick = sellerNick;
    infoRequest_->setDelegate(self());
    infoRequest_->requestDidFinishSelector = VADODServer::selector(&ShopController::shopInfoDidFinish);
    infoRequest_->requestDidFailedSelector = VADODServer::selector(&ShopController::shopInfoDidFail);
    infoRequest_->sendRequest();
}

void ShopController::shopInfoDidFinish(ZOZEShopInfoSearchRequestEX& request) {
    if (&request != infoRequest_.get()) return;
    auto info = request.buildShopInfoResult();
    // A reply that names no shop is no shop info: a failure, not a page without a home.
    if (!info || (shopInfoText(info->shopId).empty() && shopInfoText(info->title).empty())) {
        ZDTipsManager::sharedManager()->postError(base::Bundle::localizedString("common_error"));
        return;
    }
    applyShopInfo(info);
}

void ShopController::shopInfoDidFail(ZOZEShopInfoSearchRequestEX& request) {
    if (&request != infoRequest_.get()) return;
    const auto error = request.responseError();
    std::string text = error ? error->errorString().value_or("") : "";
    if (text.empty()) text = base::Bundle::localizedString("common_network_error");
    ZDTipsManager::sharedManager()->postError(text);
}

void ShopController::applyShopInfo(const std::shared_ptr<ZOZEQueryShopInfoResultEX>& info) {
    if (info) shopInfoResult = info;
    if (!shopInfoResult) return;
    const ZOZEQueryShopInfoResultEX& shop = *shopInfoResult;
    sellerNick = shopInfoText(shop.sellerNick);
    sellerId = shopInfoText(shop.sellerId);
    shopId = shopInfoText(shop.shopId);
    const bool first = !infoApplied_;
    infoApplied_ = true;

    if (!shopId.empty() && !MyFolloweeCache::sharedInstance()->findShopFollowee(shopId))
        ZDLogicEngine_Feed::sharedEngine()->getFolloweeInfo(0, shopId, 2, self());
    reportAffiliateClick(true);
    requestFollowShopStatus();

    const std::string shopTitle = shopInfoText(shop.title);
    if (auto item = pageNavigationItem(); item && appeared_ && item->title().value_or("").empty()) {
        if (item == navigationItem()) setTitle(shopTitle);
        else item->setTitle(shopTitle);
    }

    // The logo for the tool bar.
    std::string logo = shopInfoText(shop.picUrl);
    if (logo.empty()) logo = defaultLogoURL();
    logoDownloader_->removeAllTasks();
    logoDownloader_->addTask(NSURLEX::URLWithStringAddingPercentEscapes(logo).value_or(""));
    logoDownloader_->startTaskAtIndex(0, 0);

    if (!shopId.empty()) {
        UT::updatePageProperties(UTPage(*this), base::Json{{"shop_id", shopId}});
        if (!userTrackRecordV2) userTrackRecordV2 = std::make_shared<UserTrackRecordV2>();
        userTrackRecordV2->midParam["shop_id"] = shopId;
        userTrackRecordV2->action = "shoppv";
        userTrackRecordV2->objectType = "shop_id";
        userTrackRecordV2->objectID = shopId;
        UserTrackManagerV2::updatePageProperties(userTrackRecordV2, UTPage(*this));
    }

    showHome();
    eggsOnShopInfo();

    if (first) {
        HistoryModel record;
        record.type = 2;
        record.name = shopTitle;
        record.image = shopInfoText(shop.picUrl);
        record.dataId = shop_page::wholeNumber(shopId);
        record.extend = {{"sellerId", sellerId},
                         {"count", shopInfoText(shop.productCount)},
                         {"likeCount", shopInfoText(shop.collectorCount)}};
        HistoryManager::addHistoryInBackground(record);
    }
    requestCategories();

    // A pin asked by the opener (systems up to 6).
    if (DeviceSystemMajorVersion() <= 6 && action == 1) {
        add2DesktopClick();
        action = 0;
    }
}

void ShopController::showHome() {
    auto me = self();
    const ui::Size size = view()->bounds().size;
    if (!contentViews_.count(kHomeKey) && shopInfoResult) {
        if (auto home = ShopHomeView::create({0, 0, size.width, size.height}, shopInfoResult)) {
            home->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
            home->extViewController = me;
            home->shopNavigationController = shopNavigationController_;
            home->unionId = unionId;
            contentViews_[kHomeKey] = home;
            view()->addSubview(home);
        }
    }
    auto cached = MyFolloweeCache::sharedInstance()->findShopFollowee(shopId);
    if (!shopToolBar_) {
        shopToolBar_ = ShopToolBar::create({0, size.height - ShopToolBar::kHeight, size.width, ShopToolBar::kHeight});
        shopToolBar_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleTopMargin;
        if (DeviceSystemMajorVersion() <= 6) shopToolBar_->setBlurTintColor(ui::Color::black().withAlpha(0.6));
        std::weak_ptr<ShopController> weak = me;
        shopToolBar_->addButtonAt(145, "darev_shop_toolbar_1", base::Bundle::localizedString("shop_follow_btn_title"), me,
                                  [weak] {
                                      if (auto page = weak.lock()) page->toolBarFollowButtonPressed();
                                  },
                                  kFollowButtonTag);
        shopToolBar_->addButtonAt(233, "darev_shop_toolbar_2",
                                  base::Bundle::localizedString("shop_add2desktop_btn_title"), me,
                                  [weak] {
                                      if (auto page = weak.lock()) page->add2DesktopClick();
                                  },
                                  kPinButtonTag);
        // The package's shop front shows until the shop's logo arrives (or when it cannot).
        shopToolBar_->shopLogoView()->setImage(ZDImage::imageNamed("darev_shop_default"));
        view()->addSubview(shopToolBar_);
        if (auto home = homeView()) home->shopToolBar = shopToolBar_;
        if (cached) {
            followee_ = cached;
            updateShopToolBar(*cached);
        } else {
            shopToolBar_->followersLabel()->setText("0");
            setFollowState(kCannotFollow);
        }
    }
    // Embedded in the followee home, the page opens on the shop's feed.
    if (!feedController_ && shopViewType == 1) {
        makeFeedController(true);
        if (shopToolBar_) view()->insertSubviewBelowSubview(feedController_->view(), shopToolBar_.get());
        else view()->addSubview(feedController_->view());
    }
}

void ShopController::loadImageFinished(const ZDCacheObject& object, const std::any&) {
    if (!shopToolBar_) return;
    auto image = object.isImage() ? object.image() : object.isData() && object.data() ? ui::Image::withData(*object.data()) : nullptr;
    if (image) shopToolBar_->shopLogoView()->setImage(image);
}

// --- the categories --------------------------------------------------------------------------

void ShopController::requestCategories() {
    if (categoriesHeld_ || categoryRequest_ || shopId.empty()) return;
    categoryRequest_ = ZOZEGetShopCategoryListRequestEX::create();
    categoryRequest_->shopId = shopId;
    categoryRequest_->setDelegate(self());
    categoryRequest_->requestDidFinishSelector = VADODServer::selector(&ShopController::categoryListDidFinish);
    categoryRequest_->requestDidFailedSelector = VADODServer::selector(&ShopController::categoryListDidFail);
    categoryRequest_->sendRequest();
}

void ShopController::categoryListDidFinish(ZOZEGetShopCategoryListRequestEX& request) {
    if (&request != categoryRequest_.get()) return;
    auto categories = request.buildShopCatList();
    categoryRequest_.reset();
    if (!categories) return;
    categoryRows_.clear();
    categoryRows_.reserve(categories->size() + 1);
    auto all = std::make_shared<ShopItemCategoryCellData>();
    all->categoryData = std::make_shared<ShopCategoryListData>();
    all->categoryData->name = base::Bundle::localizedString("shop_itemlist_all");
    all->isLast = categories->empty();
    categoryRows_.push_back(all);
    for (size_t at = 0; at < categories->size(); ++at) {
        auto row = std::make_shared<ShopItemCategoryCellData>();
        row->categoryData = (*categories)[at];
        row->isLast = at + 1 == categories->size();
        categoryRows_.push_back(row);
    }
    categoriesHeld_ = true;
}
