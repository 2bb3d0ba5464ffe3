// The engine core of the app-server road. An engine builds signed form posts for the app
// server's APIs, sends them through ZDURLNetworkQueue, reads the replies and tells the
// caller the outcome through ZDLogicEngineDelegate, with a reply object that names the call
// by its command id. Feature engines derive from it, each a process-wide singleton.
//
// Contract:
// - Main thread only (the HTTP client and the login coordinator report there), except that
//   cancelRequest() holds a lock on its engine while it walks the live engines.
// - Engines are made with create<T>() (construct, then init(), which registers the engine
//   among the live engines for good); sharedEngine() of the base and singleton<T>() of the
//   feature engines make theirs on first use.
// - Replies: a degraded reply, an unreadable one or a negative "ret"."retCod" is an error
//   reply; each error reply lowers a process-wide budget of 50 by one. A session error
//   (-105 or -407) while budget (1 or more after lowering) and tries (2 or less) are left
//   and a login token is stored waits for the shared automatic-login coordinator instead of
//   reaching the caller: the one login that all waiting calls of both request roads share.
//   On its success every waiting copy is replayed once with the new session; on its failure
//   each is reported once as -105 "用户登录过期".
// - Callers are not owned; cancelRequest() for a caller drops its calls in every engine and
//   in the queue, after which nothing of them reaches it.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Engine/ZDLogicEngineDelegate.h"
#include "base/Json.h"
#include "base/SharedInstance.h"
#include "net/HttpRequest.h"

class ZDResponse;
class ZDResponseError;
class ZDURLRequest;

class ZDLogicEngine : public net::HttpRequestDelegate,
                      public std::enable_shared_from_this<ZDLogicEngine> {
public:
    // The shared base engine (the logic layer calls it directly, screens cancel on it).
    static std::shared_ptr<ZDLogicEngine> sharedEngine();

    template <class Engine>
    static std::shared_ptr<Engine> create() {
        auto engine = std::make_shared<Engine>();
        engine->init();
        return engine;
    }
    // The single instance of a feature engine, made on first use (thread-safe); the test
    // environment drops them all between tests (Logic/TestingReset.h).
    template <class Engine>
    static std::shared_ptr<Engine> singleton() {
        static auto* slot = [] {
            auto* made = new base::SharedInstance<Engine>();
            addSingletonReset([made] { made->resetForTesting(); });
            return made;
        }();
        return slot->get([] { return create<Engine>(); });
    }

    ZDLogicEngine() = default;
    ~ZDLogicEngine() override = default;
    ZDLogicEngine(const ZDLogicEngine&) = delete;
    ZDLogicEngine& operator=(const ZDLogicEngine&) = delete;

    // Registers the engine among the live engines; overrides call it first.
    virtual void init();

    void setNeedWapSid(bool need) { needSid = need; }

    // A ready, unsent request to the configured app server (ZC_URL_DAREV_SERVER). Without a
    // usable address it has an empty URL and fails when sent (UnableToCreateRequest, on a
    // later main-loop turn). `params` is written as the JSON text of "data" ({} when empty).
    std::shared_ptr<ZDURLRequest> requestWithApi(const std::optional<std::string>& api,
                                                 const base::Json& params,
                                                 std::any userInfo = {});
    std::shared_ptr<ZDURLRequest> requestWithUrl(const std::string& url,
                                                 const std::optional<std::string>& api,
                                                 const base::Json& params,
                                                 std::any userInfo = {});
    // An operation of a feature engine: builds the request, tags it with the command id and
    // the caller, and sends it. Always true: every failure reaches the caller's
    // zdLogicEngineFail.
    bool sendApi(const std::string& api, const base::Json& params, int32_t commandId,
                 const std::shared_ptr<ZDLogicEngineDelegate>& delegate,
                 std::any userInfo = {});

    // "vEdoru_<version>_<w>x<h>_<channel>" ("iPad_..." on a tablet).
    static std::string getVersionString();
    // The form fields but "sign", all texts.
    virtual base::Json getHTTPPostParams(const std::optional<std::string>& api,
                                         const std::string& dataJson);
    // Lower-case MD5 of secret + each key and value, keys sorted + secret.
    std::string getParamsSign(const base::Json& fields) const;
    // A form field's value as sent: a text as it is, any other value as its JSON text.
    static std::string fieldText(const base::Json& value);

    // The reply's "data" member as sent; null when the document has none.
    static const base::Json& replyData(const base::Json& document);
    // `reply` filled from the document's "data" and tagged with the request's command; a null
    // reply (a command the engine does not answer) stays null.
    static std::shared_ptr<ZDResponse> filledReply(std::shared_ptr<ZDResponse> reply,
                                                   const ZDURLRequest& request,
                                                   const base::Json& document);

    // The reply object of a successful call; null reports nothing. The base answers a
    // ZDResponse holding the whole document.
    virtual std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request,
                                                       const base::Json& data);

    void requestFinished(net::HttpRequest& request) override;
    void requestFailed(net::HttpRequest& request) override;

    static std::shared_ptr<ZDResponseError> retDegradatedError(const base::Json& document);
    static std::shared_ptr<ZDResponseError> retError(const base::Json& document);
    // Codes shown with the generic error text: -11 to -2 and -99.
    static bool filterError(int32_t code);
    // True when the request now waits for an automatic login to be replayed.
    bool handleSessionInvalid(ZDURLRequest& request);

    void kvLoginEngineSuccess();
    void kvLoginEngineFail();

    void cancelRequest(const ZDLogicEngineDelegate* delegate);
    void removeRetryRequestWithDelegate(const ZDLogicEngineDelegate* delegate);

    // Copies waiting for (status 0) or replayed after (status 1) an automatic login.
    std::vector<std::shared_ptr<ZDURLRequest>> retryRequests;
    bool needSid = true;

private:
    static void addSingletonReset(std::function<void()> reset);
    void reportFailure(ZDURLRequest& request, const std::shared_ptr<ZDResponseError>& error);
    void removeFromRetryList(const ZDURLRequest& request);

    std::recursive_mutex lock_;
};
