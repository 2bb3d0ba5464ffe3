#include "SDK/Messenger/DesEncrypt.h"

#include "base/Cipher.h"

namespace messenger {

void DesEncrypt::SetKey(const std::string& key) {
    key_ = key.substr(0, 8);
    key_.resize(8, '\0');
}

namespace {

std::string runDes(bool encrypt, const std::string& key, const std::string& input) {
    if (input.empty()) return {};
    const base::Data keyData(key.begin(), key.end());
    const base::Data data(input.begin(), input.end());
    auto result = encrypt ? base::encrypt(base::CipherAlgorithm::DES, base::CipherMode::ECB,
                                          keyData, data, {}, base::Padding::None)
                          : base::decrypt(base::CipherAlgorithm::DES, base::CipherMode::ECB,
                                          keyData, data, {}, base::Padding::None);
    if (!result) return {};
    return std::string(result->begin(), result->end());
}

}  // namespace

std::string DesEncrypt::Encrypt(const std::string& plain) const {
    std::string padded = plain;
    if (padded.size() % 8) padded.resize(padded.size() + 8 - padded.size() % 8, '\0');
    return runDes(true, key_, padded);
}

std::string DesEncrypt::Decrypt(const std::string& cipher) const {
    return runDes(false, key_, cipher.substr(0, cipher.size() - cipher.size() % 8));
}

}  // namespace messenger
