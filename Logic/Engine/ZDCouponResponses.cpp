#include "Logic/Engine/ZDCouponResponses.h"

#include "base/DateFormatter.h"
#include "base/JsonRead.h"

namespace coupon_models {

std::optional<base::Date> couponDate(const base::Json& dictionary, const char* key) {
    const base::Json& value = replyMember(dictionary, key);
    if (!value.is_string())
        return std::nullopt;
    return base::DateFormatter("yyyy.MM.dd").parse(value.get<std::string>());
}

// A number or a decimal text as an id; anything else (lists, objects, flags) gives 0.
int64_t idValue(const base::Json& dictionary, const char* key) {
    if (!dictionary.is_object() || !dictionary.contains(key))
        return 0;
    const base::Json& value = dictionary.at(key);
    if (!value.is_number() && !value.is_string())
        return 0;
    return base::int64Value(value);
}

}  // namespace coupon_models

void ZDCouponModel::initWithDictionary(const base::Json& dictionary) {
    shopName = base::jsonString(dictionary, "shopName");
    discount = base::jsonFloat(dictionary, "discount");
    startTime = coupon_models::couponDate(dictionary, "startTime");
    endTime = coupon_models::couponDate(dictionary, "endTime");
    source = base::jsonString(dictionary, "source");
    condition = base::jsonString(dictionary, "condition");
    sellerId = coupon_models::idValue(dictionary, "sellerId");
    status = base::jsonInt(dictionary, "status");
    promoTag = base::jsonInt(dictionary, "promoTag");
}

void ZDCouponActivityModel::initWithDictionary(const base::Json& dictionary) {
    ZDCouponModel::initWithDictionary(dictionary);
    activityId = coupon_models::idValue(dictionary, "activityId");
    skinPictureURL = base::jsonString(dictionary, "skinPictureUrl");
    totalCount = base::jsonInt(dictionary, "totalCount");
    appliedCount = base::jsonInt(dictionary, "appliedCount");
    personLimitCount = base::jsonInt(dictionary, "personLimitCount");
    activityStatus = base::jsonInt(dictionary, "activityStatus");
    shopId = coupon_models::idValue(dictionary, "shopId");
    canBeApplied = false;
    checkApplyStatus();
}

void ZDCouponActivityModel::checkApplyStatus() {
    if (activityStatus == 1 && endTime && base::Date::now() < *endTime &&
        appliedCount < totalCount)
        canBeApplied = true;
}

void ZDBrandCouponModel::initWithDictionary(const base::Json& dictionary) {
    shopName = base::jsonString(dictionary, "shopName");
    sellerId = coupon_models::idValue(dictionary, "sellerId");
    postText = base::jsonString(dictionary, "notice");
    const int32_t state = base::jsonInt(dictionary, "state");
    startTime = base::jsonString(dictionary, "startTime");
    if (startTime.size() > 6)  // a time of day with seconds loses its seconds
        startTime.resize(startTime.size() - 3);
    coupons.clear();
    for (const base::Json& item : base::jsonArray(dictionary, "items")) {
        const int discount = base::jsonInt(item, "discount");
        if (discount <= 0)
            continue;
        base::Json record = base::Json::object();
        record["activityId"] = replyMember(item, "activityId");
        record["discount"] = std::to_string(discount);
        record["status"] = state;
        coupons.push_back(std::move(record));
    }
}

int64_t ZDBrandCouponModel::getActivityId(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= coupons.size())
        return 0;
    return base::jsonInt64(coupons[static_cast<size_t>(index)], "activityId");
}

std::string ZDBrandCouponModel::getParValue(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= coupons.size())
        return {};
    return base::jsonString(coupons[static_cast<size_t>(index)], "discount");
}

int32_t ZDBrandCouponModel::getStatus() const {
    return coupons.empty() ? 0 : base::jsonInt(coupons.front(), "status");
}
