// The add-followee screen: where its list comes from by source, the refresh cursor, check boxes
// that follow and unfollow (and announce follows only), the follow failures, the login box for
// a logged-out shopper and the batch follow of collected shops.
#include "UI/Feed/AddFolloweeViewController.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Engine/Followee.h"
#include "SDK/Gateway/ZAPI.h"
#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "support/TestEnvironment.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

namespace {

using Answer = sandbox::AppServerRoad::Answer;

std::shared_ptr<Followee> account(int64_t id, const std::string& rawId, int type, int hash, int isFollow,
                                  const std::string& name = "账号") {
    return KVModel::modelWithJSON<Followee>(base::Json{{"id", id}, {"followeeRawId", rawId}, {"followeeType", type},
                                                       {"hash", hash}, {"isFollow", isFollow}, {"name", name}});
}

struct AddFolloweeTest : ::testing::Test {
    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::create();
    std::shared_ptr<AddFolloweeViewController> screen = AddFolloweeViewController::create();
    int announced = 0;
    base::NotificationCenter::Token token = base::NotificationCenter::defaultCenter().addObserverForName(
        ZDFolloweeAdderNotification, nullptr, [this](const base::Notification&) { ++announced; });

    ~AddFolloweeTest() override { base::NotificationCenter::defaultCenter().removeObserver(token); }
    void open() {
        navigation->pushViewController(screen, false);
        screen->view();
        env.runUntilIdle();
    }
    std::vector<sandbox::AppServerRoad::Call> calls(const std::string& api) { return sandbox.appRoad().calls(api); }
    // Flips row `row`'s check box as a tap would.
    void toggle(int row) {
        screen->tableView()->layoutIfNeeded();
        auto cell = std::dynamic_pointer_cast<FolloweeCell>(
            screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0)));
        ASSERT_TRUE(cell);
        cell->setFollowed(!cell->followed());
        screen->toggleFollowState(*cell);
    }
};

TEST_F(AddFolloweeTest, AHandedOverListSendsNothingOnOpenOrOnAPull) {
    screen->followeeSource = AddFolloweeViewController::kHandedOverSource;
    screen->candidates = {account(103, "7001", 3, 777, 1), account(105, "7002", 3, 0, 1)};
    open();
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 2);
    EXPECT_FALSE(screen->sectionIndexTitlesForTableView(*screen->tableView()));

    // Nothing can renew the list: the pull ends at once and the accounts stay.
    EXPECT_FALSE(screen->trigRefresh(*screen->tableView()));
    EXPECT_EQ(screen->tableViewIsRefreshing(*screen->tableView()), false);
    env.runUntilIdle();
    EXPECT_TRUE(sandbox.appRoad().calls().empty());
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 2);
}

