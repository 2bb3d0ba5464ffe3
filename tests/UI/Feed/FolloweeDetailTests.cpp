// A followee's feed page against the sandbox's app server: the header's texts, the pages asked
// for (first, pull, more) and how replies merge, the empty and failing pages, the follow button
// (logged in, logged out then logged in, and the server's answers), a row tap's action and
// tracking, and the floating picture of an image-deck drag.
#include "UI/Feed/FolloweeDetailController.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDTipsManager.h"
#include "Logic/Database/PersonalFeed.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Engine/Followee.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Feed/FeedCellOffScreenRender.h"
#include "UI/Feed/FolloweeDetailHeaderView.h"
#include "UI/Feed/ImagesWithTextStyleFeedCell.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "base/Bundle.h"
#include "base/OperationQueue.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"

namespace {

using sandbox::AppServerRoad;

// The shell's action routing, recorded.
class RecordingActions : public ZDShellServices {
public:
    bool doAction(const std::shared_ptr<ActionProcessDelegate>&, const std::string& action,
                  const std::shared_ptr<ui::NavigationController>& navigation, const base::Json&) override {
        actions.push_back(action);
        navigations.push_back(navigation);
        return navigation != nullptr;
    }
    std::vector<std::string> actions;
    std::vector<std::shared_ptr<ui::NavigationController>> navigations;
};

base::Json postJson(int64_t id, int64_t seconds, int templateId, int pictures = 1, int type = 200) {
    base::Json picts = base::Json::array();
    for (int i = 0; i < pictures; ++i) picts.push_back("http://127.0.0.1:1/none/" + std::to_string(id) + ".jpg");
    return {{"id", id},           {"followeeId", 105},      {"followeeType", 3},
            {"type", type},       {"templateId", templateId}, {"title", "标题" + std::to_string(id)},
            {"content", "内容"},   {"action", "darev://post?id=" + std::to_string(id)},
            {"timestamp", seconds * 1000}, {"picts", std::move(picts)}};
}

std::string pageBody(const std::vector<base::Json>& posts, int hasMore) {
    return AppServerRoad::replyBody(0, "成功", {{"hasMore", hasMore}, {"list", base::Json(posts)}});
}

struct FolloweeDetailTest : ::testing::Test {
    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::create();
    std::shared_ptr<FolloweeDetailController> page = FolloweeDetailController::create();
    std::shared_ptr<Followee> followee = KVModel::modelWithJSON<Followee>(
        base::Json{{"id", 105}, {"followeeType", 3}, {"followeeRawId", "7002"}, {"name", "白鹭衬衫"},
                   {"description", "棉麻衬衫专门店"}, {"followNumber", 88412}, {"feedNumber", 1}, {"isFollow", 1}});

    // Renders still queued finish before the run loop's tasks are dropped with the test.
    void TearDown() override {
        ZDShellServices::install(nullptr);
        FeedCellOffScreenRenderFactory::defaultFactory().sharedOffScreenRenderQueue()->waitUntilAllOperationsAreFinished();
    }
    std::vector<AppServerRoad::Call> calls(const std::string& api) { return sandbox.appRoad().calls(api); }
    void open(bool header = true) {
        page->followeeId = 105;
        page->followee = followee;
        page->isShowHeader = header;
        page->navCtrl = navigation;
        navigation->pushViewController(page, false);
        page->view()->setFrame({0, 0, 320, 480});
    }
    void openLoaded(bool header = true) {
        open(header);
        ASSERT_TRUE(env.runUntil([&] { return page->loaded(); }));
        env.runUntilIdle();
    }
    std::string tip() { return ZDTipsManager::sharedManager()->HUD ? ZDTipsManager::sharedManager()->HUD->labelText() : ""; }
};

TEST_F(FolloweeDetailTest, TheHeaderTellsFollowersDescriptionAndFollowState) {
    struct Case {
        int followers;
        const char* text;  // nullptr: the line is hidden
        double descY;
    };
    const Case cases[] = {{9999, "关注者：9999", 46}, {10000, "关注者：1.0万", 46},
                          {123456, "关注者：12.3万", 46}, {0, nullptr, 31}};
    auto header = FolloweeDetailHeaderView::create({0, 0, 320, FolloweeDetailHeaderView::kHeight});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.followers);
        followee->followNumber = c.followers;
        header->uiFillData(*followee);
        EXPECT_EQ(header->followersLabel()->isHidden(), c.text == nullptr);
        if (c.text) {
            EXPECT_EQ(header->followersLabel()->text(), c.text);
        }
        EXPECT_EQ(header->descLabel()->frame().origin.y, c.descY);
    }
    EXPECT_EQ(header->nameLabel()->text(), "白鹭衬衫");
    EXPECT_EQ(header->descLabel()->text(), "棉麻衬衫专门店");
    followee->description.clear();
    header->uiFillData(*followee);
    EXPECT_EQ(header->descLabel()->text(), base::Bundle::localizedString("ZD_Followee_No_Desc"));
    EXPECT_EQ(header->followBtn()->frame(), (ui::Rect{320 - 49, 26, 24, 24}));
    header->updateFollowStatus(true);
    EXPECT_EQ(header->followLabel()->text(), base::Bundle::localizedString("ZD_Following"));
    header->updateFollowStatus(false);
    EXPECT_EQ(header->followLabel()->text(), base::Bundle::localizedString("ZD_Unfollowing"));
}

