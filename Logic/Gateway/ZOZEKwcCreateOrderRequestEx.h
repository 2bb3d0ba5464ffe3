// Creates a phone top-up order for an e-card item ("com.virivo.kwc.api.charge.createOrder").
//
// Contract: as ZOZERequest (create, configure and send on the main thread). Session signed.
// Unset fields are left out of "data" (no empty texts); the session id and the channel id
// are taken from ZAPI when the request is sent ("" when logged out or unconfigured).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "SDK/Gateway/ZOZERequest.h"
#include "base/Json.h"

class ZOZEKwcCreateOrderRequestEx : public ZOZERequest {
public:
    static constexpr char kApiName[] = "com.virivo.kwc.api.charge.createOrder";

    static std::shared_ptr<ZOZEKwcCreateOrderRequestEx> create();
    // Protocol "v" = "*"; data "account", "type", "sid", "ttid", "itemId" in this order, the
    // request's fields only when set.
    void sendRequest() override;
    // The whole reply data; nullopt without one.
    std::optional<base::Json> getResult() const { return responseJSON(); }

    std::optional<std::string> account;  // the mobile account to top up
    std::optional<std::string> type;     // the top-up kind
    std::optional<std::string> itemId;   // the e-card item to buy

protected:
    ZOZEKwcCreateOrderRequestEx() = default;
};
