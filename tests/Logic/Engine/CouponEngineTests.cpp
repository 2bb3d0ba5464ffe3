// The coupon engine over real HTTP against the sandbox's coupon apis, its replies for shapes
// the sandbox never sends (scripted), and the coupon models' conversions.
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AppServerEngineTest.h"
#include "AppServerSandbox.h"
#include "EngineRecorder.h"
#include "Logic/Engine/ZDCouponResponses.h"
#include "Logic/Engine/ZDLogicEngine_Coupon.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "base/Clock.h"
#include "base/DateFormatter.h"
#include "sandbox/Catalogue.h"
#include "support/TestEnvironment.h"

namespace {

using test::EngineRecorder;

class CouponEngineTest : public test::AppServerEngineTest {
protected:
    std::shared_ptr<ZDLogicEngine_Coupon> engine = ZDLogicEngine_Coupon::sharedEngine();
};

TEST_F(CouponEngineTest, ShopActivityIsClaimedOnceAndListedAmongMyCoupons) {
    logIn("couponfan");
    const sandbox::Catalogue& catalogue = sandbox::Catalogue::shared();
    const sandbox::CatalogueCoupon* open = nullptr;
    for (const auto& coupon : catalogue.coupons) {
        if (coupon.state == 1 && coupon.period.phase() == 0 && coupon.appliedCount < coupon.totalCount) {
            open = &coupon;
            break;
        }
    }
    ASSERT_TRUE(open);
    ASSERT_TRUE(catalogue.shop(open->shopId));
    const int64_t seller = catalogue.shop(open->shopId)->sellerId();  // what a coupon names as its seller

    engine->getCouponActivity(open->shopId, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    auto activities = last<ZDCouponsResponse>();
    ASSERT_TRUE(activities);
    EXPECT_EQ(activities->publicCMDID, 901);
    std::shared_ptr<ZDCouponActivityModel> activity;
    for (const auto& model : activities->listOf<ZDCouponActivityModel>())
        if (model->activityId == open->id) activity = model;
    ASSERT_TRUE(activity);
    EXPECT_TRUE(activity->canBeApplied);
    EXPECT_TRUE(activity->endTime.has_value());
    EXPECT_EQ(activity->shopId, open->shopId);
    EXPECT_EQ(sentDataAt("coupon.couponActivity", 0), (base::Json{{"id", open->shopId}}));

    engine->applyCouponFromActivity(activity->activityId, activity->sellerId, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(2));
    auto claim = last<ZDApplyCouponResponse>();
    ASSERT_TRUE(claim);
    EXPECT_TRUE(claim->success);
    EXPECT_EQ(sentDataAt("coupon.applyCoupon", 0),
              (base::Json{{"activityId", open->id}, {"sellerId", seller}, {"source", 0}}));

    engine->applyCouponFromActivity(activity->activityId, 3, activity->sellerId, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(3));
    auto again = last<ZDApplyCouponResponse>();
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->success);  // a refusal is a successful reply
    EXPECT_FALSE(again->resultMsg.empty());
    EXPECT_EQ(sentDataAt("coupon.applyCoupon", 1)["source"], 3);

    engine->getCoupons(1, 1, 50, caller);
    engine->getCoupons(-2, 1, 5, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(5));
    // The two requests travel side by side: the server may take either first.
    const base::Json first = sentDataAt("coupon.getCoupons", 0), second = sentDataAt("coupon.getCoupons", 1);
    const base::Json usable = {{"position", 1}, {"size", 50}, {"id", 1}};
    const base::Json past = {{"position", 1}, {"size", 5}, {"id", -2}};
    EXPECT_TRUE((first == usable && second == past) || (first == past && second == usable)) << first << second;
    bool sawUsable = false, sawPast = false;
    for (const auto& reply : caller->replies) {
        auto coupons = std::dynamic_pointer_cast<ZDCouponsResponse>(reply);
        if (!coupons || coupons->publicCMDID != 900) continue;
        ASSERT_FALSE(coupons->list.empty());
        if (coupons->status == 1) {
            sawUsable = true;
            // The claimed coupon is listed among those every shopper holds.
            auto mine = coupons->listOf<ZDCouponModel>();
            auto claimed = std::find_if(mine.begin(), mine.end(),
                                        [&](const auto& coupon) { return coupon->sellerId == seller; });
            ASSERT_NE(claimed, mine.end());
            EXPECT_TRUE((*claimed)->startTime.has_value());
        } else {
            sawPast = coupons->status == -2;
        }
    }
    EXPECT_TRUE(sawUsable && sawPast);

    engine->getHasCouponActivity(open->shopId, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(6));
    auto has = last<ZDResponse>();
    ASSERT_TRUE(has);
    EXPECT_EQ(has->publicCMDID, 903);
    EXPECT_EQ(has->retCode, 1);
    EXPECT_TRUE(has->responseData.is_string());

    engine->getBrandCoupons(1, 1, 20, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(7));
    auto brands = last<ZDCouponsResponse>();
    ASSERT_TRUE(brands);
    EXPECT_EQ(brands->publicCMDID, 904);
    auto sale = brands->listOf<ZDBrandCouponModel>();
    ASSERT_FALSE(sale.empty());
    EXPECT_EQ(sale[0]->startTime.size(), 16u);  // seconds cut off
    EXPECT_FALSE(sale[0]->getParValue(0).empty());
    EXPECT_EQ(sale[0]->getStatus(), 1);
    EXPECT_TRUE(caller->errors.empty());
}

TEST_F(CouponEngineTest, RepliesReadTheShapesTheServerMaySend) {
    script("coupon.applyCoupon", {{"resultCode", 2}, {"resultMsg", "m"}});
    script("coupon.getGalaDayCoupons",
           {{"list", {{{"shopName", "zero"}, {"items", {{{"activityId", 1}, {"discount", 0}}}}},
                      {{"shopName", "kept"}, {"state", 3}, {"startTime", "2014-05-20"},
                       {"items", {{{"activityId", "6000000001"}, {"discount", "20"}},
                                  {{"activityId", 2}, {"discount", -5}}}}}}}});
    script("coupon.couponActivity", {{"hasMore", true}});
    engine->applyCouponFromActivity(1, 2, caller);
    engine->getBrandCoupons(1, 1, 5, caller);
    engine->getBrandCouponActivity(5000000001LL, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(3));
    EXPECT_EQ(sentDataAt("coupon.couponActivity", 0), (base::Json{{"id", 5000000001LL}, {"type", 2}}));
    ASSERT_EQ(caller->replies.size(), 3u);
    for (const auto& reply : caller->replies) {
        if (reply->publicCMDID == 902) {
            auto claim = std::dynamic_pointer_cast<ZDApplyCouponResponse>(reply);
            ASSERT_TRUE(claim);
            EXPECT_FALSE(claim->success);
            EXPECT_EQ(claim->resultMsg, "m");
        } else if (reply->publicCMDID == 904) {
            auto brands = std::dynamic_pointer_cast<ZDCouponsResponse>(reply);
            ASSERT_TRUE(brands);
            auto kept = brands->listOf<ZDBrandCouponModel>();
            ASSERT_EQ(kept.size(), 1u);  // the brand without a positive discount is dropped
            EXPECT_EQ(kept[0]->shopName, "kept");
            EXPECT_EQ(kept[0]->startTime, "2014-05");  // 10 characters lose 3
            ASSERT_EQ(kept[0]->coupons.size(), 1u);
            EXPECT_EQ(kept[0]->coupons[0],
                      (base::Json{{"activityId", "6000000001"}, {"discount", "20"}, {"status", 3}}));
            EXPECT_EQ(kept[0]->getActivityId(0), 6000000001LL);
            EXPECT_EQ(kept[0]->getActivityId(1), 0);
        } else {
            auto activities = std::dynamic_pointer_cast<ZDCouponsResponse>(reply);
            ASSERT_TRUE(activities);
            EXPECT_EQ(activities->publicCMDID, 905);
            EXPECT_TRUE(activities->hasMore);
            EXPECT_TRUE(activities->list.empty());
        }
    }
}

TEST(CouponModelsTest, ClaimableOnlyWhenOpenBeforeTheEndAndNotClaimedOut) {
    test::TestEnvironment env;
    const std::string tomorrow =
        base::formatDate(base::Date::now().addingSeconds(24 * 3600), "yyyy.MM.dd");
    const std::string yesterday =
        base::formatDate(base::Date::now().addingSeconds(-24 * 3600), "yyyy.MM.dd");
    const struct {
        int status, applied;
        std::string end;
        bool claimable;
    } cases[] = {
        {1, 9, tomorrow, true},
        {1, 10, tomorrow, false},
        {2, 0, tomorrow, false},
        {1, 0, yesterday, false},
        {1, 0, "2014-05-20", false},  // no end time that parses
    };
    for (const auto& c : cases) {
        const ZDCouponActivityModel model(base::Json{{"activityStatus", c.status},
                                                     {"appliedCount", c.applied},
                                                     {"totalCount", 10},
                                                     {"endTime", c.end}});
        EXPECT_EQ(model.canBeApplied, c.claimable) << c.status << " " << c.applied << " " << c.end;
    }
}

TEST(CouponModelsTest, IdsAndDatesConvert) {
    const struct {
        base::Json sellerId;
        int64_t expected;
    } ids[] = {
        {5000000001LL, 5000000001LL}, {"5000000001", 5000000001LL}, {base::Json::array({1}), 0},
        {base::Json{{"a", 1}}, 0},    {nullptr, 0},                 {true, 0},
    };
    for (const auto& c : ids)
        EXPECT_EQ(ZDCouponModel(base::Json{{"sellerId", c.sellerId}}).sellerId, c.expected) << c.sellerId;

    const ZDCouponModel coupon(base::Json::parse(
        R"({"startTime": "2014.05.20", "endTime": "2014/05/21", "discount": "12.5", "promoTag": 2})"));
    ASSERT_TRUE(coupon.startTime);
    EXPECT_EQ(base::formatDate(*coupon.startTime, "yyyy-MM-dd HH:mm"), "2014-05-20 00:00");
    EXPECT_FALSE(coupon.endTime);
    EXPECT_FLOAT_EQ(coupon.discount, 12.5f);
    EXPECT_EQ(coupon.promoTag, 2);

    const ZDBrandCouponModel brand(base::Json::parse(
        R"({"sellerId": "5000000002", "notice": "n", "startTime": "2014-05-20 10:00:00", "items": []})"));
    EXPECT_EQ(brand.sellerId, 5000000002LL);
    EXPECT_EQ(brand.postText, "n");
    EXPECT_EQ(brand.startTime, "2014-05-20 10:00");
    EXPECT_EQ(brand.getStatus(), 0);
    EXPECT_EQ(ZDBrandCouponModel(base::Json{{"startTime", "201405"}}).startTime, "201405");
}

}  // namespace
