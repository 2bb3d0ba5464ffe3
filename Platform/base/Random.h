// The process's source of random numbers. Seeded from the system unless a test seeds it, so
// a test that fixes the seed sees the same sequence every run. Thread-safe.
#pragma once

#include <cstdint>
#include <string>

namespace base {

class Random final {
public:
    static void seed(uint64_t seed);
    static uint32_t next32();
    static uint64_t next64();
    // Uniform in [0, bound); 0 when bound is 0.
    static uint32_t uniform(uint32_t bound);
    // Uniform in [0, 1).
    static double nextDouble();
    // `count` random bytes.
    static std::string bytes(size_t count);
    // A random version-4 UUID in upper-case text form.
    static std::string uuidString();
};

}  // namespace base
