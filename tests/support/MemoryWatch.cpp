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

long nowKiB(bool reset) {
#ifdef DAREV_SANITIZERS
    (void)reset;
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    // The peak of resident memory, started afresh from the present on `reset`.
    if (reset)
        std::ofstream("/proc/self/clear_refs") << "5";
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6));
    }
    return 0;
#endif
}

}  // namespace

MemoryWatch::MemoryWatch() : before_(nowKiB(true)), peak_(before_) {}

void MemoryWatch::sample() { peak_ = std::max(peak_, nowKiB(false)); }

long MemoryWatch::grownKiB() {
    sample();
    return peak_ - before_;
}

}  // namespace test
