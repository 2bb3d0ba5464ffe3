// The feed tab against the sandbox's app server and a real per-user database: what a logged-out
// and a logged-in shopper see first, the refresh kinds and their timing, logins and logouts,
// the row and avatar taps, the empty row, the height correction, the image deck's floating
// picture, and a pull at the boundary.
#include "UI/Feed/PersonalCenterViewController.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Database/UserDBHelperDelegate.h"
#include "Logic/Database/ZDLocalPersonalFeedManager.h"
#include "Logic/Database/ZDSQLiteHelper.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Engine/ZDLocalAdvertisementManager.h"
#include "Logic/Engine/ZDLogicModel_Advertisement.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "SDK/Gateway/KVSDKEX.h"
#include "UI/Feed/AdvertisementView.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/Device.h"
#include "sandbox/CallRecord.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Gateway/ZDUserInfoMgr.h"
#include "UI/Feed/FeedCellOffScreenRender.h"
#include "UI/Feed/FeedShellServices.h"
#include "UI/Feed/FolloweeHomeController.h"
#include "UI/Feed/FollowingViewController.h"
#include "UI/Feed/ImagesWithTextStyleFeedCell.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Login/MyDarevLoginViewController.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/OperationQueue.h"
#include "base/Sandbox.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

using Answer = sandbox::AppServerRoad::Answer;
constexpr char kPcFeedApi[] = "feed.list";
constexpr char kPcNick[] = "feed_tab_shopper";

// The shell as the feed tab meets it: the routing, the shopper's database, the bars' state.
struct FeedTabShell : ZDShellServices, FeedShellServices {
    struct Routed {
        std::string action;
        base::Json context;
    };
    std::shared_ptr<ZDSQLiteDatabase> db;
    int32_t bars = kBarsShown;
    int barsShown = 0;
    std::vector<Routed> routed;

    bool doAction(const std::shared_ptr<ActionProcessDelegate>&, const std::string& action,
                  const std::shared_ptr<ui::NavigationController>&, const base::Json& context) override {
        routed.push_back({action, context});
        return true;
    }
    std::shared_ptr<ZDSQLiteDatabase> userDatabase() override { return db; }
    int32_t barHiddenState() override { return bars; }
    void showBarsNow() override { ++barsShown; }
};

// A feed entry of the given type, style and picture count.
base::Json entryJson(int64_t id, int64_t seconds, int type, int templateId, int pictures) {
    base::Json picts = base::Json::array();
    for (int i = 0; i < pictures; ++i)
        picts.push_back("http://127.0.0.1:9/none/" + std::to_string(id) + "_" + std::to_string(i) + ".jpg");
    return {{"id", id},       {"followeeId", 900 + id}, {"followeeType", 2},
            {"type", type},   {"templateId", templateId}, {"followeeName", "Shop " + std::to_string(id)},
            {"title", "Post"}, {"content", "Words"},     {"action", "item:id=" + std::to_string(id)},
            {"timestamp", seconds * 1000}, {"picts", picts}};
}

class PersonalCenterTest : public testing::Test {
protected:
    void SetUp() override {
        ZDShellServices::install(shell);
        FeedShellServices::install(shell);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        FeedCellOffScreenRenderFactory::defaultFactory().sharedOffScreenRenderQueue()->waitUntilAllOperationsAreFinished();
        env.runUntilIdle();
        ZDShellServices::install(nullptr);
        FeedShellServices::install(nullptr);
    }

