// The older open platform: one endpoint, <base>/top/router/rest, that checks what the client
// sends (app key, request time, sign, session) and answers in the platform's reply format:
// {"<name>_response": {...}} for a success, where <name> is the method with every "virivo."
// removed and its dots turned into underscores, or {"error_response": {"code", "msg",
// "sub_code", "sub_msg"}} for a failure.
//
// A call is a POST whose form body carries every parameter (the query may carry some too), or
// a GET with every parameter in the query. Checks, in order: a scripted raw reply for the
// method answers first; then the app key (29), the "timestamp" ("yyyy-MM-dd HH:mm:ss" in the
// local zone, within the skew limit of the server clock; 31), the sign (upper-case MD5 of
// secret + every key and value but "sign", keys in byte order + secret; 25), the session
// (27: a "session" that is not live, or none on a method that needs one), and last the method
// itself: one given a result with setResult() answers it, any other is unknown (22).
//
// Apps: prepare() writes <data>/openplatform/apps.json when missing (one app, key
// "darev-openplatform", a secret made at random then) and loads it; registerApp() adds more.
//
// Threads: handlers run on the server's threads; every member here is safe from any thread.
// The road never logs secrets, signs, sessions or bodies.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/Json.h"
#include "sandbox/RecentList.h"
#include "sandbox/Road.h"

namespace sandbox {

class OpenPlatformRoad final : public Road {
public:
    static constexpr char kEndpointPath[] = "/top/router/rest";
    static constexpr char kDefaultAppKey[] = "darev-openplatform";

    // Error codes of the platform's "error_response".
    static constexpr int kInvalidMethod = 22;
    static constexpr int kInvalidSignature = 25;
    static constexpr int kInvalidSession = 27;
    static constexpr int kInvalidAppKey = 29;
    static constexpr int kInvalidTimestamp = 31;

    struct Reply {  // a scripted raw reply, used once
        int status = 200;
        std::string body;  // sent as is
        std::string contentType = "application/json;charset=UTF-8";
    };
    struct Call {  // what a call carried, in arrival order
        std::string httpMethod;  // "GET" or "POST"
        std::string method;      // the "method" parameter
        base::Json params;       // every parameter (query and form) as received, all strings
        std::string query;       // the raw query string
        std::string body;        // the raw body
        int answeredCode = 0;    // the error code answered; 0 for a success or a script
        std::string origin;      // "http://" + the request's Host header, for absolute links
    };

    // What a method handler answers: a result, or an error (errorCode not 0) with its texts.
    struct MethodAnswer {
        base::Json result = base::Json::object();
        int errorCode = 0;
        std::string msg, subCode, subMsg;
        // A refusal with the platform's error code and texts, and no result.
        static MethodAnswer refused(int errorCode, std::string msg, std::string subCode, std::string subMsg) {
            return {base::Json::object(), errorCode, std::move(msg), std::move(subCode), std::move(subMsg)};
        }
        // The refusals of a required parameter left out (40) and of one that is malformed (41).
        static MethodAnswer missingArgument(const std::string& name) {
            return refused(40, "Missing required arguments:" + name, "isv.missing-parameter:" + name,
                           "parameter " + name + " is required");
        }
        static MethodAnswer invalidArgument(const std::string& name) {
            return refused(41, "Invalid arguments:" + name, "isv.invalid-parameter:" + name,
                           "parameter " + name + " is malformed");
        }
    };
    // Answers one method from the call's parameters (all strings). Runs after every check,
    // under the road's lock: it must not call back into the road.
    using MethodHandler = std::function<MethodAnswer(const base::Json& params)>;
    // The same, also given the call's origin ("http://" + its Host), for links to this server.
    using OriginMethodHandler = std::function<MethodAnswer(const base::Json& params, const std::string& origin)>;

    explicit OpenPlatformRoad(const std::string& dataFolder);

    std::string name() const override { return "openplatform"; }
    std::string basePath() const override { return "/top/"; }
    bool prepare() override;
    void install(httplib::Server& server) override;
    void refuse(int status, httplib::Response& response) const override;

    void registerApp(const std::string& appKey, const std::string& appSecret);
    std::string appSecret(const std::string& appKey) const;
    // The server's clock, seconds since 1970; default the real time. Tests pass base::Clock::now.
    void setClock(std::function<double()> now);
    // A "timestamp" further than this from the server's time is rejected (default 600 s).
    void setMaxClockSkew(double seconds);

    // A live session; the value the client sends as "session".
    std::string createSession();
    void expireSession(const std::string& session);
    void expireAllSessions();
    // Calls of this method need a live "session".
    void requireSession(const std::string& method);

    // The method becomes known: a call that passes the checks answers with this result. A
    // method has one answer: a result replaces a handler and a handler a result.
    void setResult(const std::string& method, const base::Json& result);
    // The method becomes known: calls that pass the checks are answered by `handler`.
    void handleMethod(const std::string& method, MethodHandler handler);
    void handleMethod(const std::string& method, OriginMethodHandler handler);
    // The next call of `method` gets this reply whatever it carries (FIFO per method).
    void script(const std::string& method, Reply reply);

    // "virivo.item.get" -> "item_get_response".
    static std::string responseName(const std::string& method);
    // The sign of a parameter set under a secret, as the platform computes it.
    static std::string signOf(const std::map<std::string, std::string>& params,
                              const std::string& secret);

    // The latest calls, in arrival order (a bounded record, RecentList.h).
    std::vector<Call> calls() const;
    void clearCalls();

private:
    // Runs the checks and the method on a recorded call (the lock held); the reply object.
    base::Json answerLocked(Call& call);
    double nowLocked() const;

    std::string folder_;  // <data>/openplatform
    mutable std::mutex mutex_;
    std::map<std::string, std::string> apps_;  // key -> secret
    std::function<double()> clock_;
    double maxSkew_ = 600;
    std::set<std::string> sessions_;
    std::set<std::string> sessionMethods_;
    std::map<std::string, base::Json> results_;
    std::map<std::string, OriginMethodHandler> handlers_;
    std::map<std::string, std::deque<Reply>> scripts_;
    RecentList<Call> calls_;  // the latest calls, bounded
};

}  // namespace sandbox
