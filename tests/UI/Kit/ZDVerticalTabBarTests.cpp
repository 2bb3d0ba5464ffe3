// The vertical tab container: where the shown screen sits, selection through touches and the
// delegate's veto, replacing the screens, the column's scrolling and gradient, and where a
// row draws its icon.
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "UI/Kit/ZDVerticalTabBarController.h"
#include "support/TestEnvironment.h"
#include "ui/GradientLayer.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/Snapshot.h"
#include "ui/TabBar.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

class Listener : public ZDTabBarControllerDelegate {
public:
    std::optional<bool> answer;  // nullopt: the question is not implemented
    std::vector<ui::ViewController*> selected;
    std::optional<bool> tabBarControllerShouldSelectViewController(ZDVerticalTabBarController&,
                                                                   ui::ViewController&) override {
        return answer;
    }
    void tabBarControllerDidSelectViewController(ZDVerticalTabBarController&, ui::ViewController& c) override {
        selected.push_back(&c);
    }
};

class VerticalTabBarTest : public testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            screens.push_back(ui::ViewController::create());
            screens.back()->setTabBarItem(ui::TabBarItem::create("tab" + std::to_string(i)));
        }
        tabs->delegate = listener;
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        tabs->setViewControllers(screens);
        env.runUntilIdle();
    }
    void tapRow(int row) {
        const auto& bar = tabs->tabBar();
        auto p = bar->convertPointToView({30, row * 80.0 + 40}, nullptr);
        ui::TouchDriver(window).tap(p);
        env.runUntilIdle();
    }
    bool shows(int i) const { return screens[static_cast<size_t>(i)]->view()->superview() == tabs->view(); }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ZDVerticalTabBarController> tabs = ZDVerticalTabBarController::create();
    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
    std::vector<std::shared_ptr<ui::ViewController>> screens;
};

TEST_F(VerticalTabBarTest, ShowsTheFirstScreenRightOfTheColumn) {
    const double width = tabs->view()->bounds().width();
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_TRUE(shows(0));
    EXPECT_EQ(screens[0]->view()->frame(), (ui::Rect{60, 0, width - 60, tabs->view()->bounds().height()}));
    EXPECT_EQ(screens[0]->parentViewController(), tabs);
    const auto& bar = tabs->tabBar();
    EXPECT_EQ(bar->frame().width(), 60);
    EXPECT_EQ(bar->numberOfRowsInSection(0), 3);
    EXPECT_EQ(bar->rectForRowAtIndexPath({0, 1}).height(), 80);
    EXPECT_EQ(bar->selectedItem(), screens[0]->tabBarItem());
    ASSERT_EQ(listener->selected.size(), 1u);
}

TEST_F(VerticalTabBarTest, SelectingTheShownOrAMissingIndexChangesNothing) {
    listener->selected.clear();
    tabs->setSelectedIndex(0);
    tabs->setSelectedIndex(3);
    EXPECT_TRUE(listener->selected.empty());
    EXPECT_EQ(tabs->selectedIndex(), 0u);

    tabs->setSelectedViewController(screens[2]);
    EXPECT_TRUE(shows(2));
    EXPECT_FALSE(shows(0));  // the new screen came in, the old one left
    EXPECT_EQ(screens[0]->parentViewController(), nullptr);
    EXPECT_EQ(tabs->tabBar()->selectedItem(), screens[2]->tabBarItem());
}

TEST_F(VerticalTabBarTest, TouchedTabIsShownUnlessTheDelegateSaysNo) {
    listener->answer = false;
    tapRow(2);
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_TRUE(shows(0));
    EXPECT_EQ(tabs->tabBar()->selectedItem(), screens[0]->tabBarItem());

    listener->answer = std::nullopt;  // a delegate without the question
    tapRow(1);
    EXPECT_EQ(tabs->selectedIndex(), 1u);
    EXPECT_TRUE(shows(1));
    ASSERT_FALSE(listener->selected.empty());
    EXPECT_EQ(listener->selected.back(), screens[1].get());
}

