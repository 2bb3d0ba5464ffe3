// The home page against the sandbox: the carousel it hosts, the module stack's geometry, the
// feed cache (written only after a good build, dropped when it cannot be shown), the six-hour
// freshness rule, pull to refresh (one that starts on the carousel too), the banners and new
// brands refused with a session that ended, search, scan, the category pop-up, and where
// every tap of the sample documents leads.
#include "UI/FrontPage/FrontPageController.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDConfig.h"
#include "Assist/ZDURLCache.h"
#include "Core/ActionEngine.h"
#include "Core/ZDContentFactory.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Engine/ZDChannelResponses.h"
#include "Logic/Engine/ZDLogicEngine_Channel.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDSFrontPageItem.h"
#include "Logic/Gateway/JsonCellData.h"
#include "Logic/Gateway/KVItemListEX.h"
#include "Logic/Gateway/ZOZEBrandNewGetBrandList.h"
#include "SDK/Analytics/UT.h"
#include "SDK/Analytics/UTExecProxy.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Gateway/SandboxLoginEngine.h"
#include "SDK/Gateway/VADODAutoLoginCoordinator.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODLoginEngine.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Brand/DailyBrandController.h"
#include "UI/Brand/ThemeMultiController.h"
#include "UI/Campaign/WHTCheckinViewController.h"
#include "UI/Detail/DetailController.h"
#include "UI/FrontPage/BannerListController.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDPageControl.h"
#include "UI/Scan/AVReaderViewController.h"
#include "UI/Search/CategoryPopController.h"
#include "UI/Search/ItemListController.h"
#include "UI/Search/SearchResultListController.h"
#include "UI/Shop/ShopController.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/AppLog.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/Sandbox.h"
#include "base/UserDefaults.h"
#include "net/HttpRequest.h"
#include "net/NetworkQueue.h"
#include "sandbox/Catalogue.h"
#include "sandbox/ContentRoad.h"
#include "sandbox/OpenPlatformRoad.h"
#include "support/PictureBombs.h"
#include "support/TestEnvironment.h"
#include "ui/BarButtonItem.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Snapshot.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

constexpr FrontPageModule kAllHomeModules[] = {FrontPageModule::Portal,   FrontPageModule::NewBrand, FrontPageModule::BedTime,
                                    FrontPageModule::Boutique, FrontPageModule::BigBrand, FrontPageModule::SaleBrand,
                                    FrontPageModule::Party};

// Plain views in every slot, so the stack's geometry shows on its own; the boutique records
// that it was filled from the feed, and a party module of the title "boom" fails to be made.
struct PlainHomeModules {
    std::vector<std::string> built;
    void install() {
        for (FrontPageModule kind : kAllHomeModules) {
            FrontPageModuleFactory factory;
            factory.create = [kind](const ui::Rect& frame, const std::shared_ptr<FrontPageController>& page) {
                if (kind == FrontPageModule::Party && page->frontPageItem() &&
                    page->frontPageItem()->partyTitle == "boom")
                    throw std::runtime_error("party");
                return ui::View::create(frame);
            };
            factory.buildViewDetail = [this, kind](ui::View&) {
                built.push_back("detail " + std::to_string(static_cast<int>(kind)));
            };
            if (kind == FrontPageModule::Boutique)
                factory.buildViewDetailByZDSData = [this](ui::View&) { built.push_back("boutique from feed"); };
            FrontPageController::registerModule(kind, factory);
        }
    }
};

// The clicks that reach the analytics SDK, as "<control> <page> <arguments>".
class HomeClickRecorder : public UTExecProxy {
public:
    void ctrlClicked(const std::string& control, const base::Json& args, const Text& page) override {
        clicks.push_back(control + " " + page.value_or("-") + (args.is_null() ? "" : " " + args.dump()));
    }
    std::vector<std::string> clicks;
};

