// The two requests that fetch one level of the division tree from the delivery-address
// service, both signed with the user's session and sent with no version of their own ("*"):
// - ZOZEGetProvinceRequestEX ("com.virivo.zoze.deliver.getProvince"): no parameters;
//   buildProvinceList reads the reply data's "province" array.
// - ZOZEGetDivisionListRequestEX ("com.virivo.zoze.deliver.getDivisionChild"): the parent's
//   "divisionCode" (left out when unset); buildDivisionList reads "childDivision".
// Both readers give nullopt when the reply has no data or no such key.
//
// Contract: as ZOZERequest (create, configure and send on the main thread).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Gateway/KVAreaEX.h"
#include "SDK/Gateway/ZOZERequest.h"

using KVAreaList = std::vector<std::shared_ptr<KVAreaEX>>;

class ZOZEGetProvinceRequestEX : public ZOZERequest {
public:
    static constexpr char kApiName[] = "com.virivo.zoze.deliver.getProvince";
    static std::shared_ptr<ZOZEGetProvinceRequestEX> create();
    std::optional<KVAreaList> buildProvinceList() const;

protected:
    ZOZEGetProvinceRequestEX() = default;
};

class ZOZEGetDivisionListRequestEX : public ZOZERequest {
public:
    static constexpr char kApiName[] = "com.virivo.zoze.deliver.getDivisionChild";
    static std::shared_ptr<ZOZEGetDivisionListRequestEX> create();
    void sendRequest() override;
    std::optional<KVAreaList> buildDivisionList() const;

    std::optional<std::string> divisionCode;

protected:
    ZOZEGetDivisionListRequestEX() = default;
};
