#include "Logic/Gateway/DailyBlock.h"

#include "base/JsonRead.h"

void DailyBlock::initWithDictionary(const base::Json& dictionary) {
    blockId = base::jsonInt64(dictionary, "id");
    brandId = base::jsonInt64(dictionary, "brandId");
    brandName = base::jsonString(dictionary, "brandName");
    logoUrl = base::jsonString(dictionary, "logoUrl");
    brandInfo = base::jsonString(dictionary, "brandInfo");
    shopId = base::jsonInt64(dictionary, "shopId");
    bgImgUrl = base::jsonString(dictionary, "bgImgUrl");
    brandStyle = base::jsonString(dictionary, "brandStyle");
    day = base::jsonInt(dictionary, "day");
    month = base::jsonString(dictionary, "month");
    monthOfTheYear = base::jsonInt(dictionary, "monthOfYear");
    preImgUrl = base::jsonString(dictionary, "preImgUrl");
    order = base::jsonInt(dictionary, "order");
    year = base::jsonInt(dictionary, "year");
    validDay = base::jsonInt64(dictionary, "validDay");
    today = base::jsonInt(dictionary, "today");
    hasBenifit = base::jsonInt(dictionary, "hasBenifit");
    isFollow = base::jsonInt(dictionary, "isFollow");
    hasDetail = base::jsonInt(dictionary, "detail");
    preImg.reset();
    bgImg.reset();
    logoImg.reset();
}
