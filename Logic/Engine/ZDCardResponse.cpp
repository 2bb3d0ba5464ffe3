#include "Logic/Engine/ZDCardResponse.h"

#include "base/JsonRead.h"

void ZDVipShopCouponModel::initWithDictionary(const base::Json& dictionary) {
    activityId = base::jsonInt64(dictionary, "activityId");
    status = base::jsonInt(dictionary, "status");
    shopName = base::jsonString(dictionary, "shopName");
    shopUrl = base::jsonString(dictionary, "shopUrl");
    faceValue = base::jsonString(dictionary, "faceValue");
    receiveCondition = base::jsonString(dictionary, "receiveCondition");
    useCondition = base::jsonString(dictionary, "useCondition");
    endTime = base::jsonString(dictionary, "endTime");
}
