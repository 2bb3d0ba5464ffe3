// The barcode price look-up's reply: one offer per ZDPriceItemModel, and the product's title
// and picture with the page's offers in ZDPriceQueryResponse.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Engine/ZDResponse.h"
#include "base/Json.h"

class ZDPriceItemModel {
public:
    ZDPriceItemModel() = default;
    // Each field from the member of the same name; a missing or null member stays absent,
    // numbers also read from numeric text.
    explicit ZDPriceItemModel(const base::Json& offer) { initWithDictionary(offer); }
    void initWithDictionary(const base::Json& offer);

    std::optional<int64_t> itemId;
    std::optional<std::string> name;
    std::optional<std::string> itemImage;
    std::optional<std::string> sellerNick;
    std::optional<int64_t> selledNum;
    std::optional<std::string> addr;
    std::optional<int64_t> sellerPay;  // non-zero: the seller pays the postage
    std::optional<double> price;
};

class ZDPriceQueryResponse : public ZDResponse {
public:
    // From the reply's "data": "title", "majorImage", "hasMore" and an offer per object of
    // "items", in order (none without "items").
    void initWithDictionary(const base::Json& data) override;
    static std::vector<std::shared_ptr<ZDPriceItemModel>> priceItems(const base::Json& items);

    std::string title;
    std::string majorImage;
    bool hasMore = false;
    std::vector<std::shared_ptr<ZDPriceItemModel>> items;
};
