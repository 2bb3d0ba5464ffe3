// The brand engine over real HTTP against the sandbox's brand apis, its replies for shapes
// the sandbox never sends (scripted), and the brand-diary models: daily blocks, shop covers
// and followed brands kept in an archive.
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppServerEngineTest.h"
#include "AppServerSandbox.h"
#include "Assist/ZDConfig.h"
#include "Assist/ZDSCalendarActivityRequest.h"
#include "EngineRecorder.h"
#include "Logic/Engine/ZDBrandResponses.h"
#include "Logic/Engine/ZDCouponResponses.h"
#include "Logic/Engine/ZDFeedResponses.h"
#include "Logic/Engine/ZDLogicEngine_Brand.h"
#include "Logic/Engine/ZDLogicEngine_Coupon.h"
#include "Logic/Engine/ZDLogicEngine_Feed.h"
#include "Logic/Gateway/DailyBlock.h"
#include "Logic/Gateway/EscpecialShopCovers.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "base/Sandbox.h"
#include "sandbox/Catalogue.h"
#include "support/ContentDocumentFixture.h"
#include "support/TestEnvironment.h"

namespace {

using test::EngineRecorder;

class BrandEngineTest : public test::AppServerEngineTest {
protected:
    std::shared_ptr<ZDLogicEngine_Brand> engine = ZDLogicEngine_Brand::sharedEngine();
};

TEST_F(BrandEngineTest, DiaryFollowHeaderAndDetailThroughTheSandbox) {
    logIn("brandfan");
    const sandbox::CatalogueBrand& brand = sandbox::Catalogue::shared().brands.at(0);

    engine->getDailyBrandData(caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    auto diary = last<ZDDailyBrandListResponse>();
    ASSERT_TRUE(diary && diary->rows);
    EXPECT_EQ(diary->publicCMDID, 1100);
    EXPECT_TRUE(diary->hasMore);
    // Five weeks of days, in order; today has a brand and a detail page, later days none.
    ASSERT_EQ(diary->rows->size(), 35u);
    std::shared_ptr<DailyBlock> todayBlock;
    for (const auto& row : *diary->rows) {
        ASSERT_TRUE(row);
        if (todayBlock) {
            EXPECT_EQ(row->brandId, 0);
            EXPECT_EQ(row->hasDetail, 0);
        }
        if (row->today) todayBlock = row;
    }
    ASSERT_TRUE(todayBlock);
    EXPECT_GT(todayBlock->brandId, 0);
    EXPECT_EQ(todayBlock->hasDetail, todayBlock->brandId);
    EXPECT_EQ(sentDataAt("oss.brand", 0), base::Json::object());

    engine->getDailyBrandDataByMonth("0", caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(2));
    auto month = last<ZDDailyBrandListResponse>();
    ASSERT_TRUE(month && month->rows);
    EXPECT_EQ(month->publicCMDID, 1108);
    EXPECT_EQ(sentDataAt("oss.brand", 1), (base::Json{{"key", "month"}, {"value", "0"}}));

    const std::string day = std::to_string(todayBlock->validDay);
    engine->getDailyBrandDataByDay(day, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(3));
    auto oneDay = last<ZDDailyBrandListResponse>();
    ASSERT_TRUE(oneDay && oneDay->rows);
    EXPECT_EQ(oneDay->publicCMDID, 1109);
    EXPECT_EQ(oneDay->rows->size(), 1u);
    EXPECT_EQ(sentDataAt("oss.brand", 2), (base::Json{{"key", "date"}, {"value", day}}));

    engine->focusBrand(brand.id, 0, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(4));
    auto follow = last<ZDResponse>();
    ASSERT_TRUE(follow);
    EXPECT_EQ(follow->publicCMDID, 1101);
    EXPECT_EQ(follow->retCode, 0);
    EXPECT_EQ(sentDataAt("brands.update", 0), (base::Json{{"brandId", brand.id}, {"action", 0}}));

    // The follow report reaches the server but gives no success callback.
    engine->uploadBrandFollowAction(brand.id, caller);
    ASSERT_TRUE(env.runUntil([&] { return !sandbox.appRoad().calls("stats.trace").empty(); }));
    env.runUntilIdle();
    EXPECT_EQ(sentDataAt("stats.trace", 0),
              (base::Json{{"target", brand.id}, {"action", "brands.add"}, {"actionCode", "100001"}}));

    engine->getFollewedBrandCount(caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(5));
    auto count = last<ZDFollowedBrandCountResponse>();
    ASSERT_TRUE(count);
    EXPECT_EQ(count->count, 1);
    EXPECT_EQ(sentDataAt("user.info", 0), (base::Json{{"value", 2}}));

    engine->getFocusBrand(0, 10, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(6));
    auto followed = last<ZDFocusBrandListResponse>();
    ASSERT_TRUE(followed);
    ASSERT_EQ(followed->list.size(), 1u);
    EXPECT_EQ(followed->list[0]->brandId, brand.id);
    EXPECT_FALSE(followed->hasMore);

    engine->getBrandById(std::to_string(brand.id), caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(7));
    auto header = last<ZDBrandByKeywordResponse>();
    ASSERT_TRUE(header);
    EXPECT_EQ(header->publicCMDID, 1104);
    EXPECT_TRUE(header->hasBrand);
    EXPECT_EQ(header->brandName, brand.name);
    EXPECT_EQ(header->shopId, std::to_string(brand.shopId));
    EXPECT_EQ(header->isFollow, 1);

    engine->getBrandByKeyword(std::nullopt, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(8));
    auto none = last<ZDBrandByKeywordResponse>();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->publicCMDID, 1103);
    EXPECT_FALSE(none->hasBrand);
    EXPECT_EQ(sentDataAt("brands.getBrandByKey", 0), (base::Json{{"key", ""}}));

    engine->getBrandDetailById(std::to_string(brand.id), caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(9));
    auto detail = last<ZDBrandDetailResponse>();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->brandId, brand.id);
    EXPECT_FALSE(detail->categories.empty());
    for (const auto& category : detail->categories) {
        ASSERT_TRUE(category);
        EXPECT_FALSE(category->categoryItems.empty());
    }

