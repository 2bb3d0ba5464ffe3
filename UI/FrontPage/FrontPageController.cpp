#include "UI/FrontPage/FrontPageController.h"

#include <exception>
#include <map>

#include "Assist/ZDImage.h"
#include "Logic/Database/ZDLocalEggManager.h"
#include "Logic/Engine/ZDLogicEngine_Banner.h"
#include "Logic/Engine/ZDLogicEngine_Egg.h"
#include "Logic/Engine/ZDLogicModel_Channel.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDSFrontPageItem.h"
#include "Logic/Gateway/ZOZEBrandNewGetBrandList.h"
#include "SDK/Analytics/UT.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Gateway/UIDeviceVADODIdentifierAddition.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/Scan/AVReaderViewController.h"
#include "UI/Search/CategoryPopController.h"
#include "UI/Search/SearchResultListController.h"
#include "UI/TestingReset.h"
#include "base/AppLog.h"
#include "base/Application.h"
#include "base/Clock.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "ui/BarButtonItem.h"
#include "ui/Color.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace {

// Each module's place in the stack: its height when made and the gap after it (a negative
// gap lets the next module overlap it).
struct Slot {
    FrontPageModule kind;
    double height;
    double gap;
};
constexpr Slot kSlots[] = {
    {FrontPageModule::Portal, 106, 14},    {FrontPageModule::NewBrand, 200, 10},
    {FrontPageModule::BedTime, 207, 9.5},  {FrontPageModule::Boutique, 370, -4.5},
    {FrontPageModule::BigBrand, 351, -4.5}, {FrontPageModule::SaleBrand, 190, -7.5},
    {FrontPageModule::Party, 0, 0},
};
// The order the built modules are filled in.
constexpr FrontPageModule kDetailOrder[] = {FrontPageModule::Portal,   FrontPageModule::BedTime,
                                            FrontPageModule::Boutique, FrontPageModule::BigBrand,
                                            FrontPageModule::SaleBrand, FrontPageModule::Party,
                                            FrontPageModule::NewBrand};

std::map<FrontPageModule, FrontPageModuleFactory>& factories() {
    static std::map<FrontPageModule, FrontPageModuleFactory> registered;
    return registered;
}

bool present(const std::optional<std::string>& text) { return text.has_value(); }

}  // namespace

void FrontPageController::registerModule(FrontPageModule kind, FrontPageModuleFactory factory) {
    factories()[kind] = std::move(factory);
}

void resetFrontPageModulesForTesting() {
    factories().clear();
    FrontPageController::registerDefaultModules();
}

std::shared_ptr<FrontPageController> FrontPageController::create() {
    static const bool registered = [] {
        registerDefaultModules();
        return true;
    }();
    (void)registered;
    return ZDViewController::create<FrontPageController>();
}

std::shared_ptr<FrontPageController> FrontPageController::self() {
    return std::static_pointer_cast<FrontPageController>(sharedFromThis());
}

std::shared_ptr<BannerCarouselHost> FrontPageController::carouselHost() { return self(); }

void FrontPageController::init() {
    ZDViewController::init();
    edgesForExtendedLayout = ui::RectEdgeNone;
    setUpCarouselDownloader();
    // Returning to the foreground refreshes nothing: the page keeps its own schedule.
    base::NotificationCenter::defaultCenter().addObserver(self(), base::kApplicationWillEnterForegroundNotification,
                                                          nullptr, [](const base::Notification&) {});
    // A list refused with a session that then ended comes again without it.
    const std::weak_ptr<FrontPageController> weak = self();
    for (const char* name : {KV_NOTIFICATION_USER_LOGGED_OUT, KV_NOTIFICATION_USER_LOGGED_IN})
        base::NotificationCenter::defaultCenter().addObserver(self(), name, nullptr, [weak](const base::Notification&) {
            if (auto page = weak.lock())
                page->sessionChanged();
        });
    firstLoad = true;
}

FrontPageController::~FrontPageController() {
    tearDownCarousel();
    if (contentView_)
        contentView_->setDelegate(nullptr);
    ZDLogicEngine_Banner::sharedEngine()->cancelRequest(this);
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

// --- loading ---------------------------------------------------------------------------------

std::shared_ptr<ui::BarButtonItem> FrontPageController::scanButton() {
    std::weak_ptr<FrontPageController> weak = self();
    return ZDNavigationBar::createBarButtonForMe("", "", "", "darev_icon_search_scan", "", self(), [weak] {
        if (auto page = weak.lock())
            page->btnScanClick();
    });
}

void FrontPageController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    std::weak_ptr<FrontPageController> weak = self();
    navigationItem()->setLeftBarButtonItem(
        ZDNavigationBar::createBarButtonForMe("", "", "", "darev_icon_search_list", "", self(), [weak] {
            if (auto page = weak.lock())
                page->btnListClick();
        }));
    navigationItem()->setRightBarButtonItem(scanButton());

    loadContentView();

    buildCarousel();
    requestBannerList();

    searchController_ = MainSearchController::initWithMode(1, self());
    searchController_->setDelegate(self());
}