    void logIn() {
        sandbox.logIn(kPcNick);
        openUserDatabase(kPcNick);
    }
    // The shopper's per-user database, as the logic layer opens it at a login.
    void openUserDatabase(const std::string& nick) {
        auto folder = UserDBHelperDelegate::userFolderName(nick);
        auto name = UserDBHelperDelegate::databaseName(nick);
        ASSERT_TRUE(folder && name);
        ASSERT_TRUE(base::createDirectories(base::appendPath(base::Sandbox::documents(), *folder)));
        ZDSQLiteHelper helper(*name, 2);
        helper.delegate = std::make_shared<UserDBHelperDelegate>();
        shell->db = helper.getWritableDatabase();
        ASSERT_TRUE(shell->db) << "the per-user database did not open";
    }
    // The tab in its navigation controller on the window, loaded and shown.
    void open() {
        page = PersonalCenterViewController::create();
        navigation = ui::NavigationController::withRootViewController(page);
        window->setRootViewController(navigation);
        env.runUntilIdle();
        ASSERT_TRUE(page->feedTable());
    }
    // Until the refresh under way has ended with rows.
    void waitForRows() {
        constexpr int ended = PersonalCenterViewController::kRefreshSucceeded | PersonalCenterViewController::kRefreshFailed;
        ASSERT_TRUE(env.runUntil(
            [&] { return !page->isLoading() && (page->lastRefreshFlag() & ended) && page->rowCount() > 0; }));
        env.runUntilIdle();
    }
    size_t feedCalls() { return sandbox.appRoad().calls(kPcFeedApi).size(); }
    void scriptFeed(const base::Json& list, int hasMore = 0) {
        sandbox.appRoad().script(kPcFeedApi, {.body = sandbox::AppServerRoad::replyBody(
                                                0, "成功", {{"hasMore", hasMore}, {"list", list}})});
    }
    std::shared_ptr<PersonalFeedCell> cellAt(int row) {
        page->feedTable()->layoutIfNeeded();
        return std::dynamic_pointer_cast<PersonalFeedCell>(
            page->feedTable()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0)));
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<FeedTabShell> shell = std::make_shared<FeedTabShell>();
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<PersonalCenterViewController> page;
};

TEST_F(PersonalCenterTest, LoggedOutShowsTheTipAndOnlyNewerEntriesInTheirCells) {
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(waitForRows());
    ASSERT_TRUE(page->headerView());
    const double viewHeight = page->view()->bounds().size.height;
    EXPECT_DOUBLE_EQ(page->feedTable()->frame().origin.y, PersonalCenterViewController::kTipCover);
    EXPECT_DOUBLE_EQ(page->feedTable()->frame().size.height, viewHeight - PersonalCenterViewController::kTipCover);
    EXPECT_TRUE(page->needRefreshWhenReLogin());
    auto calls = sandbox.appRoad().calls(kPcFeedApi);
    ASSERT_EQ(calls.size(), 1u) << "no history step when logged out";
    EXPECT_EQ(calls[0].data["direct"], -1);
    EXPECT_TRUE(calls[0].fields.count("sid") == 0 || calls[0].fields["sid"].empty()) << "no session";

    // One row per entry, heights from the layout, the deck's picture count as its parameter,
    // and the cell class of each entry's style.
    ASSERT_EQ(page->showFeeds().size(), static_cast<size_t>(page->rowCount()));
    ASSERT_EQ(page->showFeedHeights().size(), page->showFeeds().size());
    ASSERT_EQ(page->cellAdditionParams().size(), page->showFeeds().size());
    for (size_t row = 0; row < page->showFeeds().size(); ++row) {
        const auto& feed = *page->showFeeds()[row];
        EXPECT_DOUBLE_EQ(page->showFeedHeights()[row], FeedsTableLayout::heightForFeed(feed));
        if (feed.template_id == 4)
            EXPECT_EQ(page->cellAdditionParams()[row], static_cast<int>(feed.pics.size()));
        else
            EXPECT_EQ(page->cellAdditionParams()[row], std::nullopt);
    }
    auto cell = cellAt(0);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), PersonalFeedCell::reuseIdForCellStyle(page->showFeeds()[0]->template_id));
    EXPECT_EQ(cell->data(), page->showFeeds()[0]);

    // The tip's button presents the login screen.
    page->headerView()->loginBtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    env.runUntilIdle();
    auto presenter = page->presentedViewController() ? page->presentedViewController()
                                                     : navigation->presentedViewController();
    auto presented = std::dynamic_pointer_cast<ui::NavigationController>(presenter);
    ASSERT_TRUE(presented);
    EXPECT_TRUE(std::dynamic_pointer_cast<MyDarevLoginViewController>(presented->topViewController()));
}

