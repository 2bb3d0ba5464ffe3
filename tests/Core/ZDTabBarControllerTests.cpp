// The custom tab bar over the system one: its geometry and items, taps (delegate order),
// the hint dots driven by the badge counts, the fade selection, the two system-version looks,
// and the daily brand check against the sandbox's app server.
#include "Core/ZDTabBarController.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/UIColorEX.h"
#include "Assist/ZDImage.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/MyCenter/CountNotification.h"
#include "base/Clock.h"
#include "base/DateFormatter.h"
#include "base/Device.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "sandbox/AppServerRoad.h"
#include "support/TestEnvironment.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

// Records the delegate's calls with the selection at that moment.
class RecordingTabsDelegate : public ui::TabBarControllerDelegate {
public:
    std::optional<bool> tabBarControllerShouldSelectViewController(ui::TabBarController& tabs,
                                                                   ui::ViewController& screen) override {
        log.push_back("should " + indexOf(tabs, screen) + " selected " + std::to_string(tabs.selectedIndex()));
        return false;  // the custom bar selects anyway
    }
    void tabBarControllerDidSelectViewController(ui::TabBarController& tabs, ui::ViewController& screen) override {
        log.push_back("did " + indexOf(tabs, screen) + " selected " + std::to_string(tabs.selectedIndex()));
    }
    static std::string indexOf(ui::TabBarController& tabs, ui::ViewController& screen) {
        const auto& screens = tabs.viewControllers();
        for (size_t i = 0; i < screens.size(); ++i)
            if (screens[i].get() == &screen)
                return std::to_string(i);
        return "?";
    }
    std::vector<std::string> log;
};

void setSystemVersion(const std::string& version) {
    base::Device::update([&](base::DeviceFacts& facts) { facts.systemVersion = version; });
}

class TabBarTest : public testing::Test {
protected:
    TabBarTest() {
        theme->LoadThemeLib(0);
        // Today's brand check has run already, unless a test says otherwise.
        base::UserDefaults::standard()->setInteger(std::stoll(base::formatDate(base::Date::now(), "yyyyMMdd")),
                                                   ZDTabBarController::kDailyBrandTimeKey);
    }
    ~TabBarTest() override { base::Device::resetForTesting(); }

    // Five tabs of navigation controllers on screen, the first selected.
    std::shared_ptr<ZDTabBarController> showTabs() {
        auto tabs = ZDTabBarController::create(theme);
        std::vector<std::shared_ptr<ui::ViewController>> screens;
        for (int i = 0; i < 5; ++i)
            screens.push_back(ZDNavigationController::withRootViewController(ui::ViewController::create()));
        tabs->setViewControllers(screens);
        tabs->delegate = recorder;
        tabs->countNotification = counts;
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        tabs->setSelectedIndex(0);
        env.runUntilIdle();
        window->layoutIfNeeded();
        return tabs;
    }
    bool hintShown(ZDTabBarController& tabs, int index) {
        auto item = tabs.customerizeTabBar->itemsAtIndex(index);
        EXPECT_TRUE(item);
        return item && item->isHintShown();
    }

    test::TestEnvironment env;
    std::shared_ptr<ThemeLib> theme = std::make_shared<ThemeLib>();
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<RecordingTabsDelegate> recorder = std::make_shared<RecordingTabsDelegate>();
    std::shared_ptr<CountNotification> counts = CountNotification::create();
};

