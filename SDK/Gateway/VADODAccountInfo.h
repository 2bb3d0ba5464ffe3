// The account store of the gateway client library: the session id and ecode with which
// requests are signed, the nick and user id, the tokens, the open-platform session, the login
// cookies and the login SDK's key material. Every field lives in the standard user-defaults
// store under its own "kVADODNetworkSDK..." key, enciphered, so a login survives a restart
// and nothing is kept in memory.
//
// Contract:
// - Any thread; the store takes no lock of its own (the user-defaults store and the keychain
//   are thread-safe). Every write saves the user-defaults store before it returns.
// - Values are sealed with AES-256-GCM under a random per-install key held in the keychain;
//   a value that does not open (another install's key, tampering) reads as absent.
// - An empty or absent value removes the entry.
// - description() shows which fields are set, never their values.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/Json.h"

class VADODAccountInfo {
public:
    static std::shared_ptr<VADODAccountInfo> shareInstance();
    virtual ~VADODAccountInfo() = default;

    std::optional<std::string> appToken() const;
    void setAppToken(const std::optional<std::string>& value);
    std::optional<std::string> pubkey() const;
    void setPubkey(const std::optional<std::string>& value);
    std::optional<std::string> zapiSession() const;
    void setZapiSession(const std::optional<std::string>& value);
    std::optional<std::string> sid() const;
    void setSid(const std::optional<std::string>& value);
    std::optional<std::string> nick() const;
    void setNick(const std::optional<std::string>& value);
    std::optional<std::string> userId() const;
    void setUserId(const std::optional<std::string>& value);
    std::optional<std::string> loginToken() const;
    void setLoginToken(const std::optional<std::string>& value);
    std::optional<std::string> ecode() const;
    void setEcode(const std::optional<std::string>& value);
    std::optional<std::string> logintime() const;
    void setLogintime(const std::optional<std::string>& value);
    // The login reply's cookie strings, kept as their JSON text; null when absent.
    base::Json cookies() const;
    void setCookies(const base::Json& value);
    std::optional<std::string> ssoToken() const;
    void setSsoToken(const std::optional<std::string>& value);
    std::optional<std::string> loginKey() const;
    void setLoginKey(const std::optional<std::string>& value);

    // An empty key does nothing; an empty or absent value removes the entry.
    void setString(const std::optional<std::string>& value, const std::string& key);
    std::optional<std::string> stringForKey(const std::string& key) const;

    // Removes every field, loginKey included.
    void clearAccountInfo();
    std::string description() const;

protected:
    VADODAccountInfo() = default;
};
