// The themed bar buttons, the bar's tint layer and the touch mask.
#include "UI/Kit/ZDNavigationBar.h"

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "Assist/ZDImage.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationBarTouchMask.h"
#include "UI/Kit/ZDNavigationButton.h"
#include "UI/Kit/ZDNavigationController.h"
#include "base/Device.h"
#include "support/TestEnvironment.h"
#include "ui/BarButtonItem.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/TabBarController.h"
#include "ui/TextLayout.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

void setSystem(const char* version) {
    base::Device::update([version](base::DeviceFacts& f) {
        f.systemVersion = version;
        f.screenScale = 1;
    });
}

// A title whose width in the button's default font is at least `width`.
std::string titleOfWidth(double width) {
    auto probe = ZDNavigationButton::create();
    std::string title = "W";
    while (ui::sizeWithFont(title, probe->titleLabel()->font()).width < width)
        title += "W";
    return title;
}

TEST(ZDNavigationBarTest, ButtonWidthAndBackStyle) {
    test::TestEnvironment env;
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    int taps = 0;
    auto back = ZDNavigationBar::createBarButton("", theme.imgNavBackBtnNormal, "", "", "", nullptr, [&] { ++taps; });
    EXPECT_EQ(back->frame(), (ui::Rect{0, 0, 53, 30}));
    EXPECT_EQ(back->titleEdgeInsets(), (ui::EdgeInsets{0, 19, 0, 0}));
    ASSERT_EQ(back->subviews().size() >= 1, true);
    bool arrow = false;
    for (const auto& view : back->subviews())
        if (auto image = std::dynamic_pointer_cast<ui::ImageView>(view); image && image->frame() == ui::Rect{3, 5, 11, 20})
            arrow = true;
    EXPECT_TRUE(arrow);
    back->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(taps, 1);

    const std::string wide = titleOfWidth(60);
    auto probe = ZDNavigationButton::create();
    const double wideWidth = ui::sizeWithFont(wide, probe->titleLabel()->font()).width;
    auto wideBack = ZDNavigationBar::createBarButton(wide, "", theme.imgNavBackBtnDown, "", "", nullptr, nullptr);
    EXPECT_EQ(wideBack->frame().width(), wideWidth) << "the pressed back name makes the back style too";
    EXPECT_EQ(wideBack->titleLabel()->font(), ui::Font::named("Helvetica Neue", 17));

    const std::string narrow = "ii";
    ASSERT_LT(ui::sizeWithFont(narrow, probe->titleLabel()->font()).width, 42);
    auto plain = ZDNavigationBar::createBarButton(narrow, "other", "", "", "", nullptr, nullptr);
    EXPECT_EQ(plain->frame(), (ui::Rect{0, 0, 42, 30}));
    EXPECT_EQ(plain->titleEdgeInsets(), ui::EdgeInsets{});
    EXPECT_EQ(plain->titleColorForState(ui::ControlStateHighlighted), ui::Color::white(1, 0.5));
}

TEST(ZDNavigationBarTest, ItemsFromSystemSevenArePlatformItemsExceptTheBackButton) {
    test::TestEnvironment env;
    setSystem("7.1");
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    auto picture = ZDNavigationBar::createBarButtonForMe("", theme.imgNavBtnNormal, "", "", "", nullptr, nullptr);
    EXPECT_EQ(picture->customView(), nullptr);
    ASSERT_NE(picture->image(), nullptr);
    EXPECT_EQ(ZDImage::imageName(*picture->image()), theme.imgNavBtnNormal);
    auto icon = ZDNavigationBar::createBarButtonForMe("", theme.imgNavBtnNormal, "", theme.imgNavBackBtnDown, "",
                                                      nullptr, nullptr);
    ASSERT_NE(icon->image(), nullptr);
    EXPECT_EQ(ZDImage::imageName(*icon->image()), theme.imgNavBackBtnDown) << "the icon wins over the background";
    auto titled = ZDNavigationBar::createBarButtonForMe("Edit", theme.imgNavBtnNormal, theme.imgNavBtnDown, nullptr,
                                                        nullptr);
    EXPECT_EQ(titled->title(), "Edit");
    EXPECT_EQ(titled->customView(), nullptr);
    auto back = ZDNavigationBar::createBarButtonForMe("", theme.imgNavBackBtnNormal, "", "", "", nullptr, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<ZDNavigationButton>(back->customView()), nullptr);
}