TEST_F(FolloweeDetailTest, PagesAreAskedByPositionAndDirectionAndMergedWithoutRepeats) {
    sandbox.appRoad().script("followee.feed",
                             {.body = pageBody({postJson(30, 3000, 1), postJson(20, 2000, 4, 3), postJson(10, 1000, 5)}, 1)});
    openLoaded();
    ASSERT_EQ(calls("followee.feed").size(), 1u);
    EXPECT_EQ(calls("followee.feed")[0].data["page"], (base::Json{{"position", 0}, {"size", 25}, {"direct", -1}}));
    EXPECT_EQ(calls("followee.feed")[0].data["followee"]["followeeId"], 105);
    ASSERT_EQ(page->feeds().size(), 3u);
    EXPECT_FALSE(page->isLoading());
    EXPECT_TRUE(page->hasMore());
    EXPECT_EQ(followee->feedNumber, 3);  // raised to what is held
    // Heights come from the layout, one per row; the deck row keeps its picture count.
    ASSERT_EQ(page->showFeedHeights().size(), 3u);
    EXPECT_EQ(page->showFeedHeights()[1], FeedsTableLayout::heightForFeed(*page->feeds()[1]));
    EXPECT_EQ(page->cellAdditionParams()[1], FeedAdditionParam(3));
    EXPECT_EQ(page->cellAdditionParams()[0], FeedAdditionParam());
    page->listView()->layoutIfNeeded();
    EXPECT_TRUE(std::dynamic_pointer_cast<ImagesWithTextStyleFeedCell>(
        page->listView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(1, 0))));

    // More: from the oldest held, appended.
    sandbox.appRoad().script("followee.feed", {.body = pageBody({postJson(10, 1000, 2), postJson(5, 500, 3)}, 0)});
    EXPECT_TRUE(page->loadMoreDataForTableView(*page->listView()));
    ASSERT_TRUE(env.runUntil([&] { return page->feeds().size() == 4; }));
    EXPECT_EQ(calls("followee.feed")[1].data["page"], (base::Json{{"position", 1000000}, {"size", 25}, {"direct", 1}}));
    EXPECT_EQ(page->feeds().back()->feed_id, 5);
    EXPECT_FALSE(page->hasMoreDataForTableView(*page->listView()));

    // A pull: from the newest held; new rows go in front in their order, a repeat is skipped.
    sandbox.appRoad().script("followee.feed",
                             {.body = pageBody({postJson(50, 5000, 1), postJson(40, 4000, 2), postJson(30, 3000, 1)}, 1)});
    EXPECT_TRUE(page->trigRefresh(*page->listView()));
    EXPECT_TRUE(page->isLoading());
    ASSERT_TRUE(env.runUntil([&] { return page->feeds().size() == 6; }));
    EXPECT_EQ(calls("followee.feed")[2].data["page"], (base::Json{{"position", 3000000}, {"size", 25}, {"direct", -1}}));
    std::vector<int64_t> ids;
    for (const auto& feed : page->feeds()) ids.push_back(feed->feed_id);
    EXPECT_EQ(ids, (std::vector<int64_t>{50, 40, 30, 20, 10, 5}));
    EXPECT_EQ(page->listView()->numberOfRowsInSection(0), 6);

    // An empty reply changes nothing, not even whether more are there.
    sandbox.appRoad().script("followee.feed", {.body = pageBody({}, 0)});
    page->trigRefresh(*page->listView());
    ASSERT_TRUE(env.runUntil([&] { return !page->isLoading(); }));
    EXPECT_EQ(page->feeds().size(), 6u);
    EXPECT_TRUE(page->hasMore());
}

