// An on-screen monitor for debugging: once a second it shows the free memory, its change
// since the previous second and the processor use, in red text over the app's first window;
// after a memory warning it adds a warning line for three seconds.
//
// Contract: main thread only; the timer runs on the main run loop. One process-wide monitor
// (sharedInstance). The developer panel starts and stops it; the application delegate
// passes every memory warning to onMemoryWarning while it works.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace base {
class Timer;
}
namespace ui {
class TextView;
class Window;
}  // namespace ui

// Appends "\n可用：<MB> MB" of the free memory and, when `previous` is not 0, the change
// ("\n变化值：+<MB> MB" when it grew); answers the free bytes (saturated to 32 bits).
uint32_t print_free_memory(std::string& text, uint32_t previous);
// Appends "\ncpu占用：<percent>%" of the process's threads that are not idle; nothing when
// the threads cannot be read.
void print_cpu_usage(std::string& text);

class ZDMonitor final : public std::enable_shared_from_this<ZDMonitor> {
public:
    static std::shared_ptr<ZDMonitor> sharedInstance();

    void startMonitor();
    void stopMonitor();
    void onTick();
    void onMemoryWarning();
    bool working() const { return working_; }

    ZDMonitor(const ZDMonitor&) = delete;
    ZDMonitor& operator=(const ZDMonitor&) = delete;

    std::shared_ptr<base::Timer> tickTimer;
    std::shared_ptr<ui::TextView> infoText;
    std::weak_ptr<ui::Window> topWindow;
    uint32_t freeMemory = 0;     // bytes at the previous tick
    int showMemoryWarning = 0;   // ticks left that show the warning line

private:
    ZDMonitor() = default;
    bool working_ = false;
};
