// Block ciphers on OpenSSL's libcrypto: DES, 3DES (DES-EDE3), AES-128 and AES-256, in ECB or
// CBC.
//
// Contract: pure functions, callable from any thread. Keys and initialisation vectors come
// from the caller. Any failure answers std::nullopt: a key or IV of the wrong length, input
// that is not whole blocks where padding is off, bad PKCS#7 padding on decryption, or an
// algorithm that libcrypto cannot provide (single DES lives in OpenSSL's legacy provider,
// which is loaded once on first use; without it DES calls answer nullopt).
#pragma once

#include <optional>

#include "base/Data.h"

namespace base {

enum class CipherAlgorithm {
    DES,        // 8-byte key, 8-byte blocks
    TripleDES,  // DES-EDE3: 24-byte key (K1 K2 K3), or 16 bytes for two-key K1 K2 K1
    AES128,     // 16-byte key, 16-byte blocks
    AES256,     // 32-byte key, 16-byte blocks
};

enum class CipherMode {
    ECB,  // the IV is ignored
    CBC,  // the IV must be exactly one block long
};

enum class Padding {
    PKCS7,  // encryption always adds 1..blockSize bytes; decryption checks and strips them
    None,   // input must be whole blocks; callers that zero-pad do so themselves
};

std::optional<Data> encrypt(CipherAlgorithm algorithm, CipherMode mode, const Data& key,
                            const Data& input, const Data& iv = {},
                            Padding padding = Padding::PKCS7);

std::optional<Data> decrypt(CipherAlgorithm algorithm, CipherMode mode, const Data& key,
                            const Data& input, const Data& iv = {},
                            Padding padding = Padding::PKCS7);

// Block size in bytes: 8 for DES and 3DES, 16 for AES.
size_t cipherBlockSize(CipherAlgorithm algorithm);

}  // namespace base
