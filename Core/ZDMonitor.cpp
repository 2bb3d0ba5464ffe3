#include "Core/ZDMonitor.h"

#include <cstdio>
#include <limits>

#include "Core/TestingReset.h"
#include "base/AppLog.h"
#include "base/Device.h"
#include "base/DeviceReadings.h"
#include "base/SharedInstance.h"
#include "base/Timer.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace {

constexpr double kBytesPerMegabyte = 1048576.0;
constexpr char kMemoryWarningLine[] = "\n出现内存警告！！";

void appendFormatted(std::string& text, const char* format, double value) {
    char line[64];
    std::snprintf(line, sizeof line, format, value);
    text += line;
}

}  // namespace

uint32_t print_free_memory(std::string& text, uint32_t previous) {
    const uint64_t available = base::Device::freeMemory();
    if (available == 0)
        base::appLog("Failed to fetch vm statistics");
    // The figure is 32 bits wide; a host with more free memory shows the most it can hold
    // rather than a wrapped value.
    const uint32_t freeBytes = static_cast<uint32_t>(
        std::min<uint64_t>(available, std::numeric_limits<uint32_t>::max()));
    appendFormatted(text, "\n可用：%.2f MB", freeBytes / kBytesPerMegabyte);
    if (previous != 0) {
        const int64_t change = static_cast<int64_t>(freeBytes) - static_cast<int64_t>(previous);
        appendFormatted(text, change > 0 ? "\n变化值：+%.2f MB" : "\n变化值：%.2f MB",
                     static_cast<double>(change) / kBytesPerMegabyte);
    }
    return freeBytes;
}

void print_cpu_usage(std::string& text) {
    const auto threads = base::DeviceReadings::threadUsages();
    if (!threads)
        return;
    double percent = 0;
    for (const auto& thread : *threads)
        if (!thread.idle)
            percent += thread.cpuUsage * 100;
    appendFormatted(text, "\ncpu占用：%.1f%%", percent);
}

namespace {
base::SharedInstance<ZDMonitor>& sharedZDMonitor() {
    static auto* slot = new base::SharedInstance<ZDMonitor>();
    return *slot;
}
}  // namespace

std::shared_ptr<ZDMonitor> ZDMonitor::sharedInstance() {
    return sharedZDMonitor().get([] { return std::shared_ptr<ZDMonitor>(new ZDMonitor()); });
}

void resetZDMonitorForTesting() { sharedZDMonitor().resetForTesting(); }

void ZDMonitor::startMonitor() {
    if (tickTimer)
        tickTimer->invalidate();
    std::weak_ptr<ZDMonitor> weak = weak_from_this();
    tickTimer = base::Timer::scheduled(
        1, true,
        [weak](base::Timer&) {
            if (auto monitor = weak.lock())
                monitor->onTick();
        },
        weak);
    if (infoText)
        infoText->removeFromSuperview();
    infoText = ui::TextView::create(ui::Rect(5, 10, 310, 150));
    infoText->userInteractionEnabled = false;
    infoText->setEditable(false);
    infoText->setTextColor(ui::Color::rgba(1, 0, 0));
    infoText->setFont(ui::Font::systemFont(12));
    infoText->setBackgroundColor(ui::Color::clear());
    const auto windows = ui::Window::windows();
    if (!windows.empty()) {
        topWindow = windows.front();
        windows.front()->addSubview(infoText);
    }
    working_ = true;
}

void ZDMonitor::onTick() {
    std::string text;
    text.reserve(1024);
    freeMemory = print_free_memory(text, freeMemory);
    print_cpu_usage(text);
    if (showMemoryWarning > 0) {
        text += kMemoryWarningLine;
        --showMemoryWarning;
    }
    if (!text.empty())
        text.erase(0, 1);  // the leading line break
    if (!infoText)
        return;
    infoText->setText(text);
    if (auto parent = infoText->superview())
        parent->bringSubviewToFront(infoText.get());
}

void ZDMonitor::onMemoryWarning() { showMemoryWarning = 3; }

void ZDMonitor::stopMonitor() {
    if (tickTimer) {
        tickTimer->invalidate();
        tickTimer = nullptr;
    }
    if (infoText) {
        infoText->removeFromSuperview();
        infoText = nullptr;
    }
    freeMemory = 0;
    showMemoryWarning = 0;
    working_ = false;
}
