// One showcase of a shop (a group of its items named by showcaseId), page by page, from the
// gateway ("zoze.shop.getShopShowCaseItem", version "1.0").
//
// Contract: as ZOZERequest (create, configure and send on the main thread). Result fields
// are none where the reply has no value (JSON null included).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/ZOZERequest.h"
#include "base/Json.h"

class ZOZEWapShopShowCaseItem {
public:
    using Text = std::optional<std::string>;
    explicit ZOZEWapShopShowCaseItem(const base::Json& dictionary);

    Text auctionId, auctionType, hdfk, picUrl, quantity, reservePrice, salePrice, sold, title,
        totalSoldQuantity;
};

class ZOZEWapShopShowCaseItemModel {
public:
    using Text = std::optional<std::string>;
    explicit ZOZEWapShopShowCaseItemModel(const base::Json& dictionary);

    Text totalResults, pageSize, showcaseId, currentPage, showcaseTitle;
    // None when the reply's list is missing or empty.
    std::optional<std::vector<std::shared_ptr<ZOZEWapShopShowCaseItem>>> itemsArray;
};

class ZOZEGetShopShowCaseItemRequest : public ZOZERequest {
public:
    static constexpr char kApiName[] = "zoze.shop.getShopShowCaseItem";

    static std::shared_ptr<ZOZEGetShopShowCaseItemRequest> create();

    // "sellerId", "shopId" when not empty; "showcaseId", "cPage", "pageSize" when set;
    // "v" "1.0".
    void sendRequest() override;
    // Null when the reply has no "data".
    std::shared_ptr<ZOZEWapShopShowCaseItemModel> buildShowCaseItemModelList() const;

    std::optional<std::string> shopId, sellerId, showcaseId, cPage, pageSize;

protected:
    ZOZEGetShopShowCaseItemRequest() = default;
};