class FrontPageControllerTest : public testing::Test {
protected:
    ~FrontPageControllerTest() override { UT::setExecProxy(nullptr); }
    FrontPageControllerTest() {
        UT::setExecProxy(tracker);
        ZDConfig::setValue("ZC_URL_ZDS_FRONT_PAGE", sandbox.server().baseURL() + "/zds/" + kFeed);
        ZDConfig::setIntegerValue("ZC_TIMEOUT_ZDS", 20);
        content = dynamic_cast<sandbox::ContentRoad*>(sandbox.server().road("content"));
        EXPECT_NE(content, nullptr);
        // The item searches go to the same sandbox's open platform, under the gateway's app.
        if (auto* top = dynamic_cast<sandbox::OpenPlatformRoad*>(sandbox.server().road("openplatform"))) {
            top->registerApp(test::kSandboxAppKey, test::kSandboxAppSecret);
            top->setClock([] { return base::Clock::now(); });
            VADODConfiguration::shareInstance()->setZapiAPIURL(sandbox.server().baseURL() +
                                                               sandbox::OpenPlatformRoad::kEndpointPath);
        }
        window->makeKeyAndVisible();
    }

    // A home page shown in its navigation controller; runs until the feed and the brands
    // have answered.
    std::shared_ptr<FrontPageController> show() {
        auto page = FrontPageController::create();
        modules.install();
        navigation = ui::NavigationController::withRootViewController(page);
        window->setRootViewController(navigation);
        env.runUntil([&] { return page->firstSuccess && page->brandNewList(); });
        env.runUntilIdle();
        return page;
    }
    size_t feedRequests() { return content ? content->requestCount(kFeed) : 0; }
    // Moves the page away and back (a push and a pop).
    void reappear(const std::shared_ptr<FrontPageController>& page) {
        navigation->pushViewController(ui::ViewController::create(), false);
        env.runUntilIdle();
        navigation->popToViewController(page, false);
        env.runUntilIdle();
    }
    ui::Rect frameOf(FrontPageController& page, FrontPageModule kind) {
        auto module = page.moduleView(kind);
        return module ? module->frame() : ui::Rect(-1, -1, -1, -1);
    }

    static constexpr char kFeed[] = "frontpage.json";
    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    sandbox::ContentRoad* content = nullptr;
    PlainHomeModules modules;
    std::shared_ptr<HomeClickRecorder> tracker = std::make_shared<HomeClickRecorder>();
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(FrontPageControllerTest, TheStackFollowsTheFeedAndTheBrands) {
    auto page = show();
    ASSERT_TRUE(page->frontPageItem());
    ASSERT_TRUE(page->brandNewList());
    const double starts[] = {140, 260, 470, 686.5, 1052, 1398.5, 1581};
    for (size_t at = 0; at < std::size(kAllHomeModules); ++at)
        EXPECT_DOUBLE_EQ(frameOf(*page, kAllHomeModules[at]).origin.y, starts[at]) << at;
    EXPECT_EQ(page->contentView()->contentSize(), ui::Size(320, 1625));
    EXPECT_EQ(page->bgView()->frame(), ui::Rect(0, 0, 320, 1625));
    EXPECT_EQ(page->contentView()->subviews().front(), page->bgView());

    page->expandContentHeight(75);
    EXPECT_EQ(page->contentView()->contentSize(), ui::Size(320, 1700));
    EXPECT_EQ(page->bgView()->frame(), ui::Rect(0, 0, 320, 1700));

    // A feed without sections keeps only the banner area (the new brands move nothing now:
    // an empty brand list still has its module).
    page->setBrandNewList(std::make_shared<ZOZEBrandNewGetBrandListResponse>());
    page->setFrontPageItem(std::make_shared<ZDSFrontPageItem>(base::Json::object()));
    page->buildFrontPageViews();
    EXPECT_EQ(page->contentView()->contentSize().height, 140 + 210 + 44);
    page->setBrandNewList(nullptr);
    page->buildFrontPageViews();
    EXPECT_EQ(page->contentView()->contentSize().height, 184);
    for (FrontPageModule kind : kAllHomeModules)
        EXPECT_FALSE(page->moduleView(kind)) << static_cast<int>(kind);
}

TEST_F(FrontPageControllerTest, AnUnreadableBrandReplyKeepsTheBrandsAndThePageStaysUpright) {
    auto page = show();
    auto brands = page->brandNewList();
    ASSERT_TRUE(brands);
    auto unreadable = ZOZEBrandNewGetBrandList::create();
    unreadable->setResponseData(base::Data{'<', 'h', 't', 'm', 'l', '>'});
    page->brandQueryFinished(*unreadable);
    EXPECT_EQ(page->brandNewList(), brands);
    EXPECT_TRUE(page->moduleView(FrontPageModule::NewBrand));

    EXPECT_TRUE(page->shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation::Portrait));
    for (auto other : {ui::InterfaceOrientation::PortraitUpsideDown, ui::InterfaceOrientation::LandscapeLeft,
                       ui::InterfaceOrientation::LandscapeRight})
        EXPECT_FALSE(page->shouldAutorotateToInterfaceOrientation(other));
    EXPECT_EQ(page->supportedInterfaceOrientations(), ui::InterfaceOrientationMaskPortrait);
}