TEST_F(PersonalCenterTest, LoggedInShowsStoredEntriesBeforeTheNewerPage) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    {
        // An earlier launch stored the first page.
        auto earlier = std::make_shared<ZDLocalPersonalFeedManager>();
        earlier->setDatebase(shell->db);
        bool done = false;
        earlier->getHistoryFeeds([&](const ZDLocalPersonalFeedManager::Feeds&) { done = true; }, [&] { done = true; });
        ASSERT_TRUE(env.runUntil([&] { return done; }));
        env.runUntilIdle();
    }
    const size_t before = feedCalls();
    // The newer page fails: what shows came from the database alone.
    sandbox.appRoad().script(kPcFeedApi, {.body = sandbox::AppServerRoad::replyBody(-1, "服务繁忙", base::Json::object())});
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_FALSE(page->headerView());
    EXPECT_EQ(page->lastUserName(), kPcNick);
    ASSERT_TRUE(env.runUntil([&] { return page->lastRefreshFlag() != (0 | PersonalCenterViewController::kRefreshStarted); }));
    env.runUntilIdle();
    EXPECT_EQ(feedCalls(), before + 1);
    EXPECT_EQ(sandbox.appRoad().calls(kPcFeedApi).back().data["direct"], -1) << "no history page was asked";
    EXPECT_EQ(page->lastRefreshFlag(), 0 | PersonalCenterViewController::kRefreshFailed);
    EXPECT_EQ(page->rowCount(), ZDLocalPersonalFeedManager::kPageSize);
    EXPECT_FALSE(page->lastRefreshDate()) << "only a pull-style refresh stamps the time";

    // The next pull brings the newer page.
    env.advanceClock(3600);
    ASSERT_TRUE(page->trigRefresh(*page->feedTable()));
    ASSERT_TRUE(env.runUntil([&] { return page->lastRefreshFlag() != (2 | PersonalCenterViewController::kRefreshStarted); }));
    env.runUntilIdle();
    EXPECT_EQ(feedCalls(), before + 2);
    EXPECT_EQ(page->lastRefreshFlag(), 2 | PersonalCenterViewController::kRefreshSucceeded);
    EXPECT_EQ(page->showFeeds(), page->dataManager()->feeds());
    EXPECT_TRUE(page->lastRefreshDate());
}

TEST_F(PersonalCenterTest, ForegroundRefreshFollowsTheHourAndAFailedPullCounts) {
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(waitForRows());
    // No pull-style refresh has finished yet: coming to the foreground refreshes.
    page->checkFeedsForUpdate();
    ASSERT_TRUE(env.runUntil([&] { return feedCalls() == 2 && page->lastRefreshDate(); }));
    const double stamped = *page->lastRefreshDate();
    EXPECT_EQ(page->lastRefreshFlag(), 2 | PersonalCenterViewController::kRefreshSucceeded);

    env.advanceClock(PersonalCenterViewController::kRefreshInterval);  // exactly an hour: nothing
    page->checkFeedsForUpdate();
    env.runUntilIdle();
    EXPECT_EQ(feedCalls(), 2u);

    // A failed pull stamps the time as well.
    sandbox.appRoad().script(kPcFeedApi, {.body = sandbox::AppServerRoad::replyBody(-1, "服务繁忙", base::Json::object())});
    ASSERT_TRUE(page->trigRefresh(*page->feedTable()));
    ASSERT_TRUE(env.runUntil([&] { return page->lastRefreshFlag() != (2 | PersonalCenterViewController::kRefreshStarted); }));
    EXPECT_EQ(feedCalls(), 3u);
    env.runUntilIdle();
    EXPECT_EQ(page->lastRefreshFlag(), 2 | PersonalCenterViewController::kRefreshFailed);
    ASSERT_TRUE(page->lastRefreshDate());
    EXPECT_GT(*page->lastRefreshDate(), stamped);
    EXPECT_FALSE(page->feedTable()->refreshing());
    env.advanceClock(PersonalCenterViewController::kRefreshInterval);
    page->checkFeedsForUpdate();
    env.runUntilIdle();
    EXPECT_EQ(feedCalls(), 3u);
    env.advanceClock(1);
    page->checkFeedsForUpdate();
    ASSERT_TRUE(env.runUntil([&] { return feedCalls() == 4; }));
}

