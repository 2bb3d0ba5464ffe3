// A scanned tiny code turned into an action by the gateway
// ("com.virivo.zoze.shop.getActionByTinyCode"): open an item, a shop or a page.
//
// Contract: as ZOZERequest (create, configure and send on the main thread). Not session
// signed; no version of its own (the protocol default "*"). The result reads only its own
// keys; a key that is missing or null stays unset.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "SDK/Gateway/KVModel.h"
#include "SDK/Gateway/ZOZERequest.h"

class ZOZETinycodeResult : public KVModel {
    DAREV_OBJECT(ZOZETinycodeResult, KVModel);

    // "item" (open the item `content`), "shop" (the shop `content`, with sellerId and
    // sellerNick) or "activity" (open targetUrl).
    std::optional<std::string> resultType;
    std::optional<std::string> content;  // item or shop id
    std::optional<std::string> actionType;
    std::optional<std::string> targetUrl;
    std::optional<std::string> sellerId;
    std::optional<std::string> sellerNick;

    bool initWithDictionary(const base::Json& dictionary) override;
};

class ZOZETinyCodeRequest : public ZOZERequest {
public:
    static constexpr char kApiName[] = "com.virivo.zoze.shop.getActionByTinyCode";

    static std::shared_ptr<ZOZETinyCodeRequest> create();
    // Data "code" ("" when unset).
    void sendRequest() override;
    // The whole reply data read as a result; null when the reply has no data.
    std::shared_ptr<ZOZETinycodeResult> buildTinycodeResult() const;

    std::optional<std::string> code;

protected:
    ZOZETinyCodeRequest() = default;
};
