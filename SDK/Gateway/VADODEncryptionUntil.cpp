#include "SDK/Gateway/VADODEncryptionUntil.h"

#include <algorithm>

#include "base/Cipher.h"
#include "base/TextEncoding.h"

namespace {
constexpr size_t kKeyLength = 32;
}  // namespace

base::Data VADODEncryptionUntil::keyBytes(const std::string& key) {
    base::Data bytes(kKeyLength, 0);
    std::copy_n(key.begin(), std::min(key.size(), kKeyLength), bytes.begin());
    return bytes;
}

std::optional<base::Data> VADODEncryptionUntil::transpose(const std::string& key, Operation operation,
                                                          const base::Data& data) {
    if (key.empty())
        return std::nullopt;
    const base::Data iv(16, 0);
    if (operation == kEncrypt)
        return base::encrypt(base::CipherAlgorithm::AES256, base::CipherMode::CBC, keyBytes(key), data, iv);
    if (operation == kDecrypt)
        return base::decrypt(base::CipherAlgorithm::AES256, base::CipherMode::CBC, keyBytes(key), data, iv);
    return std::nullopt;
}

std::optional<base::Data> VADODEncryptionUntil::encryptWithKey(const std::string& key, const base::Data& data) {
    return transpose(key, kEncrypt, data);
}

std::optional<base::Data> VADODEncryptionUntil::decryptWithKeyData(const std::string& key, const base::Data& data) {
    return transpose(key, kDecrypt, data);
}

std::optional<base::Data> VADODEncryptionUntil::encryptionString(const std::string& string, const std::string& key) {
    if (string.empty() || key.empty())
        return std::nullopt;
    return encryptWithKey(key, base::Data(string.begin(), string.end()));
}

std::optional<std::string> VADODEncryptionUntil::decryptWithKeyDecrypDta(const std::string& key,
                                                                         const std::optional<base::Data>& data) {
    if (key.empty() || !data)
        return std::nullopt;
    auto plain = decryptWithKeyData(key, *data);
    if (!plain)
        return std::nullopt;
    std::string text(plain->begin(), plain->end());
    // Bytes that are not UTF-8 make no text.
    if (!base::decodeText(text, "UTF-8"))
        return std::nullopt;
    return text;
}
