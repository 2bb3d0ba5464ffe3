#include "Logic/Gateway/KVLogisticsTraceSearchResult.h"

#include <algorithm>

#include "Logic/Gateway/DetailReading.h"
#include "base/JsonRead.h"

DAREV_REGISTER(KVTransitStepInfo);
DAREV_REGISTER(KVLogisticsTraceSearchResult, DAREV_PROPERTY(out_sid), DAREV_PROPERTY(company_name),
               DAREV_PROPERTY(tid), DAREV_PROPERTY(status), DAREV_PROPERTY(trace_list));

void KVTransitStepInfo::setValueForUndefinedKey(const base::Json& value, std::string_view key) {
    const std::optional<std::string> text = detail_reading::textOf(value);
    if (key == "status_time") status_time = text;
    else if (key == "status_desc") status_desc = text;
}

base::Json KVTransitStepInfo::valueForUndefinedKey(std::string_view key) const {
    const std::optional<std::string>* field =
        key == "status_time" ? &status_time : key == "status_desc" ? &status_desc : nullptr;
    return field ? detail_reading::jsonOf(*field) : base::Json();
}

void KVLogisticsTraceSearchResult::setFromDictionary(const base::Json& dictionary) {
    KVModel::setFromDictionary(dictionary);
    std::erase_if(trace_list, [](const auto& step) { return !step || !step->status_desc || !step->status_time; });
}
