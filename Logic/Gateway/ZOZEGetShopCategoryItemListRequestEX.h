// A shop's items on the gateway ("com.virivo.search.api.getShopItemList"), within one of its
// categories, by keyword and price range, in one of the shop list's sort orders; read as the
// shared display rows (ItemListData).
//
// Contract: as ZOZERequest (create, configure and send on the main thread). No version of
// its own. `total` is 0 until buildItemList() has read a reply.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/KVModel.h"
#include "SDK/Gateway/ZOZERequest.h"

class ItemListData;

class ShopCategoryItemListData {
public:
    std::string title, picUrl, itemId, sold, reservePrice, salePrice, auctionType, hdfk;
};

class KVShopCategoryItemListEX : public KVModel {
    DAREV_OBJECT(KVShopCategoryItemListEX, KVModel);

    base::Json totalResults;  // as the reply gives it
    base::Json currentPage;
    std::vector<std::shared_ptr<ShopCategoryItemListData>> itemList;  // "itemsArray"

    // Reads its keys by hand; refuses a null dictionary.
    bool initWithDictionary(const base::Json& dictionary) override;
    static std::shared_ptr<ShopCategoryItemListData> buildItem(const base::Json& row);
};

class ZOZEGetShopCategoryItemListRequestEX : public ZOZERequest {
public:
    static constexpr char kApiName[] = "com.virivo.search.api.getShopItemList";

    // Sort orders: the keyword each sends ("coefp", "bid", "_bid", "hotsell", "hotsell",
    // "oldstarts", "ordercost"; "" for any other).
    enum SortType { Coefp = 0, PriceUp = 1, PriceDown = 2, HotSell = 3, Sales = 4, Newest = 5, OrderCost = 6 };

    static std::shared_ptr<ZOZEGetShopCategoryItemListRequestEX> create();

    // The sort type of a keyword: "hotsell" gives 4; an unknown keyword (or none) 6.
    static int string2sortType(const std::optional<std::string>& keyword);
    std::string sortType2String() const;
    // The text with its tags removed: each "<...>" found in the text is removed wherever it
    // occurs; a "<" without a ">" removes nothing.
    static std::string removeHTMLTags(const std::string& text);

    // "shopId", "uid" only when set; "q"; "catId"; "pageSize" only when set; "currentPage",
    // "startPrice"; "endPrice" only when not 0; "sort".
    void sendRequest() override;
    std::shared_ptr<KVShopCategoryItemListEX> buildShopCatItemList() const;
    // The display rows; null when the reply has no "data". Sets `total`.
    std::optional<std::vector<std::shared_ptr<ItemListData>>> buildItemList();
    int64_t total() const { return total_; }

    std::optional<std::string> shopId;
    std::optional<std::string> sellerId;  // "uid"
    std::optional<std::string> keyword;   // "q"
    int categoryId = 0;
    std::optional<std::string> pageSize;
    int currentPage = 0;
    int startPrice = 0;
    int endPrice = 0;
    int sortType = 0;
    std::optional<std::string> auctionTag;  // kept for callers; the api takes no such key

protected:
    ZOZEGetShopCategoryItemListRequestEX() = default;

private:
    int64_t total_ = 0;
};