void FrontPageController::loadContentView() {
    const ui::Rect bounds = view()->bounds();
    contentView_ = ui::ScrollView::create(bounds);
    contentView_->setBackgroundColor(ui::Color::hex(0xFFFFFF));
    contentView_->showsHorizontalScrollIndicator = false;
    contentView_->showsVerticalScrollIndicator = true;
    contentView_->alwaysBounceVertical = true;
    contentView_->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    contentView_->setDelegate(self());
    view()->addSubview(contentView_);

    auto backdrop = ui::View::create({0, 0, contentView_->frame().size.width, 5000});
    backdrop->setBackgroundColor(ui::Color::hex(0xEFEFF4));
    contentView_->addSubview(backdrop);

    addBannerView(*contentView_, {bounds.origin.x, bounds.origin.y, bounds.size.width, kBannerHeight});

    readFromCache();

    // The first feed request reports only its success: a failure waits for the next showing.
    auto request = ZDSFrontPageRequest::create();
    request->delegate = self();
    request->requestDidFinishSelector = ZDSRequest::selector(&FrontPageController::loadFrontInfoFinish);
    request->sendRequest();

    refreshNewBrandList();

    refreshView_ = ZDRefreshControl::create(contentView_);
    refreshView_->delegate = self();
    refreshView_->refreshLastUpdatedDate();
}

void FrontPageController::readFromCache() {
    auto defaults = base::UserDefaults::standard();
    const base::Json cached = defaults->objectForKey(kCacheKey);
    if (cached.is_null())
        return;
    try {
        showFeed(cached, true);
    } catch (const std::exception&) {
        // A cached feed that cannot be shown would fail at every start: forget it.
        base::appLog("Error: parse front page data fail");
        defaults->removeObjectForKey(kCacheKey);
    }
}

void FrontPageController::writeToCache(const std::optional<base::Json>& value) {
    if (!value || value->is_null())
        return;
    base::UserDefaults::standard()->setObject(*value, kCacheKey);
}

void FrontPageController::showFeed(const base::Json& json, bool fromCache) {
    auto item = std::make_shared<ZDSFrontPageItem>(json);
    frontPageItem_ = item;
    buildFrontPageViews();
    if (fromCache) {
        auto& boutique = modules_[index(FrontPageModule::Boutique)];
        auto found = factories().find(FrontPageModule::Boutique);
        if (boutique && found != factories().end() && found->second.buildViewDetailByZDSData)
            found->second.buildViewDetailByZDSData(*boutique);
    } else {
        writeToCache(json);
    }
}

void FrontPageController::refreshFrontPage() {
    auto request = ZDSFrontPageRequest::create();
    request->delegate = self();
    request->requestDidFinishSelector = ZDSRequest::selector(&FrontPageController::loadFrontInfoFinish);
    request->requestDidFailedSelector = ZDSRequest::selector(&FrontPageController::loadFrontInfoFailed);
    request->sendRequest();
}

void FrontPageController::loadFrontInfoFinish(ZDSRequest& request) {
    base::UserDefaults::standard()->setObject(base::jsonFromDate(base::Date::now()), kRefreshKey);
    flags.isLoading = false;
    flags.isLoadFailed = false;
    if (refreshView_)
        refreshView_->refreshScrollViewDidFinishedLoading();
    firstSuccess = true;
    try {
        const auto& json = request.responseJSON();
        if (json && !json->is_null())
            showFeed(*json, false);
    } catch (const std::exception&) {
        base::appLog("Error: parse front page data fail");
    }
}

void FrontPageController::loadFrontInfoFailed(ZDSRequest&) {
    flags.isLoading = false;
    flags.isLoadFailed = true;
    if (refreshView_)
        refreshView_->refreshScrollViewDidFinishedLoading();
}

// --- the module stack ------------------------------------------------------------------------

void FrontPageController::removeModules() {
    for (auto& module : modules_) {
        if (module)
            module->removeFromSuperview();
        module.reset();
    }
}

