#include "Logic/Gateway/ZOZEGetShopCategoryItemListRequestEX.h"

#include "Logic/Gateway/GatewayRequestConventions.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "Logic/Gateway/KVItemListEX.h"
#include "base/JsonRead.h"

DAREV_REGISTER(KVShopCategoryItemListEX, DAREV_PROPERTY(totalResults), DAREV_PROPERTY(currentPage));

namespace {
bool hasText(const std::optional<std::string>& text) { return text && !text->empty(); }
}  // namespace

std::shared_ptr<ShopCategoryItemListData> KVShopCategoryItemListEX::buildItem(const base::Json& row) {
    if (!row.is_object())
        return nullptr;
    auto item = std::make_shared<ShopCategoryItemListData>();
    item->title = base::jsonString(row, "title");
    item->picUrl = base::jsonString(row, "picUrl");
    item->itemId = base::jsonString(row, "auctionId");
    item->sold = base::jsonString(row, "sold");
    item->reservePrice = base::jsonString(row, "reservePrice");
    item->salePrice = base::jsonString(row, "salePrice");
    item->auctionType = base::jsonString(row, "auctionType");
    item->hdfk = base::jsonString(row, "hdfk");
    return item;
}

bool KVShopCategoryItemListEX::initWithDictionary(const base::Json& dictionary) {
    KVModel::initWithDictionary(nullptr);
    if (dictionary.is_null())
        return false;
    totalResults = dictionary.is_object() ? dictionary.value("totalResults", base::Json()) : base::Json();
    currentPage = dictionary.is_object() ? dictionary.value("currentPage", base::Json()) : base::Json();
    itemList.clear();
    for (const auto& row : base::jsonArray(dictionary, "itemsArray"))
        if (auto item = buildItem(row))
            itemList.push_back(std::move(item));
    return true;
}

std::shared_ptr<ZOZEGetShopCategoryItemListRequestEX> ZOZEGetShopCategoryItemListRequestEX::create() {
    std::shared_ptr<ZOZEGetShopCategoryItemListRequestEX> request(new ZOZEGetShopCategoryItemListRequestEX);
    request->initWithMethod(kApiName);
    return request;
}

int ZOZEGetShopCategoryItemListRequestEX::string2sortType(const std::optional<std::string>& keyword) {
    const std::pair<const char*, int> words[] = {
        {"coefp", Coefp}, {"bid", PriceUp}, {"_bid", PriceDown}, {"hotsell", Sales}, {"oldstarts", Newest}};
    for (const auto& [word, type] : words)
        if (keyword == word)
            return type;
    return OrderCost;
}

std::string ZOZEGetShopCategoryItemListRequestEX::sortType2String() const {
    switch (sortType) {
        case Coefp: return "coefp";
        case PriceUp: return "bid";
        case PriceDown: return "_bid";
        case HotSell:
        case Sales: return "hotsell";
        case Newest: return "oldstarts";
        case OrderCost: return "ordercost";
        default: return "";
    }
}

std::string ZOZEGetShopCategoryItemListRequestEX::removeHTMLTags(const std::string& text) {
    std::string working = text;
    for (size_t at = 0;;) {
        const size_t open = text.find('<', at);
        if (open == std::string::npos)
            break;
        const size_t close = text.find('>', open);
        if (close == std::string::npos)
            break;
        const std::string tag = text.substr(open, close - open + 1);
        for (size_t found; (found = working.find(tag)) != std::string::npos;)
            working.erase(found, tag.size());
        at = close;
    }
    return working;
}

void ZOZEGetShopCategoryItemListRequestEX::sendRequest() {
    if (hasText(shopId))
        addDataParam(*shopId, "shopId");
    if (hasText(sellerId))
        addDataParam(*sellerId, "uid");
    gateway::addDataText(*this, keyword, "q");
    addDataParam(gateway::intText(categoryId), "catId");
    if (hasText(pageSize))
        addDataParam(*pageSize, "pageSize");
    addDataParam(gateway::intText(currentPage), "currentPage");
    addDataParam(gateway::intText(startPrice), "startPrice");
    if (endPrice != 0)
        addDataParam(gateway::intText(endPrice), "endPrice");
    addDataParam(sortType2String(), "sort");
    ZOZERequest::sendRequest();
}

std::shared_ptr<KVShopCategoryItemListEX> ZOZEGetShopCategoryItemListRequestEX::buildShopCatItemList() const {
    const auto json = responseJSON();
    if (!json)
        return nullptr;
    return KVModel::modelWithJSON<KVShopCategoryItemListEX>(*json);
}

std::optional<std::vector<std::shared_ptr<ItemListData>>> ZOZEGetShopCategoryItemListRequestEX::buildItemList() {
    auto result = buildShopCatItemList();
    if (!result)
        return std::nullopt;
    total_ = base::int64Value(result->totalResults);
    std::vector<std::shared_ptr<ItemListData>> rows;
    rows.reserve(result->itemList.size());
    for (const auto& item : result->itemList) {
        auto row = std::make_shared<ItemListData>();
        row->name = removeHTMLTags(item->title);
        // A row without a picture keeps none rather than a bare size suffix.
        if (!item->picUrl.empty())
            row->imageURL = KVImageUtilEX::getThumbnail(item->picUrl).value_or("");
        row->soldCount = item->sold;
        row->price = item->salePrice;
        if (item->salePrice != item->reservePrice)
            row->priceOri = item->reservePrice;
        row->item_id = item->itemId;
        rows.push_back(std::move(row));
    }
    return rows;
}