TEST_F(PersonalCenterTest, APullAsksForNewerThanTheNewestAndAddsNoDuplicate) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(waitForRows());
    const auto newest = page->showFeeds().front();
    // The server repeats the boundary entry next to a new one.
    scriptFeed({entryJson(999001, newest->timestamp / 1000 + 60, 100, 1, 1),
                entryJson(newest->feed_id, newest->timestamp / 1000, 100, 1, 1)},
               1);
    ASSERT_TRUE(page->trigRefresh(*page->feedTable()));
    const size_t before = feedCalls();
    ASSERT_TRUE(env.runUntil([&] { return page->showFeeds().size() == 2 && !page->isLoading(); }));
    const auto pull = sandbox.appRoad().calls(kPcFeedApi).at(before - 1);
    EXPECT_EQ(pull.data["direct"], -1);
    EXPECT_EQ(pull.data["position"], newest->timestamp);
    EXPECT_EQ(pull.fields.count("sid"), 1u) << "the feed tab's own request, with the session";
    EXPECT_EQ(page->showFeeds()[0]->feed_id, 999001);
    EXPECT_EQ(page->showFeeds()[1]->feed_id, newest->feed_id);
}

TEST_F(PersonalCenterTest, RowTapsRouteTheEntryWithItsListType) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    const std::vector<std::pair<int, std::string>> cases = {
        {100, "主页_优选活动_banner"}, {102, "主页_优选活动_店铺活动"}, {200, "主页_精品推荐"},
        {201, "主页_店铺推荐"},         {300, "主页_品牌主题"},           {101, "主页_优选活动_其它活动"}};
    base::Json list = base::Json::array();
    for (size_t i = 0; i < cases.size(); ++i)
        list.push_back(entryJson(static_cast<int64_t>(500 + i), 1700000000 - static_cast<int64_t>(i) * 60,
                                 cases[i].first, 1, 1));
    scriptFeed(list);  // the first page, from the server (nothing stored)
    scriptFeed(base::Json::array());
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(waitForRows());
    ASSERT_EQ(page->rowCount(), static_cast<int>(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        page->tableViewDidSelectRowAtIndexPath(*page->feedTable(), ui::IndexPath::indexPathForRow(static_cast<int>(i), 0));
        ASSERT_EQ(shell->routed.size(), i + 1);
        EXPECT_EQ(shell->routed.back().action, "item:id=" + std::to_string(500 + i));
        EXPECT_TRUE(shell->routed.back().context.is_null());
        ASSERT_TRUE(page->userTrackRecordV2);
        EXPECT_EQ(page->userTrackRecordV2->listType, cases[i].second) << "feed type " << cases[i].first;
        ASSERT_FALSE(page->userTrackRecordV2->listParam.empty());
        EXPECT_EQ(page->userTrackRecordV2->listParam[0], std::to_string(500 + i));
    }
    shell->bars = FeedShellServices::kBarsMoving;  // the bars are moving: taps are ignored
    page->tableViewDidSelectRowAtIndexPath(*page->feedTable(), ui::IndexPath::indexPathForRow(0, 0));
    EXPECT_EQ(shell->routed.size(), cases.size());

    // The avatar opens the followee's home with its name.
    auto cell = cellAt(1);
    ASSERT_TRUE(cell);
    cell->avatarButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    env.runUntilIdle();
    auto home = std::dynamic_pointer_cast<FolloweeHomeController>(navigation->topViewController());
    ASSERT_TRUE(home);
    EXPECT_EQ(home->followeeId, 900 + 501);
    EXPECT_EQ(home->title(), "Shop 501");
    EXPECT_TRUE(home->hidesBottomBarWhenPushed);
}

