// The rating engine against the sandbox's rating apis (reviews of catalogue items, rating an
// order), what each call sends, and the submission's export.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AppServerEngineTest.h"
#include "Logic/Engine/ZDLogicEngine_rate.h"
#include "Logic/Engine/ZDRateResponses.h"
#include "sandbox/Catalogue.h"

namespace {

class RateEngineTest : public test::AppServerEngineTest {
protected:
    std::shared_ptr<ZDLogicEngine_rate> engine = ZDLogicEngine_rate::sharedEngine();
};

TEST_F(RateEngineTest, AnItemsReviewsScoresAndTags) {
    const sandbox::CatalogueItem& item = sandbox::Catalogue::shared().items.front();
    GetRatePara query;
    query.itemId = item.id;
    query.sellerId = item.shopId;
    query.pageNum = 1;
    query.pageSize = 20;
    engine->getRatesItem(query, caller);
    engine->dsrInfoItem(item.id, nullptr, caller);
    engine->getTagsItem(nullptr, item.shopId, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(3));
    EXPECT_TRUE(caller->errors.empty());
    EXPECT_EQ(sentData("rate.getRates"), (base::Json{{"itemId", item.id}, {"sellerId", item.shopId}, {"order", 0},
                                                     {"source", 1}, {"pageNum", 1}, {"pageSize", 20}}));
    EXPECT_EQ(sentData("rate.dsrInfo"), (base::Json{{"itemId", item.id}}));
    EXPECT_EQ(sentData("rate.getTags"), (base::Json{{"sellerId", item.shopId}}));
    std::shared_ptr<GetRatesResult> rates;
    std::shared_ptr<DsrInfoResult> scores;
    std::shared_ptr<GetTagsResult> tags;
    for (const auto& reply : caller->replies) {
        if (auto r = std::dynamic_pointer_cast<ZDGetRatesResponse>(reply)) rates = r->result;
        if (auto r = std::dynamic_pointer_cast<ZDDsrInfoResponse>(reply)) scores = r->result;
        if (auto r = std::dynamic_pointer_cast<ZDGetTagsResponse>(reply)) tags = r->result;
    }
    ASSERT_TRUE(rates && scores && tags);
    ASSERT_FALSE(rates->rateList.empty());
    EXPECT_EQ(rates->totalCount, rates->rateList.size());
    EXPECT_EQ(rates->currPage, 1u);
    EXPECT_EQ(scores->rateTotal, rates->totalCount);
    EXPECT_GE(scores->gradeAvg, 3.0f);
    EXPECT_FALSE(rates->rateList.front()->rateContent.empty());
    ASSERT_FALSE(tags->tagClouds.empty());
    EXPECT_FALSE(tags->tagClouds.front()->tag.empty());
    EXPECT_TRUE(tags->tagClouds.front()->id.is_number());
}

TEST_F(RateEngineTest, AnOrderIsRatedOnceAndItsReviewsShow) {
    logIn("rater");
    engine->getRateEnable("12345", caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    EXPECT_EQ(sentData("rate.enable"), (base::Json{{"id", "12345"}}));
    auto enable = last<ZDRatesEnableResponse>();
    ASSERT_TRUE(enable);
    EXPECT_TRUE(enable->can);

    engine->getSubOrderList("12345", caller);  // a text id goes out as a number
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(2));
    EXPECT_EQ(sentData("rate.subOrderList"), (base::Json{{"id", 12345}}));
    auto renders = last<ZDGetRatesRendersResponse>();
    ASSERT_TRUE(renders);
    ASSERT_FALSE(renders->list.empty());
    ASSERT_EQ(renders->dsr.size(), 3u);
    EXPECT_EQ(renders->anony, 0);
    EXPECT_EQ(renders->list[0]->buyerNick, "rater");

    ZDRateSubmitData rating;
    rating.ratedUid = renders->list[0]->sellerId;
    rating.mainOrderId = 12345;
    for (const auto& subOrder : renders->list) {
        auto one = KVModel::model<ZDSubRateSubmitData>();
        one->auctionId = subOrder->auctionId;
        one->bizOrderId = subOrder->bizOrderId;
        one->match = 2;
        one->txt = "做工一般";
        rating.list.push_back(one);
    }
    for (const auto& attribute : renders->dsr) {
        auto score = KVModel::model<ZDSubmitAttrData>();
        score->attrValue = 4;
        score->key = attribute->key;
        rating.dsr.push_back(score);
    }
    engine->submitRate(rating, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(3));
    auto submitted = last<ZDSubmitRateResponse>();
    ASSERT_TRUE(submitted);
    EXPECT_EQ(submitted->message, "success");
    const base::Json sent = sentData("rate.submit");
    EXPECT_FALSE(sent.contains("anony"));
    EXPECT_EQ(sent["list"][0]["txt"], "做工一般");
    EXPECT_EQ(sent["dsr"].size(), 3u);

    engine->getRateEnable(12345, caller);
    engine->submitRate(rating, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(5));
    bool refusedAgain = false;
    for (const auto& reply : caller->replies)
        if (auto e = std::dynamic_pointer_cast<ZDRatesEnableResponse>(reply); e && reply != enable) {
            EXPECT_FALSE(e->can);
        }
    for (const auto& error : caller->errors) refusedAgain |= error->publicCMDID == 1206 && error->errorCode == -1;
    EXPECT_TRUE(refusedAgain);

    GetRatePara query;
    query.itemId = renders->list[0]->auctionId;
    query.sellerId = renders->list[0]->sellerId;
    query.pageNum = 1;
    query.pageSize = 20;
    engine->getRatesItem(query, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(6));
    auto rates = last<ZDGetRatesResponse>();
    ASSERT_TRUE(rates && rates->result && !rates->result->rateList.empty());
    EXPECT_EQ(rates->result->rateList.front()->rateContent, "做工一般");
    EXPECT_EQ(rates->result->rateList.front()->displayUserNick, "r***r");
}

TEST_F(RateEngineTest, QueryMembersAreSentOnlyWhenTheyApply) {
    struct Case {
        bool isAppend;
        base::Json dimId;
        int posi;
        base::Json expected;
    };
    const Case cases[] = {
        {false, nullptr, 0, {{"itemId", 1}, {"sellerId", 2}, {"order", 0}, {"source", 1}, {"pageNum", 10}, {"pageSize", 0}}},
        {true, 7, -1,
         {{"itemId", 1}, {"sellerId", 2}, {"order", 0}, {"source", 1}, {"isAppend", "true"}, {"dimId", 7}, {"posi", -1},
          {"pageNum", 10}, {"pageSize", 0}}},
    };
    for (const Case& c : cases) {
        GetRatePara query;
        query.itemId = 1;
        query.sellerId = 2;
        query.isAppend = c.isAppend;
        query.dimId = c.dimId;
        query.posi = c.posi;
        EXPECT_EQ(query.toParams(), c.expected);
        EXPECT_EQ(query.toParams().dump(), c.expected.dump());  // and in this order
    }
}

TEST_F(RateEngineTest, SubmissionExportAndRepliesOfOtherShapes) {
    ZDRateSubmitData rating;
    rating.ratedUid = 5000000001LL;
    rating.mainOrderId = 9;
    auto one = KVModel::model<ZDSubRateSubmitData>();
    one->bizOrderId = 91;
    one->match = 5;
    rating.list.push_back(one);
    EXPECT_EQ(rating.toDictionary().dump(),
              base::Json({{"ratedUid", 5000000001LL}, {"mainOrderId", 9},
                          {"list", {{{"bizOrderId", 91}, {"match", 5}, {"txt", ""}}}}, {"dsr", base::Json::array()}})
                  .dump());
    rating.anony = 1;
    EXPECT_EQ(rating.toDictionary()["anony"], 1);

    logIn("shapes");
    script("rate.submit", {{"message", "ignored"}});
    script("rate.subOrderList", {{"list", "not a list"}, {"anony", nullptr}});
    script("rate.enable", {{"can", 0}});
    engine->submitRate(rating, caller);
    engine->getSubOrderList(1, caller);
    engine->getRateEnable(1, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(3));
    for (const auto& reply : caller->replies) {
        if (auto submit = std::dynamic_pointer_cast<ZDSubmitRateResponse>(reply)) {
            EXPECT_EQ(submit->message, "success");
        }
        if (auto renders = std::dynamic_pointer_cast<ZDGetRatesRendersResponse>(reply)) {
            EXPECT_TRUE(renders->list.empty());
            EXPECT_EQ(renders->anony, 0);
        }
        if (auto enable = std::dynamic_pointer_cast<ZDRatesEnableResponse>(reply)) {
            EXPECT_FALSE(enable->can);
        }
    }
    EXPECT_EQ(caller->replies.size(), 3u);
}

TEST(RateModelsTest, ReviewIdsPastThirtyTwoBitsAreKeptWhole) {
    auto review = KVModel::modelWithJSON<RateItem>({{"id", 5000000001LL}, {"displayUserNumId", "6000000002"},
                                                    {"appendComment", {{"commentId", 7000000003LL}, {"days", 3}}}});
    ASSERT_TRUE(review && review->appendComment);
    EXPECT_EQ(review->id, 5000000001LL);
    EXPECT_EQ(review->displayUserNumId, 6000000002LL);
    EXPECT_EQ(review->appendComment->commentId, 7000000003LL);
    EXPECT_EQ(review->appendComment->days, 3u);
}

}  // namespace