TEST_F(FrontPageControllerTest, TheFeedIsCachedAndShownAtTheNextStart) {
    auto first = show();
    ASSERT_TRUE(first->frontPageItem());
    const base::Json cached = base::UserDefaults::standard()->objectForKey(FrontPageController::kCacheKey);
    ASSERT_TRUE(cached.is_object());
    EXPECT_TRUE(base::UserDefaults::standard()->dateForKey(FrontPageController::kRefreshKey).has_value());
    // Only the first request went out on the first showing.
    EXPECT_EQ(feedRequests(), 1u);

    // A second start shows the cached feed before any answer, the boutique from the feed.
    modules.built.clear();
    auto second = FrontPageController::create();
    second->view();
    EXPECT_TRUE(second->moduleView(FrontPageModule::Boutique));
    EXPECT_FALSE(second->firstSuccess);
    EXPECT_NE(std::find(modules.built.begin(), modules.built.end(), "boutique from feed"), modules.built.end());
}

TEST_F(FrontPageControllerTest, AFeedThatFailsToBuildIsNeverCachedAndABadCacheIsDropped) {
    base::AppLogCapture log;
    auto page = show();
    const base::Json good = base::UserDefaults::standard()->objectForKey(FrontPageController::kCacheKey);
    ASSERT_TRUE(good.is_object());

    base::Json boom = good;
    boom["darevCollection"]["title"] = "boom";
    auto request = ZDSFrontPageRequest::create();
    request->setResponseJSON(boom);
    page->loadFrontInfoFinish(*request);
    EXPECT_EQ(base::UserDefaults::standard()->objectForKey(FrontPageController::kCacheKey), good);
    EXPECT_TRUE(log.contains("Error: parse front page data fail"));

    // Such a feed found in the cache is dropped at start.
    base::UserDefaults::standard()->setObject(boom, FrontPageController::kCacheKey);
    auto next = FrontPageController::create();
    next->view();
    EXPECT_TRUE(base::UserDefaults::standard()->objectForKey(FrontPageController::kCacheKey).is_null());
}

TEST_F(FrontPageControllerTest, ReappearingFetchesAfterSixHoursOrUntilAFirstSuccess) {
    auto page = show();
    ASSERT_EQ(feedRequests(), 1u);
    auto defaults = base::UserDefaults::standard();
    struct Case {
        double hoursAgo;
        bool fetches;
    };
    const Case cases[] = {{5 + 59.0 / 60, false}, {6, true}};
    for (const auto& c : cases) {
        defaults->setObject(base::jsonFromDate(base::Date(base::Clock::now() - c.hoursAgo * 3600)),
                            FrontPageController::kRefreshKey);
        const size_t before = feedRequests();
        reappear(page);
        env.runUntil([&] { return page->frontPageItem() != nullptr; });
        if (c.fetches) {
            EXPECT_TRUE(env.runUntil([&] { return feedRequests() == before + 1; })) << c.hoursAgo;
            // Its reply is in before the next step: a late one would mark a first success.
            EXPECT_TRUE(env.runUntil([&] {
                auto refreshed = defaults->dateForKey(FrontPageController::kRefreshKey);
                return refreshed && refreshed->seconds > base::Clock::now() - 3600;
            })) << c.hoursAgo;
        }
        env.runUntilIdle();
        EXPECT_EQ(feedRequests(), before + (c.fetches ? 1 : 0)) << c.hoursAgo;
    }

    // Without a first success every reappearance fetches, whatever the date.
    page->firstSuccess = false;
    defaults->setObject(base::jsonFromDate(base::Date::now()), FrontPageController::kRefreshKey);
    const size_t before = feedRequests();
    reappear(page);
    EXPECT_TRUE(env.runUntil([&] { return feedRequests() == before + 1; }));
}

TEST_F(FrontPageControllerTest, APullWhileAPulledRefreshRunsStartsNothing) {
    auto page = show();
    const size_t before = feedRequests();
    page->refreshDidTriggerRefresh(*page->refreshView());
    EXPECT_TRUE(page->flags.isLoading);
    page->refreshDidTriggerRefresh(*page->refreshView());
    ASSERT_TRUE(env.runUntil([&] { return !page->flags.isLoading; }));
    env.runUntilIdle();
    EXPECT_EQ(feedRequests(), before + 1);
    EXPECT_FALSE(page->flags.isLoadFailed);
}

