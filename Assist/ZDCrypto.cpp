#include "Assist/ZDCrypto.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "Assist/NSStringEXSecret.h"
#include "base/AppSettings.h"
#include "base/JsonRead.h"

namespace {

// The deciphering buffer of the routine: longer blocks are refused.
constexpr size_t kMaxBlock = 1024;

}  // namespace

std::string ZDCrypto::rearKey() {
    return base::jsonString(base::AppSettings::value("secretRoutines"), "rearKey");
}

std::string ZDCrypto::appSecret(const base::Data& block) {
    if (block.size() > kMaxBlock) return {};
    const std::string key = NSStringEX::getRandUUIDKey();
    std::optional<base::Data> plain = NSStringEX::desDecrypt(block, key);
    if (!plain) return {};
    std::vector<int16_t> values(plain->size() / 2);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<int16_t>((*plain)[2 * i] | ((*plain)[2 * i + 1] << 8));
    std::optional<base::Data> secret = NSStringEX::decZDSecretKey(values, rearKey());
    if (!secret) return {};
    std::string text;
    for (uint8_t byte : *secret) text += static_cast<char>(byte);
    return text;
}
