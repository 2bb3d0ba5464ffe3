// Keyword suggestions from the gateway ("com.virivo.search.api.getSuggest"): the keywords
// that start from what the shopper typed, with their result counts.
//
// Contract: as ZOZERequest (create, configure and send on the main thread). Not session
// signed; the client's default version.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"
#include "SDK/Gateway/ZOZERequest.h"

class KVSuggestEX : public KVModel {
    DAREV_OBJECT(KVSuggestEX, KVModel);

    std::string keyword;
    std::string count;  // results, as text
};

class ZOZEGetSuggestRequestEX : public ZOZERequest {
public:
    static constexpr char kApiName[] = "com.virivo.search.api.getSuggest";

    static std::shared_ptr<ZOZEGetSuggestRequestEX> create();

    // "key" in "data" ("" when unset).
    void sendRequest() override;
    // The suggestions of the reply's "result"; none without data or "result".
    std::optional<std::vector<std::shared_ptr<KVSuggestEX>>> buildSuggestList() const;

    std::optional<std::string> key;

protected:
    ZOZEGetSuggestRequestEX() = default;
};
