// A shop's own category tree on the gateway ("com.virivo.search.api.getCatInfoInShop"),
// from the root or from one category ("catId").
//
// Contract: as ZOZERequest (create, configure and send on the main thread). No version of
// its own. Every node's subCats is a list (empty for a leaf), to any depth.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"
#include "SDK/Gateway/ZOZERequest.h"

class ShopCategoryListData {
public:
    std::string ID;  // "id"
    std::string name;
    std::string imagePath;
    std::vector<std::shared_ptr<ShopCategoryListData>> subCats;
};

class KVShopCategoryListEX : public KVModel {
    DAREV_OBJECT(KVShopCategoryListEX, KVModel);

    std::vector<std::shared_ptr<ShopCategoryListData>> shopCategoryList;  // "cats"

    bool initWithDictionary(const base::Json& dictionary) override;
    // One node and its subtree; null for a value that is not an object.
    static std::shared_ptr<ShopCategoryListData> buildItem(const base::Json& node);
};

class ZOZEGetShopCategoryListRequestEX : public ZOZERequest {
public:
    static constexpr char kApiName[] = "com.virivo.search.api.getCatInfoInShop";

    static std::shared_ptr<ZOZEGetShopCategoryListRequestEX> create();

    // "shopId" and "sellerId" only when set; "catId", "0" when unset.
    void sendRequest() override;
    // The tree's top level; none when the reply has no "data".
    std::optional<std::vector<std::shared_ptr<ShopCategoryListData>>> buildShopCatList() const;

    std::optional<std::string> shopId;
    std::optional<std::string> sellerId;
    std::optional<std::string> catId;

protected:
    ZOZEGetShopCategoryListRequestEX() = default;
};