TEST_F(FrontPageControllerTest, AFailedRefreshKeepsTheModules) {
    auto page = show();
    auto feed = page->frontPageItem();
    ASSERT_TRUE(feed);
    ZDConfig::setValue("ZC_URL_ZDS_FRONT_PAGE", sandbox.server().baseURL() + "/zds/missing.json");
    page->refreshDidTriggerRefresh(*page->refreshView());
    ASSERT_TRUE(env.runUntil([&] { return !page->flags.isLoading; }));
    EXPECT_TRUE(page->flags.isLoadFailed);
    EXPECT_EQ(page->frontPageItem(), feed);
    EXPECT_TRUE(page->moduleView(FrontPageModule::Boutique));
}

TEST_F(FrontPageControllerTest, TheCarouselStartsWithTheLogoBannerAndTakesTheBannerList) {
    auto page = FrontPageController::create();
    navigation = ui::NavigationController::withRootViewController(page);
    window->setRootViewController(navigation);
    ASSERT_TRUE(page->isViewLoaded());
    ASSERT_EQ(page->carouselCells.size(), 1u);
    ASSERT_TRUE(page->carouselCells[0]->jsonCell);
    EXPECT_EQ(page->carouselCells[0]->jsonCell->action, "static");
    EXPECT_EQ(page->bannerView->frame(), ui::Rect(0, 0, page->view()->bounds().size.width, 140));
    // The logo banner has no id: a tap on it is not tracked and opens nothing.
    page->cellDidSelect(*page->carouselCells[0], page->carouselCells[0]->jsonCell);
    EXPECT_TRUE(tracker->clicks.empty());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    const auto* group = sandbox::Catalogue::shared().bannerGroup("home");
    ASSERT_TRUE(group);
    ASSERT_TRUE(env.runUntil([&] { return page->bids.size() == group->activities.size(); }));
    EXPECT_EQ(page->bids.front(), std::to_string(group->activities.front()));
    EXPECT_EQ(page->carouselCells.size(), group->activities.size());
    EXPECT_EQ(page->bannerView->items(), page->carouselCells);
    EXPECT_FALSE(page->imgUrlMap.empty());
    // Every banner picture that arrives takes the carousel back to the first banner.
    ASSERT_TRUE(env.runUntil([&] {
        for (const auto& cell : page->carouselCells)
            if (cell->viewWithTag(BannerCarouselHost::kSpinnerTag))
                return false;
        return true;
    }));
    EXPECT_EQ(page->bannerView->pageShown(), 1);
}

// The sandbox serves progressive JPEGs of thousands of scans as its banner pictures (each
// takes seconds to decode without bounds). The page is drawn at every turn of the main loop
// while the pictures come and are refused: no turn holds the main thread past a frame's budget
// (generous, for a loaded machine), and the banners stay without pictures, the page upright.
TEST_F(FrontPageControllerTest, BannerPicturesThatAreScanBombsLeaveThePageDrawing) {
    base::DispatchQueue::setWorkerMode(base::WorkerMode::Threads);  // decoding on threads, as in the app
    const auto& catalogue = sandbox::Catalogue::shared();
    const auto* group = catalogue.bannerGroup("home");
    ASSERT_TRUE(group);
    const base::Data bomb = test::progressiveScanBombJpeg(4096, 4096, 2000);
    const std::string pictures = base::appendPath(base::Sandbox::root(), "sandbox-data/img");
    for (int64_t id : group->activities) {
        const auto* activity = catalogue.activity(id);
        ASSERT_TRUE(activity);
        const std::string file = base::appendPath(pictures, base::lastPathComponent(activity->banner));
        ASSERT_TRUE(base::fileExists(file)) << file;
        ASSERT_TRUE(base::writeFileAtomically(file, bomb));
    }

    auto page = FrontPageController::create();
    navigation = ui::NavigationController::withRootViewController(page);
    window->setRootViewController(navigation);
    auto mainThreadSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    };
    double longestTurn = 0, last = mainThreadSeconds();
    int frames = 0;
    auto drawn = [&] {
        ASSERT_TRUE(ui::snapshotView(*window));
        ++frames;
        const double now = mainThreadSeconds();
        longestTurn = std::max(longestTurn, now - last);
        last = now;
    };
    auto settled = [&] {
        drawn();
        if (page->bids.size() != group->activities.size())
            return false;
        for (const auto& cell : page->carouselCells)
            if (cell->viewWithTag(BannerCarouselHost::kSpinnerTag))
                return false;
        return true;
    };
    ASSERT_TRUE(env.runUntil(settled, 60));
    // The cells drawn after the refusals, and their decoding asked of the workers, answered.
    ASSERT_TRUE(env.runUntil([&] { drawn(); return frames > 20 && !base::DispatchQueue::workersBusy(); }, 60));
    EXPECT_LT(longestTurn, 0.5) << "over " << frames << " frames";
    // The bombs reached the app, which holds them as data, and no copy shows a picture.
    ASSERT_FALSE(page->imgUrlMap.empty());
    for (const auto& [url, tasks] : page->imgUrlMap) {
        ZDCacheObject held = ZDURLCache::sharedCache()->dataWithUrl(url, false, true);
        EXPECT_TRUE(held.isData() && *held.data() == bomb) << url;
    }
    int copies = 0;
    for (const auto& view : page->bannerView->scrollView()->subviews())
        if (auto copy = std::dynamic_pointer_cast<ui::ImageView>(view)) {
            ++copies;
            EXPECT_FALSE(copy->image());
        }
    EXPECT_EQ(copies, 2);
    EXPECT_EQ(page->bannerView->pageShown(), 1);
}

