// The first-run guide and its follow screens against the sandbox: the parallax, reaching the
// second page, the script's icon flash, outside schemes by mode, the background by device,
// and the follow screens from the recommendation document to the batch follow.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Guide/ZDGuideFollowCategoryView.h"
#include "Core/Guide/ZDGuideFollowCategoryViewController.h"
#include "Core/Guide/ZDGuideFollowItemViewController.h"
#include "Core/Guide/ZDGuideLoginView.h"
#include "Core/UILayer.h"
#include "UI/Web/UIADScene.h"
#include "ui/TouchDriver.h"
#include "GuideFixture.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Detail/DetailController.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/Kit/ZDUIKits.h"
#include "base/Device.h"
#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "sandbox/ContentRoad.h"
#include "ui/AlertView.h"
#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/ScrollView.h"

namespace {

// The view of the guide script's object of that name (made when the script first used it).
std::shared_ptr<ui::View> guideScriptObject(ZDNewFeatureGuideController& guide, const std::string& name) {
    UIADProgram* program = guide.animationView()->program();
    if (!program || program->scenes.empty()) return nullptr;
    auto object = program->scenes[0]->objectWithNameNoCreate(name);
    return object ? object->entity : nullptr;
}


using test::kPassword;
using test::kShopper;

class FeatureGuideTest : public test::GuideFixture {};

TEST_F(FeatureGuideTest, BackgroundPansWithTheContentAndTheSecondPageCountsOnce) {
    auto guide = showGuide(false);
    auto content = guide->contentScrollView();
    auto background = guide->backgroundScrollView();
    ASSERT_TRUE(content && background);
    EXPECT_EQ(content->contentSize(), ui::Size(640, 548));
    EXPECT_EQ(background->contentSize(), ui::Size(420, 548));
    ASSERT_TRUE(guide->animationView()->compiled()) << guide->animationView()->compileError();
    EXPECT_TRUE(guide->animationView()->isRunning());

    content->setContentOffset({160, 0}, false);
    EXPECT_DOUBLE_EQ(background->contentOffset().x, 50);
    guide->scrollViewDidEndDecelerating(*content);
    EXPECT_FALSE(guide->switchedView()) << "exactly half the width is not the second page";
    EXPECT_TRUE(guide->animationView()->gestureRecognizers().empty()) << "no upward swipe yet";

    content->setContentOffset({320, 0}, false);
    EXPECT_DOUBLE_EQ(background->contentOffset().x, 100);
    guide->scrollViewDidEndDecelerating(*content);
    EXPECT_TRUE(guide->switchedView());
    EXPECT_EQ(guide->animationView()->gestureRecognizers().size(), 1u);
    env.fastForwardBy(1);
    auto title = guideScriptObject(*guide, "title2");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->alpha(), 1) << "the script's second page showed";
    title->setAlpha(0);
    guide->scrollViewDidEndDecelerating(*content);
    env.fastForwardBy(1);
    EXPECT_EQ(title->alpha(), 0) << "the event comes once";
    EXPECT_EQ(guide->animationView()->gestureRecognizers().size(), 1u);
}

TEST_F(FeatureGuideTest, IconsFlashOneAndAHalfSecondsAfterLoading) {
    auto guide = showGuide(false);
    env.fastForwardBy(0.1);
    auto first = guideScriptObject(*guide, "icon0");
    auto second = guideScriptObject(*guide, "icon1");
    ASSERT_TRUE(first && second);
    env.fastForwardBy(1.3);
    EXPECT_EQ(first->alpha(), 0);
    env.fastForwardBy(0.2);
    EXPECT_EQ(first->alpha(), 1);
    EXPECT_EQ(second->alpha(), 0) << "the icons light one after the other";
    env.fastForwardBy(0.3);
    EXPECT_EQ(second->alpha(), 1);
}

