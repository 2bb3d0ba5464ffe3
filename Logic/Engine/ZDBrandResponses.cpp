#include "Logic/Engine/ZDBrandResponses.h"

#include "base/JsonRead.h"

DAREV_REGISTER(ZDFocusBrandModel, DAREV_PROPERTY(brandId), DAREV_PROPERTY(brandName),
               DAREV_PROPERTY(logoUrl), DAREV_PROPERTY(wordIndex));

ZDBrandDetailCategoryItem::ZDBrandDetailCategoryItem(const base::Json& dictionary)
    : itemId(base::jsonString(dictionary, "itemId")),
      itemName(base::jsonString(dictionary, "itemName")),
      itemImg(base::jsonString(dictionary, "itemImg")),
      itemPrice(base::jsonFloat(dictionary, "itemPrice")) {}

ZDBrandDetailCategory::ZDBrandDetailCategory(const base::Json& dictionary)
    : categoryName(base::jsonString(dictionary, "categoryName")),
      categoryDesc(base::jsonString(dictionary, "categoryDesc")) {
    for (const base::Json& item : base::jsonArray(dictionary, "items"))
        categoryItems.push_back(std::make_shared<ZDBrandDetailCategoryItem>(item));
}

ZDBrandDetailCoupon::ZDBrandDetailCoupon(const base::Json& dictionary)
    : activityId(replyMember(dictionary, "activityId")),
      skinPictureUrl(base::jsonString(dictionary, "skinPictureUrl")),
      totalCount(base::jsonInt(dictionary, "totalCount")),
      appliedCount(base::jsonInt(dictionary, "appliedCount")),
      personLimitCount(base::jsonInt(dictionary, "personLimitCount")),
      activityStatus(base::jsonInt(dictionary, "activityStatus")),
      shopName(base::jsonString(dictionary, "shopName")),
      discount(base::jsonFloat(dictionary, "discount")),
      endTime(base::jsonString(dictionary, "endTime")),
      source(base::jsonString(dictionary, "source")),
      condition(base::jsonString(dictionary, "condition")),
      status(base::jsonInt(dictionary, "status")),
      sellerId(replyMember(dictionary, "sellerId")) {}

ZDFocusBrandModel::ZDFocusBrandModel(const base::Json& dictionary)
    : brandId(base::jsonInt64(dictionary, "brandId")),
      brandName(base::jsonString(dictionary, "brandName")),
      logoUrl(base::jsonString(dictionary, "logoUrl")) {}

void ZDFocusBrandModel::encodeWithCoder(base::Coder& coder) const {
    coder.encodeInt64("brandId", brandId);
    coder.encodeString("brandName", brandName);
    coder.encodeString("logoUrl", logoUrl);
    coder.encodeInt("wordIndex", wordIndex);
}

bool ZDFocusBrandModel::initWithCoder(const base::Coder& coder) {
    brandId = coder.decodeInt64("brandId");
    brandName = coder.decodeString("brandName");
    logoUrl = coder.decodeString("logoUrl");
    wordIndex = coder.decodeInt("wordIndex");
    return true;
}

std::shared_ptr<ZDBrandSimpleModel> ZDBrandSimpleModel::modelWithJSON(const base::Json& json) {
    if (!json.is_object())
        return nullptr;
    auto model = std::make_shared<ZDBrandSimpleModel>();
    model->brandId = base::jsonString(json, "brandId");
    model->brandName = base::jsonString(json, "brandName");
    model->logoUrl = base::jsonString(json, "logoUrl");
    model->brandDesc = base::jsonString(json, "brandDesc");
    model->shopId = base::jsonString(json, "shopId");
    model->isFollow = base::jsonBool(json, "isFollow");
    return model;
}

void ZDFocusBrandListResponse::initWithDictionary(const base::Json& data) {
    ZDResponse::initWithDictionary(data);
    hasMore = base::jsonBool(data, "hasMore");
    list.clear();
    for (const base::Json& element : base::jsonArray(data, "list"))
        list.push_back(std::make_shared<ZDFocusBrandModel>(element));
}
