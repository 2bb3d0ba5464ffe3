#include "Logic/Engine/ZDSSearchKeywordsRequest.h"

#include "base/JsonRead.h"

DAREV_REGISTER(ZDSSearchKeywordItem, DAREV_PROPERTY(keyword), DAREV_PROPERTY(searchword));

void ZDSSearchKeywordsRequest::init() { initWithMethod(contentDocumentURL("ZC_URL_ZDS_SEARCH_KEYWORD")); }

std::optional<std::vector<std::shared_ptr<ZDSSearchKeywordItem>>> ZDSSearchKeywordsRequest::buildSearchItems() {
    const auto& reply = responseJSON();
    if (!reply) return std::nullopt;
    if (!reply->is_object() || !base::hasKey(*reply, "result")) return std::vector<std::shared_ptr<ZDSSearchKeywordItem>>{};
    return KVModel::modelArrayWithJSON<ZDSSearchKeywordItem>((*reply)["result"]);
}