// A pull asks the list's own source again: the collected shops their request, a category its
// accounts from the first account's hash (the time in milliseconds when that hash is not set).
TEST_F(AddFolloweeTest, APullRenewsTheListFromItsOwnSource) {
    struct Case {
        int64_t source;
        int firstHash;
        const char* api;
        std::optional<int64_t> timestamp;
    };
    const int64_t now = static_cast<int64_t>(base::Clock::now() * 1000);
    for (const Case& c : {Case{AddFolloweeViewController::kCollectedShopsSource, 777, "followee.shopCollected", {}},
                          Case{2, 777, "feed.followeeListInCategory", 777},
                          Case{2, 0, "feed.followeeListInCategory", now}}) {
        SCOPED_TRACE(std::to_string(c.source) + " " + std::to_string(c.firstHash));
        sandbox.logIn("puller");
        auto list = [hash = c.firstHash](const sandbox::AppServerRoad::Call&) {
            Answer answer;
            answer.data = {{"list",
                            {{{"id", 101}, {"followeeType", 2}, {"followeeRawId", "60012001"}, {"name", "Amy"},
                              {"isFollow", 1}, {"hash", hash}}}}};
            return answer;
        };
        sandbox.appRoad().setHandler("followee.shopCollected", list);
        sandbox.appRoad().setHandler("feed.followeeListInCategory", list);
        screen = AddFolloweeViewController::create();
        screen->followeeSource = c.source;
        open();
        ASSERT_TRUE(env.runUntil([&] { return screen->candidates.size() == 1; }));
        sandbox.appRoad().clearCalls();

        ASSERT_TRUE(screen->trigRefresh(*screen->tableView()));
        ASSERT_TRUE(env.runUntil([&] { return !sandbox.appRoad().calls().empty() && !*screen->tableViewIsRefreshing(*screen->tableView()); }));
        const auto sent = sandbox.appRoad().calls();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].api, c.api);
        if (c.timestamp) {
            EXPECT_EQ(sent[0].data["category"], c.source);
            EXPECT_EQ(sent[0].data["timestamp"], *c.timestamp);
        }
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(AddFolloweeTest, CheckBoxesFollowAndUnfollowAndOnlyFollowsAreAnnounced) {
    sandbox.logIn("adder");
    screen->followeeSource = 2;  // a category
    screen->sourceName = "数码户外";
    open();
    ASSERT_TRUE(env.runUntil([&] { return !screen->candidates.empty(); }));
    EXPECT_EQ(calls("feed.followeeListInCategory")[0].data["category"], 2);
    EXPECT_EQ(screen->title(), "数码户外");
    // The same account listed twice: only the first row follows the replies.
    screen->candidates.push_back(account(screen->candidates[0]->followeeId, screen->candidates[0]->followeeRawId,
                                         screen->candidates[0]->followeeType, 0, 1));
    screen->candidates[0]->isFollow = 1;
    screen->tableView()->reloadData();

    toggle(0);
    ASSERT_TRUE(env.runUntil([&] { return screen->candidates[0]->isFollow == 2; }));
    EXPECT_EQ(calls("feed.follow").size(), 1u);
    EXPECT_EQ(screen->candidates.back()->isFollow, 1);
    EXPECT_EQ(announced, 1);

    toggle(0);
    ASSERT_TRUE(env.runUntil([&] { return screen->candidates[0]->isFollow == 1; }));
    EXPECT_EQ(calls("feed.unfollow").size(), 1u);
    EXPECT_EQ(announced, 1);
}

TEST_F(AddFolloweeTest, FollowFailuresSetTheCheckBoxByTheirCode) {
    sandbox.logIn("adder");
    screen->followeeSource = AddFolloweeViewController::kHandedOverSource;
    // The second account starts unknown (0), so its failure's "not followed" (1) shows its reply came.
    screen->candidates = {account(103, "7001", 3, 1, 1), account(105, "7002", 3, 1, 0)};
    open();
    sandbox.appRoad().setHandler("feed.follow", [](const sandbox::AppServerRoad::Call& call) {
        return call.data["followeeId"] == 103 ? Answer::refused("已关注", AddFolloweeViewController::kAlreadyFollowedCode)
                                              : Answer::refused("关注失败");
    });
    toggle(0);
    toggle(1);
    ASSERT_TRUE(env.runUntil([&] { return screen->candidates[0]->isFollow == 2 && screen->candidates[1]->isFollow == 1; }));
    EXPECT_EQ(calls("feed.follow").size(), 2u);
    EXPECT_EQ(announced, 0);
}

TEST_F(AddFolloweeTest, ALoggedOutToggleRaisesTheLoginBoxAndSendsNothing) {
    screen->followeeSource = AddFolloweeViewController::kHandedOverSource;
    screen->candidates = {account(103, "7001", 3, 1, 1)};
    open();
    ASSERT_FALSE(ZAPI::isLoggedIn());
    toggle(0);
    ASSERT_TRUE(screen->portableLogin());
    env.runUntilIdle();
    EXPECT_TRUE(calls("feed.follow").empty());
    screen->zdPortableLoginCancelled(*screen->portableLogin());
    EXPECT_TRUE(calls("feed.follow").empty());
}