TEST_F(FolloweeDetailTest, AnEmptyFirstPageAndFailingPagesKeepWhatIsHeld) {
    sandbox.appRoad().script("followee.feed", {.body = pageBody({}, 0)});
    openLoaded(false);
    EXPECT_FALSE(page->headerView());
    EXPECT_FALSE(page->loadMoreDataForTableView(*page->listView()));
    EXPECT_FALSE(page->hasMoreDataForTableView(*page->listView()));
    EXPECT_EQ(calls("followee.feed").size(), 1u);
    page->listView()->layoutIfNeeded();
    auto empty = page->listView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->reuseIdentifier(), ZDTableView::kEmptyCellId);
    bool saysEmpty = false;
    for (const auto& view : empty->contentView()->subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) saysEmpty = saysEmpty || label->text() == "没有内容";
    EXPECT_TRUE(saysEmpty);

    struct Case {
        int code;
        const char* tip;
    };
    for (const Case& c : {Case{-9, "敬请期待!"}, Case{-1, "服务忙"}}) {
        SCOPED_TRACE(c.code);
        sandbox.appRoad().script("followee.feed", {.body = AppServerRoad::replyBody(c.code, "服务忙")});
        page->trigRefresh(*page->listView());
        ASSERT_TRUE(env.runUntil([&] { return !page->isLoading(); }));
        EXPECT_EQ(tip(), c.tip);
    }
    EXPECT_TRUE(page->feeds().empty());
}

TEST_F(FolloweeDetailTest, TheFollowButtonFollowsAndUnfollowsWhenLoggedIn) {
    sandbox.logIn("detail_follower");
    openLoaded();
    ASSERT_TRUE(page->headerView());
    EXPECT_FALSE(page->headerView()->followed());
    page->headerView()->followBtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_TRUE(env.runUntil([&] { return followee->isFollow == 2; }));
    ASSERT_EQ(calls("feed.follow").size(), 1u);
    EXPECT_EQ(calls("feed.follow")[0].data["followeeId"], 105);
    EXPECT_TRUE(page->headerView()->followed());  // the record's change reached the header
    EXPECT_EQ(page->headerView()->followLabel()->text(), base::Bundle::localizedString("ZD_Following"));

    page->headerView()->followBtn()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_TRUE(env.runUntil([&] { return followee->isFollow == 1; }));
    EXPECT_EQ(calls("feed.unfollow").size(), 1u);
    EXPECT_FALSE(page->headerView()->followed());

    // Followed already (−206) counts as followed; another failure leaves the state.
    sandbox.appRoad().script("feed.follow", {.body = AppServerRoad::replyBody(-206, "已关注")});
    page->doToggleFollowState();
    ASSERT_TRUE(env.runUntil([&] { return followee->isFollow == 2; }));
    EXPECT_TRUE(page->headerView()->followed());

    // Another screen changing the record moves the header too.
    followee->setIsFollow(1);
    EXPECT_FALSE(page->headerView()->followed());
}

TEST_F(FolloweeDetailTest, ALoggedOutTapFollowsAfterTheLoginByTheCheck) {
    struct Case {
        int answer;
        size_t follows;
    };
    for (const Case& c : {Case{2, 0}, Case{1, 1}}) {
        SCOPED_TRACE(c.answer);
        sandbox.appRoad().clearCalls();
        page = FolloweeDetailController::create();
        followee->setIsFollow(0);
        ZAPI::writeLoginData(base::Json::object());
        openLoaded();
        ASSERT_FALSE(ZAPI::isLoggedIn());
        page->onChangingFollow();
        ASSERT_TRUE(page->portableLogin());
        EXPECT_TRUE(page->waitFollow());
        env.runUntilIdle();
        EXPECT_TRUE(calls("feed.follow").empty());
        EXPECT_TRUE(calls("feed.checkFollow").empty());

        sandbox.logIn("detail_waiter");
        sandbox.appRoad().script("feed.checkFollow",
                                 {.body = AppServerRoad::replyBody(0, "成功", {{"result", c.answer}})});
        page->zdPortableLoginSuccess(*page->portableLogin());
        ASSERT_TRUE(env.runUntil([&] { return !page->waitFollow(); }));
        ASSERT_TRUE(env.runUntil([&] { return followee->isFollow == 2; }));
        EXPECT_EQ(calls("feed.checkFollow").size(), 1u);
        EXPECT_EQ(calls("feed.follow").size(), c.follows);
        if (c.follows == 0) {
            EXPECT_EQ(tip(), base::Bundle::localizedString("ZD_Follow_Success"));
        }
        EXPECT_TRUE(page->headerView()->followed());
    }
}

