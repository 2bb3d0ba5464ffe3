#include "SDK/Gateway/RSA.h"

namespace rsa {

namespace {
constexpr uint32_t kMinimumKeyDigits = 8;
constexpr char kShortKeyError[] = "Error RSA01: Keys must be at least 8 digits long.";
}  // namespace

void RSA::checkKeyLength(const Key& key) {
    if (key.modulus.length() < kMinimumKeyDigits) throw BigIntException(kShortKeyError);
}

BigInt RSA::encode2(std::string_view text) {
    BigInt value;
    const BigInt radix(256u);
    for (char c : text) value = value * radix + BigInt(static_cast<uint32_t>(static_cast<unsigned char>(c)));
    return value;
}

std::string RSA::encryptChunk(std::string_view text, const Key& key) {
    BigInt value = encode2(text);
    value.SetPowerMod(key.exponent, key.modulus);
    return value.ToString();
}

std::string RSA::encryptString(std::string_view text, const Key& key) {
    // Each byte takes at most three decimal digits, so a chunk's number stays below the modulus.
    if (key.modulus.length() < 5) throw BigIntException(kShortKeyError);  // no byte would fit
    const size_t chunkSize = (key.modulus.length() - 2) / 3;
    std::string result;
    for (size_t start = 0; start < text.size(); start += chunkSize) {
        result += encryptChunk(text.substr(start, chunkSize), key);
        result += ' ';
    }
    return result;
}

std::string RSA::Encrypt(std::string_view text, const Key& key) {
    checkKeyLength(key);
    return encryptString(text, key);
}

}  // namespace rsa