TEST_F(TabBarTest, CustomBarCoversTheSystemBarWithOneItemPerTab) {
    auto tabs = showTabs();
    const auto& system = tabs->tabBar();
    const double viewHeight = tabs->view()->bounds().height();
    EXPECT_EQ(system->frame(), (ui::Rect{0, viewHeight - 46, 320, 46}));
    EXPECT_EQ(tabs->contentView()->frame().height(), viewHeight - 46);

    auto bar = tabs->customerizeTabBar;
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->superview(), system);
    EXPECT_EQ(system->subviews().back(), bar) << "above the system bar's own buttons";
    EXPECT_EQ(bar->frame(), (ui::Rect{0, 0, 320, 46}));
    ASSERT_EQ(bar->customerizeItems().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        auto item = bar->itemsAtIndex(i);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->frame(), (ui::Rect{64.0 * i, 0, 64, 46})) << i;
        EXPECT_EQ(item->superview(), bar);
        EXPECT_EQ(item->isSelected(), i == 0);
    }
    EXPECT_EQ(bar->selectIndex(), 0);
    EXPECT_EQ(tabs->getCurrentCtrl(), tabs->viewControllers()[0]);

    // Titles and images go to the item of the index; other indexes change nothing.
    auto normal = ui::Image::filled({25, 25}, ui::Color::gray());
    auto selected = ui::Image::filled({25, 25}, ui::Color::black());
    bar->setTitle("Cart", normal, selected, 3);
    bar->setTitle("None", normal, selected, 5);
    bar->setTitle("None", normal, selected, -1);
    auto cart = bar->itemsAtIndex(3);
    EXPECT_EQ(cart->titleForState(ui::ControlStateNormal), "Cart");
    EXPECT_EQ(cart->titleColorForState(ui::ControlStateNormal), UIColorEX::colorWithHexValue(0x838992));
    EXPECT_EQ(cart->titleColorForState(ui::ControlStateSelected), UIColorEX::colorWithHexValue(0x8B0008));
    EXPECT_EQ(cart->imageForState(ui::ControlStateNormal), normal);
    EXPECT_EQ(cart->imageForState(ui::ControlStateSelected), selected);
    EXPECT_EQ(cart->backgroundImageForState(ui::ControlStateNormal), nullptr);
    EXPECT_EQ(cart->titleLabel()->font(), ui::Font::boldSystemFont(9));
    for (int i : {0, 1, 2, 4})
        EXPECT_EQ(bar->itemsAtIndex(i)->currentTitle(), std::nullopt);

    // The image sits above the title: the insets move each by half the other's size.
    cart->layoutIfNeeded();
    EXPECT_EQ(cart->titleEdgeInsets(), (ui::EdgeInsets{12, -11, -12, 11}));
    EXPECT_LT(cart->imageEdgeInsets().top, 0);
    EXPECT_EQ(cart->imageEdgeInsets().top, -cart->imageEdgeInsets().bottom);
    EXPECT_EQ(cart->imageEdgeInsets().left, -cart->imageEdgeInsets().right);
    EXPECT_LT(cart->imageView()->frame().maxY(), cart->titleLabel()->frame().maxY());
}

TEST_F(TabBarTest, ATapOnTheScreenAsksSelectsThenTells) {
    auto tabs = showTabs();
    auto item = tabs->customerizeTabBar->itemsAtIndex(2);
    ASSERT_TRUE(item);
    const ui::Point center = item->convertPointToView({32, 23}, nullptr);
    ui::TouchDriver(window).tap(center);
    env.runUntilIdle();
    EXPECT_EQ(recorder->log, (std::vector<std::string>{"should 2 selected 0", "did 2 selected 2"}));
    EXPECT_EQ(tabs->selectedIndex(), 2u);
    EXPECT_EQ(tabs->customerizeTabBar->selectIndex(), 2);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tabs->customerizeTabBar->itemsAtIndex(i)->isSelected(), i == 2) << i;
    EXPECT_EQ(tabs->getCurrentCtrl(), tabs->viewControllers()[2]);
}