TEST_F(FolloweeDetailTest, ARowTapOpensItsActionOnTheGivenNavigationWithItsListType) {
    auto actions = std::make_shared<RecordingActions>();
    ZDShellServices::install(actions);
    sandbox.appRoad().script("followee.feed",
                             {.body = pageBody({postJson(31, 3100, 2, 1, 102), postJson(21, 2100, 2, 1, 999)}, 0)});
    openLoaded();
    page->tableViewDidSelectRowAtIndexPath(*page->listView(), ui::IndexPath::indexPathForRow(0, 0));
    ASSERT_EQ(actions->actions.size(), 1u);
    EXPECT_EQ(actions->actions[0], "darev://post?id=31");
    EXPECT_EQ(actions->navigations[0], navigation);
    ASSERT_TRUE(page->userTrackRecordV2);
    EXPECT_EQ(page->userTrackRecordV2->listType, "帐号主页_优选活动_店铺活动");
    EXPECT_EQ(page->userTrackRecordV2->listParam.at(0), "31");
    // The opened page gets its own copy of the record.
    auto opened = ZDViewController::create<ZDViewController>();
    page->processBeforePush(opened, base::Json());
    ASSERT_TRUE(opened->userTrackRecordV2);
    EXPECT_NE(opened->userTrackRecordV2, page->userTrackRecordV2);
    EXPECT_EQ(opened->userTrackRecordV2->listType, "帐号主页_优选活动_店铺活动");

    // Embedded without a navigation: the action finds none to push on.
    page->navCtrl.reset();
    page->tableViewDidSelectRowAtIndexPath(*page->listView(), ui::IndexPath::indexPathForRow(1, 0));
    ASSERT_EQ(actions->actions.size(), 2u);
    EXPECT_EQ(actions->navigations[1], nullptr);
    EXPECT_EQ(page->userTrackRecordV2->listType, "帐号主页_优选活动_其它活动");
    for (const auto& [type, name] : std::vector<std::pair<int, std::string>>{
             {100, "帐号主页_优选活动_banner"}, {200, "帐号主页_精品推荐"}, {201, "帐号主页_店铺推荐"}, {300, "帐号主页_品牌主题"}})
        EXPECT_EQ(FolloweeDetailController::listTypeForFeedType(type), name);
}

TEST_F(FolloweeDetailTest, ADeckDragFloatsThePictureAndKeepsTheCountLeft) {
    sandbox.appRoad().script("followee.feed", {.body = pageBody({postJson(44, 4400, 4, 3)}, 0)});
    openLoaded(false);
    page->listView()->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<ImagesWithTextStyleFeedCell>(
        page->listView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(cell);
    const ui::Rect at = cell->frame();
    auto picture = ui::Image::filled({10, 10}, ui::Color::whiteColor());
    page->onImagesDragStart(*cell, picture, {0, 0});
    ASSERT_TRUE(page->draggingImageView());
    EXPECT_FALSE(page->listView()->scrollEnabled);
    const ui::Point start{at.origin.x + 192, at.origin.y - page->listView()->contentOffset().y + 10};
    EXPECT_EQ(page->draggingImageView()->frame(), (ui::Rect{start.x, start.y, 114, 114}));
    page->onImageDragging({30, -20});
    EXPECT_EQ(page->draggingImageView()->frame(), (ui::Rect{start.x + 30, start.y - 20, 114, 114}));
    page->onImageDragEnd(*cell, 2, false);
    EXPECT_TRUE(page->listView()->scrollEnabled);
    EXPECT_TRUE(page->draggingImageView()->isHidden());
    EXPECT_EQ(page->cellAdditionParams()[0], FeedAdditionParam(2));

    // A faded drag ends after its animation, then the deck takes gestures again.
    page->onImagesDragStart(*cell, picture, {0, 0});
    page->onImageDragEnd(*cell, 1, true);
    env.fastForwardBy(1);
    EXPECT_TRUE(page->listView()->scrollEnabled);
    EXPECT_TRUE(page->draggingImageView()->isHidden());
    EXPECT_EQ(page->cellAdditionParams()[0], FeedAdditionParam(1));

    page->onImagesStartGoBack(picture);
    EXPECT_EQ(page->draggingImageView()->frame(), (ui::Rect{-114, start.y, 114, 114}));
    page->onImagesGoingBack();
    EXPECT_EQ(page->draggingImageView()->frame(), (ui::Rect{start.x, start.y, 114, 114}));
}

}  // namespace
