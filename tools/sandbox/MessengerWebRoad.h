// The messenger's profile service (its web host), on the sandbox's HTTP server under
// /pnweb/. Every call carries "userId" (the account with an 8-character site prefix), "ver"
// and "token": the hashed login token, hex MD5 of the hex MD5 of a token the messenger server
// gave that account, followed by "_v1". The token comes in the "token" request header (GET)
// or as a form field (POST); a token in the URL is refused.
//
// - GET  /pnweb/api/pnuser/setting.json?settingKey=all|<key>: {"code":200,"msg":"",
//   "data":{...}}: all the account's settings, or the one asked for.
// - POST /pnweb/api/pnuser/updateSetting.json? settingKey, settingValue: stores the setting
//   (kept in <data>/messenger-web/settings.json), answers the account's settings.
// - Errors, in the service's form {"code":<n>,"msg":<text>}: 400 a parameter missing or a
//   token in the URL, 401 a token that is not the account's, 404 an unknown path.
//
// What it receives is noted in the call record (road "messenger-web"): paths and accounts,
// never tokens.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "base/Json.h"
#include "sandbox/Road.h"

namespace sandbox {

class MessengerWebRoad final : public Road {
public:
    static constexpr char kSitePrefix[] = "rorivoru";
    // Whether a hashed token belongs to an account's login (the messenger server's tokens).
    using TokenCheck = std::function<bool(const std::string& nick, const std::string& hashedToken)>;

    MessengerWebRoad(const std::string& dataFolder, TokenCheck tokenCheck);

    std::string name() const override { return "messenger-web"; }
    std::string basePath() const override { return "/pnweb/"; }
    bool prepare() override;
    void install(httplib::Server& server) override;
    void refuse(int status, httplib::Response& response) const override;

    // "<hex md5 of hex md5 of token>_v1".
    static std::string hashToken(const std::string& token);
    base::Json settingsOf(const std::string& nick) const;

private:
    std::string settingsPath() const;

    std::string folder_;
    TokenCheck tokenCheck_;
    mutable std::mutex mutex_;
    base::Json settings_ = base::Json::object();  // nick -> {key: value}
};

}  // namespace sandbox
