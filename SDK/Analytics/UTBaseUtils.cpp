#include "SDK/Analytics/UTBaseUtils.h"

#include <cstring>

#include "base/Base64.h"
#include "base/Cipher.h"
#include "base/Device.h"
#include "base/Digest.h"
#include "base/Random.h"

std::string UTBaseUtils::hmacBase64Value(const base::Data& data, const std::string& key) {
    std::string cKey(key.c_str());  // stops at the first zero byte
    base::Data keyBytes(cKey.begin(), cKey.end());
    return base::base64Encode(base::hmacSha1(keyBytes, data));
}

std::string UTBaseUtils::uniqueID() { return base::base64Encode(base::Random::bytes(16)); }

std::optional<std::string> UTBaseUtils::platform() {
    std::string machine = base::Device::current().machine;
    if (machine.empty())
        return std::nullopt;
    return machine;
}

namespace {

// The text's bytes go into a zero-filled 33-byte buffer (32 bytes and a terminator); a
// longer text keeps its first 32 bytes. The first 16 bytes are the key.
base::Data keyFromText(const std::string& keyText) {
    char buffer[33] = {};
    std::memcpy(buffer, keyText.data(), std::min<size_t>(keyText.size(), 32));
    return base::Data(buffer, buffer + 16);
}

}  // namespace

std::optional<base::Data> UTAES::AES256EncryptWithKey(const base::Data& data,
                                                      const std::string& keyText) {
    return base::encrypt(base::CipherAlgorithm::AES128, base::CipherMode::ECB,
                         keyFromText(keyText), data);
}

std::optional<base::Data> UTAES::AES256DecryptWithKey(const base::Data& data,
                                                      const std::string& keyText) {
    return base::decrypt(base::CipherAlgorithm::AES128, base::CipherMode::ECB,
                         keyFromText(keyText), data);
}
