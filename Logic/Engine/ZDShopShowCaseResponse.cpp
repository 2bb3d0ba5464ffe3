#include "Logic/Engine/ZDShopShowCaseResponse.h"

#include "base/JsonRead.h"

std::shared_ptr<ZDShopShowCaseItem> ZDShopShowCaseItem::modelWithDictionary(const base::Json& d) {
    auto item = std::make_shared<ZDShopShowCaseItem>();
    item->auctionId = base::jsonInt64(d, "auctionId");
    item->title = base::jsonOptionalString(d, "title");
    item->picUrl = base::jsonOptionalString(d, "picUrl");
    item->sold = base::jsonOptionalString(d, "sold");
    item->reservePrice = base::jsonFloat(d, "reservePrice");
    item->salePrice = base::jsonFloat(d, "salePrice");
    item->auctionType = base::jsonOptionalString(d, "auctionType");
    item->hdfk = base::jsonOptionalString(d, "hdfk");
    item->quantity = base::jsonInt(d, "quantity");
    item->totalSoldQuantity = base::jsonInt(d, "totalSoldQuantity");
    return item;
}

std::shared_ptr<ZDShopShowCaseItemModel> ZDShopShowCaseItemModel::modelWithDictionary(const base::Json& d) {
    auto showcase = std::make_shared<ZDShopShowCaseItemModel>();
    showcase->showcaseType = base::jsonInt(d, "showCaseType");
    showcase->showcaseId = base::jsonInt(d, "showCaseId");
    showcase->title = base::jsonOptionalString(d, "title");
    showcase->categoryId = base::jsonInt64(d, "categoryId");
    showcase->keyWord = base::jsonOptionalString(d, "keyWord");
    showcase->startPrice = base::jsonOptionalString(d, "startPrice");
    showcase->endPrice = base::jsonOptionalString(d, "endPrice");
    showcase->sort = base::jsonOptionalString(d, "sort");
    const base::Json& items = base::jsonArray(d, "itemList");
    if (!items.empty()) {
        showcase->itemList.emplace();
        for (const base::Json& element : items)
            showcase->itemList->push_back(ZDShopShowCaseItem::modelWithDictionary(element));
    }
    return showcase;
}

void ZDShopShowCaseResponse::initWithDictionary(const base::Json& data) {
    itemsModelArray.reset();
    if (!data.is_array() || data.empty()) return;
    itemsModelArray.emplace();
    for (const base::Json& element : data)
        itemsModelArray->push_back(ZDShopShowCaseItemModel::modelWithDictionary(element));
}
