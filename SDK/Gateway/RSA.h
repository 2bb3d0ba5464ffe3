// Textbook RSA over byte strings, as the gateway's login expects the password: the text is
// cut into chunks that each fit below the modulus, and every chunk's number is raised to the
// exponent modulo the modulus. No padding is added (the gateway decrypts exactly this).
//
// Contract: pure functions, any thread. Failures throw rsa::BigIntException with the error
// text; VADODLoginUtil::rsaEncrypt catches them.
#pragma once

#include <string>
#include <string_view>

#include "SDK/Gateway/BigInt.h"

namespace rsa {

struct Key {
    BigInt modulus;
    BigInt exponent;
};

class RSA final {
public:
    RSA() = delete;

    // Throws "Error RSA01: ..." when the modulus has fewer than 8 digits.
    static void checkKeyLength(const Key& key);
    // The bytes read as one big-endian base-256 number (each byte 0 to 255).
    static BigInt encode2(std::string_view text);
    // Decimal text of encode2(text)^exponent mod modulus.
    static std::string encryptChunk(std::string_view text, const Key& key);
    // Each chunk of (digits of the modulus − 2) / 3 bytes encrypted in order, each decimal
    // result followed by one space; the last chunk may be shorter. Empty text gives "".
    static std::string encryptString(std::string_view text, const Key& key);
    // checkKeyLength, then encryptString.
    static std::string Encrypt(std::string_view text, const Key& key);
};

}  // namespace rsa
