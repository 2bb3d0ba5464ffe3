// The open platform's logistics trace of one trade (KVLogisticsTraceSearchResult: carrier,
// waybill number, trade id, status and the transit steps) and one transit step
// (KVTransitStepInfo: a time and a description).
//
// Contract: plain models on the main thread, filled by field name. Steps lacking a time or a
// description are dropped; the others keep reply order. The trade id is a 64-bit integer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"

class KVTransitStepInfo : public KVModel {
    DAREV_OBJECT(KVTransitStepInfo, KVModel);

    std::optional<std::string> status_time;
    std::optional<std::string> status_desc;

    void setValueForUndefinedKey(const base::Json& value, std::string_view key) override;
    base::Json valueForUndefinedKey(std::string_view key) const override;
};

class KVLogisticsTraceSearchResult : public KVModel {
    DAREV_OBJECT(KVLogisticsTraceSearchResult, KVModel);

    std::string out_sid;
    std::string company_name;
    int64_t tid = 0;
    std::string status;
    std::vector<std::shared_ptr<KVTransitStepInfo>> trace_list;

    void setup() override { trace_list.clear(); }
    void setFromDictionary(const base::Json& dictionary) override;
};
