// The replies of the rating engine; each carries the command id of the call it answers.
//
// Contract: plain values made on the main thread by ZDLogicEngine_rate, owned by the caller.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Logic/Engine/ZDRateModels.h"
#include "Logic/Engine/ZDResponse.h"

class ZDDsrInfoResponse : public ZDResponse {
public:
    std::shared_ptr<DsrInfoResult> result;
};

class ZDGetTagsResponse : public ZDResponse {
public:
    std::shared_ptr<GetTagsResult> result;
};

class ZDGetRatesResponse : public ZDResponse {
public:
    std::shared_ptr<GetRatesResult> result;
};

class ZDRatesEnableResponse : public ZDResponse {
public:
    bool can = false;  // the order can still be rated
};

class ZDGetRatesRendersResponse : public ZDResponse {
public:
    std::vector<std::shared_ptr<ZDSubOrderRateItem>> list;
    std::vector<std::shared_ptr<ZDRateDsr>> dsr;
    int32_t anony = 0;
};

class ZDSubmitRateResponse : public ZDResponse {
public:
    std::string message;  // always "success"
};
