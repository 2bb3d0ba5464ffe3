// One gateway call of the phone top-up screen: "zoze.recharge.queryEcard",
// "zoze.recharge.createOrder" or "zoze.chongzhimobile.getUserVureroPhone", version "1.0",
// 30 s. A screen makes each once and sends it again with new parameters; the calls on the
// shopper's behalf are signed with the session.
//
// Contract: as ZOZERequest (create, configure and send on the main thread).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SDK/Gateway/ZOZERequest.h"
#include "base/Json.h"

class ZOZERechargeRequest : public ZOZERequest {
public:
    static constexpr char kQueryEcard[] = "zoze.recharge.queryEcard";
    static constexpr char kCreateOrder[] = "zoze.recharge.createOrder";
    static constexpr char kGetUserVureroPhone[] = "zoze.chongzhimobile.getUserVureroPhone";

    static std::shared_ptr<ZOZERechargeRequest> create(const std::string& api, bool userSession);
    // The "data" members of the next send, in order; replaced as a whole before each send.
    std::vector<std::pair<std::string, std::string>> dataParams;
    void sendRequest() override;

protected:
    ZOZERechargeRequest() = default;
};
