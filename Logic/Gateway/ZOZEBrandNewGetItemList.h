// One page of the items the gateway's recommendation service recommends for one new brand,
// with the brand's name, description and picture, and the reply model.
//
// Contract: as ZOZERequest (create, configure and send on the main thread; the delegate's
// selectors run on the main thread). Not session signed; API version "1.0".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/ZOZERequest.h"
#include "base/Json.h"

// One recommended item; every text is stored as the reply gives it (a JSON null reads as
// absent).
class ZOZEBrandNewItem {
public:
    ZOZEBrandNewItem() = default;
    explicit ZOZEBrandNewItem(const base::Json& dictionary);

    bool shipping = true;                    // every recommended item ships free
    std::optional<std::string> itemId;       // "id"
    std::optional<std::string> itemImg;      // "img"
    std::optional<std::string> sellNum;      // "monthSellNum": sales of the month
    std::optional<std::string> location;     // "sellerLoc"
    std::optional<std::string> price;        // "promotionPrice"
    std::optional<std::string> originPrice;  // "marketPrice"
    std::optional<std::string> title;
};

class ZOZEBrandNewGetItemListResponse {
public:
    ZOZEBrandNewGetItemListResponse() = default;
    // The reply's "resultValue" object; anything else builds an empty response.
    explicit ZOZEBrandNewGetItemListResponse(const base::Json& dictionary);

    bool hasMore = false;
    std::optional<std::string> algId;
    std::optional<std::string> brandDesc;
    std::optional<std::string> brandImg;
    std::optional<std::string> brandName;
    std::vector<std::shared_ptr<ZOZEBrandNewItem>> itemList;
};

class ZOZEBrandNewGetItemList : public ZOZERequest {
public:
    static constexpr char kApiName[] = "zoze.virivo.zedov.service.SblRecommendService.item";
    static constexpr char kAppId[] = "24920";

    static std::shared_ptr<ZOZEBrandNewGetItemList> create();

    // Data "sid", "mid", "ip", "page", "needCount" (= size), "brandId", "itemId", each ""
    // when unset, then "appId"; protocol "v" = "1.0".
    void sendRequest() override;
    // The reply's "resultValue" read as a response; null when the reply has no data.
    std::shared_ptr<ZOZEBrandNewGetItemListResponse> getResponse() const;

    std::optional<std::string> sid, mid, ip, page, size, brandId, itemId;

protected:
    ZOZEBrandNewGetItemList() = default;
};
