// The replies of the coupon engine and the coupon models they hold. Coupon, activity, seller
// and shop ids are held as 64-bit numbers, so that large ids survive and go back whole.
//
// Contract: plain values, made on the main thread by ZDLogicEngine_Coupon and handed to the
// caller, who owns them. Missing or null keys read as empty texts and zeros; dates that do
// not match "yyyy.MM.dd" (device time zone) are left absent.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Engine/ZDResponse.h"
#include "base/Date.h"
#include "base/Json.h"

// What a coupon list holds: coupons, coupon activities or brands with their coupons.
class ZDCouponListModel {
public:
    virtual ~ZDCouponListModel() = default;
};

class ZDCouponModel : public ZDCouponListModel {
public:
    ZDCouponModel() = default;
    explicit ZDCouponModel(const base::Json& dictionary) { initWithDictionary(dictionary); }
    virtual void initWithDictionary(const base::Json& dictionary);

    std::string shopName;
    float discount = 0;  // face value
    std::optional<base::Date> startTime;
    std::optional<base::Date> endTime;
    std::string source;
    std::string condition;  // condition of use
    // A number or a decimal text; any other value gives 0.
    int64_t sellerId = 0;
    int32_t status = 0;
    int32_t promoTag = 0;
};

class ZDCouponActivityModel : public ZDCouponModel {
public:
    ZDCouponActivityModel() = default;
    explicit ZDCouponActivityModel(const base::Json& dictionary) { initWithDictionary(dictionary); }
    // The coupon's fields, the activity's, then checkApplyStatus() against the device clock.
    void initWithDictionary(const base::Json& dictionary) override;

    // Sets canBeApplied when the activity is open (status 1), the device clock is before
    // endTime and coupons are left; otherwise leaves it as it is. An activity whose end time
    // is unknown cannot be applied.
    void checkApplyStatus();

    int64_t activityId = 0;
    std::string skinPictureURL;  // "skinPictureUrl"
    int32_t totalCount = 0;
    int32_t appliedCount = 0;
    int32_t personLimitCount = 0;
    int32_t activityStatus = 0;  // 1: open for claiming
    int64_t shopId = 0;
    bool canBeApplied = false;
};

// A brand of the sale-day list with its coupons condensed to records {"activityId" (as the
// reply has it), "discount" (decimal text), "status" (the brand's "state")}; items with a
// discount of 0 or less are left out.
class ZDBrandCouponModel : public ZDCouponListModel {
public:
    ZDBrandCouponModel() = default;
    explicit ZDBrandCouponModel(const base::Json& dictionary) { initWithDictionary(dictionary); }
    void initWithDictionary(const base::Json& dictionary);

    // The record's fields at an index; 0 or "" for an index out of range.
    int64_t getActivityId(int32_t index) const;
    std::string getParValue(int32_t index) const;
    // The first record's status; 0 when there is none.
    int32_t getStatus() const;

    std::string shopName;
    int64_t sellerId = 0;
    std::string postText;  // "notice"
    std::string startTime;  // without its last 3 characters when longer than 6
    std::vector<base::Json> coupons;
};

// Commands 900, 901, 904 and 905.
class ZDCouponsResponse : public ZDResponse {
public:
    bool hasMore = false;
    // ZDCouponModel (900), ZDCouponActivityModel (901, 905) or ZDBrandCouponModel (904).
    std::vector<std::shared_ptr<ZDCouponListModel>> list;
    int32_t status = 0;  // the status asked for (900); 0 otherwise

    // The entries of the list that are Ts.
    template <class T>
    std::vector<std::shared_ptr<T>> listOf() const {
        std::vector<std::shared_ptr<T>> typed;
        for (const auto& entry : list) {
            if (auto model = std::dynamic_pointer_cast<T>(entry))
                typed.push_back(std::move(model));
        }
        return typed;
    }
};

// Command 902. A refused claim is a successful reply with success false.
class ZDApplyCouponResponse : public ZDResponse {
public:
    bool success = false;  // "resultCode" is 1
    std::string resultMsg;
    std::string resultUrl;
};