TEST_F(PersonalCenterTest, LogoutShowsTheTipAndAManualLoginEmptiesAndRefreshes) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(waitForRows());
    auto& center = base::NotificationCenter::defaultCenter();
    center.postNotificationName(KV_NOTIFICATION_USER_LOGGED_OUT);
    EXPECT_TRUE(page->headerView());
    EXPECT_TRUE(page->needRefreshWhenReLogin());
    EXPECT_GT(page->rowCount(), 0) << "the held entries stay on screen";

    const size_t before = feedCalls();
    center.postNotificationName(ZDUserManualLoginNotification);
    center.postNotificationName(KV_NOTIFICATION_USER_LOGGED_IN);
    EXPECT_FALSE(page->headerView());
    EXPECT_EQ(page->rowCount(), 0) << "the store and the table were emptied";
    EXPECT_FALSE(page->needRefreshWhenReLogin());
    EXPECT_TRUE(page->advWaitForRefresh());
    ASSERT_TRUE(env.runUntil([&] { return feedCalls() > before && page->rowCount() > 0 && !page->isLoading(); }));
    EXPECT_EQ(page->lastRefreshFlag() & 15, 1);

    // Another shopper's database: emptied and refreshed with kind 1.
    sandbox.logIn("another_feed_shopper");
    center.postNotificationName(ZDUserDatabaseOpenNotification);
    EXPECT_EQ(page->lastUserName(), "another_feed_shopper");
    EXPECT_EQ(page->lastRefreshFlag(), 1 | PersonalCenterViewController::kRefreshStarted);
    ASSERT_TRUE(env.runUntil([&] { return page->rowCount() > 0 && !page->isLoading(); }));
}

TEST_F(PersonalCenterTest, APullWithAnExpiredSessionTurnsToTheLoggedOutPresentation) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(waitForRows());
    scriptFeed(base::Json::array({entryJson(777, 1900000000, 100, 1, 1)}), -1);
    ASSERT_TRUE(page->trigRefresh(*page->feedTable()));
    ASSERT_TRUE(env.runUntil([&] { return page->lastRefreshFlag() != (2 | PersonalCenterViewController::kRefreshStarted); }))
        << page->lastRefreshFlag();
    env.runUntilIdle();
    EXPECT_EQ(page->lastRefreshFlag(), 2 | PersonalCenterViewController::kRefreshSucceeded);
    EXPECT_EQ(page->rowCount(), 1);
    EXPECT_TRUE(page->headerView());
    EXPECT_TRUE(page->needRefreshWhenReLogin());
}

