// The microblog service the share composer posts to: its OAuth authorise page and the three
// calls of its open API the client makes (profile, followed accounts, publish).
//
//   GET  <base>oauth2/authorize?client_id&response_type=token&redirect_uri
//        The login page: a form "authorise" (account, password) posting back to the same
//        path. The client id must be a registered app and the redirect address must be the
//        one registered with it (scheme, host and path), else 400.
//   POST <base>oauth2/authorize   a known account and its password: 302 to
//        <redirect_uri>?access_token=..&expire_in=604800&openid=..&openkey=..&refresh_token=..
//        &name=<account>; a wrong password shows the page again with a message.
//   GET  <base>api/user/info             {"ret": 0, "data": {"nick", "name", "openid"}}
//   GET  <base>api/friends/idollist      {"ret": 0, "data": {"info": [{"nick", "name",
//        "head"}], "hasnext"}}, "reqnum" at a time from "startindex"; a "head" is a picture's
//        base address, <base>head/<name>, which answers at any "/<size>" with a 302 to the
//        picture the data names
//   POST <base>api/t/add_pic (multipart: "content", "pic") and <base>api/t/add ("content"):
//        {"ret": 0, "data": {"id", "time"}}; the picture is kept as
//        <data>/microblog/posts/<id>.<png|jpg>.
// API calls need "oauth_consumer_key" (a registered app), and an "access_token" with its
// "openid" that this road issued; otherwise {"ret": 3, "errcode": 36, "msg": "invalid token"}.
// A post's content must be 1 to 140 characters (UTF-16 units), else ret 1 errcode 4.
//
// Data: <data>/microblog/users.json ({"users": [{"account", "password", "nick", "idols":
// [{"nick", "name", "head"}]}]}, a "head" "" for none, one starting with "/" on the sandbox's
// own host), written at prepare() when missing with one account "weibo_shopper" whose
// password is made at random; apps from kDefaultAppKey / kDefaultRedirectURI plus
// registerApp().
//
// Threads: handlers run on the server's threads; every member is safe from any thread. The
// road logs nothing and never writes tokens to files.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "base/Json.h"
#include "sandbox/RecentList.h"
#include "sandbox/Road.h"

namespace sandbox {

class MicroblogRoad final : public Road {
public:
    // The app the client's package is registered as (an app key is public: it travels in
    // every authorise address).
    static constexpr char kDefaultAppKey[] = "801495230";
    static constexpr char kDefaultRedirectURI[] = "http://app.darev.example/microblog/callback";

    struct Post {
        std::string account;
        std::string content;
        std::string picturePath;  // "" for a text-only post
        size_t pictureBytes = 0;
    };
    struct Call {
        std::string path;     // "api/user/info", ...
        bool answered = false;  // ret 0
    };

    explicit MicroblogRoad(const std::string& dataFolder);

    std::string name() const override { return "microblog"; }
    std::string basePath() const override { return "/microblog/"; }
    // Posts with a picture as the phone took it.
    size_t maxBodyBytes() const override { return 16 * 1024 * 1024; }
    bool prepare() override;
    void install(httplib::Server& server) override;

    void registerApp(const std::string& appKey, const std::string& redirectURI);
    // Adds (or replaces) an account.
    void addUser(const base::Json& user);
    // A token for an account, as the authorise page would issue it: {access_token, openid,
    // openkey}; an empty object for an unknown account.
    base::Json issueToken(const std::string& account);
    std::vector<Post> posts() const;
    // The latest calls, in arrival order (a bounded record, RecentList.h).
    std::vector<Call> calls() const;

private:
    struct Token {
        std::string account, openid, openkey;
    };
    std::string authorisePage(const std::string& clientId, const std::string& redirectURI,
                              const std::string& message) const;
    bool redirectRegistered(const std::string& clientId, const std::string& redirectURI) const;
    const base::Json* userLocked(const std::string& account) const;
    base::Json issueLocked(const std::string& account);

    std::string folder_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> apps_;  // key -> redirect address
    base::Json users_ = base::Json::array();
    std::map<std::string, Token> tokens_;  // by access token
    std::vector<Post> posts_;
    RecentList<Call> calls_;  // the latest calls, bounded
};

}  // namespace sandbox
