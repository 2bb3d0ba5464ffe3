#include "base/Random.h"

#include <cstdio>
#include <mutex>
#include <random>

namespace base {
namespace {

struct Source {
    std::mutex mutex;
    std::mt19937_64 engine{std::random_device{}()};
};

Source& source() {
    static auto* s = new Source();
    return *s;
}

}  // namespace

void Random::seed(uint64_t seed) {
    std::lock_guard guard(source().mutex);
    source().engine.seed(seed);
}

uint64_t Random::next64() {
    std::lock_guard guard(source().mutex);
    return source().engine();
}

uint32_t Random::next32() { return static_cast<uint32_t>(next64() >> 32); }

uint32_t Random::uniform(uint32_t bound) {
    if (bound == 0)
        return 0;
    std::lock_guard guard(source().mutex);
    return std::uniform_int_distribution<uint32_t>(0, bound - 1)(source().engine);
}

double Random::nextDouble() {
    std::lock_guard guard(source().mutex);
    return std::uniform_real_distribution<double>(0.0, 1.0)(source().engine);
}

std::string Random::bytes(size_t count) {
    std::string out(count, '\0');
    std::lock_guard guard(source().mutex);
    for (auto& c : out)
        c = static_cast<char>(source().engine() & 0xFF);
    return out;
}

std::string Random::uuidString() {
    std::string raw = bytes(16);
    raw[6] = static_cast<char>((raw[6] & 0x0F) | 0x40);
    raw[8] = static_cast<char>((raw[8] & 0x3F) | 0x80);
    std::string out;
    char hex[3];
    for (size_t i = 0; i < raw.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(raw[i]));
        out += hex;
    }
    return out;
}

}  // namespace base
