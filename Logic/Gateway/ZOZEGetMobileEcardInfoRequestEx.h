// Asks the phone top-up service for the e-card item that tops up a mobile account with a
// face value ("zoze.ecard.charge.getMobileEcardItemInfo").
//
// Contract: as ZOZERequest (create, configure and send on the main thread). Not session
// signed. Unset fields are left out of "data" (no empty texts).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "SDK/Gateway/ZOZERequest.h"
#include "base/Json.h"

class ZOZEGetMobileEcardInfoRequestEx : public ZOZERequest {
public:
    static constexpr char kApiName[] = "zoze.ecard.charge.getMobileEcardItemInfo";

    static std::shared_ptr<ZOZEGetMobileEcardInfoRequestEx> create();
    // Protocol "v" = "*"; data "account", "faceVid", "catId", "areaId", each only when set.
    void sendRequest() override;
    // The reply data's "itemData"; nullopt when absent.
    std::optional<base::Json> getResult() const;

    std::optional<std::string> account;  // the mobile account to top up
    std::optional<std::string> faceVid;  // the face value's id
    std::optional<std::string> catId;
    std::optional<std::string> areaId;

protected:
    ZOZEGetMobileEcardInfoRequestEx() = default;
};