TEST_F(FrontPageControllerTest, APullThatStartsOnTheCarouselLeavesItAdvancing) {
    auto page = show();
    ASSERT_TRUE(env.runUntil([&] {
        if (page->bids.size() < 2) return false;
        for (const auto& cell : page->carouselCells)
            if (cell->viewWithTag(BannerCarouselHost::kSpinnerTag)) return false;
        return true;
    }));
    auto dot = [&] { return page->bannerView->pageControl()->currentPage(); };
    const int before = dot();
    env.fastForwardBy(BannerScrollView::kAdvanceInterval + 0.5);
    ASSERT_NE(dot(), before);

    // The finger lands on a banner and pulls the page down past its refresh point.
    const size_t feeds = feedRequests();
    const ui::Point start = page->bannerView->convertPointToView({160, 70}, nullptr);
    ui::TouchDriver(window).swipe(start, {start.x, start.y + 340});
    env.fastForwardBy(1);
    ASSERT_TRUE(env.runUntil([&] { return feedRequests() == feeds + 1 && !page->flags.isLoading; }));
    env.fastForwardBy(1);

    // The banners go on turning by themselves.
    for (int turn = 0; turn < 2; ++turn) {
        const int shown = dot();
        env.fastForwardBy(BannerScrollView::kAdvanceInterval + 0.5);
        EXPECT_NE(dot(), shown) << turn;
    }
}

TEST_F(FrontPageControllerTest, BannersAndNewBrandsAskedWithAnEndedSessionComeAgainWithoutIt) {
    // A shopper logged in before the marketplace forgot its logins: the session and the
    // automatic-login token the app keeps are no longer good.
    auto session = sandbox.road().createSession("shopper");
    sandbox.road().expireSession(session.sid);
    auto account = VADODConfiguration::shareInstance()->accountInfo();
    account->setNick("shopper");
    account->setSid(session.sid);
    account->setEcode(session.ecode);
    account->setLoginToken("forgotten-token");
    auto logins = std::make_shared<test::SandboxLoginEngine>(sandbox.road());
    logins->answer = VADODAutoLoginAnswer::Refused;
    VADODLoginEngine::install(logins);
    // The shell's answer to a refused automatic login: the shopper is logged out.
    const auto refused = base::NotificationCenter::defaultCenter().addObserverForName(
        kVADODNetworkSDKAutoLoginIsFail, nullptr,
        [](const base::Notification&) { KVLoginEngine::sharedInstance()->logout(); });

    auto page = show();
    const auto* group = sandbox::Catalogue::shared().bannerGroup("home");
    ASSERT_TRUE(group);
    EXPECT_TRUE(env.runUntil([&] { return page->bids.size() == group->activities.size(); }));
    ASSERT_TRUE(page->brandNewList());
    EXPECT_FALSE(page->brandNewList()->brandList.empty());
    EXPECT_TRUE(page->moduleView(FrontPageModule::NewBrand));
    EXPECT_FALSE(ZAPI::isLoggedIn());
    EXPECT_GE(logins->logins.load(), 1);

    base::NotificationCenter::defaultCenter().removeObserver(refused);
    logins->release();
    VADODLoginEngine::install(nullptr);
}

