// Small device-id helpers: HMAC-SHA1 as Base64, a random unique text, the hardware model.
// Stateless; any thread.
#pragma once

#include <optional>
#include <string>

#include "base/Data.h"

class UTBaseUtils final {
public:
    UTBaseUtils() = delete;

    // Base64 (no line breaks) of HMAC-SHA1(key, data); the key is used up to its first zero
    // byte, as a C string would be.
    static std::string hmacBase64Value(const base::Data& data, const std::string& key);
    // Base64 of 16 random bytes.
    static std::string uniqueID();
    // The hardware model string ("Phone6,1"), nullopt when it cannot be read.
    static std::optional<std::string> platform();
};

// The AES-128 routine of the device id (named "256" after its historical callers). The key
// is the first 16 bytes of the key text's UTF-8 form (zero-filled when shorter); ECB mode,
// PKCS#7 padding. Any failure answers nullopt.
class UTAES final {
public:
    UTAES() = delete;

    static std::optional<base::Data> AES256EncryptWithKey(const base::Data& data,
                                                          const std::string& keyText);
    static std::optional<base::Data> AES256DecryptWithKey(const base::Data& data,
                                                          const std::string& keyText);
};