// A first load whose newer page the server does not keep for the shopper (hasMore -1) means
// the session went: with a stored token an automatic login runs and the tab refreshes again
// for the same shopper; without one the page is laid out at once.
TEST_F(PersonalCenterTest, AnExpiredSessionOnTheFirstLoadLogsInAgainWithTheStoredToken) {
    constexpr char kAutoLoginApi[] = "com.virivo.client.sys.autoLogin";
    for (bool withToken : {true, false}) {
        SCOPED_TRACE(withToken ? "stored token" : "no token");
        KVLoginEngine::sharedInstance()->logoutWithoutNotify();
        if (withToken) {
            // Another shopper, so that neither case finds the other's stored entries.
            constexpr char kTokenNick[] = "feed_token_shopper";
            sandbox.road().loginApis().addUser({kTokenNick, "Feed-pa55", "2088000333", false});
            VADODConfiguration::shareInstance()->setWapAPISecurityURL(sandbox.endpoint());
            KVLoginEngine::sharedInstance()->login(kTokenNick, "Feed-pa55", false, nullptr, true);
            ASSERT_TRUE(ZAPI::isLoggedIn());
            ASSERT_FALSE(ZDUserInfoMgr::userToken().empty());
            ASSERT_NO_FATAL_FAILURE(openUserDatabase(kTokenNick));
        } else {
            ASSERT_NO_FATAL_FAILURE(logIn());
            ASSERT_TRUE(ZDUserInfoMgr::userToken().empty());
        }
        sandbox.road().clearCalls();
        sandbox.appRoad().clearCalls();
        // The first page fills the empty database; the newer page comes back unkept.
        scriptFeed(base::Json::array({entryJson(601, 1800000000, 100, 1, 1), entryJson(600, 1799990000, 100, 1, 1)}));
        scriptFeed(base::Json::array({entryJson(602, 1800010000, 100, 1, 1)}), -1);
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_TRUE(env.runUntil([&] { return feedCalls() >= 2 && !page->isLoading(); }));

        if (withToken) {
            // The automatic login's announcement brings a kind-1 refresh for the same shopper.
            ASSERT_TRUE(env.runUntil([&] {
                return page->lastRefreshFlag() == (1 | PersonalCenterViewController::kRefreshSucceeded) &&
                       page->rowCount() > 0;
            })) << page->lastRefreshFlag();
            env.runUntilIdle();
            EXPECT_EQ(sandbox.road().calls(kAutoLoginApi).size(), 1u);
            EXPECT_EQ(feedCalls(), 3u);
            EXPECT_FALSE(page->needRefreshWhenReLogin());
            EXPECT_FALSE(page->headerView());
        } else {
            // The server has the newer page's call; its reply ends the refresh it began.
            ASSERT_TRUE(env.runUntil([&] {
                return (page->lastRefreshFlag() & (PersonalCenterViewController::kRefreshSucceeded |
                                                   PersonalCenterViewController::kRefreshFailed)) != 0;
            })) << page->lastRefreshFlag();
            env.runUntilIdle();
            EXPECT_TRUE(sandbox.road().calls(kAutoLoginApi).empty());
            EXPECT_EQ(feedCalls(), 2u);
            EXPECT_EQ(page->lastRefreshFlag(), 0 | PersonalCenterViewController::kRefreshSucceeded);
            EXPECT_TRUE(page->needRefreshWhenReLogin());
            // The unkept page replaced what was held: only its entry shows.
            EXPECT_EQ(page->rowCount(), 1);
        }
        window->setRootViewController(nullptr);
        page.reset();
        navigation.reset();
        shell->db.reset();
        env.runUntilIdle();
    }
}

TEST_F(PersonalCenterTest, NoEntriesShowTheEmptyRowWithItsButton) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    scriptFeed(base::Json::array());
    scriptFeed(base::Json::array());
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(env.runUntil([&] { return !page->isLoading() && page->lastRefreshFlag() == 32; }));
    env.runUntilIdle();
    auto table = page->feedTable();
    ASSERT_EQ(table->numberOfRowsInSection(0), 1);
    table->layoutIfNeeded();
    auto cell = table->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(cell);
    std::shared_ptr<ui::Button> button;
    std::shared_ptr<ui::Label> label;
    std::shared_ptr<ui::ImageView> image;
    for (const auto& view : cell->contentView()->subviews()) {
        if (auto b = std::dynamic_pointer_cast<ui::Button>(view)) button = b;
        else if (auto l = std::dynamic_pointer_cast<ui::Label>(view); l && l->text() == PersonalCenterViewController::kEmptyText) label = l;
        else if (auto i = std::dynamic_pointer_cast<ui::ImageView>(view); i && i->image()) image = i;
    }
    ASSERT_TRUE(button && label && image);
    EXPECT_EQ(button->frame().size, (ui::Size{145, 40}));
    EXPECT_EQ(button->currentTitle(), base::Bundle::localizedString("ZD_AddFollowee2"));
    EXPECT_EQ(image->frame().size, (ui::Size{80, 80}));
    const double width = table->bounds().size.width;
    EXPECT_DOUBLE_EQ(button->frame().origin.x, (width - 145) / 2);
    EXPECT_DOUBLE_EQ(label->frame().origin.y, image->frame().origin.y + 95);
    EXPECT_DOUBLE_EQ(button->frame().origin.y, label->frame().maxY() + 20);

    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    env.runUntilIdle();
    auto following = std::dynamic_pointer_cast<FollowingViewController>(navigation->topViewController());
    ASSERT_TRUE(following);
    EXPECT_TRUE(following->hidesBottomBarWhenPushed);
}

