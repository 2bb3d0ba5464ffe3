// The replies of the member-card engine, and the coupon offered to card holders. Each reply
// names its call by publicCMDID. Ids are held as 64-bit numbers so that large ids survive.
//
// Contract: plain values, made on the main thread by ZDLogicEngine_Card and handed to the
// caller, who owns them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Engine/ZDResponse.h"
#include "base/Json.h"

class ZDCardResponse : public ZDResponse {
public:
    int32_t hasCard = 0;  // non-zero: the user holds a card
    int64_t cardId = 0;
    std::string cardCode;
    std::string cardPass;
    std::string qrCodeUrl;
    int64_t userId = 0;
    std::string owner;
    std::string cellPhone;
    int32_t activeStatus = 0;
};

class ZDCardCountResponse : public ZDResponse {
public:
    int32_t count = 0;
};

// retCode and retMsg (of ZDResponse) come from the card payload, not from the reply's "ret".
class ZDCardCommonResponse : public ZDResponse {};

class ZDCardLockResponse : public ZDResponse {
public:
    int64_t cardId = 0;
};

class ZDVipShopCouponModel {
public:
    ZDVipShopCouponModel() = default;
    explicit ZDVipShopCouponModel(const base::Json& dictionary) { initWithDictionary(dictionary); }
    void initWithDictionary(const base::Json& dictionary);

    int64_t activityId = 0;
    int32_t status = 0;
    std::string shopName;
    std::string shopUrl;
    std::string faceValue;
    std::string receiveCondition;  // who may receive it
    std::string useCondition;
    std::string endTime;
};

class ZDCardQueryCouponResponse : public ZDResponse {
public:
    // nullopt when the reply offered none.
    std::optional<std::vector<std::shared_ptr<ZDVipShopCouponModel>>> coupons;
};

// retMsg (of ZDResponse) is the reply's "ret"."retMsg".
class ZDCardReceiveCouponResponse : public ZDResponse {
public:
    bool success = false;
};
