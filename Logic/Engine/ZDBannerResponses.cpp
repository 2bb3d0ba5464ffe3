#include "Logic/Engine/ZDBannerResponses.h"

#include "base/JsonRead.h"

void ZDBannerListResponse::initWithDictionary(const base::Json& data) {
    ZDResponse::initWithDictionary(data);
    title = base::jsonString(data, "title");
    hasMore = base::jsonBool(data, "hasMore");
    rows.clear();
    for (const base::Json& row : base::jsonArray(data, "rows"))
        rows.push_back(BannerList::bannerListWithJSONObject(row));
}

void ZDBannerItemResponse::initWithDictionary(const base::Json& data) {
    ZDResponse::initWithDictionary(data);
    title = base::jsonString(data, "title");
    const base::Json& styleJson = replyMember(data, "style");
    auto style = std::make_shared<const BannerStyle>(styleJson);
    rows.clear();
    for (const base::Json& row : base::jsonArray(data, "rows"))
        rows.push_back(BannerRow::bannerRowWithJSONObject(row, style));
}

void ZDBannerIpadItemResponseV1::initWithDictionary(const base::Json& data) {
    ZDResponse::initWithDictionary(data);
    title = base::jsonString(data, "title");
    categorys.clear();
    for (const base::Json& category : base::jsonArray(data, "categorys"))
        categorys.push_back(std::make_shared<BannerIpadDetailCategoryV1>(category));
}

void ZDBannerIndexListResponse::initWithDictionary(const base::Json& data) {
    ZDResponse::initWithDictionary(data);
    hasMore = base::jsonBool(data, "hasMore");
    rows = toBannerIndexList(base::jsonArray(data, "rows"));
}

std::vector<std::shared_ptr<BannerIndex>> ZDBannerIndexListResponse::toBannerIndexList(
    const base::Json& list) {
    std::vector<std::shared_ptr<BannerIndex>> entries;
    if (!list.is_array()) return entries;
    for (const base::Json& entry : list) entries.push_back(BannerIndex::bannerIndexWithJSONObject(entry));
    return entries;
}

void ZDBannerIpadItemResponse::initWithDictionary(const base::Json& data) {
    ZDResponse::initWithDictionary(data);
    title = base::jsonString(data, "title");
    items.clear();
    for (const base::Json& item : base::jsonArray(data, "items"))
        items.push_back(std::make_shared<BannerIpadDetailItem>(item));
}