TEST_F(FeatureGuideTest, ATapOnAnIconRingsItForAMoment) {
    auto guide = showGuide(true);
    env.fastForwardBy(3);
    auto* scene = guide->animationView()->program()->scenes[0]->entity.get();
    ASSERT_NE(scene, nullptr);
    const size_t shown = scene->subviews().size();
    auto icon = guideScriptObject(*guide, "icon0");
    ASSERT_NE(icon, nullptr);
    const ui::Rect onScreen = icon->convertRectToView(icon->bounds(), nullptr);
    ui::TouchDriver(appWindow).tap({onScreen.midX(), onScreen.midY()});
    env.fastForwardBy(0.3);
    ASSERT_EQ(scene->subviews().size(), shown + 1) << "the ring came";
    EXPECT_EQ(scene->subviews().back()->center(), icon->center());
    env.fastForwardBy(3.5);
    EXPECT_EQ(scene->subviews().size(), shown + 1);
    env.fastForwardBy(0.5);
    EXPECT_EQ(scene->subviews().size(), shown) << "and went";
}

TEST_F(FeatureGuideTest, OutsideSchemeEndsOnlyTheReplay) {
    for (bool opening : {true, false}) {
        SCOPED_TRACE(opening ? "opening" : "replay");
        guideListener->finished = 0;
        auto guide = showGuide(opening);
        env.fastForwardBy(2);
        base::NotificationCenter::defaultCenter().postNotificationName("_ZDWillOpenSchemeNotification_");
        env.fastForwardBy(0.8);
        EXPECT_EQ(guideListener->finished, opening ? 0 : 1);
        if (!opening) {
            EXPECT_EQ(guide->view()->frame().origin.x, -320);
        }
        guide->view()->removeFromSuperview();
    }
}

TEST_F(FeatureGuideTest, BackgroundPictureFollowsTheDevice) {
    struct Case {
        base::UserInterfaceIdiom idiom;
        double height;
        const char* picture;
    };
    const Case cases[] = {
        {base::UserInterfaceIdiom::Phone, 568, "guide_bg_1136.jpg"},
        {base::UserInterfaceIdiom::Phone, 480, "guide_bg_960.jpg"},
        {base::UserInterfaceIdiom::Tablet, 568, "guide_bg_960.jpg"},
    };
    for (const auto& c : cases) {
        base::Device::update([&](base::DeviceFacts& facts) {
            facts.idiom = c.idiom;
            facts.screenHeight = c.height;
        });
        EXPECT_EQ(ZDNewFeatureGuideController::backgroundImageName(), c.picture) << c.height;
    }
}

// The guide in opening mode fetched the document while the shopper read; the follow screens
// start from it, and the marked accounts are followed in one batch of the logged-in shopper.
TEST_F(FeatureGuideTest, OpeningGuideFollowsTheChosenAccountsInOneBatch) {
    logIn(kShopper);
    bool refreshed = false;
    base::NotificationCenter::defaultCenter().addObserverForName(
        kZDPersonalCenterRefreshFeedNotification, nullptr, [&](const base::Notification&) { refreshed = true; });
    auto guide = showGuide(true);
    ASSERT_TRUE(env.runUntil([&] { return guide->followRecommendList().has_value(); }));
    ASSERT_EQ(guide->followRecommendList()->size(), 4u);
    EXPECT_TRUE((*guide->followRecommendList())[0]->selected);

    guide->enterFollowRecommend();
    env.fastForwardBy(1);
    EXPECT_FALSE(guide->animationView()->isRunning());
    auto categories = guide->categoryController;
    ASSERT_NE(categories, nullptr);
    ASSERT_EQ(categories->tiles().size(), 4u) << "no second fetch";
    EXPECT_EQ(categories->title(), "选择您的喜好");
    EXPECT_EQ(categories->rightButtonTitle(), "下一步");
    categories->tiles()[2]->toggle();  // 美食特产 too
    categories->next();
    env.fastForwardBy(1);
    auto items = categories->itemViewController;
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->items().size(), 5u);
    EXPECT_EQ(items->rightButtonTitle(), "开始体验");
    for (const auto& item : items->items()) EXPECT_EQ(item->isFollow, 1);

    items->items()[1]->isFollow = 0;
    items->next();
    ASSERT_TRUE(env.runUntil([&] { return refreshed; }));
    env.fastForwardBy(1);
    auto calls = sandbox.appRoad().calls("feed.batchFollow");
    ASSERT_EQ(calls.size(), 1u);
    std::vector<int64_t> ids;
    for (const auto& operation : calls[0].data["list"]) ids.push_back(operation["followeeId"].get<int64_t>());
    EXPECT_EQ(ids, (std::vector<int64_t>{101, 107, 102, 106}));
    EXPECT_EQ(guideListener->finished, 1);
    EXPECT_EQ(guide->navBase()->presentedViewController(), nullptr) << "the follow screens left with the guide";
}

