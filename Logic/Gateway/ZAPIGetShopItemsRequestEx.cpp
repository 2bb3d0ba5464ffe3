#include "Logic/Gateway/ZAPIGetShopItemsRequestEx.h"

#include "Assist/NSStringEX.h"
#include "Logic/Gateway/GatewayRequestConventions.h"
#include "Logic/Gateway/KVItemListEX.h"
#include "Logic/Gateway/ZOZEGetShopCategoryItemListRequestEX.h"
#include "base/JsonRead.h"

std::string ZDShopItemsList::normalizeTitle(const std::string& title) {
    if (title.find('&') == std::string::npos)
        return title;
    static const std::pair<std::string_view, char> kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}};
    std::string out;
    out.reserve(title.size());
    for (size_t at = 0; at < title.size();) {
        bool replaced = false;
        if (title[at] == '&') {
            for (const auto& [entity, character] : kEntities) {
                if (title.compare(at, entity.size(), entity) == 0) {
                    out.push_back(character);
                    at += entity.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out.push_back(title[at++]);
    }
    return out;
}

std::optional<std::string> ZDShopItemsList::getFullPicPath(const std::optional<std::string>& path) {
    if (!path)
        return std::nullopt;
    // A path too short to name its host is kept as it is.
    if (path->find("http:") != std::string::npos || path->size() < 2)
        return path;
    return std::string(kImageHostPrefix) + (*path)[1] + kImageHostUploads + *path;
}

std::shared_ptr<ZDShopItemData> ZDShopItemsList::buildItem(const base::Json& row) {
    if (!row.is_object())
        return nullptr;
    auto item = std::make_shared<ZDShopItemData>();
    item->title = normalizeTitle(base::jsonString(row, "title"));
    item->sold = base::jsonInt(row, "sold");
    item->itemUrl = base::jsonString(row, "url");
    item->picUrl = getFullPicPath(base::jsonOptionalString(row, "pic_path"));
    item->price = base::jsonString(row, "price");
    item->itemId = base::jsonInt64(row, "item_id");
    item->nick = base::jsonString(row, "nick");
    item->location = base::jsonString(row, "location");
    item->sellerLoc = base::jsonString(row, "seller_loc");
    item->shipping = base::jsonInt(row, "shipping");
    item->spuId = base::jsonInt(row, "spu_id");
    item->isCod = base::jsonInt(row, "is_cod");
    item->fastPostFee = base::jsonString(row, "fast_post_fee");
    item->userId = base::jsonInt64(row, "user_id");
    item->isPromotion = base::jsonBool(row, "is_promotion");
    item->priceWithRate = base::jsonString(row, "price_with_rate");
    return item;
}

std::shared_ptr<ZDShopCatData> ZDShopItemsList::buildCat(const base::Json& row) {
    if (!row.is_object())
        return nullptr;
    auto category = std::make_shared<ZDShopCatData>();
    category->catId = base::jsonInt64(row, "cat_id");
    category->catName = base::jsonString(row, "cat_name");
    return category;
}

ZDShopItemsList::ZDShopItemsList(const base::Json& d)
    : totalResults(base::jsonInt(d, "total_results")), totalPages(base::jsonInt(d, "total_page")),
      pageSize(base::jsonInt(d, "page_size")), page(base::jsonInt(d, "page")),
      paramValue(base::jsonString(d, "param_value")), sellerId(base::jsonInt64(d, "user_id")) {
    for (const auto& row : gateway::wrappedList(d, "item_list", "darev_search_item"))
        if (auto item = buildItem(row))
            itemList.push_back(std::move(item));
    for (const auto& row : gateway::wrappedList(d, "cat_list", "darev_cat"))
        if (auto category = buildCat(row))
            catList.push_back(std::move(category));
}

std::shared_ptr<ZAPIGetShopItemsRequestEx> ZAPIGetShopItemsRequestEx::create() {
    std::shared_ptr<ZAPIGetShopItemsRequestEx> request(new ZAPIGetShopItemsRequestEx);
    request->initWithMethod(kApiName);
    return request;
}

std::string ZAPIGetShopItemsRequestEx::sortType2String() const {
    static const char* const kWords[] = {"s", "p", "pd", "d", "td", "pt"};
    return sortType >= 0 && sortType < 6 ? kWords[sortType] : "";
}

void ZAPIGetShopItemsRequestEx::sendRequest() {
    addParam("wm", "from");
    gateway::addFormText(*this, sellerId, "user_id");
    addParam(keyword && !keyword->empty() ? NSStringEX::escapedURLString(*keyword) : std::string(), "q");
    addParam(static_cast<int64_t>(pageSize) * (currentPage - 1), "start");
    addParam(sortType2String(), "sort");
    addParam(categoryId, "cat");
    addParam(gateway::intText(startPrice), "start_price");
    if (endPrice > 0)
        addParam(gateway::intText(endPrice), "end_price");
    addParam(auctionTag && !auctionTag->empty() ? *auctionTag : std::string(), "auction_tag");
    ZAPIRequest::sendRequest();
}

std::shared_ptr<ZDShopItemsList> ZAPIGetShopItemsRequestEx::buildShopItemsListResult() const {
    return gateway::buildResult<ZDShopItemsList>(*this);
}

std::optional<std::vector<std::shared_ptr<ItemListData>>> ZAPIGetShopItemsRequestEx::buildItemList() {
    auto result = buildShopItemsListResult();
    if (!result)
        return std::nullopt;
    total_ = result->totalResults;
    std::vector<std::shared_ptr<ItemListData>> rows;
    rows.reserve(result->itemList.size());
    for (const auto& item : result->itemList) {
        auto row = std::make_shared<ItemListData>();
        row->name = ZOZEGetShopCategoryItemListRequestEX::removeHTMLTags(item->title);
        row->imageURL = item->picUrl.value_or("");
        row->soldCount = std::to_string(item->sold);
        row->setPrices(item->price, item->priceWithRate);
        row->item_id = std::to_string(item->itemId);
        rows.push_back(std::move(row));
    }
    return rows;
}
