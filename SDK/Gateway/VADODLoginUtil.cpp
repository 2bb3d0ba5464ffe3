#include "SDK/Gateway/VADODLoginUtil.h"

#include <exception>
#include <string_view>

#include "SDK/Gateway/RSA.h"
#include "SDK/Gateway/VADODDebugLog.h"

std::optional<std::string> VADODLoginUtil::rsaEncrypt(const std::string& message,
                                                      const std::string& pubKey) {
    // The key text is "<modulus>\n<exponent>"; anything after a second line feed is ignored.
    const size_t firstBreak = pubKey.find('\n');
    if (firstBreak == std::string::npos) {
        openSDKNSLog("%s %d: the public key has no exponent line", __func__, __LINE__);
        return std::nullopt;
    }
    const std::string_view keyText(pubKey);
    const std::string_view modulusText = keyText.substr(0, firstBreak);
    std::string_view exponentText = keyText.substr(firstBreak + 1);
    if (size_t secondBreak = exponentText.find('\n'); secondBreak != std::string_view::npos)
        exponentText = exponentText.substr(0, secondBreak);
    try {
        const rsa::Key key{rsa::BigInt(modulusText), rsa::BigInt(exponentText)};
        std::string cipher = rsa::RSA::Encrypt(message, key);
        if (cipher.empty()) {
            openSDKNSLog("%s %d: nothing to encrypt", __func__, __LINE__);
            return std::nullopt;
        }
        cipher.pop_back();  // the space after the chunk
        // A password longer than one chunk leaves spaces inside, which do not read as a number.
        return rsa::BigInt(cipher).ToHexString();
    } catch (const std::exception& error) {
        // The error texts name the failure only; neither the password nor the result is logged.
        openSDKNSLog("%s %d: %s", __func__, __LINE__, error.what());
    } catch (...) {
        openSDKNSLog("%s %d: encryption failed", __func__, __LINE__);
    }
    return std::nullopt;
}
