#include "device/Screen.h"

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/Label.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

class ScreenTest : public testing::Test {
protected:
    ScreenTest() {
        window->setBackgroundColor(ui::Color::rgba(1, 1, 1));
        window->makeKeyAndVisible();
        label->setText("Hello");
        label->accessibilityIdentifier = "greeting";
        window->addSubview(label);
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create(ui::Window::screenBounds());
    std::shared_ptr<ui::Label> label = ui::Label::create({20, 100, 120, 30});
};

TEST_F(ScreenTest, TextIsVisibleOnlyWhenOnScreenShownAndUncovered) {
    EXPECT_EQ(device::visibleViewsWithText("Hello").size(), 1u);
    EXPECT_EQ(device::visibleViewWithAccessibilityIdentifier("greeting"), label);
    EXPECT_EQ(device::frameOnScreen(*label), (ui::Rect{20, 100, 120, 30}));

    // Covered by a sibling above it that takes touches and draws there; one that draws
    // nothing there (a clear tap area over a row) hides nothing.
    auto cover = ui::View::create({0, 90, 200, 50});
    window->addSubview(cover);
    EXPECT_EQ(device::visibleViewsWithText("Hello").size(), 1u);
    auto corner = ui::View::create({0, 0, 20, 20});
    corner->setBackgroundColor(ui::Color::rgba(0, 0, 0));
    cover->addSubview(corner);
    EXPECT_EQ(device::visibleViewsWithText("Hello").size(), 1u);
    cover->setBackgroundColor(ui::Color::rgba(0, 0, 1));
    EXPECT_TRUE(device::visibleViewsWithText("Hello").empty());
    cover->removeFromSuperview();

    // Hidden through an ancestor, then off screen.
    auto box = ui::View::create({0, 0, 320, 400});
    window->addSubview(box);
    box->addSubview(label);
    box->setHidden(true);
    EXPECT_TRUE(device::visibleViewsWithText("Hello").empty());
    box->setHidden(false);
    EXPECT_EQ(device::visibleViewsWithText("Hello").size(), 1u);
    label->setFrame({20, 2000, 120, 30});
    EXPECT_TRUE(device::visibleViewsWithText("Hello").empty());

    // Scrolled out of a list that clips its rows, over a clear tap area under the list (a tab
    // bar's buttons): not visible, and a half-shown row counts only its shown half.
    auto list = ui::View::create({0, 0, 320, 400});
    list->setClipsToBounds(true);
    window->addSubview(list);
    auto tabButton = ui::View::create({0, 400, 320, 50});
    window->addSubview(tabButton);
    list->addSubview(label);
    label->setFrame({20, 410, 120, 30});
    EXPECT_TRUE(device::visibleViewsWithText("Hello").empty());
    label->setFrame({20, 390, 120, 30});
    EXPECT_EQ(device::shownFrameOnScreen(*label), (ui::Rect{20, 390, 120, 10}));
    EXPECT_EQ(device::visibleViewsWithText("Hello").size(), 1u);
    list->removeFromSuperview();
    tabButton->removeFromSuperview();
    box->addSubview(label);

    // Under a window of a higher level.
    label->setFrame({20, 100, 120, 30});
    auto alert = ui::Window::create({0, 0, 320, 300});
    alert->setWindowLevel(ui::Window::LevelAlert);
    alert->setHidden(false);
    EXPECT_TRUE(device::visibleViewsWithText("Hello").empty());
    EXPECT_NE(device::screenDump().find("window level 2000"), std::string::npos);
}

TEST_F(ScreenTest, CaptureCoversTheWholeScreenAtItsScale) {
    auto screen = device::captureScreen(2);
    ASSERT_TRUE(screen);
    const ui::Rect bounds = ui::Window::screenBounds();
    EXPECT_EQ(screen->pixelWidth(), static_cast<int>(bounds.size.width * 2));
    auto pixels = screen->bitmap();
    EXPECT_EQ(pixels.pixel(4, 4), (ui::Rgba{255, 255, 255, 255}));
}

// Dark pixels in the middle of the status bar's strip (where the time stands).
int inkAtTheTime(const ui::Image& screen) {
    const ui::Bitmap pixels = screen.bitmap();
    int ink = 0;
    for (int y = 4; y < 36; ++y)
        for (int x = 280; x < 360; ++x) {
            const ui::Rgba p = pixels.pixel(x, y);
            ink += p.r < 90 && p.g < 90 && p.b < 90 ? 1 : 0;
        }
    return ink;
}

TEST_F(ScreenTest, StatusBarLiesOverTheAppAndUnderWindowsOfItsLevel) {
    auto screen = device::captureScreen(2);
    ASSERT_TRUE(screen);
    EXPECT_GT(inkAtTheTime(*screen), 20);

    auto tips = ui::Window::create({0, 0, 320, 20});
    tips->setWindowLevel(ui::Window::LevelStatusBar);
    tips->setBackgroundColor(ui::Color::rgba(1, 0.8, 0.8));
    tips->setHidden(false);
    screen = device::captureScreen(2);
    ASSERT_TRUE(screen);
    EXPECT_EQ(inkAtTheTime(*screen), 0);
}

// Each window is drawn at its frame and clipped to it, with its opacity applied once.
TEST_F(ScreenTest, WindowsAreDrawnAtTheirFramesClippedAndWithTheirOpacityOnce) {
    auto panel = ui::Window::create({100, 200, 50, 40});
    panel->setAlpha(0.5);
    auto inside = ui::View::create({-20, -20, 200, 200});  // reaches out of the window
    inside->setBackgroundColor(ui::Color::rgba(0, 0, 0));
    panel->addSubview(inside);
    panel->setHidden(false);
    auto screen = device::captureScreen(2);
    ASSERT_TRUE(screen);
    const ui::Bitmap pixels = screen->bitmap();
    // Half black over white is mid grey (applied twice it would be a light 191).
    const ui::Rgba over = pixels.pixel(2 * 120, 2 * 220);
    EXPECT_NEAR(over.r, 128, 2);
    EXPECT_EQ(over.r, over.b);
    const ui::Rgba white{255, 255, 255, 255};
    for (const ui::Point outside : {ui::Point{95, 220}, ui::Point{155, 220}, ui::Point{120, 195}, ui::Point{120, 245}})
        EXPECT_EQ(pixels.pixel(static_cast<int>(2 * outside.x), static_cast<int>(2 * outside.y)), white)
            << outside.x << "," << outside.y;
}

}  // namespace
