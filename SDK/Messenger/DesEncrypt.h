// The body cipher of the messenger protocol: single DES in ECB mode with zero padding, under a
// session key the server hands out in clear. It is kept because the protocol needs it; it is
// obfuscation, not protection (README, gaps). The cipher itself is libcrypto's (base/Cipher.h).
//
// Contract: one object per body, any thread. A key shorter than 8 bytes is filled up with zero
// bytes; a longer one counts by its first 8 bytes.
#pragma once

#include <string>

namespace messenger {

class DesEncrypt {
public:
    void SetKey(const std::string& key);
    // Zero-pads to whole 8-byte blocks; an empty body stays empty.
    std::string Encrypt(const std::string& plain) const;
    // Deciphers the whole blocks; a trailing partial block is dropped, the padding kept.
    std::string Decrypt(const std::string& cipher) const;

private:
    std::string key_ = std::string(8, '\0');
};

}  // namespace messenger
