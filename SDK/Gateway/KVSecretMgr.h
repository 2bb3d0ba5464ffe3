// The outside secret manager: an optional component that, when an app installs one, hands
// out the app key, signatures and tokens instead of the libraries computing them with the
// app secret. It is consulted only in the secret-manager modes (the gateway's safe-secret
// mode), which nothing turns on by default; without an installed manager every answer is
// absent.
//
// Contract: any thread. Each operation answers nullopt ("not answered") unless the installed
// manager implements it.
#pragma once

#include <memory>
#include <optional>
#include <string>

class KVSecretMgr {
public:
    virtual ~KVSecretMgr() = default;

    // The installed manager, or null when none is installed.
    static std::shared_ptr<KVSecretMgr> sharedInstance();
    // Installs (or, with null, removes) the manager.
    static void install(std::shared_ptr<KVSecretMgr> manager);

    virtual std::optional<std::string> getAppKeyWithIos() { return std::nullopt; }
    // Answers whether the manager took the environment number.
    virtual bool KVSetAPIEnvironment(int) { return false; }
    virtual std::optional<std::string> getZozeSignWithParm(
        const std::string& /*dataJSON*/, const std::string& /*api*/, const std::string& /*v*/,
        const std::optional<std::string>& /*ecode*/, const std::string& /*imei*/,
        const std::string& /*imsi*/, const std::string& /*timeStamp*/) {
        return std::nullopt;
    }
    virtual std::optional<std::string> getZapiSignWithParam(const std::string&) {
        return std::nullopt;
    }
    virtual std::optional<std::string> getZapiTokenWithUser(const std::string&, const std::string&) {
        return std::nullopt;
    }
    virtual std::optional<std::string> getSecretParam(const std::string&) { return std::nullopt; }
};
