// The topics page in a window against the sandbox's app server over HTTP: the "分类" button
// sliding the application aside over the category panel and the mask closing it, the panel's
// entries switching the feed with its title and tracking, a theme opened through the router
// handing the theme screen the feed's own list, and an outside link that puts the
// application back at once and discards the panel.
#include "UI/Brand/ZDPromoteTopicController.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Engine/ZDLogicModel_Channel.h"
#include "TopicsFixture.h"
#include "UI/Brand/ThemeMultiController.h"
#include "UI/Kit/OpenSchemeServices.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDShellServices.h"
#include "base/NotificationCenter.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/NavigationItem.h"

namespace {

// The action router: a theme's page for its action, any other string a plain screen; the
// delegate hears of the push first.
class RoutingShell : public ZDShellServices {
public:
    bool doAction(const std::shared_ptr<ActionProcessDelegate>& delegate, const std::string& action,
                  const std::shared_ptr<ui::NavigationController>& navigation, const base::Json& context) override {
        std::shared_ptr<ui::ViewController> screen;
        if (action.find("page/fmThemeDetail") != std::string::npos) screen = ThemeMultiController::create();
        else screen = ZDViewController::create();
        if (delegate) delegate->processBeforePush(screen, context);
        pushed.push_back(screen);
        if (navigation) navigation->pushViewController(screen, false);
        return true;
    }
    std::vector<std::shared_ptr<ui::ViewController>> pushed;
};

std::shared_ptr<ZDLogicModel_ChannelCategory> entry(int64_t id, const std::string& name) {
    auto made = std::make_shared<ZDLogicModel_ChannelCategory>();
    made->categoryId = id;
    made->name = name;
    return made;
}

class TopicsPageTest : public test::TopicsFixture {
protected:
    TopicsPageTest() { ZDShellServices::install(shell); }
    ~TopicsPageTest() override { ZDShellServices::install(nullptr); }

    void open() {
        page = ZDPromoteTopicController::create();
        show(page);
        ASSERT_TRUE(page->discoveryView);
        settleFeed();
    }
    void settleFeed() {
        ASSERT_TRUE(env.runUntil([&] { return !page->discoveryView->flags.isLoading; }));
        env.runUntilIdle();
    }
    // Toggles the panel and lets the slide end.
    void toggle() {
        page->toggleShopActionPage();
        env.fastForwardBy(1);
    }
    double appX() { return navigation->view()->frame().origin.x; }
    bool tracked(const std::string& control) {
        return std::find(tracker->clicks.begin(), tracker->clicks.end(), control) != tracker->clicks.end();
    }
    // The shell's stacks show a title as a label in the title view.
    std::string title() {
        const auto& item = page->navigationItem();
        if (auto label = std::dynamic_pointer_cast<ui::Label>(item->titleView())) return label->text();
        return item->title().value_or("");
    }

    std::shared_ptr<RoutingShell> shell = std::make_shared<RoutingShell>();
    std::shared_ptr<ZDPromoteTopicController> page;
};

TEST_F(TopicsPageTest, TheFeedFillsThePageUnderTheBarsToTheBottomOfTheScreen) {
    ASSERT_NO_FATAL_FAILURE(open());
    auto table = page->discoveryView->tableView;
    ASSERT_TRUE(table);
    ASSERT_EQ(page->view()->bounds().size.height, window->bounds().size.height) << "the page lies under the bars";
    const ui::Rect shown = table->convertRectToView(table->bounds(), nullptr);
    EXPECT_EQ(shown.y(), 0);
    EXPECT_EQ(shown.maxY(), window->bounds().size.height) << "no band below the feed";
    EXPECT_EQ(table->contentInset().top, 64) << "its first row below the bars";
}

TEST_F(TopicsPageTest, TheCategoryButtonSlidesTheAppAsideOverThePanelUntilTappedAgainOrTheMaskIsTouched) {
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(title(), "精品主题");
    EXPECT_EQ(page->userTrackRecordV2->listType, "精品主题");
    EXPECT_TRUE(page->navigationItem()->rightBarButtonItem());

    // Not under a tip's mask.
    ZDTipsManager::sharedManager()->postLoading("…");
    toggle();
    EXPECT_FALSE(page->categoryCtrl);
    EXPECT_EQ(appX(), 0);
    clearTips();

    toggle();
    ASSERT_TRUE(page->categoryCtrl && page->categoryNav);
    EXPECT_EQ(appX(), -ZDPromoteTopicController::kPanelSlide);
    EXPECT_TRUE(page->isActionPageOpen());
    EXPECT_EQ(navigation->view()->layer()->shadowOpacity(), 0.75);
    EXPECT_EQ(navigation->view()->layer()->shadowRadius(), 10);
    // The panel lies right below the application view in the window.
    const auto& windowViews = window->subviews();
    auto app = std::find(windowViews.begin(), windowViews.end(), navigation->view());
    ASSERT_NE(app, windowViews.end());
    ASSERT_NE(app, windowViews.begin());
    EXPECT_EQ(*(app - 1), page->categoryNav->view());
    ASSERT_TRUE(page->maskView);
    EXPECT_EQ(page->maskView->superview(), navigation->view());
    EXPECT_TRUE(tracked("Button-ShowShopSiftPage"));

    toggle();
    EXPECT_EQ(appX(), 0);
    EXPECT_FALSE(page->maskView);
    EXPECT_EQ(navigation->view()->layer()->shadowOpacity(), 0);

    // The same panel opens again and is asked whether it needs its list; the mask closes it.
    auto panel = page->categoryCtrl;
    toggle();
    EXPECT_EQ(page->categoryCtrl, panel);
    ASSERT_TRUE(page->maskView);
    page->didTouchMask(*page->maskView);
    env.fastForwardBy(1);
    EXPECT_EQ(appX(), 0);
    EXPECT_FALSE(page->maskView);
}

TEST_F(TopicsPageTest, PanelEntriesCloseThePanelAndSwitchTheFeedTitleAndTracking) {
    ASSERT_NO_FATAL_FAILURE(open());
    struct Case {
        int64_t id;
        std::string name;
        int mode;
        std::string title, tab, control;
    } cases[] = {
        {-2, "热门", 1, "热门", "热门", "Button-Theme-热门"},
        {1751, "家居", 2, "家居", "类目", "Button-Theme-家居"},
        {-1, "精品主题", 0, "精品主题", "精品主题", "Button-Theme-发现"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toggle();
        ASSERT_TRUE(page->isActionPageOpen());
        page->categorySelected(entry(c.id, c.name));
        env.fastForwardBy(1);
        EXPECT_FALSE(page->isActionPageOpen());
        EXPECT_EQ(page->discoveryView->currentMode(), c.mode);
        EXPECT_EQ(title(), c.title);
        EXPECT_EQ(page->currentTab, c.tab);
        EXPECT_TRUE(tracked(c.control));
        ASSERT_NO_FATAL_FAILURE(settleFeed());
    }
    const auto pages = sandbox.appRoad().calls("fm.channelTheme");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].data["channelId"], 1751);
    EXPECT_EQ(sandbox.appRoad().calls("fm.hotTheme").size(), 1u);
    EXPECT_EQ(sandbox.appRoad().calls("fm.index").size(), 2u);
}