    engine->getBrandListByIds(std::nullopt, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(10));
    auto batch = last<ZDBrandBatchQueryResponse>();
    ASSERT_TRUE(batch && batch->brandList);
    EXPECT_TRUE(batch->brandList->empty());
    EXPECT_EQ(sentDataAt("brands.getBrands", 0), (base::Json{{"ids", {""}}}));

    EXPECT_EQ(caller->log.size(), 10u);  // nothing for the follow report
    EXPECT_TRUE(caller->errors.empty());
}

// The sandbox keeps follows and claims per shopper in its data folder across a restart,
// answers the feed's follow check for brands from them, and lets a shopper claim a coupon once.
TEST_F(BrandEngineTest, FollowsAndClaimsAreKeptPerShopperAndChecked) {
    logIn("keeper");
    const sandbox::Catalogue& catalogue = sandbox::Catalogue::shared();
    const sandbox::CatalogueBrand& brand = catalogue.brands.at(1);
    const sandbox::CatalogueCoupon* open = nullptr;
    for (const auto& coupon : catalogue.coupons)
        if (coupon.state == 1 && coupon.period.phase() == 0 && coupon.appliedCount + 1 < coupon.totalCount) open = &coupon;
    ASSERT_TRUE(open);
    ASSERT_TRUE(catalogue.shop(open->shopId));
    const int64_t seller = catalogue.shop(open->shopId)->sellerId();  // a coupon is claimed with its shop's seller
    auto feed = ZDLogicEngine_Feed::sharedEngine();
    auto coupons = ZDLogicEngine_Coupon::sharedEngine();

    feed->checkFollow(0, std::to_string(brand.id), 3, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    ASSERT_TRUE(last<ZDCheckFollowResponse>());
    EXPECT_EQ(last<ZDCheckFollowResponse>()->result, 1);
    engine->focusBrand(brand.id, 0, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(2));  // the follow lands before it is checked
    feed->checkFollow(0, std::to_string(brand.id), 3, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(3));
    ASSERT_TRUE(last<ZDCheckFollowResponse>());
    EXPECT_EQ(last<ZDCheckFollowResponse>()->result, 2);

    coupons->applyCouponFromActivity(open->id, seller, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(4));
    ASSERT_TRUE(last<ZDApplyCouponResponse>());
    EXPECT_TRUE(last<ZDApplyCouponResponse>()->success);
    coupons->applyCouponFromActivity(open->id, seller, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(5));
    ASSERT_TRUE(last<ZDApplyCouponResponse>());
    EXPECT_FALSE(last<ZDApplyCouponResponse>()->success);
    EXPECT_EQ(last<ZDApplyCouponResponse>()->resultMsg, "您已经领取过该优惠券");

    // A second server on the same data folder knows both.
    test::AppServerSandbox restarted;
    restarted.logIn("keeper");
    feed->checkFollow(0, std::to_string(brand.id), 3, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(6));
    ASSERT_TRUE(last<ZDCheckFollowResponse>());
    EXPECT_EQ(last<ZDCheckFollowResponse>()->result, 2);
    coupons->applyCouponFromActivity(open->id, seller, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(7));
    ASSERT_TRUE(last<ZDApplyCouponResponse>());
    EXPECT_EQ(last<ZDApplyCouponResponse>()->resultMsg, "您已经领取过该优惠券");
    // Another shopper may still claim it.
    restarted.logIn("newcomer");
    coupons->applyCouponFromActivity(open->id, seller, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(8));
    ASSERT_TRUE(last<ZDApplyCouponResponse>());
    EXPECT_TRUE(last<ZDApplyCouponResponse>()->success);
}

TEST_F(BrandEngineTest, RepliesReadTheShapesTheServerMaySend) {
    script("oss.brand", {{"hasMore", true}, {"list", base::Json::array()}});
    script("brands.getBrandById", {{"hasBrand", false}, {"brand", {{"brandName", "x"}}}});
    script("brands.getBrandDetailById",
           {{"obj", {{"brandId", 5000000001LL}, {"brandName", "b"}, {"shopId", 77},
                     {"categories", {{{"categoryName", "c"}, {"items", {{{"itemId", 9000000001LL}, {"itemPrice", 12.5}}}}}}}}}});
    script("brands.getBrands", {{"list", {{"brandId", 1}}}});
    script("brands.list", {{"hasMore", true}});
    engine->getDailyBrandData(caller);
    engine->getBrandById("1", caller);
    engine->getBrandDetailById("1", caller);
    engine->getBrandListByIds(std::vector<std::string>{"1"}, caller);
    engine->getFocusBrand(0, 5, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(5));
    ASSERT_EQ(caller->replies.size(), 5u);
    for (const auto& reply : caller->replies) {
        switch (reply->publicCMDID) {
        case 1100: {
            auto diary = std::dynamic_pointer_cast<ZDDailyBrandListResponse>(reply);
            ASSERT_TRUE(diary);
            EXPECT_TRUE(diary->hasMore);
            EXPECT_EQ(diary->rows, std::nullopt);
            break;
        }
        case 1104: {
            auto header = std::dynamic_pointer_cast<ZDBrandByKeywordResponse>(reply);
            ASSERT_TRUE(header);
            EXPECT_FALSE(header->hasBrand);
            EXPECT_EQ(header->brandName, "");
            break;
        }
        case 1106: {
            auto detail = std::dynamic_pointer_cast<ZDBrandDetailResponse>(reply);
            ASSERT_TRUE(detail);
            EXPECT_EQ(detail->brandId, 5000000001LL);
            EXPECT_EQ(detail->shopId, "77");
            EXPECT_TRUE(detail->coupons.empty());
            ASSERT_EQ(detail->categories.size(), 1u);
            ASSERT_EQ(detail->categories[0]->categoryItems.size(), 1u);
            EXPECT_EQ(detail->categories[0]->categoryItems[0]->itemId, "9000000001");
            EXPECT_FLOAT_EQ(detail->categories[0]->categoryItems[0]->itemPrice, 12.5f);
            break;
        }
        case 1110: {
            auto batch = std::dynamic_pointer_cast<ZDBrandBatchQueryResponse>(reply);
            ASSERT_TRUE(batch);
            EXPECT_EQ(batch->brandList, std::nullopt);  // "list" is an object
            break;
        }
        case 1102: {
            auto list = std::dynamic_pointer_cast<ZDFocusBrandListResponse>(reply);
            ASSERT_TRUE(list);
            EXPECT_TRUE(list->hasMore);
            EXPECT_TRUE(list->list.empty());
            break;
        }
        default:
            ADD_FAILURE() << reply->publicCMDID;
        }
    }
}

TEST_F(BrandEngineTest, CalendarActivitiesWithoutAnActionAreDropped) {
    const std::string folder =
        base::appendPath(base::appendPath(base::Sandbox::root(), "sandbox-data"), "zds");
    ASSERT_TRUE(base::createDirectories(folder));
    std::ofstream(base::appendPath(folder, "calendar.json")) << R"({"activity": [
        {"name": "a", "date": "2014-05-20", "action": "shop:id=1"},
        {"name": "b", "date": "2014-05-21"},
        {"name": "c", "date": "2014-05-22", "action": ""},
        {"name": "d", "date": "2014-05-23", "action": "link:url=x"}]})";
    // Sends and runs until the request has answered; "success", "failed" or "" (no answer).
    auto fetch = [&](ZDSRequest& request) {
        auto heard = std::make_shared<test::RequestOutcome>();
        request.delegate = heard;
        request.sendRequest();
        env.runUntil([&] { return !heard->result.empty(); });
        return heard->result;
    };
    ZDConfig::setValue("ZC_URL_ZDS_CALENDAR",
                       sandbox.server().baseURL() + "/zds/calendar.json");
    auto request = ZDSCalendarActivityRequest::create();
    ASSERT_EQ(fetch(*request), "success");
    const auto items = request->buildActivityList();
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ((*items)[0].name, "a");
    EXPECT_EQ((*items)[0].date, "2014-05-20");
    EXPECT_EQ((*items)[1].action, "link:url=x");

    // The document leads to pages and actions: it is taken only over https or from this machine.
    ZDConfig::setValue("ZC_URL_ZDS_CALENDAR", "http://calendar.darev.example/calendar.json");
    auto plain = ZDSCalendarActivityRequest::create();
    EXPECT_EQ(fetch(*plain), "failed");
}

