// The second microblog service's profile call, the one the settings page's account binding
// makes after the microblog authorised the app:
//
//   GET <base>2/users/show.json?uid=UID   with "Authorization: Bearer TOKEN"
//       {"id", "name", "screen_name"} of the account when the token is one this road issued
//       for that uid; 401 {"error": "invalid token"} for any other token or none; 400
//       {"error": "token in the address"} when "access_token" is in the query (tokens travel
//       only in the header).
//
// Tokens come from issueToken(uid, name), which the tests and the local run call as the
// microblog's authorisation would; they live in memory only and are never written or logged.
//
// Threads: handlers run on the server's threads; every member is safe from any thread.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "sandbox/Road.h"

namespace sandbox {

class WeiboProfileRoad final : public Road {
public:
    std::string name() const override { return "weibo"; }
    std::string basePath() const override { return "/weibo/"; }
    void install(httplib::Server& server) override;
    void refuse(int status, httplib::Response& response) const override;

    // A token for the account `uid` named `accountName`.
    std::string issueToken(const std::string& uid, const std::string& accountName);

private:
    struct Account {
        std::string uid;
        std::string name;
    };
    mutable std::mutex lock_;
    std::map<std::string, Account> tokens_;  // token -> account
    unsigned issued_ = 0;
};

}  // namespace sandbox