void FrontPageController::buildFrontPageViews() {
    if (!frontPageItem_ || !contentView_)
        return;
    removeModules();
    const ZDSFrontPageItem& item = *frontPageItem_;
    auto wanted = [&](FrontPageModule kind) {
        switch (kind) {
        case FrontPageModule::Portal: return !item.portalItems.empty();
        case FrontPageModule::NewBrand: return brandNewList_ != nullptr;
        case FrontPageModule::BedTime: return present(item.bedtimeTitle);
        case FrontPageModule::Boutique: return present(item.boutiqueTitle);
        case FrontPageModule::BigBrand: return present(item.bigBrandTitle);
        case FrontPageModule::SaleBrand: return present(item.brandTitle);
        case FrontPageModule::Party: return present(item.partyTitle);
        }
        return false;
    };
    double y = kBannerHeight;
    auto page = self();
    for (const Slot& slot : kSlots) {
        auto factory = factories().find(slot.kind);
        if (!wanted(slot.kind) || factory == factories().end() || !factory->second.create)
            continue;
        auto module = factory->second.create({0, y, kPageWidth, slot.height}, page);
        if (!module)
            continue;
        modules_[index(slot.kind)] = module;
        contentView_->addSubview(module);
        y += module->frame().size.height + slot.gap;
    }
    contentView_->setContentSize({kPageWidth, y + kBottomRoom});
    updateModulesInSight();

    if (bgView_)
        bgView_->removeFromSuperview();
    bgView_ = ui::View::create({0, 0, kPageWidth, y + kBottomRoom});
    // The package picture "darev_bg_Detail_bg.png".
    if (auto pattern = ZDImage::imageNamed("darev_bg_Detail_bg"))
        bgView_->setBackgroundColor(ui::Color::patternImage(pattern));
    contentView_->insertSubviewAtIndex(bgView_, 0);

    for (FrontPageModule kind : kDetailOrder) {
        auto& module = modules_[index(kind)];
        auto factory = factories().find(kind);
        if (module && factory != factories().end() && factory->second.buildViewDetail)
            factory->second.buildViewDetail(*module);
    }
}

void FrontPageController::updateModulesInSight() {
    if (!contentView_)
        return;
    const double top = contentView_->contentOffset().y;
    const double bottom = top + contentView_->bounds().size.height;
    for (const auto& view : modules_) {
        auto module = std::dynamic_pointer_cast<FrontPageModuleView>(view);
        if (!module)
            continue;
        const ui::Rect frame = module->frame();
        // A module still 0 high (the party block before its banners) counts by its top.
        module->setInSight(frame.y() < bottom && frame.y() + frame.height() >= top);
    }
}

void FrontPageController::expandContentHeight(double points) {
    if (!contentView_)
        return;
    const ui::Size size = contentView_->contentSize();
    contentView_->setContentSize({size.width, size.height + points});
    if (bgView_)
        bgView_->setFrame({0, 0, size.width, size.height + points});
}

// --- new brands ------------------------------------------------------------------------------

// Whether a list asked with `session` was refused because that session ended since: the
// shopper now has another session, or none.
static bool askedWithEndedSession(const std::string& session) { return !session.empty() && ZAPI::wapSID() != session; }

void FrontPageController::requestBannerList() {
    bannerListSession_ = ZAPI::wapSID();
    ZDLogicEngine_Banner::sharedEngine()->getBannerListDelegate(self());
}

void FrontPageController::refreshNewBrandList() {
    auto request = ZOZEBrandNewGetBrandList::create();
    brandListSession_ = ZAPI::wapSID();
    request->sid = brandListSession_;
    request->mid = UIDeviceVADODIdentifierAddition::deviceIdentifierOrInstallId();
    request->page = std::string("1");
    request->size = std::string("3");
    request->setDelegate(self());
    request->requestDidFinishSelector = VADODServer::selector(&FrontPageController::brandQueryFinished);
    request->requestDidFailedSelector = VADODServer::selector(&FrontPageController::brandQueryFailed);
    request->sendRequest();
}

void FrontPageController::brandQueryFinished(VADODServer& request) {
    auto* brands = dynamic_cast<ZOZEBrandNewGetBrandList*>(&request);
    if (!brands)
        return;
    // An unreadable reply leaves the brands shown: once set, the list is only replaced.
    auto built = brands->buildResponse();
    if (!built)
        return;
    brandNewList_ = std::move(built);
    try {
        buildFrontPageViews();
    } catch (const std::exception&) {
        base::appLog("Error: parse front page data fail");
    }
}

