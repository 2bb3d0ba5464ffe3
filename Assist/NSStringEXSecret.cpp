#include "Assist/NSStringEXSecret.h"

#include <array>

#include "base/AppSettings.h"
#include "base/Exception.h"
#include "base/Cipher.h"
#include "base/JsonRead.h"

namespace NSStringEX {
namespace {

constexpr size_t kSecretLength = 32;
constexpr size_t kMixedCount = 64;
constexpr size_t kHalf = 16;
constexpr size_t kCipherRoom = 1024;  // the most a stored block may hold

std::string secretSetting(std::string_view name) {
    return base::jsonString(base::AppSettings::value("secretRoutines"), name);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The 16-byte mixing table of the settings; nullopt when missing or malformed.
std::optional<std::array<int8_t, kHalf>> mixingTable() {
    std::string hex = secretSetting("mixingTable");
    if (hex.size() != 2 * kHalf)
        return std::nullopt;
    std::array<int8_t, kHalf> table{};
    for (size_t i = 0; i < kHalf; ++i) {
        int high = hexDigit(hex[2 * i]), low = hexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        table[i] = static_cast<int8_t>(static_cast<uint8_t>(high * 16 + low));
    }
    return table;
}

std::optional<base::Data> desCbc(const base::Data& input, std::string_view key, bool encrypting) {
    if (key.size() < 8 || input.size() > kCipherRoom || input.size() % 8 != 0)
        return std::nullopt;
    base::Data keyBytes(key.begin(), key.begin() + 8);
    base::Data iv(8, 0);
    return encrypting ? base::encrypt(base::CipherAlgorithm::DES, base::CipherMode::CBC, keyBytes, input, iv,
                                      base::Padding::None)
                      : base::decrypt(base::CipherAlgorithm::DES, base::CipherMode::CBC, keyBytes, input, iv,
                                      base::Padding::None);
}

int8_t signedByte(uint8_t byte) { return static_cast<int8_t>(byte); }

}  // namespace

std::string getRandUUIDKey() { return secretSetting("desKeyText"); }

std::optional<base::Data> desEncrypt(const base::Data& input, std::string_view key) {
    return desCbc(input, key, true);
}

std::optional<base::Data> desDecrypt(const base::Data& input, std::string_view key) {
    return desCbc(input, key, false);
}

std::optional<std::vector<int16_t>> genZDSecretKey(const base::Data& secret, std::string_view rear) {
    if (secret.size() != kSecretLength)
        throw base::Exception("Len Error", "Length must 32 bytes");
    std::optional<std::array<int8_t, kHalf>> table = mixingTable();
    if (!table || rear.size() != kHalf)
        return std::nullopt;
    std::vector<int16_t> values(kMixedCount);
    for (size_t i = 0; i < kHalf; ++i) {
        const int8_t t = (*table)[i];
        const int8_t r = signedByte(static_cast<uint8_t>(rear[i]));
        values[2 * i] = static_cast<int16_t>(signedByte(secret[i]) + t);
        values[2 * i + 1] = t;
        values[32 + 2 * i] = r;
        values[33 + 2 * i] = static_cast<int16_t>(signedByte(secret[kHalf + i]) + r);
    }
    return values;
}

std::optional<base::Data> decZDSecretKey(const std::vector<int16_t>& values, std::string_view rear) {
    if (values.size() != kMixedCount)
        throw base::Exception("secretKey Error", "secretKey must 64 bytes");
    std::optional<std::array<int8_t, kHalf>> table = mixingTable();
    if (!table || rear.size() != kHalf)
        return std::nullopt;
    base::Data secret(kSecretLength);
    for (size_t i = 0; i < kHalf; ++i) {
        const int8_t r = signedByte(static_cast<uint8_t>(rear[i]));
        secret[i] = static_cast<uint8_t>(values[2 * i] - (*table)[i]);
        secret[kHalf + i] = static_cast<uint8_t>(values[33 + 2 * i] - r);
    }
    return secret;
}

}  // namespace NSStringEX
