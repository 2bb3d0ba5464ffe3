// The reply of the shop showcase engine: a shop's showcases (featured groups, each with a
// title and the item query behind it) and the items each one lists.
//
// Contract: plain values made on the main thread from the reply's "data" (any JSON value:
// anything but a non-empty array gives no showcase list). Values are read null-safely: a
// null reads as absent, numbers come from numbers or numeric text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Engine/ZDResponse.h"
#include "base/Json.h"

class ZDShopShowCaseItem {
public:
    static std::shared_ptr<ZDShopShowCaseItem> modelWithDictionary(const base::Json& dictionary);

    int64_t auctionId = 0;
    std::optional<std::string> title;
    std::optional<std::string> picUrl;
    std::optional<std::string> sold;
    float reservePrice = 0;
    float salePrice = 0;
    std::optional<std::string> auctionType;
    std::optional<std::string> hdfk;
    int quantity = 0;
    int totalSoldQuantity = 0;
};

class ZDShopShowCaseItemModel {
public:
    static std::shared_ptr<ZDShopShowCaseItemModel> modelWithDictionary(const base::Json& dictionary);

    int showcaseType = 0;  // "showCaseType"
    int showcaseId = 0;    // "showCaseId"
    std::optional<std::string> title;
    int64_t categoryId = 0;
    std::optional<std::string> keyWord;
    std::optional<std::string> startPrice;
    std::optional<std::string> endPrice;
    std::optional<std::string> sort;
    // None (not an empty list) when "itemList" is absent or empty.
    std::optional<std::vector<std::shared_ptr<ZDShopShowCaseItem>>> itemList;
};

class ZDShopShowCaseResponse : public ZDResponse {
public:
    // One showcase per element of the "data" array, in order; none for an empty array.
    void initWithDictionary(const base::Json& data) override;

    std::optional<std::vector<std::shared_ptr<ZDShopShowCaseItemModel>>> itemsModelArray;
};