TEST_F(FeatureGuideTest, AccountsLeftUnmarkedEndTheGuideWithoutARequest) {
    logIn(kShopper);
    auto guide = showGuide(false);
    guide->enterFollowRecommend();  // replay: the category screen fetches the document itself
    ASSERT_TRUE(env.runUntil([&] { return guide->categoryController && !guide->categoryController->loading(); }));
    env.fastForwardBy(1);
    auto categories = guide->categoryController;
    categories->next();
    env.fastForwardBy(1);
    auto items = categories->itemViewController;
    ASSERT_NE(items, nullptr);
    ASSERT_NE(items->tableView(), nullptr);
    for (int row = 0; row < static_cast<int>(items->items().size()); ++row) {
        auto cell = std::dynamic_pointer_cast<FolloweeCell>(
            items->tableViewCellForRowAtIndexPath(*items->tableView(), ui::IndexPath::indexPathForRow(row, 0)));
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->followed());
        cell->toggleOnTap = true;
        cell->setFollowed(false);
        items->followeeCellToggled(*cell);
    }
    EXPECT_EQ(items->rightButtonTitle(), "跳过");
    items->next();
    env.fastForwardBy(1);
    EXPECT_EQ(guideListener->finished, 1);
    EXPECT_TRUE(sandbox.appRoad().calls("feed.batchFollow").empty());
}

TEST_F(FeatureGuideTest, LoggedOutShopperMeetsTheLoginCardAndACancelEndsTheGuide) {
    auto guide = showGuide(true);
    ASSERT_TRUE(env.runUntil([&] { return guide->followRecommendList().has_value(); }));
    guide->enterFollowRecommend();
    env.fastForwardBy(1);
    guide->categoryController->next();
    env.fastForwardBy(1);
    auto items = guide->categoryController->itemViewController;
    ASSERT_NE(items, nullptr);
    items->next();
    auto card = items->loginView();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->superview(), appWindow) << "over the follow screens, which lie above the guide";
    card->dismiss(true);
    env.fastForwardBy(2);
    EXPECT_EQ(guideListener->finished, 1);
    EXPECT_TRUE(sandbox.appRoad().calls("feed.batchFollow").empty());
}

// The first launch plays the guide over the main screen, once: the key is on disk at once, and
// the guide's end takes it away, lets outside links in again, and only then warns that there is
// no network and opens the pending action.
TEST_F(FeatureGuideTest, FirstLaunchPlaysTheGuideOnceOverTheMainScreen) {
    auto theme = std::make_shared<ThemeLib>();
    theme->LoadThemeLib(0);
    auto layer = UILayer::create(nullptr, theme);  // no assist layer: no network
    ASSERT_TRUE(layer->showNewFeaturePages());
    layer->actionStr = "detail:9";
    layer->showMainWindow();
    env.runUntilIdle();
    EXPECT_EQ(ZDUIKits::currentMessageBox(), nullptr) << "nothing pops up over the guide";
    EXPECT_EQ(layer->actionStr, "detail:9");
    EXPECT_FALSE(std::dynamic_pointer_cast<DetailController>(layer->homeNavCtrl->topViewController()));
    auto guide = layer->guideController;
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->opening);
    EXPECT_TRUE(layer->inGuideProcess());
    EXPECT_EQ(layer->window->rootViewController(), layer->mainTabCtrl);
    EXPECT_EQ(guide->view()->superview(), layer->window);
    EXPECT_EQ(guide->view()->frame(), ui::Rect(0, 20, 320, 548));
    EXPECT_FALSE(layer->showNewFeaturePages());
    EXPECT_TRUE(base::UserDefaults(base::UserDefaults::defaultPath()).boolForKey(UILayer::kGuideVersionKey));

    guide->scrollOut();
    env.fastForwardBy(1);
    EXPECT_EQ(layer->guideController, nullptr);
    EXPECT_EQ(guide->view()->superview(), nullptr);
    EXPECT_FALSE(layer->inGuideProcess());
    auto box = ZDUIKits::currentMessageBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->message(), base::Bundle::localizedString("network_disconnect"));
    auto detail = std::dynamic_pointer_cast<DetailController>(layer->homeNavCtrl->topViewController());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->itemID(), "9");
    EXPECT_EQ(layer->actionStr, "");
}