TEST_F(VerticalTabBarTest, NewScreensReplaceTheShownOne) {
    auto other = ui::ViewController::create();
    tabs->setSelectedIndex(1);
    tabs->setViewControllers({other});
    EXPECT_FALSE(shows(1));
    EXPECT_EQ(screens[1]->parentViewController(), nullptr);
    EXPECT_EQ(other->view()->superview(), tabs->view());
    EXPECT_EQ(tabs->selectedIndex(), 0u);
    EXPECT_EQ(tabs->childViewControllers().size(), 1u);
}

TEST(VerticalTabBarColumnTest, ScrollsOnlyWhenTheRowsDoNotFit) {
    test::TestEnvironment env;
    for (auto [count, scrolls] : {std::pair{5, false}, std::pair{7, true}}) {
        auto bar = ZDVerticalTabBar::create({0, 0, 60, 500});
        std::vector<std::shared_ptr<ui::TabBarItem>> items;
        for (int i = 0; i < count; ++i)
            items.push_back(ui::TabBarItem::create("t"));
        bar->setItems(items);
        bar->layoutIfNeeded();
        EXPECT_EQ(bar->scrollEnabled, scrolls) << count;
    }
}

TEST(VerticalTabBarColumnTest, GradientBackgroundIsReplacedNotStacked) {
    test::TestEnvironment env;
    auto bar = ZDVerticalTabBar::create({0, 0, 60, 500});
    auto gradients = [&] {
        int n = 0;
        for (const auto& layer : bar->backgroundView()->layer()->sublayers())
            n += std::dynamic_pointer_cast<ui::GradientLayer>(layer) != nullptr;
        return n;
    };
    const std::vector<ui::Color> blues{ui::Color::rgba(0, 0, 0.2), ui::Color::rgba(0, 0, 0.8)};
    bar->setBackgroundGradientColors(blues);
    ASSERT_TRUE(bar->backgroundView());
    bar->setBackgroundGradientColors(blues);
    EXPECT_EQ(gradients(), 1);
    bar->setBackgroundGradientColors({ui::Color::black(), ui::Color::whiteColor()});
    EXPECT_EQ(gradients(), 1);
    auto layer = std::dynamic_pointer_cast<ui::GradientLayer>(bar->backgroundView()->layer()->sublayers().back());
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->colors().back(), ui::Color::whiteColor());
    EXPECT_EQ(layer->startPoint(), (ui::Point{0, 0.5}));
    EXPECT_EQ(layer->endPoint(), (ui::Point{1, 0.5}));
}

TEST(VerticalTabBarButtonTest, IconSitsFifteenPointsAboveTheMiddle) {
    test::TestEnvironment env;
    auto cell = ZDVerticalTabBarButton::create(ui::TableViewCellStyle::Default, "vtbci");
    cell->setFrame({0, 0, 80, 80});
    cell->setIconImage(ui::Image::filled({30, 30}, ui::Color::rgba(1, 0, 0)));
    auto image = ui::snapshotView(*cell);
    ASSERT_TRUE(image);
    const ui::Bitmap px = image->bitmap();
    const ui::Rgba red{255, 0, 0, 255};
    // 25 from the left, 40 from the bottom: rows 10 to 39 from the top.
    EXPECT_EQ(px.pixel(25, 10), red);
    EXPECT_EQ(px.pixel(54, 39), red);
    EXPECT_NE(px.pixel(24, 10), red);
    EXPECT_NE(px.pixel(25, 9), red);
    EXPECT_NE(px.pixel(54, 40), red);

    cell->setSelected(true, false);  // tinted with the default blue
    const ui::Rgba tinted = ui::snapshotView(*cell)->bitmap().pixel(40, 38);
    EXPECT_GT(tinted.b, tinted.r);
    EXPECT_GT(tinted.b, 200);
}

}  // namespace
