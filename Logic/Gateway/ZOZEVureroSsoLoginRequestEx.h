// The gateway call that trades a payment-service hand-over (its app id and authorisation
// code) for the shopper's nick and automatic-login token: "com.virivo.zoze.login.vureroSsoLogin".
//
// Contract: as ZOZERequest (create, configure and send on the main thread). The reply's
// "data" holds "nick" and "autoLoginToken"; the request never logs them.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "SDK/Gateway/ZOZERequest.h"
#include "base/Json.h"

class ZOZEVureroSsoLoginRequestEx : public ZOZERequest {
public:
    static constexpr char kApiName[] = "com.virivo.zoze.login.vureroSsoLogin";

    static std::shared_ptr<ZOZEVureroSsoLoginRequestEx> create();

    // Adds, in this order, "appId", "authorizationCode", "username" (when non-empty),
    // "needCookie" (a JSON boolean) and "zapiToken" (when non-empty) to "data", then "v"
    // "1.0", and sends.
    void sendRequest() override;

    // The reply's "data" object; nullopt when there is none.
    std::optional<base::Json> getResult() const { return responseJSON(); }

    std::string appId;
    std::string authorizationCode;
    std::string username;
    bool needCookie = false;
    std::string zapiToken;

protected:
    ZOZEVureroSsoLoginRequestEx() = default;
};