TEST_F(TopicsPageTest, ATappedThemeOpensWithTheFeedsOwnListAndItsTrackingOnlyOnTheThemeScreen) {
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_FALSE(page->discoveryView->themes->empty());
    auto theme = page->discoveryView->themes->front();
    ASSERT_TRUE(theme->algID);

    // A theme whose action leads elsewhere changes nothing.
    auto elsewhere = std::make_shared<ZDLogicModel_Channel>(*theme);
    elsewhere->action = "item:id=1";
    const auto before = page->userTrackRecordV2->convertToDictionary();
    page->discoverThemeSelected(elsewhere);
    ASSERT_EQ(shell->pushed.size(), 1u);
    EXPECT_EQ(page->userTrackRecordV2->convertToDictionary(), before);
    navigation->popViewControllerAnimated(false);
    env.runUntilIdle();

    page->discoverThemeSelected(theme);
    ASSERT_EQ(shell->pushed.size(), 2u);
    auto opened = std::dynamic_pointer_cast<ThemeMultiController>(shell->pushed[1]);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->availableThemes, page->discoveryView->getAvailableThemes());
    ASSERT_FALSE(page->userTrackRecordV2->listParam.empty());
    EXPECT_EQ(page->userTrackRecordV2->listParam[0], "精品主题");
    EXPECT_EQ(page->userTrackRecordV2->otherParam["alg_id"], *theme->algID);
}

TEST_F(TopicsPageTest, AnOutsideLinkPutsTheAppBackAtOnceAndTheNextToggleBuildsAFreshPanel) {
    ASSERT_NO_FATAL_FAILURE(open());
    toggle();
    auto panel = page->categoryCtrl;
    ASSERT_TRUE(panel);
    ASSERT_TRUE(env.runUntil([&] { return panel->categories.has_value(); }));
    // The shopper picks a category: the panel's mark moves, the feed switches.
    panel->categorySelected((*panel->categories)[2]);
    env.fastForwardBy(1);
    toggle();
    ASSERT_TRUE(page->isActionPageOpen());
    auto container = page->categoryNav->view();

    base::NotificationCenter::defaultCenter().postNotificationName(_ZDWillOpenSchemeNotification_);
    EXPECT_EQ(appX(), 0);
    EXPECT_FALSE(container->superview());
    EXPECT_FALSE(page->categoryCtrl);
    EXPECT_FALSE(page->maskView);

    toggle();
    ASSERT_TRUE(page->categoryCtrl);
    EXPECT_NE(page->categoryCtrl, panel);
    auto fresh = page->categoryCtrl;
    ASSERT_TRUE(env.runUntil([&] { return fresh->categories.has_value(); }));
    ASSERT_TRUE(fresh->selectedCategory);
    EXPECT_EQ(fresh->selectedCategory->categoryId, CategoryListController::kDiscoverId);
    EXPECT_EQ(sandbox.appRoad().calls("fm.category").size(), 2u);

    // Going away takes the panel out of the window and puts the application back.
    auto freshContainer = page->categoryNav->view();
    window->setRootViewController(nullptr);
    navigation.reset();
    page.reset();
    env.runUntilIdle();
    EXPECT_FALSE(freshContainer->superview());
}

}  // namespace