TEST(BrandModelsTest, DailyBlockReadsEveryKey) {
    const DailyBlock block(base::Json::parse(R"({"id": 20140520, "brandId": "5000000001",
        "brandName": "n", "shopId": 7, "day": 20, "month": "2014-05", "monthOfYear": 5,
        "order": -1, "year": 2014, "validDay": 20140520, "today": 1, "hasBenifit": 1,
        "isFollow": 0, "detail": 1, "brandStyle": null})"));
    EXPECT_EQ(block.blockId, 20140520);
    EXPECT_EQ(block.brandId, 5000000001LL);  // whole, from text too
    EXPECT_EQ(block.shopId, 7);
    EXPECT_EQ(block.month, "2014-05");
    EXPECT_EQ(block.monthOfTheYear, 5);
    EXPECT_EQ(block.order, -1);
    EXPECT_EQ(block.hasDetail, 1);
    EXPECT_EQ(block.brandStyle, "");
    EXPECT_FALSE(block.preImg || block.bgImg || block.logoImg || block.indexPath);
}

TEST(BrandModelsTest, FollowedBrandArchiveKeepsTheWordIndex) {
    ZDFocusBrandModel brand(base::Json{{"brandId", 5000000001LL}, {"brandName", "n"}, {"logoUrl", "u"}});
    EXPECT_EQ(brand.wordIndex, 0);
    brand.wordIndex = 7;
    const auto data = base::KeyedArchive::archivedData(brand);
    ASSERT_TRUE(data);
    auto back = std::dynamic_pointer_cast<ZDFocusBrandModel>(base::KeyedArchive::unarchive(*data));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->brandId, 5000000001LL);
    EXPECT_EQ(back->brandName, "n");
    EXPECT_EQ(back->logoUrl, "u");
    EXPECT_EQ(back->wordIndex, 7);
}

TEST(BrandModelsTest, ShopCoverChoice) {
    auto covers = KVModel::modelWithJSON<EscpecialShopCovers>(base::Json::parse(R"({
        "especial": [{"shop_id": "42 ", "pic": "special"}],
        "random": [" first ", "second", "third"]})"));
    ASSERT_TRUE(covers);
    const struct {
        std::optional<std::string> shopId;
        std::optional<std::string> cover;
    } cases[] = {
        {"42", "special"},       // its own cover, the entry's id trimmed
        {"7", "second"},         // 7 % 3
        {"10", "second"},        // 10 % 3
        {"abc", "first"},        // not numeric: 0, trimmed
        {"-1", "first"},         // 4294967295 % 3
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(covers->getPicWithShopId(c.shopId), c.cover) << c.shopId.value_or("(none)");
    auto noPool = KVModel::modelWithJSON<EscpecialShopCovers>(base::Json{{"random", base::Json::array()}});
    ASSERT_TRUE(noPool);
    EXPECT_EQ(noPool->getPicWithShopId("7"), std::nullopt);
}

}  // namespace
