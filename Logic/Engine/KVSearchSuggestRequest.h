// The keyword suggestions of the suggestion service ("ZC_URL_SEARCH_SUGGEST", path "/sug"):
// a GET with "code" "utf-8", "callback" "", "area" "b2c" (items) or "shopsearch" (shops) and
// "q" the text to complete, each value percent-encoded on its own. The reply is
// {"result": [[keyword, ...], ...]}.
//
// Contract: main thread, as ZDSRequest. The URL is used only when it is https, or http to the
// loopback host (the local sandbox); otherwise the request has none and fails when sent.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Assist/ZDSRequest.h"

class KVSearchSuggestRequest : public ZDSRequest {
public:
    static std::shared_ptr<KVSearchSuggestRequest> create() { return make<KVSearchSuggestRequest>(); }
    void init() override;
    void sendRequest() override;

    // The first element of every entry of "result" that has one and is text, in reply order;
    // reading stops at the first entry that is not a list, keeping what was read. Nothing
    // without a reply.
    std::optional<std::vector<std::string>> buildSuggestList();

    std::optional<std::string> key;
    int searchType = 0;  // 0 items, anything else shops
};
