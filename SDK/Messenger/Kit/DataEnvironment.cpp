#include "SDK/Messenger/Kit/DataEnvironment.h"

#include "base/Bundle.h"
#include "base/Data.h"
#include "base/Digest.h"
#include "base/Keychain.h"
#include "base/UserDefaults.h"

namespace messenger {

DataEnvironment& DataEnvironment::sharedDataEnvironment() {
    static DataEnvironment environment;
    return environment;
}

std::optional<std::string> DataEnvironment::getToken() {
    std::lock_guard lock(mutex_);
    if (token_) return token_;
    auto stored = base::Keychain::shared()->get(base::Bundle::identifier(), kLoginTokenKey);
    if (!stored || stored->empty()) return std::nullopt;
    token_ = std::string(stored->begin(), stored->end());
    return token_;
}

void DataEnvironment::setToken(const std::optional<std::string>& token) {
    auto keychain = base::Keychain::shared();
    std::lock_guard lock(mutex_);
    if (token && !token->empty())
        keychain->set(base::Bundle::identifier(), kLoginTokenKey,
                      base::Data(token->begin(), token->end()));
    else
        keychain->remove(base::Bundle::identifier(), kLoginTokenKey);
    token_.reset();
    hashToken_.reset();
}

std::optional<std::string> DataEnvironment::getSelfHashToken() {
    {
        std::lock_guard lock(mutex_);
        if (hashToken_) return hashToken_;
    }
    const auto token = getToken();
    if (!token) return std::nullopt;
    auto hashed = base::md5Hex(base::md5Hex(*token)) + "_v1";
    std::lock_guard lock(mutex_);
    hashToken_ = hashed;
    return hashed;
}

std::string DataEnvironment::getUserId() const {
    return base::UserDefaults::standard()->stringForKey(kUserIdKey).value_or("");
}

std::string DataEnvironment::getUserIdWithoutSite() const {
    auto id = getUserId();
    return id.size() > 8 ? id.substr(8) : id;
}

std::string DataEnvironment::urlRequestHost() const {
    std::lock_guard lock(mutex_);
    return host_;
}

void DataEnvironment::setUrlRequestHost(const std::string& host) {
    std::lock_guard lock(mutex_);
    host_ = host;
}

std::string DataEnvironment::profileServiceURL() const {
    std::lock_guard lock(mutex_);
    return profileService_;
}

void DataEnvironment::setProfileServiceURL(const std::string& url) {
    std::lock_guard lock(mutex_);
    profileService_ = url;
}

void DataEnvironment::reset() {
    std::lock_guard lock(mutex_);
    token_.reset();
    hashToken_.reset();
    host_ = kDefaultWebHost;
    profileService_ = kDefaultWebHost;
}

}  // namespace messenger
