// The gateway's order rating: the rating form of one order ("zoze.order.getOrderRateInfo",
// version "1.0") and the submission of the filled form ("zoze.order.doRate", version "2.0"),
// both user-signed and carrying the session id as "sid" when there is one.
//
// Contract: as ZOZERequest (create, configure and send on the main thread).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Gateway/KVRateItem.h"
#include "SDK/Gateway/ZOZERequest.h"

class ZOZEGetOrderRateInfoResult {
public:
    int32_t orderType = 0;
    std::shared_ptr<KVOrderRateInfo> mainOrderRateInfo;
    std::optional<std::vector<std::shared_ptr<KVSubOrderRateInfo>>> subOrderRateInfos;  // unset when none
};

class ZOZEGetOrderRateInfoRequest : public ZOZERequest {
public:
    static constexpr char kApiName[] = "zoze.order.getOrderRateInfo";
    static std::shared_ptr<ZOZEGetOrderRateInfoRequest> create();
    void sendRequest() override;
    std::shared_ptr<ZOZEGetOrderRateInfoResult> buildGetOrderRateInfoResult() const;

    std::string orderId;

protected:
    ZOZEGetOrderRateInfoRequest() = default;
};

class ZOZEDoRateRequest : public ZOZERequest {
public:
    static constexpr char kApiName[] = "zoze.order.doRate";
    static std::shared_ptr<ZOZEDoRateRequest> create();
    // "mainOrderRateInfo" and "subOrderRateInfo" (singular) travel as JSON texts.
    void sendRequest() override;

    std::string orderId;
    base::Json mainOrderRateInfo;                  // a dictionary; null leaves it out
    base::Json subOrderRateInfo = base::Json::array();

protected:
    ZOZEDoRateRequest() = default;
};
