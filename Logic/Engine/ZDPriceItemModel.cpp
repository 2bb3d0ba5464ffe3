#include "Logic/Engine/ZDPriceItemModel.h"

#include "base/JsonRead.h"

namespace {

bool present(const base::Json& object, const char* key) {
    return base::hasKey(object, key) && !object[key].is_null();
}

std::optional<int64_t> priceInteger(const base::Json& object, const char* key) {
    if (!present(object, key)) return std::nullopt;
    return base::jsonInt64(object, key);
}

}  // namespace

void ZDPriceItemModel::initWithDictionary(const base::Json& offer) {
    itemId = priceInteger(offer, "itemId");
    name = base::jsonOptionalString(offer, "name");
    itemImage = base::jsonOptionalString(offer, "itemImage");
    sellerNick = base::jsonOptionalString(offer, "sellerNick");
    selledNum = priceInteger(offer, "selledNum");
    addr = base::jsonOptionalString(offer, "addr");
    sellerPay = priceInteger(offer, "sellerPay");
    if (present(offer, "price"))
        price = base::jsonDouble(offer, "price");
    else
        price.reset();
}

void ZDPriceQueryResponse::initWithDictionary(const base::Json& data) {
    title = base::jsonString(data, "title");
    majorImage = base::jsonString(data, "majorImage");
    hasMore = base::jsonBool(data, "hasMore");
    items = priceItems(base::jsonArray(data, "items"));
}

std::vector<std::shared_ptr<ZDPriceItemModel>> ZDPriceQueryResponse::priceItems(
    const base::Json& items) {
    std::vector<std::shared_ptr<ZDPriceItemModel>> offers;
    if (!items.is_array()) return offers;
    for (const base::Json& offer : items)
        if (offer.is_object()) offers.push_back(std::make_shared<ZDPriceItemModel>(offer));
    return offers;
}