TEST_F(PersonalCenterTest, CellsCorrectTheirRowAndTheDeckFloatsItsPicture) {
    ASSERT_NO_FATAL_FAILURE(logIn());
    scriptFeed({entryJson(11, 1700000000, 300, 4, 3), entryJson(12, 1699990000, 100, 1, 1)});
    scriptFeed(base::Json::array());
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(waitForRows());
    ASSERT_EQ(page->rowCount(), 2);

    auto large = cellAt(1);
    ASSERT_TRUE(large);
    page->feedCellRefresh(*large, 222);
    EXPECT_DOUBLE_EQ(page->showFeedHeights()[1], 222);
    EXPECT_DOUBLE_EQ(page->feedTable()->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow(1, 0)).size.height, 222);

    auto deck = std::dynamic_pointer_cast<ImagesWithTextStyleFeedCell>(cellAt(0));
    ASSERT_TRUE(deck);
    EXPECT_EQ(page->cellAdditionParams()[0], 3);
    auto picture = ui::Image::filled({10, 10}, ui::Color::black());
    page->onImagesDragStart(*deck, picture, {0, 0});
    const auto& floating = page->dragHost().draggingImageView();
    ASSERT_TRUE(floating);
    const ui::Rect table = page->feedTable()->frame();
    const double top = table.origin.y + deck->frame().origin.y - page->feedTable()->contentOffset().y;
    EXPECT_EQ(floating->frame(), (ui::Rect{table.origin.x + deck->frame().origin.x + 192, top + 10, 114, 114}));
    EXPECT_FALSE(page->feedTable()->scrollEnabled);
    page->onImageDragging({30, -5});
    EXPECT_EQ(floating->frame().origin, (ui::Point{table.origin.x + deck->frame().origin.x + 222, top + 5}));
    // Let go without a fade: hidden at once, the deck's count kept for the row.
    page->onImageDragEnd(*deck, 2, false);
    EXPECT_TRUE(floating->isHidden());
    EXPECT_TRUE(page->feedTable()->scrollEnabled);
    EXPECT_EQ(page->cellAdditionParams()[0], 2);
}

// --- the banner -----------------------------------------------------------------------------

class PersonalCenterBannerTest : public PersonalCenterTest {
protected:
    void SetUp() override {
        PersonalCenterTest::SetUp();
        ZDURLCache::sharedCache()->clearMemoryCache();
        base::Device::update([](base::DeviceFacts& facts) { facts.screenScale = 2; });
        ASSERT_NO_FATAL_FAILURE(logIn());
        origin = sandbox.server().baseURL();
        // Two of the feed tab's advertisements: the first one's picture is missing.
        sandbox.appRoad().setHandler("oss.ad", [this](const sandbox::AppServerRoad::Call& call) {
            Answer answer;
            answer.data["ads"] = base::Json::array();
            if (call.data.value("aType", 0) != 1) return answer;
            for (const auto& [id, picture] : {std::pair{71, "missing-banner.jpg"}, std::pair{72, "banner-2.jpg"}})
                answer.data["ads"].push_back({{"id", id}, {"type", 1}, {"state", 1},
                                              {"action", "item:id=" + std::to_string(id)},
                                              {"imgUrl", origin + "/img/" + picture},
                                              {"createDate", 0}, {"expireDate", 4102444800000},
                                              {"modifyDate", 0}});
            return answer;
        });
    }
    void TearDown() override {
        KVSDKEX::setHighResolutionMode(true);
        PersonalCenterTest::TearDown();
    }
    std::vector<std::string> picturesAsked() {
        std::vector<std::string> asked;
        for (const auto& call : sandbox.server().callRecord().calls())
            if (call.road == "images" && call.api.find("banner") != std::string::npos) asked.push_back(call.api);
        return asked;
    }
    int64_t shownAdv() { return page->advValid() ? page->advValid()->advId : 0; }
    std::string origin;
};

