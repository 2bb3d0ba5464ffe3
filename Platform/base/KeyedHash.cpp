#include "base/KeyedHash.h"

#include <cstring>
#include <random>

namespace base {
namespace {

struct SipKey {
    std::uint64_t k0, k1;
};

const SipKey& processKey() {
    static const SipKey key = [] {
        std::random_device device;
        const auto draw = [&device] { return (std::uint64_t{device()} << 32) | device(); };
        return SipKey{draw(), draw()};
    }();
    return key;
}

inline std::uint64_t rotl(std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); }

struct SipState {
    std::uint64_t v0, v1, v2, v3;
    void round() {
        v0 += v1; v1 = rotl(v1, 13); v1 ^= v0; v0 = rotl(v0, 32);
        v2 += v3; v3 = rotl(v3, 16); v3 ^= v2;
        v0 += v3; v3 = rotl(v3, 21); v3 ^= v0;
        v2 += v1; v1 = rotl(v1, 17); v1 ^= v2; v2 = rotl(v2, 32);
    }
    void absorb(std::uint64_t m) {
        v3 ^= m;
        round();
        v0 ^= m;
    }
};

}  // namespace

std::uint64_t keyedHash(std::string_view text) noexcept {
    const SipKey& key = processKey();
    SipState s{key.k0 ^ 0x736f6d6570736575ull, key.k1 ^ 0x646f72616e646f6dull, key.k0 ^ 0x6c7967656e657261ull,
               key.k1 ^ 0x7465646279746573ull};
    const char* bytes = text.data();
    const std::size_t whole = text.size() & ~std::size_t{7};
    for (std::size_t at = 0; at < whole; at += 8) {
        std::uint64_t m;
        std::memcpy(&m, bytes + at, 8);  // little-endian machines only, as the rest of the tree
        s.absorb(m);
    }
    std::uint64_t last = std::uint64_t{text.size() & 0xff} << 56;
    for (std::size_t at = whole; at < text.size(); ++at)
        last |= std::uint64_t{static_cast<unsigned char>(bytes[at])} << (8 * (at - whole));
    s.absorb(last);
    s.v2 ^= 0xff;
    s.round();
    s.round();
    s.round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

}  // namespace base
