// The ad SDK's sending service: turns a report's parameters into a gateway request of the
// report's API (version "1.0") and keeps the two callbacks given with it until the request
// answers. "sid" becomes the protocol's session id and makes the request signed with the
// user's ecode; "ssid" becomes the protocol's session id without that; every other key goes
// into the request's business data.
//
// Contract: sendData() may be called on any thread; the gateway request is made and started
// on the main thread, as the gateway client requires (at once when the caller is on it). The
// service is the delegate of its requests: their answers arrive on the main thread, and each
// callback runs with the service's lock held, once.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "SDK/Gateway/VADODServerDelegate.h"
#include "base/Json.h"

class KVp4pService final : public VADODServerDelegate,
                           public std::enable_shared_from_this<KVp4pService> {
public:
    using Callback = std::function<void(VADODServer& request)>;

    static constexpr int kClick = 1, kAffiliate = 2, kImpression = 3, kLoginUpdate = 4;

    static std::shared_ptr<KVp4pService> shared();
    // The API of a report type; nullopt for any other type.
    static std::optional<std::string> getMethod(int type);
    // A type without an API sends nothing.
    static std::shared_ptr<KVp4pService> sendData(const base::Json& params, int type,
                                                  Callback success, Callback fail);
    // The analytics properties the click and impression reports record: "sdkversion",
    // "clickid", "localinfo", "appnums".
    static base::Json eventProperties(const std::string& clickId);

    void requestStarted(VADODServer& request) override;
    void requestSuccess(VADODServer& request) override;
    void requestFailed(VADODServer& request) override;

private:
    KVp4pService() = default;
    void start(const base::Json& params, const std::string& api, Callback success, Callback fail);
    void finish(VADODServer& request, bool succeeded);

    std::recursive_mutex lock_;
    std::map<const VADODServer*, std::pair<Callback, Callback>> callbacks_;
};
