#include "support/MemoryWatch.h"

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <string>

#ifdef DAREV_SANITIZERS
// The sanitizers' run-time library counts the heap blocks in use (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace test {
namespace {

// A figure of /proc/self/status in KiB ("VmHWM:", "VmRSS:"); 0 when it cannot be read.
[[maybe_unused]] long statusKiB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(key))
            return std::stol(line.substr(key.size()));
    }
    return 0;
}

long nowKiB(bool reset) {
#ifdef DAREV_SANITIZERS
    (void)reset;
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    // The peak of resident memory, started afresh from the present on `reset`.
    if (reset)
        std::ofstream("/proc/self/clear_refs") << "5";
    return statusKiB("VmHWM:");
#endif
}

}  // namespace

long heldKiB() {
#ifdef DAREV_SANITIZERS
    return nowKiB(false);
#else
    return statusKiB("VmRSS:");
#endif
}

MemoryWatch::MemoryWatch() : before_(nowKiB(true)), peak_(before_) {}

void MemoryWatch::sample() { peak_ = std::max(peak_, nowKiB(false)); }

long MemoryWatch::grownKiB() {
    sample();
    return peak_ - before_;
}

}  // namespace test
