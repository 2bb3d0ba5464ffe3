// The member club's offers and the replies of its list calls. An offer is priced per member
// level: it carries one step per level, and the step of the offer's own rank prices it for
// display; priceForLevel() prices it for the shopper's level when a take is confirmed.
//
// Contract: plain values built on the main thread from the app server's JSON. Texts the
// server may leave out are optional (a missing key and a JSON null both read as absent).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Engine/ZDResponse.h"
#include "base/Json.h"

using ZDOptionalText = std::optional<std::string>;

class ZDLogicModel_VIPBanner {
public:
    static std::shared_ptr<ZDLogicModel_VIPBanner> initWithDictionary(const base::Json& json);
    ZDOptionalText bannerImageUrl;  // "image"
    ZDOptionalText bannerAction;    // "action": an action string of the action router
};

class ZDLogicModel_VIPItemStep {
public:
    static ZDLogicModel_VIPItemStep initWithDictionary(const base::Json& json);
    ZDOptionalText stepKey;  // "key": the member level as decimal text
    ZDOptionalText desc, objId, objPrice, price, points, validDate, useConditions, itemId;
};

// One hot item: a shop coupon bought with points (activityType 1), goods received for points
// (2), bought with money plus points (3) or with money that earns points (4).
class ZDLogicModel_VIPItem {
public:
    static std::shared_ptr<ZDLogicModel_VIPItem> initWithDictionary(const base::Json& json);

    int32_t activityType = 0;
    ZDOptionalText activityId;
    int32_t itemStatus = 0;  // 0 not started, 1 running, 2 sold out, 3 over
    int32_t stockAmount = 0;
    ZDOptionalText shopId;
    ZDOptionalText shopName;
    ZDOptionalText itemName;
    ZDOptionalText itemImgUrl;  // "itemUrl"
    int32_t targetType = 0;
    int32_t memberRank = 0;
    ZDOptionalText specCondition;  // "receiveCondition"
    int32_t nowToStartTime = 0;    // seconds, while not started
    int32_t nowToEndTime = 0;      // seconds, once started
    std::vector<ZDLogicModel_VIPItemStep> stepList;
    // From the step of memberRank (the last match); absent without one.
    ZDOptionalText itemId, orgPrice, price, point, validDate, useCondition;

    // The points price for a member level: the highest step at or below it, else `point`.
    ZDOptionalText priceForLevel(int32_t level) const;
};

class ZDLogicModel_VIPCouponItemStep {
public:
    static ZDLogicModel_VIPCouponItemStep initWithDictionary(const base::Json& json);
    ZDOptionalText stepKey, desc, buyValue, profileTagID;
};

class ZDLogicModel_VIPCouponItem {
public:
    static std::shared_ptr<ZDLogicModel_VIPCouponItem> initWithDictionary(const base::Json& json);

    ZDOptionalText activityId;
    ZDOptionalText itemName;
    int32_t couponStatus = 0;  // "status"
    int32_t source = 0;
    ZDOptionalText objId;
    ZDOptionalText shopId;
    ZDOptionalText price;  // "objPrice": the face value
    int32_t targetType = 0;
    ZDOptionalText memberRank;  // compared with step keys as text
    ZDOptionalText useCondition;
    std::vector<ZDLogicModel_VIPCouponItemStep> stepList;
    ZDOptionalText point;  // buyValue of the step whose key equals memberRank

    ZDOptionalText priceForLevel(int32_t level) const;
};

// The 64-bit reading of an id text (0 for none or an unreadable one). Ids travel whole.
int64_t vipIdValue(const ZDOptionalText& id);

// Command 1915. homeItemArray: banners, hot items, coupons; absent without a "data" object.
class ZDVIPHomeListResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& data) override;
    struct Lists {
        std::vector<std::shared_ptr<ZDLogicModel_VIPBanner>> banners;
        std::vector<std::shared_ptr<ZDLogicModel_VIPItem>> hots;
        std::vector<std::shared_ptr<ZDLogicModel_VIPCouponItem>> coupons;
    };
    std::optional<Lists> homeItemArray;
};

// Command 1916.
class ZDVIPCouponListResponse : public ZDResponse {
public:
    void initWithDictionary(const base::Json& data) override;
    bool hasMore = false;
    std::vector<std::shared_ptr<ZDLogicModel_VIPCouponItem>> couponItemArray;
};
