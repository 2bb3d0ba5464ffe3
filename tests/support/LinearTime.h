// Checks that reading an input takes time linear in its size, on a machine however loaded:
// the input is read at two sizes, eight times apart, in turns, each timed in the processor
// time of the reading thread (which other processes do not add to) as the fastest of its
// runs, and the larger may take at most 32 times as long as
// the smaller: a reading linear in its input takes about eight times as long, up to twenty
// where what it builds for the larger no longer fits the processor's caches; one growing
// with the square of its input 64 times.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>

#include <time.h>

#include <gtest/gtest.h>

namespace test {

// `make(bytes)` builds an input of about that many bytes; `read` reads it.
inline void expectLinearTime(const std::function<std::string(size_t bytes)>& make,
                             const std::function<void(const std::string&)>& read,
                             size_t smallBytes = 32 * 1024) {
    auto threadSeconds = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    };
    auto timed = [&](const std::string& input) {
        const double started = threadSeconds();
        read(input);
        return threadSeconds() - started;
    };
    const std::string small = make(smallBytes), large = make(8 * smallBytes);
    double smallSeconds = 1e9, largeSeconds = 1e9;
    for (int turn = 0; turn < 3; ++turn) {
        smallSeconds = std::min(smallSeconds, timed(small));
        largeSeconds = std::min(largeSeconds, timed(large));
    }
    EXPECT_LT(largeSeconds, 32 * smallSeconds + 0.05)
        << small.size() << " bytes: " << smallSeconds << " s; " << large.size() << " bytes: " << largeSeconds << " s";
}

}  // namespace test
