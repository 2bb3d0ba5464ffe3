// Checks that reading an input takes time linear in its size, on a machine however loaded:
// the input is read at two sizes, four times apart, each timed as the fastest of a few
// runs (load only ever adds time), and the larger may take at most eight times as long as
// the smaller (a reading linear in its input takes about four, one growing with the square
// of it sixteen).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace test {

// `make(bytes)` builds an input of about that many bytes; `read` reads it.
inline void expectLinearTime(const std::function<std::string(size_t bytes)>& make,
                             const std::function<void(const std::string&)>& read,
                             size_t smallBytes = 64 * 1024) {
    auto fastest = [&](const std::string& input, int runs) {
        double best = 1e9;
        for (int run = 0; run < runs; ++run) {
            const auto started = std::chrono::steady_clock::now();
            read(input);
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        }
        return best;
    };
    const std::string small = make(smallBytes), large = make(4 * smallBytes);
    const double smallSeconds = fastest(small, 3);
    const double largeSeconds = fastest(large, 2);
    EXPECT_LT(largeSeconds, 8 * smallSeconds + 0.05)
        << small.size() << " bytes: " << smallSeconds << " s; " << large.size() << " bytes: " << largeSeconds << " s";
}

}  // namespace test