TEST_F(PersonalCenterBannerTest, AFailingPictureMovesOnAndClosingMarksTheAdvertisement) {
    KVSDKEX::setHighResolutionMode(false);
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(env.runUntil([&] { return page->advertisementView() != nullptr; }));
    EXPECT_EQ(shownAdv(), 72);
    auto banner = page->advertisementView();
    EXPECT_EQ(page->feedTable()->tableHeaderView(), banner);
    EXPECT_EQ(banner->frame(), (ui::Rect{0, 0, page->view()->bounds().size.width, 80}));
    EXPECT_FALSE(banner->backgroundColor().pattern) << "a downloaded picture gets no tiled ground";
    // Both pictures were asked at the low-resolution size: 320 points at scale 2, over 1.5.
    const std::string suffix = KVImageUtilEX::getImageUrl("", 426, 106);
    const auto asked = picturesAsked();
    EXPECT_NE(std::find(asked.begin(), asked.end(), "missing-banner.jpg" + suffix), asked.end());
    EXPECT_NE(std::find(asked.begin(), asked.end(), "banner-2.jpg" + suffix), asked.end());

    // A tap follows the advertisement's action with it as context; not while the bars move.
    shell->bars = FeedShellServices::kBarsMoving;
    page->gotoAdvertisement();
    EXPECT_TRUE(shell->routed.empty());
    shell->bars = FeedShellServices::kBarsShown;
    page->gotoAdvertisement();
    ASSERT_EQ(shell->routed.size(), 1u);
    EXPECT_EQ(shell->routed[0].action, "item:id=72");
    // The page it pushes is tracked as the banner's.
    auto web = ZDWebViewController::create();
    page->processBeforePush(web, shell->routed[0].context);
    ASSERT_TRUE(web->userTrackRecordV2);
    EXPECT_EQ(web->userTrackRecordV2->listType, "tips_活动");
    EXPECT_EQ(web->userTrackRecordV2->listParam, (std::vector<std::string>{"72", "0", "tip活动"}));
    auto fromRow = ZDWebViewController::create();
    fromRow->userTrackRecordV2 = nullptr;
    page->processBeforePush(fromRow, base::Json());
    EXPECT_FALSE(fromRow->userTrackRecordV2) << "a row's push gets no banner record";

    // Closing marks it; the first is tried again, fails again, and the banner goes.
    banner->closeButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_TRUE(env.runUntil([&] { return page->feedTable()->tableHeaderView() == nullptr; }));
    EXPECT_FALSE(page->advValid());
    auto stored = ZDLocalAdvertisementManager::sharedManager()->advertisements;
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_FALSE(stored[0]->isInvalid());
    EXPECT_TRUE(stored[1]->isInvalid());
}

TEST_F(PersonalCenterBannerTest, ACachedPictureShowsAtOnceOnATiledGroundAndLogoutRemovesIt) {
    auto picture = ui::Image::filled({320, 70}, ui::Color::hex(0x3366CC));
    ZDURLCache::sharedCache()->addUrl(origin + "/img/missing-banner.jpg", ZDCacheObject(picture));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(env.runUntil([&] { return page->advertisementView() != nullptr; }));
    EXPECT_EQ(shownAdv(), 71);
    EXPECT_EQ(page->advertisementView()->imageView()->image(), picture);
    EXPECT_TRUE(page->advertisementView()->backgroundColor().pattern);
    EXPECT_TRUE(picturesAsked().empty()) << "nothing was downloaded";

    VADODAccountInfo::shareInstance()->clearAccountInfo();
    base::NotificationCenter::defaultCenter().postNotificationName(KV_NOTIFICATION_USER_LOGGED_OUT);
    EXPECT_FALSE(page->feedTable()->tableHeaderView());
    EXPECT_EQ(shownAdv(), 71) << "the advertisement is kept for the next login";
    page->showAdvertisementView();
    EXPECT_FALSE(page->feedTable()->tableHeaderView()) << "never a banner while logged out";
}

}  // namespace
