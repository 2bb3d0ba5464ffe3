#include "Logic/Gateway/ZOZEGetShopCategoryListRequestEX.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "base/JsonRead.h"

DAREV_REGISTER(KVShopCategoryListEX);

std::shared_ptr<ShopCategoryListData> KVShopCategoryListEX::buildItem(const base::Json& node) {
    if (!node.is_object())
        return nullptr;
    auto category = std::make_shared<ShopCategoryListData>();
    category->ID = base::jsonString(node, "id");
    category->name = base::jsonString(node, "name");
    category->imagePath = base::jsonString(node, "imagePath");
    for (const auto& child : base::jsonArray(node, "subCats"))
        if (auto sub = buildItem(child))
            category->subCats.push_back(std::move(sub));
    return category;
}

bool KVShopCategoryListEX::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(nullptr);
    if (dictionary.is_null())
        return false;
    shopCategoryList.clear();
    for (const auto& node : base::jsonArray(dictionary, "cats"))
        if (auto category = buildItem(node))
            shopCategoryList.push_back(std::move(category));
    return true;
}

std::shared_ptr<ZOZEGetShopCategoryListRequestEX> ZOZEGetShopCategoryListRequestEX::create() {
    std::shared_ptr<ZOZEGetShopCategoryListRequestEX> request(new ZOZEGetShopCategoryListRequestEX);
    request->initWithMethod(kApiName);
    return request;
}

void ZOZEGetShopCategoryListRequestEX::sendRequest() {
    if (shopId && !shopId->empty())
        addDataParam(*shopId, "shopId");
    if (sellerId && !sellerId->empty())
        addDataParam(*sellerId, "sellerId");
    addDataParam(catId.value_or("0"), "catId");
    ZOZERequest::sendRequest();
}

std::optional<std::vector<std::shared_ptr<ShopCategoryListData>>>
ZOZEGetShopCategoryListRequestEX::buildShopCatList() const {
    const auto json = responseJSON();
    if (!json)
        return std::nullopt;
    auto list = KVModel::modelWithJSON<KVShopCategoryListEX>(*json);
    if (!list)
        return std::nullopt;
    return list->shopCategoryList;
}
