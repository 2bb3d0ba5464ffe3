#include "Logic/Engine/KVSearchSuggestRequest.h"

void KVSearchSuggestRequest::init() { initWithMethod(contentDocumentURL("ZC_URL_SEARCH_SUGGEST")); }

void KVSearchSuggestRequest::sendRequest() {
    params = base::Json::object();
    addParam("utf-8", "code");
    addParam("", "callback");
    addParam(searchType == 0 ? "b2c" : "shopsearch", "area");
    addParam(key.value_or(""), "q");
    ZDSRequest::sendRequest();
}

std::optional<std::vector<std::string>> KVSearchSuggestRequest::buildSuggestList() {
    const std::optional<base::Json>& reply = responseJSON();
    if (!reply) return std::nullopt;
    std::vector<std::string> keywords;
    if (!reply->is_object()) return keywords;
    auto result = reply->find("result");
    if (result == reply->end() || !result->is_array()) return keywords;
    for (const base::Json& entry : *result) {
        if (!entry.is_array()) break;
        if (!entry.empty() && entry.front().is_string()) keywords.push_back(entry.front().get<std::string>());
    }
    return keywords;
}
