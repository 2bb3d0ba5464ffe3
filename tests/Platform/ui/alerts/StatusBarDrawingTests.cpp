// The status bar as the phone paints it: the time, the network item and the battery, in the
// style's colour, and nothing while hidden.
#include <cmath>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Device.h"
#include "base/DeviceReadings.h"
#include "support/TestEnvironment.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/StatusBar.h"

namespace {

using ui::StatusBar;

constexpr int kScale = 2;

// The bar drawn over a screen of one colour, as pixels at scale 2.
ui::Bitmap barOver(ui::Color background) {
    auto context = ui::GraphicsContext::imageContext({320, 40}, ui::Opacity::Opaque, kScale);
    context->setFillColor(background);
    context->fillRect({0, 0, 320, 40});
    StatusBar::draw(*context);
    return context->makeImage()->bitmap();
}

bool dark(ui::Rgba p) { return p.r < 90 && p.g < 90 && p.b < 90; }
bool light(ui::Rgba p) { return p.r > 170 && p.g > 170 && p.b > 170; }

// How many pixels of a rectangle (points) pass `test`.
template <class Test>
int count(const ui::Bitmap& bitmap, double x, double y, double width, double height, Test test) {
    int n = 0;
    for (int py = static_cast<int>(y * kScale); py < static_cast<int>((y + height) * kScale); ++py)
        for (int px = static_cast<int>(x * kScale); px < static_cast<int>((x + width) * kScale); ++px)
            n += test(bitmap.pixel(px, py)) ? 1 : 0;
    return n;
}

class StatusBarDrawingTest : public testing::Test {
protected:
    void TearDown() override {
        StatusBar::resetForTesting();
        base::DeviceReadings::resetForTesting();
        base::Device::resetForTesting();
    }
    test::TestEnvironment env;
};

TEST_F(StatusBarDrawingTest, ShowsThePhonesTimeInTheMiddleAndFollowsTheClock) {
    base::Clock::setWall(1700000000);  // 06:13 in Shanghai
    const ui::Bitmap first = barOver(ui::Color::whiteColor());
    // Ink in the middle of the bar, none below it.
    EXPECT_GT(count(first, 140, 2, 40, 16, dark), 20);
    EXPECT_EQ(count(first, 0, 21, 320, 19, dark), 0);
    // The text is centred: as much ink left of the middle as right of it, roughly.
    const int left = count(first, 130, 0, 30, 20, dark), right = count(first, 160, 0, 30, 20, dark);
    EXPECT_LT(std::abs(left - right), (left + right) / 3);

    base::Clock::setWall(1700000000 + 60);
    const ui::Bitmap later = barOver(ui::Color::whiteColor());
    EXPECT_NE(later.pixels, first.pixels);
    base::Clock::setWall(1700000000 + 5);
    EXPECT_EQ(barOver(ui::Color::whiteColor()).pixels, first.pixels);  // the same minute
}

TEST_F(StatusBarDrawingTest, NetworkItemFollowsTheDevicesNetwork) {
    using base::DataNetworkType;
    // The first signal dot's middle: filled while there is a network, a ring without one.
    auto dotFilled = [](const ui::Bitmap& b) { return dark(b.pixel(static_cast<int>(8.75 * kScale), 10 * kScale)); };
    // Where the network item stands, after the dots.
    auto item = [](const ui::Bitmap& b) { return count(b, 40, 2, 30, 16, dark); };

    base::DeviceReadings::setDataNetworkItem(DataNetworkType::WiFi);
    const ui::Bitmap wifi = barOver(ui::Color::whiteColor());
    base::DeviceReadings::setDataNetworkItem(DataNetworkType::Network3G);
    const ui::Bitmap cellular = barOver(ui::Color::whiteColor());
    base::DeviceReadings::setDataNetworkItem(std::nullopt);
    const ui::Bitmap none = barOver(ui::Color::whiteColor());

    EXPECT_TRUE(dotFilled(wifi));
    EXPECT_TRUE(dotFilled(cellular));
    EXPECT_FALSE(dotFilled(none));
    EXPECT_GT(item(wifi), 10);
    EXPECT_GT(item(cellular), 10);
    EXPECT_GT(item(none), 10);  // "无服务"
    EXPECT_NE(wifi.pixels, cellular.pixels);
    EXPECT_NE(cellular.pixels, none.pixels);
}

TEST_F(StatusBarDrawingTest, BatteryIsFilledToItsLevelWhetherOrNotTheAppMonitorsIt) {
    ASSERT_FALSE(base::DeviceReadings::isBatteryMonitoringEnabled());
    // Inside the battery (x 290 to 312 points): its left end and its right end.
    auto leftFilled = [](const ui::Bitmap& b) { return count(b, 293, 8, 3, 4, dark) > 0; };
    auto rightFilled = [](const ui::Bitmap& b) { return count(b, 306, 8, 3, 4, dark) > 0; };

    const ui::Bitmap full = barOver(ui::Color::whiteColor());
    EXPECT_TRUE(leftFilled(full));
    EXPECT_TRUE(rightFilled(full));
    // "100%" before it.
    EXPECT_GT(count(full, 255, 2, 33, 16, dark), 20);

    base::DeviceReadings::setBatteryLevel(0.2);
    const ui::Bitmap low = barOver(ui::Color::whiteColor());
    EXPECT_TRUE(leftFilled(low));
    EXPECT_FALSE(rightFilled(low));
    EXPECT_NE(count(low, 255, 2, 33, 16, dark), count(full, 255, 2, 33, 16, dark));  // "20%"
}

TEST_F(StatusBarDrawingTest, StyleSetsTheInkAndHiddenDrawsNothing) {
    // The light-content style writes white on the app's dark top.
    StatusBar::setStyle(ui::StatusBarStyle::LightContent);
    const ui::Bitmap lightContent = barOver(ui::Color::black());
    EXPECT_GT(count(lightContent, 140, 2, 40, 16, light), 20);
    StatusBar::setStyle(ui::StatusBarStyle::Default);
    EXPECT_EQ(count(barOver(ui::Color::black()), 0, 0, 320, 20, light), 0);

    StatusBar::setHidden(true);
    const ui::Bitmap hidden = barOver(ui::Color::whiteColor());
    EXPECT_EQ(count(hidden, 0, 0, 320, 40, dark), 0);
}

TEST_F(StatusBarDrawingTest, OlderSystemsGiveTheBarItsOwnBackground) {
    base::Device::update([](base::DeviceFacts& facts) { facts.systemVersion = "6.1"; });
    const ui::Bitmap bar = barOver(ui::Color::rgba(1, 0, 0));
    // The app's red shows nowhere in the bar's strip, and still below it.
    auto red = [](ui::Rgba p) { return p.r > 200 && p.g < 60 && p.b < 60; };
    EXPECT_EQ(count(bar, 0, 0, 320, 20, red), 0);
    EXPECT_EQ(count(bar, 0, 21, 320, 19, red), 19 * 320 * kScale * kScale);
}

}  // namespace
