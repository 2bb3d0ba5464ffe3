// A scanned code looked up in the shopping-search service's barcode app
// ("zoze.findo.beepo.barcode.search", version "1.0"): product cards, each with its offers.
//
// Contract: as ZOZERequest (create, configure and send on the main thread). Not session
// signed. The models read only their own keys; a key that is missing or null stays unset,
// and a missing list is empty.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"
#include "SDK/Gateway/ZOZERequest.h"
#include "base/Json.h"

// One offer of a card.
class ZOZECardAuction {
public:
    ZOZECardAuction() = default;
    explicit ZOZECardAuction(const base::Json& dictionary);

    std::optional<std::string> nid;  // item id
    std::optional<std::string> title;
    std::optional<std::string> seller;
    std::optional<std::string> type;
    std::optional<std::string> price;
    std::optional<std::string> link;  // read from "line", the service's name for it
    std::optional<std::string> wap;
    std::optional<std::string> gps;
    std::optional<std::string> engineSrc;
};

// A property line of a card; nothing in the replies fills it.
class ZOZECardProperty {
public:
    std::optional<std::string> name, value;
};

// A comment of a card; nothing in the replies fills it.
class ZOZECardComment {
public:
    std::optional<std::string> good, bad, summary, score, nickname, time, source;
};

// One product card.
class ZOZECardItem {
public:
    ZOZECardItem() = default;
    explicit ZOZECardItem(const base::Json& dictionary);

    std::optional<std::string> cardNo;
    std::optional<std::string> cardName;
    std::optional<std::string> seq;
    std::optional<std::string> action;
    std::optional<std::string> pic;
    std::optional<std::string> title;
    std::optional<std::string> propStr;
    std::optional<std::string> score;
    std::optional<std::string> count;
    std::vector<std::shared_ptr<ZOZECardAuction>> auctionList;  // reply order
    std::vector<std::shared_ptr<ZOZECardProperty>> propList;
    std::vector<std::shared_ptr<ZOZECardComment>> commentList;
};

class ZOZEBeepoBarcodeResult : public KVModel {
    DAREV_OBJECT(ZOZEBeepoBarcodeResult, KVModel);

    std::optional<std::string> ret;
    std::optional<std::string> epid;
    std::optional<std::string> keyword;
    std::vector<std::shared_ptr<ZOZECardItem>> cardList;  // reply order; empty when absent

    bool initWithDictionary(const base::Json& dictionary) override;
};

class ZOZEBeepoBarcodeRequest : public ZOZERequest {
public:
    static constexpr char kApiName[] = "zoze.findo.beepo.barcode.search";

    static std::shared_ptr<ZOZEBeepoBarcodeRequest> create();
    // Data "content", "type", "gps" (each "" when unset); protocol "v" = "1.0".
    void sendRequest() override;
    // The whole reply data read as a result; null when the reply has no data.
    std::shared_ptr<ZOZEBeepoBarcodeResult> buildResult() const;

    std::optional<std::string> content;  // the scanned text
    std::optional<std::string> type;     // the code type's name
    std::optional<std::string> gps;

protected:
    ZOZEBeepoBarcodeRequest() = default;
};
