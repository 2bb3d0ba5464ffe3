// One seller's items on the open platform ("darev.shop.items.search"): keyword, category,
// sort, price range and auction tag, page by page; the result's rows become the shared
// display rows (ItemListData).
//
// Contract: as ZAPIRequest (create, configure and send on the main thread). `total` is 0
// until buildItemList() has read a reply. Ids are 64-bit.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "SDK/Gateway/ZAPIRequest.h"
#include "base/Json.h"

class ItemListData;

class ZDShopItemData {
public:
    std::string title;  // "&amp;", "&lt;" and "&gt;" decoded in one pass
    int sold = 0;
    std::string itemUrl;                // "url"
    std::optional<std::string> picUrl;  // "pic_path", made absolute
    std::string price;
    int64_t itemId = 0;
    std::string nick;
    std::string location;
    std::string sellerLoc;
    int shipping = 0;
    int spuId = 0;
    int isCod = 0;
    std::string fastPostFee;
    int64_t userId = 0;
    bool isPromotion = false;
    std::string priceWithRate;  // the promotional price; empty without one
};

class ZDShopCatData {
public:
    int64_t catId = 0;
    std::string catName;
};

class ZDShopItemsList {
public:
    // The picture host of a relative path: its second character numbers the host.
    static constexpr char kImageHostPrefix[] = "http://img0";
    static constexpr char kImageHostUploads[] = ".darev.example/bao/uploaded/";

    explicit ZDShopItemsList(const base::Json& dictionary);

    int totalResults = 0;
    int totalPages = 0;
    int pageSize = 0;
    int page = 0;
    std::string paramValue;  // unchanged
    int64_t sellerId = 0;
    std::vector<std::shared_ptr<ZDShopItemData>> itemList;
    std::vector<std::shared_ptr<ZDShopCatData>> catList;

    static std::shared_ptr<ZDShopItemData> buildItem(const base::Json& row);
    static std::shared_ptr<ZDShopCatData> buildCat(const base::Json& row);
    // "&amp;", "&lt;", "&gt;" replaced by their characters in one pass ("&amp;lt;" -> "&lt;").
    static std::string normalizeTitle(const std::string& title);
    // Unchanged when it holds "http:"; a relative path under the numbered host's uploads.
    static std::optional<std::string> getFullPicPath(const std::optional<std::string>& path);
};

class ZAPIGetShopItemsRequestEx : public ZAPIRequest {
public:
    static constexpr char kApiName[] = "darev.shop.items.search";

    static std::shared_ptr<ZAPIGetShopItemsRequestEx> create();

    // 0 "s", 1 "p", 2 "pd", 3 "d", 4 "td", 5 "pt", any other "".
    std::string sortType2String() const;
    // "from", "user_id", "q" (percent-escaped), "start", "sort", "cat", "start_price",
    // "end_price" when above 0, "auction_tag".
    void sendRequest() override;
    // Null when the reply has no "darev_shop_items_search_response".
    std::shared_ptr<ZDShopItemsList> buildShopItemsListResult() const;
    // The display rows; none without a reply. Sets `total`.
    std::optional<std::vector<std::shared_ptr<ItemListData>>> buildItemList();
    int64_t total() const { return total_; }

    std::optional<std::string> keyword;
    std::optional<std::string> shopId;  // kept for callers; not sent
    std::optional<std::string> sellerId;
    int currentPage = 1;
    int pageSize = 15;
    int sortType = 0;
    int categoryId = 2;
    int startPrice = 0;
    int endPrice = 0;
    std::optional<std::string> auctionTag;

protected:
    ZAPIGetShopItemsRequestEx() = default;

private:
    int64_t total_ = 0;
};
