// The on-screen monitor: its memory and processor lines, the memory-warning line over three
// ticks, and its text view over the first window while it works.
#include <gtest/gtest.h>

#include "Core/ZDMonitor.h"
#include "base/AppLog.h"
#include "base/Device.h"
#include "base/DeviceReadings.h"
#include "support/TestEnvironment.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace {

constexpr uint64_t kMB = 1048576;

void setFreeMemory(std::optional<uint64_t> bytes) {
    base::Device::update([bytes](base::DeviceFacts& facts) { facts.freeMemory = bytes; });
}

class MonitorTest : public testing::Test {
protected:
    void TearDown() override {
        ZDMonitor::sharedInstance()->stopMonitor();
        base::Device::resetForTesting();
        base::DeviceReadings::resetForTesting();
    }
    test::TestEnvironment env;
};

TEST_F(MonitorTest, FreeMemoryLineShowsTheChangeWithItsSign) {
    struct Case {
        uint64_t now;
        uint32_t previous;
        std::string text;
    };
    const Case cases[] = {
        {100 * kMB, 0, "\n可用：100.00 MB"},
        {102 * kMB, 100 * kMB, "\n可用：102.00 MB\n变化值：+2.00 MB"},
        {98 * kMB + kMB / 2, 100 * kMB, "\n可用：98.50 MB\n变化值：-1.50 MB"},
        {100 * kMB, 100 * kMB, "\n可用：100.00 MB\n变化值：0.00 MB"},
        {6 * 1024 * kMB, 0, "\n可用：4096.00 MB"},  // more than 32 bits hold: the most they can
    };
    for (const auto& c : cases) {
        setFreeMemory(c.now);
        std::string text;
        const uint32_t freeBytes = print_free_memory(text, c.previous);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(freeBytes, std::min<uint64_t>(c.now, UINT32_MAX));
    }
}

TEST_F(MonitorTest, ProcessorLineSumsTheThreadsThatAreNotIdle) {
    base::DeviceReadings::setThreadUsages(
        std::vector<base::ThreadUsage>{{0.125, false}, {0.5, true}, {0.25, false}});
    std::string text = "x";
    print_cpu_usage(text);
    EXPECT_EQ(text, "x\ncpu占用：37.5%");
}

TEST_F(MonitorTest, ShowsEachSecondOverTheFirstWindowWithTheWarningForThreeTicks) {
    auto window = ui::Window::create();
    window->makeKeyAndVisible();
    base::DeviceReadings::setThreadUsages(std::vector<base::ThreadUsage>{{0.1, false}});
    setFreeMemory(200 * kMB);

    auto monitor = ZDMonitor::sharedInstance();
    monitor->startMonitor();
    ASSERT_TRUE(monitor->working());
    ASSERT_TRUE(monitor->infoText);
    EXPECT_EQ(monitor->infoText->superview(), window);
    EXPECT_EQ(monitor->infoText->frame(), ui::Rect(5, 10, 310, 150));
    EXPECT_FALSE(monitor->infoText->userInteractionEnabled);

    env.fastForwardBy(1);
    EXPECT_EQ(monitor->infoText->text(), "可用：200.00 MB\ncpu占用：10.0%");
    setFreeMemory(202 * kMB);
    monitor->onMemoryWarning();
    window->addSubview(ui::View::create());  // something over the monitor
    env.fastForwardBy(1);
    EXPECT_EQ(monitor->infoText->text(), "可用：202.00 MB\n变化值：+2.00 MB\ncpu占用：10.0%\n出现内存警告！！");
    EXPECT_EQ(window->subviews().back(), monitor->infoText) << "brought to the front";
    env.fastForwardBy(2);
    EXPECT_NE(monitor->infoText->text().find("出现内存警告！！"), std::string::npos) << "third tick";
    env.fastForwardBy(1);
    EXPECT_EQ(monitor->infoText->text().find("出现内存警告！！"), std::string::npos) << "fourth tick";

    auto shown = monitor->infoText;
    monitor->stopMonitor();
    EXPECT_FALSE(monitor->working());
    EXPECT_EQ(shown->superview(), nullptr);
    EXPECT_EQ(monitor->freeMemory, 0u);
    env.fastForwardBy(3);
    EXPECT_EQ(shown->text(), "可用：202.00 MB\n变化值：0.00 MB\ncpu占用：10.0%") << "no tick after the stop";
}

TEST_F(MonitorTest, MissingMemoryFigureIsLoggedAndTheLineStillShows) {
    // A device whose system answers no figure reads as 0 free bytes.
    setFreeMemory(0);
    base::AppLogCapture log;
    std::string text;
    EXPECT_EQ(print_free_memory(text, 0), 0u);
    EXPECT_TRUE(log.contains("Failed to fetch vm statistics"));
    EXPECT_EQ(text, "\n可用：0.00 MB");
}

}  // namespace