void FrontPageController::brandQueryFailed(VADODServer&) {
    if (askedWithEndedSession(brandListSession_))
        refreshNewBrandList();
    else
        brandListAwaitsSession_ = !brandListSession_.empty();
}

void FrontPageController::sessionChanged() {
    if (bannerListAwaitsSession_ && askedWithEndedSession(bannerListSession_)) {
        bannerListAwaitsSession_ = false;
        requestBannerList();
    }
    if (brandListAwaitsSession_ && askedWithEndedSession(brandListSession_)) {
        brandListAwaitsSession_ = false;
        refreshNewBrandList();
    }
}

// --- appearing -------------------------------------------------------------------------------

void FrontPageController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    if (ZDLocalEggManager::sharedManager()->needToUpdate())
        ZDLogicEngine_Egg::sharedEngine()->getEggs({}, self());
    if (firstLoad) {
        firstLoad = false;
        return;
    }
    auto defaults = base::UserDefaults::standard();
    bool stale = false;
    if (auto last = defaults->dateForKey(kRefreshKey)) {
        stale = (base::Date::now().seconds - last->seconds) / 3600 >= kStaleHours;
    } else {
        defaults->setObject(base::jsonFromDate(base::Date::now()), kRefreshKey);
    }
    if (stale || !firstSuccess)
        refreshFrontPage();
}

void FrontPageController::viewDidAppear(bool animated) {
    ZDViewController::viewDidAppear(animated);
    if (auto navigation = navigationController())
        navigation->setToolbarHidden(true, false);
}

// --- taps ------------------------------------------------------------------------------------

void FrontPageController::handleSubviewAction(const std::string& action, ui::View&) {
    ZDShellServices::shared().doAction(self(), action, navigationController(), base::Json());
}

void FrontPageController::discoverThemeSelected(const ZDLogicModel_Channel& theme) {
    ZDShellServices::shared().doAction(self(), theme.action.value_or(""), navigationController(),
                                       base::Json{{"channelId", theme.channelId}});
}

void FrontPageController::btnListClick() {
    auto navigation = ZDNavigationController::withNavigationBarClass(nullptr, nullptr);
    navigation->setViewControllers({CategoryPopController::create()}, false);
    if (auto own = navigationController())
        own->presentViewController(navigation, true);
}

void FrontPageController::btnScanClick() {
    UserTrackManagerV2::ctrlClicked("Homepage-Scan", UTPage(*this));
    auto scanner = AVReaderViewController::create();
    scanner->hidesBottomBarWhenPushed = true;
    if (auto navigation = navigationController())
        navigation->pushViewController(scanner, false);
}

void FrontPageController::onBeginSearch(const std::string& keyword, int type) {
    auto results = SearchResultListController::forCommittedSearch(
        keyword, type, searchController_ && searchController_->galaDayEnable());
    if (auto navigation = navigationController())
        navigation->pushViewController(results, true);
}

void FrontPageController::searchWillEnd() { navigationItem()->setRightBarButtonItem(scanButton()); }

// --- pull to refresh -------------------------------------------------------------------------

void FrontPageController::refreshDidTriggerRefresh(ZDRefreshControl& control) {
    if (&control != refreshView_.get() || flags.isLoading)
        return;
    flags.isLoading = true;
    flags.isPullDownRefresh = true;
    refreshFrontPage();
    refreshNewBrandList();
}

bool FrontPageController::refreshDataSourceIsLoading(ZDRefreshControl&) { return flags.isLoading; }

std::optional<base::Date> FrontPageController::refreshDataSourceLastUpdated(ZDRefreshControl&) {
    return base::Date::now();
}

void FrontPageController::scrollViewDidScroll(ui::ScrollView&) {
    if (refreshView_)
        refreshView_->refreshScrollViewDidScroll();
    updateModulesInSight();
}

void FrontPageController::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    if (refreshView_)
        refreshView_->refreshScrollViewDidEndDragging();
}

void FrontPageController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&,
                                               const std::shared_ptr<ZDResponse>& data) {
    bannerListArrived(data);
}

void FrontPageController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&,
                                            const std::shared_ptr<ZDResponseError>& data) {
    if (!data || data->publicCMDID != ZDLogicEngine_Banner::kGetBannerList)
        return;
    if (askedWithEndedSession(bannerListSession_))
        requestBannerList();
    else
        bannerListAwaitsSession_ = !bannerListSession_.empty();
}