TEST_F(TabBarTest, BarIndexesOutsideTheListChangeNothing) {
    auto bar = ZDTabBar::create({0, 0, 320, 46}, nullptr);
    bar->setTabBarItems({ZDTabBarItem::create(), ZDTabBarItem::create()});
    bar->setSelectIndex(1);
    bar->setSelectIndex(2);  // the item count: stored only
    EXPECT_EQ(bar->selectIndex(), 2);
    EXPECT_FALSE(bar->itemsAtIndex(0)->isSelected());
    EXPECT_TRUE(bar->itemsAtIndex(1)->isSelected());
    EXPECT_EQ(bar->itemsAtIndex(-1), nullptr);
    EXPECT_EQ(bar->itemsAtIndex(2), nullptr);
    bar->displayHintAtIndex(2);
    bar->dismissHintAtIndex(-1);
    bar->displayHintAtIndex(1);  // before layout: placed again once the item has its width

    // A tap stores the position but leaves the selected states to the controller.
    bar->itemsAtIndex(0)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(bar->selectIndex(), 2) << "not wired before layout";
    bar->layoutIfNeeded();
    bar->layoutIfNeeded();
    bar->itemsAtIndex(1)->layoutIfNeeded();
    EXPECT_EQ(bar->itemsAtIndex(1)->hintView->frame(), (ui::Rect{160 - 22, 7, 9, 9}));
    bar->itemsAtIndex(0)->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(bar->selectIndex(), 0);
    EXPECT_TRUE(bar->itemsAtIndex(1)->isSelected());

    // New items replace the old ones in the view.
    auto old = bar->itemsAtIndex(0);
    bar->setTabBarItems({ZDTabBarItem::create()});
    EXPECT_EQ(old->superview(), nullptr);
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->itemsAtIndex(0)->frame(), (ui::Rect{0, 0, 320, 46}));
}

TEST_F(TabBarTest, HintDotsFollowTheCountsAndTheSelection) {
    auto tabs = showTabs();
    auto item = tabs->customerizeTabBar->itemsAtIndex(3);
    ASSERT_TRUE(item);

    // A cart count while the cart tab is selected shows no dot; switching away does not
    // show it until the next cart notification.
    tabs->setSelectedIndex(3);
    counts->updateCount(3, CountNotification::kShopCart, 1);
    EXPECT_FALSE(hintShown(*tabs, 3));
    tabs->setSelectedIndex(0);
    EXPECT_FALSE(hintShown(*tabs, 3));
    counts->updateCount(2, CountNotification::kShopCart, 1);
    EXPECT_TRUE(hintShown(*tabs, 3));
    EXPECT_EQ(item->hintView->frame(), (ui::Rect{64 - 22, 7, 9, 9}));
    EXPECT_TRUE(item->hintView->image()) << "the package's hint picture";

    // The account dot follows the order and messenger counts, and stays while any count is
    // above zero, even when its own fell to zero.
    counts->updateCount(1, CountNotification::kOrderUnconfirm, 1);
    EXPECT_TRUE(hintShown(*tabs, 4));
    counts->updateCount(0, CountNotification::kOrderUnconfirm, 1);
    EXPECT_TRUE(hintShown(*tabs, 4)) << "the cart count is still 2";
    counts->updateCount(0, CountNotification::kDodered, 1);
    EXPECT_TRUE(hintShown(*tabs, 4));

    // The totals do not count; once the cart is read every dot that hears a count goes.
    counts->updateCount(7, CountNotification::kItemLikeTotal, 1);
    counts->markShopCartRead();
    EXPECT_FALSE(hintShown(*tabs, 3));
    EXPECT_TRUE(hintShown(*tabs, 4)) << "only a count notification of its own hides it";
    counts->updateCount(0, CountNotification::kDodered, 1);
    EXPECT_FALSE(hintShown(*tabs, 4));

    // The cart's dot goes with the cart's own count, even while orders are new: the counts
    // reset at a logout post the cart's first, and the emptied cart shows no dot.
    counts->updateCount(1, CountNotification::kShopCart, 1);
    counts->updateCount(2, CountNotification::kOrderUnpaid, 1);
    ASSERT_TRUE(hintShown(*tabs, 3));
    for (int32_t type : {0, 1, 2, 3, 4, 6})
        counts->updateCount(0, type, CountNotification::kCauseReset);
    EXPECT_FALSE(hintShown(*tabs, 3));
    EXPECT_FALSE(hintShown(*tabs, 4));

    // Selecting a tab hides its own dot; a notification without a count counts 0.
    counts->updateCount(1, CountNotification::kOrderUnpaid, 1);
    ASSERT_TRUE(hintShown(*tabs, 4));
    tabs->setSelectedIndex(4);
    EXPECT_FALSE(hintShown(*tabs, 4));
    tabs->setSelectedIndex(1);
    base::NotificationCenter::defaultCenter().postNotificationName(OrderNewCountUnpaid);
    EXPECT_FALSE(hintShown(*tabs, 4));
}

