// The mobile API gateway: one endpoint, <base>/gw/rest/api3.do, that checks what the gateway
// client sends (app key, request time, sign, session) the way the real gateway does and
// answers in its reply format: {"api", "v", "ret": ["CODE::message"], "data": {...}}.
//
// A call is a GET with every parameter in the query, or a POST whose query carries every
// parameter but "data" and whose form body carries "data" as JSON text (multipart bodies too;
// their file parts are kept out of the parameters, in the call's files). Checks, in order: a
// scripted reply for the API answers first; then the app key, the request time against the
// server clock, the sign, the session; then the API itself ("zoze.common.getTimestamp",
// "zoze.sys.newDeviceId", any other echoes the data it received).
//
// Sessions: a call may be signed with its session's ecode in front; a call carrying the sid
// of a session that has expired is told so (ERR_SID_INVALID) however it was signed.
//
// Login: the login APIs ("com.virivo.client.sys.getAppToken", "...login", "...autoLogin",
// "...checklogin", "...checkcode", "com.virivo.zoze.login.vureroSsoLogin") are played by
// loginApis() (GatewayLoginApis.h, which says what each checks and answers) after the app key,
// time and sign checks, whatever session the call carries; their sessions are the road's.
// Their users come from <data>/gateway/users.json, written at prepare() when missing.
//
// Apps: prepare() writes <data>/gateway/apps.json when missing (one app, key "darev-sandbox",
// a secret made at random then) and loads it; registerApp() adds more in-process.
//
// Threads: handlers run on the server's threads; every member here is safe from any thread.
// The road never logs secrets, signs, sessions or bodies.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/Json.h"
#include "sandbox/GatewayBigPipe.h"
#include "sandbox/GatewayLoginApis.h"
#include "sandbox/RecentList.h"
#include "sandbox/Road.h"

namespace sandbox {

class GatewayRoad final : public Road {
public:
    static constexpr char kEndpointPath[] = "/gw/rest/api3.do";
    // The app written to apps.json for the standalone program.
    static constexpr char kDefaultAppKey[] = "darev-sandbox";

    struct Reply {  // a scripted reply, used once
        int status = 200;
        std::string body;  // sent as is
        std::string contentType = "application/json;charset=UTF-8";
        bool gzip = false;        // compress the body and say so in Content-Encoding
        double delaySeconds = 0;  // wait before answering (for client timeouts)
    };
    struct FilePart {  // one file part of a multipart body
        std::string name, filename, contentType, content;
    };
    struct Call {  // what a call carried, in arrival order
        std::string method;  // "GET" or "POST"
        std::string api;
        base::Json params;  // every parameter (query and form), "data" parsed to an object
        std::string query;  // the raw query string
        std::string body;   // the raw body
        std::vector<std::pair<std::string, std::string>> headers;  // names lower-case
        std::string answeredCode;  // the code of the first "ret" entry answered ("" for scripts)
        std::vector<FilePart> files;  // the file parts of a multipart body, in order
    };
    struct Session {
        std::string sid, ecode, nick, userId;
    };
    // What an API handler answers: the first "ret" entry and the "data" object.
    struct ApiAnswer {
        std::string code = "SUCCESS::调用成功";
        base::Json data = base::Json::object();
        // A refusal with the gateway's error code ("FAIL_BIZ_...::text").
        static ApiAnswer refused(std::string code) { return {std::move(code), base::Json::object()}; }
    };
    // Refusals every API family gives.
    static constexpr char kIllegalSign[] = "FAIL_SYS_ILLEGAL_SIGN::非法签名";
    static constexpr char kBadParameter[] = "FAIL_BIZ_PARAM_ERROR::参数错误";
    // What a handler that needs more than the "data" object is told of its call.
    struct ApiCall {
        const base::Json& data;
        std::string origin;
        std::string nick;    // the shopper of the call's live session; "" without one
        std::string userId;  // that session's user id
        std::string sid;     // that session's id
        const std::vector<FilePart>& files;
    };
    using ApiCallHandler = std::function<ApiAnswer(const ApiCall& call)>;
    // Answers one API from the call's "data" object (an empty object when none was sent).
    // Runs after the app key, time, sign and session checks, under the road's lock: it must
    // not call back into the road.
    using ApiHandler = std::function<ApiAnswer(const base::Json& data)>;
    // The same with the origin the call reached ("http://" + its Host header), for answers
    // that link to the sandbox's own pictures.
    using ApiHandlerWithOrigin = std::function<ApiAnswer(const base::Json& data, const std::string& origin)>;


    explicit GatewayRoad(const std::string& dataFolder);

