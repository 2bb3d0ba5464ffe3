// The search tab's hot keywords: a content document ({"result": [{"keyword", "searchword"},
// ...]}, in display order) fetched without parameters from the URL configured under
// "ZC_URL_ZDS_SEARCH_KEYWORD". A hot keyword shows one text and searches another.
//
// Contract: main thread, as ZDSRequest. The URL is used only when it is https, or http to the
// loopback host; otherwise the request has none and fails when sent.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Assist/ZDSRequest.h"
#include "SDK/Gateway/KVModel.h"

class ZDSSearchKeywordItem : public KVModel {
    DAREV_OBJECT(ZDSSearchKeywordItem, KVModel);

public:
    std::string keyword;     // what the row shows
    std::string searchword;  // what a tap searches for
};

class ZDSSearchKeywordsRequest : public ZDSRequest {
public:
    static std::shared_ptr<ZDSSearchKeywordsRequest> create() { return make<ZDSSearchKeywordsRequest>(); }
    void init() override;
    // nullopt without a parsed reply; else one item per object of the reply's "result" (none
    // when it has no list there), in order. Elements that are not objects are skipped.
    std::optional<std::vector<std::shared_ptr<ZDSSearchKeywordItem>>> buildSearchItems();
};
