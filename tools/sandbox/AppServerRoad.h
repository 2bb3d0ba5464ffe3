// The app's own server: one endpoint, <base>/as/rest/api.do, answering the app-server
// protocol. A call is a POST with a URL-encoded form: "appKey", "api", "data" (the call's
// parameters as JSON text), "v", "sid" (optional), "imei", "deviceId" (optional) and "sign",
// the lower-case MD5 of secret + every other field's key and value, keys in byte order +
// secret. The reply is {"ret": {"retCod": <int>, "retMsg": <text>}, "data": {...}}.
//
// Checks, in order: a scripted reply for the api answers first (whatever the call carries);
// then the form (a POST with "appKey", "data" and "sign", else kBadRequest), the app key
// (kInvalidAppKey), the sign (kInvalidSign), "data" being a JSON object (kBadRequest), the
// session (a "sid" that is not empty and not live, or an empty or missing one on an api that
// needs a session: kSessionExpired), a degradation set for the api (retCod 0 with
// "data"."degradatedCode" and "degradatedMsg"), and last the api: one given a result answers
// it with retCod 0, one given a handler answers what the handler says (the sample apis of
// AppServerApis.h are installed so), any other echoes {"api": ..., "params": <data>} with
// retCod 0.
//
// Pages: setPage() serves HTML at <base>/as/page/<name> (GET, or POST with the app-server
// form the app's secure-page check sends), each call recorded like an api call (with `page`
// set). A scripted reply for the form's api answers first; otherwise the page's body goes out
// with the header "secSign": the lower-case MD5 of the secret of the call's app (the default
// app when the call names none) + the body from its first "<" (the whole body without one) +
// the secret, which tells the app that the page is its own server's.
//
// Sessions are the gateway's: a sid is live when the session check given by
// setSessionCheck() says so (the sandbox wires it to its gateway road); without a check no
// sid is live.
//
// Apps: prepare() writes <data>/appserver/apps.json when missing (one app, key
// kDefaultAppKey, a secret made at random then) and loads it; registerApp() adds more.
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

class AppServerRoad final : public Road {
public:
    static constexpr char kEndpointPath[] = "/as/rest/api.do";
    static constexpr char kDefaultAppKey[] = "21001";
    static constexpr char kPagePath[] = "/as/page/";

    // "retCod" values of the road's own refusals.
    static constexpr int kBadRequest = -2;
    static constexpr int kInvalidAppKey = -3;
    static constexpr int kInvalidSign = -4;
    static constexpr int kSessionExpired = -105;

    struct Reply {  // a scripted reply, used once
        int status = 200;
        std::string body;  // sent as is
        std::string contentType = "application/json;charset=UTF-8";
        double delaySeconds = 0;  // wait before answering (ends early when the server stops)
        std::map<std::string, std::string> headers;  // extra reply headers
    };
    struct Call {  // what a call carried, in arrival order
        std::string method;  // "POST", "GET", ...
        std::string api;
        std::map<std::string, std::string> fields;  // every form field as received
        base::Json data;     // "data" parsed; null when missing or not JSON
        std::string contentType;
        int answeredCode = 0;  // the retCod answered; 0 for a success, a degradation or a script
        std::string origin;    // "http://" + the request's Host header, for absolute links
        std::string page;      // the page's name for a call of a page; "" for an api call
    };

    explicit AppServerRoad(const std::string& dataFolder);

    std::string name() const override { return "appserver"; }
    std::string basePath() const override { return "/as/"; }
    bool prepare() override;
    void install(httplib::Server& server) override;
    void refuse(int status, httplib::Response& response) const override;

    // Where the road keeps its files (<data>/appserver).
    const std::string& folder() const { return folder_; }

    void registerApp(const std::string& appKey, const std::string& appSecret);
    std::string appSecret(const std::string& appKey) const;
    // Tells whether a sid is a live session (called on the server's threads).
    void setSessionCheck(std::function<bool(const std::string& sid)> isLive);
    // Calls of this api need a live session.
    void requireSession(const std::string& api);
    // The api answers retCod 0 with this "data".
    void setResult(const std::string& api, const base::Json& data);
    // An api answered by code once the checks passed (after a set result, before the echo).
    // It runs on the server's threads with the road's lock held: it keeps its own state and
    // never calls the road.
    struct Answer {
        int retCod = 0;
        std::string retMsg = "成功";
        base::Json data = base::Json::object();
        // A refusal: `code` (-1 unless the api says otherwise) with its message and no data.
        static Answer refused(std::string message, int code = -1) { return {code, std::move(message)}; }
    };
    using Handler = std::function<Answer(const Call& call)>;
    // Answers the api with the handler from now on; an empty handler takes the api's away.
    void setHandler(const std::string& api, Handler handler);
    // The api's handler; empty when it has none (a family that shares an api chains to it).
    Handler handler(const std::string& api) const;
    // Every later call of the api answers as degraded (code 0 removes the degradation).
    void degrade(const std::string& api, int degradatedCode, const std::string& degradatedMsg);
    // Serves the page <base>/as/page/<name> with the handler's HTML, signed (see above). The
    // handler runs on the server's threads with the road's lock held, like an api handler.
    using PageHandler = std::function<std::string(const Call& call)>;
    void setPage(const std::string& name, PageHandler handler);
    // The "secSign" of a page body under a secret.
    static std::string pageSignOf(const std::string& body, const std::string& secret);

    // The next call of `api` gets this reply (FIFO per api).
    void script(const std::string& api, Reply reply);
    // A reply of the protocol's shape, for scripts: {"ret": {"retCod", "retMsg"}, "data"}.
    static std::string replyBody(int retCod, const std::string& retMsg,
                                 const base::Json& data = base::Json::object());

    // The sign of a form under a secret, as the protocol computes it ("sign" left out).
    static std::string signOf(const std::map<std::string, std::string>& fields,
                              const std::string& secret);

    // The latest calls, in arrival order (a bounded record, RecentList.h).
    std::vector<Call> calls() const;
    std::vector<Call> calls(const std::string& api) const;
    void clearCalls();

private:
    static void answerScripted(const httplib::Server& server, const Reply& scripted,
                               httplib::Response& response);
    // Runs the checks and the api on a recorded call (the lock held); the reply document.
    base::Json answerLocked(Call& call);

    std::string folder_;  // <data>/appserver
    mutable std::mutex mutex_;
    std::map<std::string, std::string> apps_;  // key -> secret
    std::function<bool(const std::string&)> isLive_;
    std::set<std::string> sessionAPIs_;
    std::map<std::string, base::Json> results_;
    std::map<std::string, Handler> handlers_;
    std::map<std::string, PageHandler> pages_;
    std::map<std::string, std::pair<int, std::string>> degraded_;
    std::map<std::string, std::deque<Reply>> scripts_;
    RecentList<Call> calls_;  // the latest calls, bounded
};

}  // namespace sandbox