TEST_F(TabBarTest, FadeSelectionUnderABlackCoverThatGoesAway) {
    auto tabs = showTabs();
    const size_t before = window->subviews().size();
    tabs->setSelectedIndexWithFadeAnimation(4);
    EXPECT_EQ(tabs->selectedIndex(), 4u);
    ASSERT_EQ(window->subviews().size(), before + 1);
    auto cover = window->subviews().back();
    EXPECT_EQ(cover->frame(), window->bounds());
    EXPECT_EQ(cover->backgroundColor(), ui::Color::black());
    EXPECT_EQ(cover->alpha(), 0) << "fading to clear";
    env.fastForwardBy(ZDTabBarController::kFadeDuration - 0.01);
    EXPECT_EQ(cover->superview(), window);
    env.fastForwardBy(0.02);
    EXPECT_EQ(cover->superview(), nullptr);
    EXPECT_EQ(window->subviews().size(), before);
}

class TabBarVersionTest : public TabBarTest, public testing::WithParamInterface<const char*> {};

TEST_P(TabBarVersionTest, BeforeSevenTheBarHasTheThemeBackgroundAndTheSystemLookGoes) {
    const bool old = std::string(GetParam()) < "7";
    setSystemVersion(GetParam());
    auto tabs = showTabs();
    auto bar = tabs->customerizeTabBar;
    ASSERT_TRUE(bar);
    if (old) {
        ASSERT_TRUE(bar->backgroundImageView);
        EXPECT_EQ(bar->backgroundImageView->frame(), bar->bounds());
        auto picture = bar->backgroundImageView->image();
        ASSERT_TRUE(picture) << "darev_bg_menubar is in the package";
        EXPECT_EQ(picture->capInsets().left, 2);
        EXPECT_EQ(picture->capInsets().top, 30);
        for (const auto& subview : tabs->tabBar()->subviews()) {
            if (subview != bar) {
                EXPECT_EQ(subview->backgroundColor(), ui::Color::clear()) << subview->className();
            }
        }
        auto replaced = ZDImage::imageNamed("darev_bg_main");
        bar->setBackgroundImage(replaced);
        EXPECT_EQ(bar->backgroundImageView->image(), replaced);
    } else {
        EXPECT_EQ(bar->backgroundImageView, nullptr);
        bar->setBackgroundImage(ZDImage::imageNamed("darev_bg_main"));  // nothing to show it
    }
    auto label = bar->itemsAtIndex(0)->titleLabel();
    EXPECT_EQ(label->shadowOffset == ui::Size(0, 0.5), !old) << "the white title shadow is from 7 on";
}

INSTANTIATE_TEST_SUITE_P(SystemVersions, TabBarVersionTest, testing::Values("6.1", "7.0.3"));

// A tab bar controller that tells the test when the brand engine answered it.
class AnsweredTabs : public ZDTabBarController {
public:
    static std::shared_ptr<AnsweredTabs> make(std::shared_ptr<const ThemeLib> theme) {
        auto tabs = std::shared_ptr<AnsweredTabs>(new AnsweredTabs());
        tabs->themeLib = std::move(theme);
        tabs->init();
        return tabs;
    }
    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override {
        ZDTabBarController::zdLogicEngineSuccess(engine, request, data);
        answers.push_back("ok");
    }
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override {
        ZDTabBarController::zdLogicEngineFail(engine, request, data);
        answers.push_back("fail");
    }
    std::vector<std::string> answers;

protected:
    AnsweredTabs() = default;
};

// The daily brand check asks the app server once per calendar date.
class DailyBrandCheckTest : public TabBarTest {
protected:
    void SetUp() override { base::UserDefaults::standard()->removeObjectForKey(ZDTabBarController::kDailyBrandTimeKey); }