    std::string name() const override { return "gateway"; }
    std::string basePath() const override { return "/gw/"; }
    // Uploaded files of up to 4 MiB (GatewayUploadApis.h), with room for the form around them.
    size_t maxBodyBytes() const override { return 8 * 1024 * 1024; }
    // Writes <data>/gateway/apps.json when missing and loads the apps it lists.
    bool prepare() override;
    void install(httplib::Server& server) override;
    void refuse(int status, httplib::Response& response) const override;

    void registerApp(const std::string& appKey, const std::string& appSecret);
    // The secret of a registered app, "" when unknown (the standalone program's tools read it).
    std::string appSecret(const std::string& appKey) const;
    // The server's clock, seconds since 1970; default the real time. Tests pass base::Clock::now.
    void setClock(std::function<double()> now);
    // A "t" further than this from the server's time is rejected (default 300 s).
    void setMaxClockSkew(double seconds);
    Session createSession(const std::string& nick);
    // Asked at every login for the open platform's session of the shopper (the login's
    // "zapiSession"); "" or unset: the login carries none.
    void setPlatformSessionMaker(std::function<std::string(const std::string& nick)> maker);
    void expireSession(const std::string& sid);
    // True for the sid of a live session (safe from any thread; other roads ask it).
    bool isLiveSession(const std::string& sid) const;
    // The nick of a live session; "" for any other sid (safe from any thread).
    std::string nickOfSession(const std::string& sid) const;
    // The user id of a live session; "" for any other sid (safe from any thread).
    std::string userIdOfSession(const std::string& sid) const;
    void expireAllSessions();
    // Calls of this API need a live session ("sid"); without one they answer ERR_SID_INVALID.
    // With `ecodeSigned`, they must also be signed with that session's ecode in front, or
    // they answer FAIL_SYS_ILLEGAL_SIGN.
    void requireSession(const std::string& api, bool ecodeSigned = false);
    // Calls of `api` are answered by `handler`, which is told the caller's session and the
    // uploaded files as well (one handler per API; a later one replaces it).
    void handleApiCall(const std::string& api, ApiCallHandler handler);
    // Calls of `api` are answered by `handler` (one handler per API; a later one replaces it).
    void handleApi(const std::string& api, ApiHandler handler);
    void handleApi(const std::string& api, ApiHandlerWithOrigin handler);
    // The next call of `api` gets this reply whatever it carries (FIFO per API).
    void script(const std::string& api, Reply reply);
    // The next `count` device registrations fail with a gateway error code.
    void failDeviceRegistrations(int count);
    // The login APIs: users, check codes, authorization codes.
    GatewayLoginApis& loginApis() { return *login_; }
    // The big-pipe endpoint; its members are answered (and recorded) as single calls.
    GatewayBigPipe& bigPipe() { return *bigPipe_; }
    // The latest calls, in arrival order (a bounded record, RecentList.h).
    std::vector<Call> calls() const;
    std::vector<Call> calls(const std::string& api) const;
    void clearCalls();

private:
    struct Answer {
        std::string code;  // "SUCCESS::调用成功", ...
        base::Json data = base::Json::object();
        std::string subCode;  // a second "ret" entry when not empty
    };
    // Runs the checks and the API on a recorded call (the lock held).
    Answer answerLocked(const Call& call, const std::string& dataText);
    // `withEcode` (when given) tells whether the sign was made with the session's ecode.
    bool signMatchesLocked(const Call& call, const std::string& secret,
                           const std::string& dataText, bool* withEcode = nullptr) const;
    double nowLocked() const;
    Session createSessionLocked(const std::string& nick, const std::string& userId);

    std::string folder_;  // <data>/gateway
    mutable std::mutex mutex_;
    std::map<std::string, std::string> apps_;  // key -> secret
    std::function<double()> clock_;
    std::function<std::string(const std::string& nick)> platformSessionMaker_;
    double maxSkew_ = 300;
    std::map<std::string, Session> sessions_;    // live ones, by sid
    std::map<std::string, std::string> ecodes_;  // ecode of every session made, live or not
    std::map<std::string, ApiCallHandler> apiCallHandlers_;
    std::set<std::string> sessionAPIs_;
    std::set<std::string> ecodeAPIs_;  // those of sessionAPIs_ that need the ecode sign
    std::map<std::string, ApiHandlerWithOrigin> apiHandlers_;
    std::map<std::string, std::deque<Reply>> scripts_;
    int failingRegistrations_ = 0;
    RecentList<Call> calls_;  // the latest calls, bounded
    std::unique_ptr<GatewayLoginApis> login_;
    std::unique_ptr<GatewayBigPipe> bigPipe_;
};

}  // namespace sandbox
