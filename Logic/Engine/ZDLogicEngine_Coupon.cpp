#include "Logic/Engine/ZDLogicEngine_Coupon.h"

#include "Logic/Engine/ZDCouponResponses.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "base/JsonRead.h"

namespace coupon_engine {

constexpr char kCouponActivityApi[] = "coupon.couponActivity";
constexpr char kApplyCouponApi[] = "coupon.applyCoupon";

template <class Model>
std::shared_ptr<ZDCouponsResponse> couponList(const base::Json& data) {
    auto response = std::make_shared<ZDCouponsResponse>();
    response->hasMore = base::jsonBool(data, "hasMore");
    for (const base::Json& element : base::jsonArray(data, "list"))
        response->list.push_back(std::make_shared<Model>(element));
    return response;
}

}  // namespace coupon_engine

std::shared_ptr<ZDLogicEngine_Coupon> ZDLogicEngine_Coupon::sharedEngine() {
    return singleton<ZDLogicEngine_Coupon>();
}

bool ZDLogicEngine_Coupon::getCoupons(int32_t status, int32_t page, int32_t size,
                                      const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("coupon.getCoupons", {{"position", page}, {"size", size}, {"id", status}},
                   kGetCoupons, delegate, status);
}

bool ZDLogicEngine_Coupon::getCouponActivity(int64_t shopId,
                                             const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi(coupon_engine::kCouponActivityApi, {{"id", shopId}}, kCouponActivity, delegate);
}

bool ZDLogicEngine_Coupon::getBrandCouponActivity(
    int64_t brandId, const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi(coupon_engine::kCouponActivityApi, {{"id", brandId}, {"type", 2}}, kBrandCouponActivity,
                   delegate);
}

bool ZDLogicEngine_Coupon::applyCouponFromActivity(
    int64_t activityId, int64_t sellerId, const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return applyCouponFromActivity(activityId, 0, sellerId, delegate);
}

bool ZDLogicEngine_Coupon::applyCouponFromActivity(
    int64_t activityId, int32_t source, int64_t sellerId,
    const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi(coupon_engine::kApplyCouponApi,
                   {{"activityId", activityId}, {"sellerId", sellerId}, {"source", source}},
                   kApplyCoupon, delegate);
}

bool ZDLogicEngine_Coupon::getHasCouponActivity(
    int64_t shopId, const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("coupon.hasCouponActivity", {{"id", shopId}}, kHasCouponActivity, delegate);
}

bool ZDLogicEngine_Coupon::getBrandCoupons(int64_t id, int32_t page, int32_t size,
                                           const std::shared_ptr<ZDLogicEngineDelegate>& delegate) {
    return sendApi("coupon.getGalaDayCoupons", {{"position", page}, {"size", size}, {"id", id}},
                   kGalaDayCoupons, delegate);
}

std::shared_ptr<ZDResponse> ZDLogicEngine_Coupon::requestSuccess(ZDURLRequest& request,
                                                                 const base::Json& document) {
    const base::Json& data = base::jsonObject(document, "data");
    std::shared_ptr<ZDResponse> response;
    switch (request.publicCMDID) {
    case kGetCoupons: {
        auto coupons = coupon_engine::couponList<ZDCouponModel>(data);
        const auto* status = std::any_cast<int32_t>(&request.userInfo);
        coupons->status = status ? *status : 0;
        response = coupons;
        break;
    }
    case kCouponActivity:
    case kBrandCouponActivity:
        response = coupon_engine::couponList<ZDCouponActivityModel>(data);
        break;
    case kApplyCoupon: {
        auto apply = std::make_shared<ZDApplyCouponResponse>();
        apply->resultMsg = base::jsonString(data, "resultMsg");
        apply->success = base::jsonInt(data, "resultCode") == 1;
        apply->resultUrl = base::jsonString(data, "resultUrl");
        response = apply;
        break;
    }
    case kHasCouponActivity:
        response = std::make_shared<ZDResponse>();
        response->retCode = base::jsonInt(data, "retCode");
        response->responseData = base::jsonString(data, "retMsg");
        break;
    case kGalaDayCoupons: {
        auto brands = std::make_shared<ZDCouponsResponse>();
        brands->hasMore = base::jsonBool(data, "hasMore");
        for (const base::Json& element : base::jsonArray(data, "list")) {
            auto brand = std::make_shared<ZDBrandCouponModel>(element);
            if (!brand->coupons.empty())
                brands->list.push_back(std::move(brand));
        }
        response = brands;
        break;
    }
    default:
        return nullptr;
    }
    response->publicCMDID = request.publicCMDID;
    return response;
}
