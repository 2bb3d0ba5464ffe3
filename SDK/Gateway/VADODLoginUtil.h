// The login's password encryption: the password under the gateway's RSA public key, as the
// gateway expects it (textbook RSA over the password's bytes, lower-case hexadecimal).
//
// Contract: pure functions, any thread. Nothing is thrown: a key text or password the
// encryption cannot handle gives nullopt, and the login then fails with an error.
#pragma once

#include <optional>
#include <string>

class VADODLoginUtil final {
public:
    VADODLoginUtil() = delete;

    // pubKey: the gateway's key text, "<modulus>\n<exponent>" in decimal digits. The result
    // is the lower-case hexadecimal ciphertext of the password's UTF-8 bytes.
    static std::optional<std::string> rsaEncrypt(const std::string& message,
                                                 const std::string& pubKey);
};
