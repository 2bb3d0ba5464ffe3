#include "Logic/Engine/ZDVIPModels.h"

#include <algorithm>

#include "base/JsonRead.h"

namespace {

ZDOptionalText vipText(const base::Json& json, const char* key) { return base::jsonOptionalString(json, key); }

// The step keys' integer readings, highest first, with the price each step names.
template <class Step, class Price>
ZDOptionalText vipStepPrice(const std::vector<Step>& steps, int32_t level, ZDOptionalText display, Price price) {
    std::vector<const Step*> ordered;
    for (const auto& step : steps) ordered.push_back(&step);
    std::stable_sort(ordered.begin(), ordered.end(), [](const Step* a, const Step* b) {
        return base::intValue(base::Json(a->stepKey.value_or(""))) > base::intValue(base::Json(b->stepKey.value_or("")));
    });
    for (const Step* step : ordered)
        if (base::intValue(base::Json(step->stepKey.value_or(""))) <= level) return price(*step);
    return display;
}

}  // namespace

std::shared_ptr<ZDLogicModel_VIPBanner> ZDLogicModel_VIPBanner::initWithDictionary(const base::Json& json) {
    auto banner = std::make_shared<ZDLogicModel_VIPBanner>();
    banner->bannerImageUrl = vipText(json, "image");
    banner->bannerAction = vipText(json, "action");
    return banner;
}

ZDLogicModel_VIPItemStep ZDLogicModel_VIPItemStep::initWithDictionary(const base::Json& json) {
    ZDLogicModel_VIPItemStep step;
    step.stepKey = vipText(json, "key");
    step.desc = vipText(json, "desc");
    step.objId = vipText(json, "objId");
    step.objPrice = vipText(json, "objPrice");
    step.price = vipText(json, "price");
    step.points = vipText(json, "points");
    step.validDate = vipText(json, "validDate");
    step.useConditions = vipText(json, "useConditions");
    step.itemId = vipText(json, "itemId");
    return step;
}

std::shared_ptr<ZDLogicModel_VIPItem> ZDLogicModel_VIPItem::initWithDictionary(const base::Json& json) {
    auto item = std::make_shared<ZDLogicModel_VIPItem>();
    item->activityType = base::jsonInt(json, "activityType");
    item->activityId = vipText(json, "activityId");
    item->itemStatus = base::jsonInt(json, "status");
    item->stockAmount = base::jsonInt(json, "stockAmount");
    item->shopId = vipText(json, "shopId");
    item->shopName = vipText(json, "shopName");
    item->itemName = vipText(json, "itemName");
    item->itemImgUrl = vipText(json, "itemUrl");
    item->targetType = base::jsonInt(json, "targetType");
    item->memberRank = base::jsonInt(json, "memberRank");
    item->specCondition = vipText(json, "receiveCondition");
    const int32_t time = base::jsonInt(json, "nowToStartTime");
    (item->itemStatus == 0 ? item->nowToStartTime : item->nowToEndTime) = time;
    for (const auto& element : base::jsonArray(json, "stepList")) {
        auto step = ZDLogicModel_VIPItemStep::initWithDictionary(element);
        if (base::intValue(base::Json(step.stepKey.value_or(""))) == item->memberRank) {
            item->itemId = step.itemId;
            item->orgPrice = step.objPrice;
            item->price = step.price;
            item->point = step.points;
            item->validDate = step.validDate;
            item->useCondition = step.useConditions;
        }
        item->stepList.push_back(std::move(step));
    }
    return item;
}

ZDOptionalText ZDLogicModel_VIPItem::priceForLevel(int32_t level) const {
    return vipStepPrice(stepList, level, point, [](const ZDLogicModel_VIPItemStep& step) { return step.points; });
}

ZDLogicModel_VIPCouponItemStep ZDLogicModel_VIPCouponItemStep::initWithDictionary(const base::Json& json) {
    ZDLogicModel_VIPCouponItemStep step;
    step.stepKey = vipText(json, "key");
    step.desc = vipText(json, "desc");
    step.buyValue = vipText(json, "buyValue");
    step.profileTagID = vipText(json, "profileTagID");
    return step;
}

std::shared_ptr<ZDLogicModel_VIPCouponItem> ZDLogicModel_VIPCouponItem::initWithDictionary(const base::Json& json) {
    auto coupon = std::make_shared<ZDLogicModel_VIPCouponItem>();
    coupon->activityId = vipText(json, "activityId");
    coupon->itemName = vipText(json, "itemName");
    coupon->couponStatus = base::jsonInt(json, "status");
    coupon->source = base::jsonInt(json, "source");
    coupon->objId = vipText(json, "objId");
    coupon->shopId = vipText(json, "shopId");
    coupon->price = vipText(json, "objPrice");
    coupon->targetType = base::jsonInt(json, "targetType");
    coupon->memberRank = vipText(json, "memberRank");
    coupon->useCondition = vipText(json, "useCondition");
    for (const auto& element : base::jsonArray(json, "stepList")) {
        auto step = ZDLogicModel_VIPCouponItemStep::initWithDictionary(element);
        if (step.stepKey && coupon->memberRank && *step.stepKey == *coupon->memberRank) coupon->point = step.buyValue;
        coupon->stepList.push_back(std::move(step));
    }
    return coupon;
}

ZDOptionalText ZDLogicModel_VIPCouponItem::priceForLevel(int32_t level) const {
    return vipStepPrice(stepList, level, point,
                        [](const ZDLogicModel_VIPCouponItemStep& step) { return step.buyValue; });
}

int64_t vipIdValue(const ZDOptionalText& id) { return id ? base::int64Value(base::Json(*id)) : 0; }

void ZDVIPHomeListResponse::initWithDictionary(const base::Json& data) {
    if (!data.is_object()) return;
    Lists lists;
    const base::Json& banner = base::jsonObject(data, "banner");
    if (base::hasKey(data, "banner") && data["banner"].is_object())
        lists.banners.push_back(ZDLogicModel_VIPBanner::initWithDictionary(banner));
    for (const auto& hot : base::jsonArray(data, "hots")) lists.hots.push_back(ZDLogicModel_VIPItem::initWithDictionary(hot));
    for (const auto& coupon : base::jsonArray(data, "coupons"))
        lists.coupons.push_back(ZDLogicModel_VIPCouponItem::initWithDictionary(coupon));
    homeItemArray = std::move(lists);
}

void ZDVIPCouponListResponse::initWithDictionary(const base::Json& data) {
    hasMore = base::jsonBool(data, "hasMore");
    for (const auto& coupon : base::jsonArray(data, "coupons"))
        couponItemArray.push_back(ZDLogicModel_VIPCouponItem::initWithDictionary(coupon));
}
