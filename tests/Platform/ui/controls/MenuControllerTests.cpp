// The edit menu drawn over its window: its items below the target, a tap on an item runs it,
// a tap elsewhere only hides the menu.
#include "ui/MenuController.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

using namespace ui;

TEST(MenuController, ItsItemsAreDrawnUnderTheTargetAndTapsRunOrDismiss) {
    test::TestEnvironment env;
    auto window = Window::create({0, 0, 320, 568});
    window->makeKeyAndVisible();
    auto host = View::create({0, 64, 320, 504});
    window->addSubview(host);
    std::vector<std::string> ran;
    auto menu = MenuController::sharedMenuController();
    menu->menuItems = {{"商品", [&] { ran.push_back("items"); }}, {"店铺", [&] { ran.push_back("shops"); }}};
    menu->setTargetRect({60, -49, 45, 30}, host);

    menu->setMenuVisible(true);
    auto bar = menu->menuView();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->window(), window);
    const Rect frame = bar->frame();
    EXPECT_GE(frame.origin.y, 64 - 49 + 30);  // below the target, whose bottom is at 45
    std::vector<std::shared_ptr<Button>> items;
    for (const auto& view : bar->subviews())
        if (auto button = std::dynamic_pointer_cast<Button>(view)) items.push_back(button);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]->currentTitle(), "店铺");

    TouchDriver driver(window);
    const Rect second = items[1]->convertRectToView(items[1]->bounds(), window.get());
    driver.tap({second.midX(), second.midY()});
    EXPECT_EQ(ran, std::vector<std::string>{"shops"});
    EXPECT_FALSE(menu->isMenuVisible());
    EXPECT_FALSE(menu->menuView());
    EXPECT_FALSE(bar->superview());

    // A tap away from the menu hides it and runs nothing.
    menu->setMenuVisible(true);
    ASSERT_TRUE(menu->menuView());
    driver.tap({300, 500});
    EXPECT_FALSE(menu->isMenuVisible());
    EXPECT_FALSE(menu->menuView());
    EXPECT_EQ(ran.size(), 1u);
}

}  // namespace