    // Loads a new controller's view (which runs the check) at noon of a date in China.
    std::shared_ptr<AnsweredTabs> launchOn(int year, int month, int day) {
        base::Clock::setWall(shanghaiNoon(year, month, day));
        auto tabs = AnsweredTabs::make(theme);
        tabs->view();
        return tabs;
    }
    // Runs until the controller heard its answer (wrap in ASSERT_NO_FATAL_FAILURE).
    void awaitAnswer(AnsweredTabs& tabs) {
        ASSERT_TRUE(env.runUntil([&] { return !tabs.answers.empty(); }));
        env.runUntilIdle();
    }
    size_t requestCount() { return sandbox.appRoad().calls("oss.brand").size(); }
    std::string lastDay() {
        const auto calls = sandbox.appRoad().calls("oss.brand");
        return calls.empty() ? "" : base::dumpJson(calls.back().data);
    }
    static double shanghaiNoon(int year, int month, int day) {
        // Days from 1970-01-01 in the civil calendar; noon at UTC+8 is 04:00 UTC.
        const int y = year - (month <= 2);
        const int era = y / 400;
        const int yoe = y - era * 400;
        const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
        const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        const double days = era * 146097.0 + doe - 719468;
        return days * 86400 + 4 * 3600;
    }

    test::AppServerSandbox sandbox;
};

TEST_F(DailyBrandCheckTest, OneRequestPerDateComparingTheWholeDate) {
    auto first = launchOn(2014, 5, 5);
    ASSERT_NO_FATAL_FAILURE(awaitAnswer(*first));
    EXPECT_EQ(first->answers, std::vector<std::string>{"ok"});
    EXPECT_EQ(lastDay(), R"({"key":"date","value":"20140505"})");
    EXPECT_EQ(base::UserDefaults::standard()->integerForKey(ZDTabBarController::kDailyBrandTimeKey), 20140505);
    EXPECT_TRUE(base::UserDefaults::standard()->boolForKey(ZDTabBarController::kDailyBrandFlagKey))
        << "the sandbox has a brand that day";

    auto sameDay = launchOn(2014, 5, 5);
    auto nextMonth = launchOn(2014, 6, 5);  // the same day number of another month is another date
    ASSERT_NO_FATAL_FAILURE(awaitAnswer(*nextMonth));
    EXPECT_EQ(requestCount(), 2u) << "the second launch of 5 May sent nothing";
    EXPECT_EQ(lastDay(), R"({"key":"date","value":"20140605"})");
    EXPECT_TRUE(sameDay->answers.empty());

    auto nextDay = launchOn(2014, 6, 6);
    ASSERT_NO_FATAL_FAILURE(awaitAnswer(*nextDay));
    EXPECT_EQ(lastDay(), R"({"key":"date","value":"20140606"})");
}

TEST_F(DailyBrandCheckTest, AnEmptyOrFailedAnswerSetsNoFlagButKeepsTheDate) {
    sandbox.appRoad().script("oss.brand", {.body = sandbox::AppServerRoad::replyBody(0, "ok", {{"rows", base::Json::array()}})});
    auto empty = launchOn(2014, 5, 5);
    ASSERT_NO_FATAL_FAILURE(awaitAnswer(*empty));
    EXPECT_EQ(empty->answers, std::vector<std::string>{"ok"});
    EXPECT_FALSE(base::UserDefaults::standard()->boolForKey(ZDTabBarController::kDailyBrandFlagKey));

    sandbox.appRoad().script("oss.brand", {.body = sandbox::AppServerRoad::replyBody(-1, "busy")});
    auto failed = launchOn(2014, 5, 6);
    ASSERT_NO_FATAL_FAILURE(awaitAnswer(*failed));
    EXPECT_EQ(failed->answers, std::vector<std::string>{"fail"});
    EXPECT_FALSE(base::UserDefaults::standard()->boolForKey(ZDTabBarController::kDailyBrandFlagKey));
    EXPECT_EQ(base::UserDefaults::standard()->integerForKey(ZDTabBarController::kDailyBrandTimeKey), 20140506);

    auto again = launchOn(2014, 5, 6);  // not repeated that day
    auto later = launchOn(2014, 5, 7);
    ASSERT_NO_FATAL_FAILURE(awaitAnswer(*later));
    EXPECT_EQ(requestCount(), 3u);
    EXPECT_TRUE(again->answers.empty());
}

}  // namespace