// Hears the app server's answers to the calls it is given to.
class AnswerRecorder : public ZDLogicEngineDelegate {
public:
    void zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) override {
        answers.push_back(data);
    }
    std::vector<std::shared_ptr<ZDResponse>> answers;
};

TEST_F(FrontPageControllerTest, EveryTapOfTheSampleHomeOpensAPageOfWhatExists) {
    // The package's own page registry.
    ZDContentFactory::sharedInstance()->loadConfig(base::Bundle::pathForResource("app_config", "json"));
    auto page = show();
    ASSERT_TRUE(env.runUntil([&] { return !page->bannerDataList.empty(); }));
    auto feed = page->frontPageItem();
    ASSERT_TRUE(feed);
    // Every action the home page's documents and lists hand to the action engine.
    std::vector<std::string> actions;
    auto add = [&](const std::optional<std::string>& action) {
        ASSERT_TRUE(action && !action->empty());
        actions.push_back(*action);
    };
    for (const auto& entry : feed->portalItems) add(entry.action);
    add(feed->boutiqueAction);
    for (const auto& entry : feed->boutiqueItems) add(entry->action);
    for (const auto& entry : feed->bedtimeItems) add(entry.action);
    for (const auto* action : {&feed->bigBrandAction, &feed->action1, &feed->action2, &feed->action3}) add(*action);
    add(feed->brandAction);
    for (const auto& entry : feed->brandItems) add(entry.action);
    for (const auto& entry : feed->partyItems) add(entry.action);
    for (const auto& banner : page->bannerDataList) add(banner->action);
    auto themes = std::make_shared<AnswerRecorder>();
    ZDLogicEngine_Channel::sharedEngine()->getFindThemeList(themes);
    ASSERT_TRUE(env.runUntil([&] { return !themes->answers.empty(); }));
    auto found = std::dynamic_pointer_cast<ZDFindThemesResponse>(themes->answers.front());
    ASSERT_TRUE(found && !found->themes.empty());
    for (const auto& theme : found->themes) add(theme->action);

    const auto& catalogue = sandbox::Catalogue::shared();
    for (const std::string& action : actions) {
        navigation->popToRootViewControllerAnimated(false);
        env.fastForwardBy(1);
        ASSERT_TRUE(ActionEngine::sharedInstance()->doAction(action, navigation, base::Json())) << action;
        env.fastForwardBy(1);
        auto opened = navigation->topViewController();
        ASSERT_NE(opened, page) << action;
        // What the page shows is the catalogue's.
        if (auto list = std::dynamic_pointer_cast<BannerListController>(opened)) {
            EXPECT_TRUE(catalogue.activity(std::stoll(list->bannerId))) << action;
        } else if (auto detail = std::dynamic_pointer_cast<DetailController>(opened)) {
            EXPECT_TRUE(catalogue.item(std::stoll(detail->itemID()))) << action;
        } else if (auto shop = std::dynamic_pointer_cast<ShopController>(opened)) {
            EXPECT_TRUE(catalogue.shop(std::stoll(shop->shopId))) << action;
        } else if (auto web = std::dynamic_pointer_cast<ZDWebViewController>(opened)) {
            EXPECT_EQ(web->url().rfind(sandbox.server().baseURL(), 0), 0u) << action;
        } else if (auto theme = std::dynamic_pointer_cast<ThemeMultiController>(opened)) {
            EXPECT_TRUE(catalogue.theme(theme->themeId)) << action;
            EXPECT_TRUE(env.runUntil([&] { return theme->title() && !theme->title()->empty(); })) << action;
        } else if (auto diary = std::dynamic_pointer_cast<DailyBrandController>(opened)) {
            // The diary's bar holds its mode switch, not a title: it shows the marketplace's days.
            EXPECT_TRUE(env.runUntil([&] { return diary->blockArray && !diary->blockArray->empty(); })) << action;
        } else if (auto checkin = std::dynamic_pointer_cast<WHTCheckinViewController>(opened)) {
            EXPECT_TRUE(catalogue.shop(std::stoll(checkin->shopId))) << action;
        } else if (auto items = std::dynamic_pointer_cast<ItemListController>(opened)) {
            EXPECT_TRUE(items->title() && !items->title()->empty()) << action;
            EXPECT_TRUE(env.runUntil([&] { return !items->items().empty(); })) << action;
        } else {
            EXPECT_TRUE(opened->title() && !opened->title()->empty()) << action << " " << opened->className();
        }
    }
}

