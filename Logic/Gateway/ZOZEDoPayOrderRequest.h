// Asks the gateway to pay one existing order ("zoze.order.doPay", version "1.0",
// user-signed): the reply tells whether the order can be paid and gives the payment service's
// trade ids for it (KVDoPayResult).
//
// Contract: as ZOZERequest (create, configure and send on the main thread). Never logs the
// order or the payment ids.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Logic/Gateway/KVDoPayResult.h"
#include "SDK/Gateway/ZOZERequest.h"

class ZOZEDoPayOrderRequest : public ZOZERequest {
public:
    static constexpr char kApiName[] = "zoze.order.doPay";

    static std::shared_ptr<ZOZEDoPayOrderRequest> create();

    // "payType" as a number, "v" "1.0", then "orderId" when set.
    void sendRequest() override;
    // The reply's data as a pay result; null without data.
    std::shared_ptr<KVDoPayResult> buildDoPayResult() const;

    std::optional<std::string> orderId;
    int32_t payType = 0;

protected:
    ZOZEDoPayOrderRequest() = default;
};
