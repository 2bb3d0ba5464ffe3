// The messenger environment: where the kit's HTTP requests take the login token, the user id
// and the web host from.
//
// Contract:
// - One process-wide environment (sharedDataEnvironment); any thread.
// - The raw login token lives only in the device keychain (service: the app's bundle
//   identifier, account "kUserDefaultKeyLoginToken"), never in the user-defaults store.
// - getSelfHashToken: hex MD5 of the hex MD5 of the token, followed by "_v1"; computed once
//   per token and cached; nullopt without a token.
// - getUserId: the user-defaults string "kUserDefaultKeyUserId" (with its 8-character site
//   prefix), "" when none.
#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace messenger {

class DataEnvironment final {
public:
    static constexpr char kLoginTokenKey[] = "kUserDefaultKeyLoginToken";
    static constexpr char kUserIdKey[] = "kUserDefaultKeyUserId";
    // The profile service's base URL, the web host until one is set (a placeholder; the app
    // sets the real one).
    static constexpr char kDefaultWebHost[] = "https://profile.messenger.invalid";

    static DataEnvironment& sharedDataEnvironment();

    std::optional<std::string> getToken();
    // Keeps the raw token in the keychain (nullopt removes it) and forgets the cached hash.
    void setToken(const std::optional<std::string>& token);
    std::optional<std::string> getSelfHashToken();
    std::string getUserId() const;
    std::string getUserIdWithoutSite() const;

    std::string urlRequestHost() const;
    void setUrlRequestHost(const std::string& host);
    // The profile service's base URL (settings, client information): kDefaultWebHost unless
    // configured.
    std::string profileServiceURL() const;
    void setProfileServiceURL(const std::string& url);
    // Back to the state of a fresh launch: no cached token, the default hosts.
    void reset();

private:
    mutable std::mutex mutex_;
    std::optional<std::string> token_;
    std::optional<std::string> hashToken_;
    std::string host_ = kDefaultWebHost;
    std::string profileService_ = kDefaultWebHost;
};

}  // namespace messenger