TEST_F(AddFolloweeTest, CollectedShopsAreIndexedAndBatchFollowedAfterTheQuestion) {
    sandbox.logIn("collector");
    sandbox.appRoad().setHandler("followee.shopCollected", [](const sandbox::AppServerRoad::Call&) {
        Answer answer;
        answer.data = {{"list",
                        {{{"id", 104}, {"followeeType", 2}, {"followeeRawId", "60012004"}, {"name", "Zoe"}, {"isFollow", 2}},
                         {{"id", 101}, {"followeeType", 2}, {"followeeRawId", "60012001"}, {"name", "Amy"}, {"isFollow", 1}},
                         {{"id", 102}, {"followeeType", 2}, {"followeeRawId", "60012002"}, {"name", "Bea"}, {"isFollow", 0}}}}};
        return answer;
    });
    screen->followeeSource = AddFolloweeViewController::kCollectedShopsSource;
    open();
    ASSERT_TRUE(env.runUntil([&] { return screen->candidates.size() == 3; }));
    EXPECT_EQ(screen->candidates.front()->name, "Amy");
    EXPECT_TRUE(screen->sectionIndexTitlesForTableView(*screen->tableView()));
    EXPECT_EQ(screen->wordIndices().size(), 3u);

    auto answer = [](int button) {
        base::RunLoop::main().postDelayed(1, [button] {
            if (auto alert = ui::AlertView::visibleAlert()) alert->tapButtonAtIndex(button);
        });
    };
    auto& loop = base::RunLoop::main();
    loop.setAutoAdvance(true);
    answer(1);  // Cancel
    screen->batchFollow();
    answer(0);  // OK
    screen->batchFollow();
    loop.setAutoAdvance(false);
    ASSERT_TRUE(env.runUntil([&] { return announced == 1; }));
    const auto sent = calls("feed.batchFollow");
    ASSERT_EQ(sent.size(), 1u);
    const auto& list = sent[0].data["list"];
    ASSERT_EQ(list.size(), 2u);  // the two not followed yet, in list order
    EXPECT_EQ(list[0]["followeeId"], 101);
    EXPECT_EQ(list[1]["followeeId"], 102);
    for (const auto& shop : screen->candidates) EXPECT_EQ(shop->isFollow, 2);

    // Nothing left to follow: the question, and no request.
    answer(0);
    loop.setAutoAdvance(true);
    screen->batchFollow();
    loop.setAutoAdvance(false);
    env.runUntilIdle();
    EXPECT_EQ(calls("feed.batchFollow").size(), 1u);
}

// A batch reply reports each operation: only the accounts it followed (or found followed) are
// marked, and an account it did not name keeps its state.
TEST_F(AddFolloweeTest, ABatchFollowMarksOnlyWhatTheReplyReportsDone) {
    sandbox.logIn("batcher");
    sandbox.appRoad().setHandler("feed.batchFollow", [](const sandbox::AppServerRoad::Call&) {
        Answer answer;
        answer.data = {{"list",
                        {{{"followeeId", 101}, {"followeeType", 2}, {"follow", 1}, {"code", 0}},
                         {{"followeeId", 102}, {"followeeType", 2}, {"follow", 1}, {"code", 1}},
                         {{"followeeId", 104}, {"followeeType", 2}, {"follow", 1}, {"code", -206}}}}};
        return answer;
    });
    screen->followeeSource = AddFolloweeViewController::kHandedOverSource;
    screen->candidates = {account(101, "60012001", 2, 1, 1), account(102, "60012002", 2, 1, 1),
                          account(104, "60012004", 2, 1, 0), account(106, "60012006", 2, 1, 1)};
    open();
    auto& loop = base::RunLoop::main();
    loop.postDelayed(1, [] {
        if (auto alert = ui::AlertView::visibleAlert()) alert->tapButtonAtIndex(0);
    });
    loop.setAutoAdvance(true);
    screen->batchFollow();
    loop.setAutoAdvance(false);
    ASSERT_TRUE(env.runUntil([&] { return announced == 1; }));
    ASSERT_EQ(calls("feed.batchFollow").size(), 1u);
    EXPECT_EQ(calls("feed.batchFollow")[0].data["list"].size(), 4u);
    EXPECT_EQ(screen->candidates[0]->isFollow, 2);
    EXPECT_EQ(screen->candidates[1]->isFollow, 1);  // failed
    EXPECT_EQ(screen->candidates[2]->isFollow, 2);  // followed already
    EXPECT_EQ(screen->candidates[3]->isFollow, 1);  // not in the reply

    // A reply where nothing succeeded announces nothing.
    sandbox.appRoad().setHandler("feed.batchFollow", [](const sandbox::AppServerRoad::Call&) {
        Answer answer;
        answer.data = {{"list", {{{"followeeId", 102}, {"followeeType", 2}, {"follow", 1}, {"code", 1}}}}};
        return answer;
    });
    loop.postDelayed(1, [] {
        if (auto alert = ui::AlertView::visibleAlert()) alert->tapButtonAtIndex(0);
    });
    loop.setAutoAdvance(true);
    screen->batchFollow();
    loop.setAutoAdvance(false);
    ASSERT_TRUE(env.runUntil([&] { return calls("feed.batchFollow").size() == 2; }));
    env.runUntilIdle();
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(screen->candidates[1]->isFollow, 1);
}

}  // namespace
