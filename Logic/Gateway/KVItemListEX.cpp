#include "Logic/Gateway/KVItemListEX.h"

#include "Assist/NSStringEX.h"
#include "base/JsonRead.h"

DAREV_REGISTER(KVItemListEX, DAREV_PROPERTY(total_results), DAREV_PROPERTY(total_page),
               DAREV_PROPERTY(page_size), DAREV_PROPERTY(page), DAREV_PROPERTY(keyword));

namespace gateway {

int truncatedCount(const base::Json& object, std::string_view key) {
    // doubleValue takes numbers and numeric texts alike; the integer read truncates.
    return base::intValue(base::Json(base::jsonDouble(object, key)));
}

std::string decodedParamValue(const base::Json& object) {
    std::string raw = base::jsonString(object, "param_value");
    if (raw.find('%') == std::string::npos)
        return raw;
    return NSStringEX::originalURLString(raw).value_or(raw);
}

std::string decodedText(const base::Json& object, std::string_view key) {
    std::string text = base::jsonString(object, key);
    // The regular expression is only worth running on text that has a reference.
    if (text.find("&#") == std::string::npos)
        return text;
    return NSStringEX::decodeHtmlUnicodeCharacters(text);
}

const base::Json& wrappedList(const base::Json& object, std::string_view outer,
                              std::string_view inner) {
    return base::jsonArray(base::jsonObject(object, outer), inner);
}

}  // namespace gateway

void ItemListData::setPrices(const std::string& listedPrice, const std::string& promotionalPrice) {
    if (promotionalPrice.empty()) {
        price = listedPrice;
        priceOri.reset();
    } else {
        price = promotionalPrice;
        priceOri = listedPrice;
    }
}

std::shared_ptr<ItemListData> ItemListDataEx::convertToItemListData() const {
    auto row = std::make_shared<ItemListData>();
    row->name = title;
    row->setPrices(price, price_with_rate);
    row->soldCount = sold;
    row->imageURL = pic_path;
    row->item_id = item_id;
    row->shipping = shipping;
    row->location = location;
    row->is_cod = is_cod;
    row->expressFee = fast_post_fee;
    row->sellerName = nick;
    return row;
}

std::shared_ptr<ItemListDataEx> KVItemListEX::buildItem(const base::Json& row) {
    if (!row.is_object())
        return nullptr;
    auto item = std::make_shared<ItemListDataEx>();
    item->title = gateway::decodedText(row, "title");
    item->sold = base::jsonString(row, "sold");
    item->pic_path = base::jsonString(row, "pic_path");
    item->price = base::jsonString(row, "price");
    item->item_id = base::jsonString(row, "item_id");
    item->nick = gateway::decodedText(row, "nick");
    item->location = gateway::decodedText(row, "location");
    item->seller_loc = base::jsonString(row, "seller_loc");
    item->shipping = base::jsonInt(row, "shipping");
    item->spu_id = base::jsonString(row, "spu_id");
    item->is_cod = base::jsonInt(row, "is_cod");
    item->fast_post_fee = base::jsonString(row, "fast_post_fee");
    item->user_id = base::jsonString(row, "user_id");
    item->is_promotion = base::jsonString(row, "is_promotion");
    item->price_with_rate = base::jsonString(row, "price_with_rate");
    return item;
}

bool KVItemListEX::initWithDictionary(const base::Json& dictionary) {
    // No key fills itself: the base runs without the dictionary.
    KVModel::initWithDictionary(nullptr);
    if (dictionary.is_null())
        return false;
    const base::Json& rows = gateway::wrappedList(dictionary, "item_list", "darev_search_item");
    itemList.clear();
    itemList.reserve(rows.size());
    for (const auto& row : rows)
        if (auto item = buildItem(row))
            itemList.push_back(std::move(item));
    gateway::readPaging(*this, dictionary);
    catList.clear();
    for (const auto& cat : gateway::wrappedList(dictionary, "cat_list", "darev_cat"))
        catList.push_back(std::make_shared<SiftCondition>(base::jsonString(cat, "cat_id"),
                                                          base::jsonString(cat, "cat_name")));
    brandList.clear();
    for (const auto& brand : gateway::wrappedList(dictionary, "brand_list", "darev_brand"))
        brandList.push_back(std::make_shared<SiftCondition>(base::jsonString(brand, "brand_id"),
                                                            base::jsonString(brand, "brand_name")));
    propertyList.reset();
    return true;
}
