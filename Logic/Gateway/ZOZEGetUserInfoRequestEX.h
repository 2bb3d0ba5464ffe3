// The logged-in buyer's own record ("com.virivo.client.user.getUserInfo"): nick, avatar,
// payment account and order counts by state (KVBuyerEX).
//
// Contract: as ZOZERequest (create, configure and send on the main thread). Session signed
// (the account's ecode, one automatic login on session expiry); no parameters and no version
// of its own (the protocol default "*"). KVBuyerEX reads only its own keys.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "SDK/Gateway/KVModel.h"
#include "SDK/Gateway/ZOZERequest.h"

class KVBuyerEX : public KVModel {
    DAREV_OBJECT(KVBuyerEX, KVModel);

    std::optional<std::string> logo;      // avatar picture URL
    std::optional<std::string> nick;
    std::optional<std::string> vureroId;  // the payment-service id
    bool vureroEnable = false;            // only the exact text "true"
    // From the "vurero" object; unset without it.
    std::optional<std::string> vureroAccount;
    std::optional<std::string> amount;  // balance text
    std::optional<std::string> bindMobile;
    std::optional<std::string> sessionId;  // the payment service's session ("seesionId")
    // From the "trade" object; 0 without it.
    uint32_t hasPaid = 0;
    uint32_t refundBiz = 0;  // "refuandBiz"
    uint32_t successBiz = 0;
    uint32_t toConfirmBiz = 0;
    uint32_t toPayBiz = 0;

    // Reads every field by hand; the base fill is given no dictionary.
    bool initWithDictionary(const base::Json& dictionary) override;
};

class ZOZEGetUserInfoRequestEX : public ZOZERequest {
public:
    static constexpr char kApiName[] = "com.virivo.client.user.getUserInfo";

    static std::shared_ptr<ZOZEGetUserInfoRequestEX> create();
    // The whole reply data as a buyer; null when the reply has no data.
    std::shared_ptr<KVBuyerEX> buildUserInfo() const;

protected:
    ZOZEGetUserInfoRequestEX() = default;
};