TEST_F(FrontPageControllerTest, PicturesInSightAreAskedBeforeThoseBelow) {
    // The priority each picture request waited at in the network queue, by URL.
    std::map<std::string, std::set<int>> priorities;
    const int observer = net::HttpRequest::addCompletionObserver([&](const net::HttpRequest& request, bool) {
        if (request.url.find("/img/") != std::string::npos)
            priorities[request.url].insert(request.queuePriority);
    });
    auto page = FrontPageController::create();  // with its own modules
    navigation = ui::NavigationController::withRootViewController(page);
    window->setRootViewController(navigation);
    ASSERT_TRUE(env.runUntil([&] {
        return page->firstSuccess && page->brandNewList() && !page->bids.empty() &&
               net::NetworkQueue::sharedQueue()->requestsCount() == 0;
    }));
    net::HttpRequest::removeCompletionObserver(observer);
    auto item = page->frontPageItem();
    ASSERT_TRUE(item);
    ASSERT_FALSE(page->bannerDataList.empty());
    // Pictures never go ahead of the data requests; the carousel's wait between those in
    // sight and those below (which modules' pictures are which is told below).
    std::set<int> seen;
    for (const auto& [url, levels] : priorities)
        seen.insert(levels.begin(), levels.end());
    EXPECT_EQ(seen, (std::set<int>{net::QueuePriorityVeryLow, BannerCarouselHost::kCarouselPicturePriority,
                                   net::QueuePriorityLow}));
    EXPECT_TRUE(priorities[page->bannerDataList[0]->image].contains(BannerCarouselHost::kCarouselPicturePriority));

    struct Sight {
        FrontPageModule kind;
        bool atTop, scrolled;
    };
    // The content is 504 points high under the bar; scrolled to 700 it shows 700 to 1204
    // (the night buys end at 677, the special offers start at 1398.5).
    const Sight sights[] = {{FrontPageModule::Portal, true, false},   {FrontPageModule::NewBrand, true, false},
                            {FrontPageModule::BedTime, true, false},   {FrontPageModule::Boutique, false, true},
                            {FrontPageModule::BigBrand, false, true}, {FrontPageModule::SaleBrand, false, false}};
    ASSERT_EQ(page->contentView()->bounds().size.height, 504);
    auto inSight = [&](FrontPageModule kind) {
        auto module = std::dynamic_pointer_cast<FrontPageModuleView>(page->moduleView(kind));
        return module && module->inSight();
    };
    for (const Sight& sight : sights)
        EXPECT_EQ(inSight(sight.kind), sight.atTop) << static_cast<int>(sight.kind);
    page->contentView()->setContentOffset({0, 700});
    for (const Sight& sight : sights)
        EXPECT_EQ(inSight(sight.kind), sight.scrolled) << static_cast<int>(sight.kind);
}

TEST_F(FrontPageControllerTest, ABannerTapOpensItsPageWithTheBannerRecord) {
    auto page = show();
    ASSERT_TRUE(env.runUntil([&] { return !page->bids.empty(); }));
    auto cell = page->carouselCells.front();
    auto element = std::make_shared<JsonCellData>();
    element->action = "bannerid:" + page->bids.front();
    page->cellDidSelect(*cell, element);
    env.runUntilIdle();
    auto list = std::dynamic_pointer_cast<BannerListController>(navigation->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->bannerId, page->bids.front());
    ASSERT_TRUE(list->userTrackRecordV2);
    EXPECT_EQ(list->userTrackRecordV2->listType, "banner");
    ASSERT_FALSE(list->userTrackRecordV2->listParam.empty());
    EXPECT_EQ(list->userTrackRecordV2->listParam[0], "横幅0");
    EXPECT_EQ(list->delegate.lock(), std::shared_ptr<BannerListControllerDelegate>(page));

    // A drag that lands on another banner is a slide between their ids.
    ASSERT_GE(page->bids.size(), 2u);
    page->setUserTrack(0, 1);
    EXPECT_EQ(tracker->clicks,
              (std::vector<std::string>{
                  "Button-Banner FrontPageController {\"bannerID\":\"" + page->bids[0] + "\"}",
                  "SlideShow-BannerSlide FrontPageController {\"fromSlide\":\"" + page->bids[0] +
                      "\",\"toSlide\":\"" + page->bids[1] + "\"}"}));
}

