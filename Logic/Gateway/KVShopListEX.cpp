#include "Logic/Gateway/KVShopListEX.h"

#include "Logic/Gateway/KVItemListEX.h"
#include "base/StringUtil.h"
#include "base/JsonRead.h"

DAREV_REGISTER(KVShopListEX, DAREV_PROPERTY(total_results), DAREV_PROPERTY(total_page),
               DAREV_PROPERTY(page_size), DAREV_PROPERTY(page), DAREV_PROPERTY(keyword));

std::shared_ptr<ShopListData> KVShopListEX::buildItem(const base::Json& row) {
    if (!row.is_object())
        return nullptr;
    auto shop = std::make_shared<ShopListData>();
    shop->title = gateway::decodedText(row, "title");
    shop->pic = base::replaceAll(base::jsonString(row, "pic"), "80x80", "160x160");
    shop->url = base::jsonString(row, "url");
    shop->type = std::to_string(base::jsonInt(row, "type"));
    shop->grant_brand = gateway::decodedText(row, "grant_brand");
    shop->promotions = base::jsonString(row, "promotions");
    shop->count = base::jsonString(row, "count");
    shop->uid = std::to_string(base::jsonInt64(row, "uid"));
    return shop;
}

bool KVShopListEX::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(nullptr);
    if (dictionary.is_null())
        return false;
    shopList.clear();
    for (const auto& row : gateway::wrappedList(dictionary, "shop_list", "darev_shop"))
        if (auto shop = buildItem(row))
            shopList.push_back(std::move(shop));
    gateway::readPaging(*this, dictionary);
    return true;
}