TEST_F(FeatureGuideTest, SevenCategoriesLayOutInThreeRowsAndTheButtonFollowsTheSelection) {
    FollowRecommendList list;
    for (int i = 0; i < 7; ++i) {
        auto category = std::make_shared<ZDSFollowRecommendCategory>();
        category->categoryName = "类目" + std::to_string(i);
        list.push_back(category);
    }
    auto screen = ZDGuideFollowCategoryViewController::create();
    screen->followRecommendList = list;
    auto navigation = ZDNavigationController::withRootViewController(screen);
    appWindow->setRootViewController(navigation);
    env.runUntilIdle();
    ASSERT_EQ(screen->tiles().size(), 7u);
    EXPECT_EQ(screen->tiles()[1]->frame(), ui::Rect(103, 0, 92, 90));
    EXPECT_EQ(screen->tiles()[6]->frame(), ui::Rect(0, 206, 92, 90));
    EXPECT_EQ(screen->scrollView()->contentSize().height, 296);
    EXPECT_EQ(screen->rightButtonTitle(), "跳过");
    screen->tiles()[4]->toggle();
    EXPECT_EQ(screen->rightButtonTitle(), "下一步");
    screen->tiles()[4]->toggle();
    EXPECT_EQ(screen->rightButtonTitle(), "跳过");
}

TEST_F(FeatureGuideTest, EmptyOrMissingRecommendationsEndTheGuide) {
    ASSERT_TRUE(base::writeFileAtomically(sandbox.server().dataFolder() + "/zds/empty_groups.json",
                                          std::string_view(R"({"groups": []})")));
    struct Case {
        const char* document;
        bool timesOut;
    };
    for (const Case c : {Case{"empty_groups.json", false}, Case{"missing.json", true}}) {
        SCOPED_TRACE(c.document);
        useRecommendDocument(c.document);
        guideListener->finished = 0;
        auto guide = showGuide(false);
        guide->enterFollowRecommend();
        // Checked before the loop turns, so the loopback answer cannot have come in yet.
        auto screen = guide->categoryController;
        ASSERT_NE(screen, nullptr);
        EXPECT_TRUE(screen->loading());
        bool placeholder = false;
        for (const auto& view : screen->scrollView()->subviews())
            if (auto label = std::dynamic_pointer_cast<ui::Label>(view))
                placeholder = placeholder || label->text() == "阿达正在奋力加载中...";
        EXPECT_TRUE(placeholder);
        if (c.timesOut) {
            auto* content = dynamic_cast<sandbox::ContentRoad*>(sandbox.server().road("content"));
            ASSERT_NE(content, nullptr);
            ASSERT_TRUE(env.runUntil([&] { return content->requestCount(c.document) > 0; }));
            env.fastForwardBy(3.9);
            EXPECT_EQ(guideListener->finished, 0);
            env.fastForwardBy(1);
            EXPECT_EQ(tipText(), "拉取关注列表失败");
        } else {
            ASSERT_TRUE(env.runUntil([&] { return !screen->loading(); }));
            EXPECT_TRUE(screen->tiles().empty());
            EXPECT_EQ(screen->rightButtonTitle(), "跳过");
            screen->next();
        }
        env.fastForwardBy(1);
        EXPECT_EQ(guideListener->finished, 1);
        guide->view()->removeFromSuperview();
    }
}

}  // namespace