TEST_F(FrontPageControllerTest, SearchScanAndCategoriesOpenTheirScreens) {
    auto page = show();
    // The search bar hands over the trimmed keyword of a confirmed item search.
    ASSERT_TRUE(page->searchController());
    EXPECT_EQ(page->navigationItem()->titleView(), page->searchController()->searchBar());
    auto field = page->searchController()->searchTextField();
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_EQ(page->navigationItem()->rightBarButtonItem()->title(), "取消");
    field->setText("  马克杯 ");
    field->insertText("\n");
    env.runUntil([&] { return navigation->viewControllers().size() == 2; });
    auto items = std::dynamic_pointer_cast<SearchResultListController>(navigation->topViewController());
    ASSERT_TRUE(items);
    EXPECT_EQ(items->keyword(), "马克杯");
    EXPECT_TRUE(items->isItem);
    // The keyword is searched as the search tab searches it: the catalogue's mugs are listed.
    EXPECT_EQ(items->title(), "马克杯");
    ASSERT_TRUE(env.runUntil([&] { return !items->items().empty(); }));
    for (const auto& row : items->items())
        EXPECT_NE(row->name.find("马克杯"), std::string::npos) << row->name;
    navigation->popToRootViewControllerAnimated(false);
    // Back on the home page the bar is still active until cancelled; cancelling gives the
    // page its own button back.
    page->searchController()->quitSearch();
    EXPECT_NE(page->navigationItem()->rightBarButtonItem()->title(), "取消");
    env.fastForwardBy(1);

    page->onBeginSearch("红茶", 1);
    env.runUntil([&] { return navigation->viewControllers().size() == 2; });
    auto results = std::dynamic_pointer_cast<SearchResultListController>(navigation->topViewController());
    ASSERT_TRUE(results);
    EXPECT_FALSE(results->isItem);
    EXPECT_EQ(results->keyword(), "红茶");
    EXPECT_TRUE(results->hidesBottomBarWhenPushed);
    ASSERT_TRUE(results->userTrackRecordV2);
    EXPECT_EQ(results->userTrackRecordV2->listType, "搜索店铺");
    EXPECT_EQ(results->userTrackRecordV2->listParam, std::vector<std::string>{"红茶"});
    navigation->popToRootViewControllerAnimated(false);
    env.fastForwardBy(1);

    tracker->clicks.clear();
    page->btnScanClick();
    EXPECT_TRUE(std::dynamic_pointer_cast<AVReaderViewController>(navigation->topViewController()));
    EXPECT_EQ(tracker->clicks, std::vector<std::string>{"Homepage-Scan FrontPageController"});
    navigation->popToRootViewControllerAnimated(false);
    env.fastForwardBy(1);

    page->btnListClick();
    env.fastForwardBy(1);
    auto presented = std::dynamic_pointer_cast<ui::NavigationController>(navigation->presentedViewController());
    ASSERT_TRUE(presented);
    auto categories = std::dynamic_pointer_cast<CategoryPopController>(presented->topViewController());
    ASSERT_TRUE(categories);
    // It lists the brands row and the top categories; a category's folder lists its goods.
    const auto& catalogue = sandbox::Catalogue::shared();
    ASSERT_TRUE(env.runUntil([&] { return categories->downloader() && categories->downloader()->count() == catalogue.categories.size(); }));
    auto table = categories->tableView();
    ASSERT_EQ(categories->tableViewNumberOfRowsInSection(*table, 0), static_cast<int>(catalogue.categories.size()) + 1);
    categories->tableViewDidSelectRowAtIndexPath(*table, {0, 2});
    env.fastForwardBy(1);
    auto folder = std::dynamic_pointer_cast<CategoryLV2FolderController>(presented->topViewController());
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->title(), catalogue.categories[1].name);
    folder->selectRow({0, 0}, *folder->tableView());
    env.fastForwardBy(1);
    auto goods = std::dynamic_pointer_cast<ItemListController>(presented->topViewController());
    ASSERT_TRUE(goods);
    EXPECT_EQ(goods->title(), catalogue.subCategories[5].name);
    EXPECT_TRUE(env.runUntil([&] { return !goods->items().empty(); }));
}

}  // namespace