TEST(ZDNavigationBarTest, ItemsBeforeSystemSevenAreAlwaysButtons) {
    test::TestEnvironment env;
    setSystem("6.1");
    auto item = ZDNavigationBar::createBarButtonForMe("Edit", "", "", nullptr, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<ZDNavigationButton>(item->customView()), nullptr);
    auto bar = ZDNavigationBar::create({0, 0, 320, 44});
    bar->setBarTintColor(ui::Color::hex(0x112233));
    bar->layoutIfNeeded();
    EXPECT_TRUE(std::none_of(bar->layer()->sublayers().begin(), bar->layer()->sublayers().end(),
                             [](const auto& layer) { return layer->opacity() == 0.55; }))
        << "no tint layer before 7";
}

TEST(ZDNavigationBarTest, TintLayerCoversBarAndStatusBarFromSevenButNotOnSevenDotThree) {
    test::TestEnvironment env;
    setSystem("8.0");
    auto bar = ZDNavigationBar::create({0, 20, 320, 44});
    bar->setBarTintColor(ui::Color::hex(0xBD0000));
    bar->layoutIfNeeded();
    const auto& extra = bar->extraColorLayer();
    EXPECT_EQ(extra->opacity(), 0.55);
    EXPECT_EQ(extra->backgroundColor(), ui::Color::hex(0xBD0000));
    EXPECT_EQ(extra->frame(), (ui::Rect{0, -20, 320, 64}));
    const auto& sublayers = bar->layer()->sublayers();
    ASSERT_FALSE(sublayers.empty());
    EXPECT_EQ(sublayers[std::min<size_t>(1, sublayers.size() - 1)], extra) << "just above the bar's background";
    EXPECT_EQ(extra->animationForKey("position"), nullptr);
}

TEST(ZDNavigationBarTest, NoTintLayerOnSevenDotThree) {
    test::TestEnvironment env;
    setSystem("7.0.3");
    auto bar = ZDNavigationBar::create({0, 20, 320, 44});
    bar->setBarTintColor(ui::Color::hex(0xBD0000));
    bar->layoutIfNeeded();
    EXPECT_FALSE(ZDNavigationBar::usesExtraColorLayer());
    EXPECT_TRUE(std::none_of(bar->layer()->sublayers().begin(), bar->layer()->sublayers().end(),
                             [](const auto& layer) { return layer->opacity() == 0.55; }));
}

TEST(ZDNavigationBarTouchMaskTest, DoubleTapBringsTheSelectedTabToItsRootUnlessCovered) {
    test::TestEnvironment env;
    auto window = ui::Window::create();
    window->makeKeyAndVisible();
    auto tabs = ui::TabBarController::create();
    auto nav = ZDNavigationController::withRootViewController(ui::ViewController::create());
    tabs->setViewControllers({nav});
    window->setRootViewController(tabs);
    auto mask = ZDNavigationBarTouchMask::create({100, 20, 120, 44});
    window->addSubview(mask);
    env.runUntilIdle();
    ui::TouchDriver fingers{window};
    auto doubleTap = [&] {
        fingers.tap({160, 40});
        env.fastForwardBy(0.1);
        fingers.tap({160, 40});
        env.fastForwardBy(1);
    };

    nav->pushViewController(ui::ViewController::create(), false);
    nav->pushViewController(ui::ViewController::create(), false);
    nav->presentViewController(ui::ViewController::create(), false);
    env.fastForwardBy(1);
    doubleTap();
    EXPECT_EQ(nav->viewControllers().size(), 3u) << "a modal screen covers the tab";

    nav->dismissViewController(false);
    env.fastForwardBy(1);
    window->bringSubviewToFront(mask.get());  // the tabs' view came back over it
    fingers.tap({160, 40});
    env.fastForwardBy(1);
    EXPECT_EQ(nav->viewControllers().size(), 3u) << "one tap is not enough";
    doubleTap();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

}  // namespace
