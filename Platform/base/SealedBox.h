// Authenticated encryption of small values: AES-256-GCM with a fresh random 12-byte nonce
// per seal. A sealed box is nonce | ciphertext | 16-byte tag. Optional associated data is
// authenticated but not stored: open() must be given the same bytes, so a box bound to one
// purpose (a file kind, a storage key) does not open for another.
//
// Contract: pure functions on OpenSSL's libcrypto, callable from any thread. Any failure
// answers std::nullopt: a key that is not 32 bytes, a box too short to hold a nonce and a
// tag, or a box that does not authenticate (another key, other associated data, tampering).
#pragma once

#include <cstddef>
#include <optional>

#include "base/Data.h"

namespace base {

class SealedBox final {
public:
    static constexpr size_t kKeySize = 32;
    static constexpr size_t kNonceSize = 12;
    static constexpr size_t kTagSize = 16;

    static std::optional<Data> seal(const Data& key, const Data& plain, const Data& associated = {});
    static std::optional<Data> open(const Data& key, const Data& sealed, const Data& associated = {});

    // kKeySize bytes from the system's secure random source; nullopt when it fails.
    static std::optional<Data> randomKey();
};

}  // namespace base
