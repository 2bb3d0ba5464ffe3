// The followee-feed engine over real HTTP against the sandbox's sample followee apis: what
// each operation sends and the reply objects it hands back.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppServerSandbox.h"
#include "EngineRecorder.h"
#include "Logic/Engine/Followee.h"
#include "Logic/Engine/ZDFeedResponses.h"
#include "Logic/Engine/ZDLogicEngine_Feed.h"
#include "Logic/Engine/ZDURLNetworkQueue.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "sandbox/Catalogue.h"
#include "support/TestEnvironment.h"

namespace {

using sandbox::AppServerRoad;
using test::EngineRecorder;

class FeedEngineTest : public testing::Test {
protected:
    FeedEngineTest() {
        auto session = sandbox.road().createSession("feed_shopper");
        auto account = VADODAccountInfo::shareInstance();
        account->setNick("feed_shopper");
        account->setSid(session.sid);
        sid = session.sid;
    }

    // Runs until the caller heard `count` answers (callers wrap it in ASSERT_NO_FATAL_FAILURE).
    void answered(size_t count = 1) {
        ASSERT_TRUE(env.runUntil([&] {
            return caller->log.size() >= count && ZDURLNetworkQueue::sharedQueue()->urlRequests.empty();
        }));
        env.runUntilIdle();
    }
    // The "data" the road received in the last call of an api.
    base::Json lastData(const std::string& api) {
        auto calls = sandbox.appRoad().calls(api);
        return calls.empty() ? base::Json() : calls.back().data;
    }
    template <class Response>
    std::shared_ptr<Response> reply(size_t index) {
        return index < caller->replies.size() ? std::dynamic_pointer_cast<Response>(caller->replies[index]) : nullptr;
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ZDLogicEngine_Feed> engine = ZDLogicEngine_Feed::sharedEngine();
    std::shared_ptr<EngineRecorder> caller = std::make_shared<EngineRecorder>();
    std::string sid;
};

TEST_F(FeedEngineTest, FollowByIdOrRawIdSendsTheRightKeysAndChangesTheFollowState) {
    struct Case {
        const char* name;
        int64_t id;
        std::string rawId;
        int type;
        base::Json sent;
    };
    const Case cases[] = {
        {"by id", 104, "60012004", 2, {{"followeeId", 104}, {"followeeType", 2}, {"followeeRawId", "60012004"}}},
        {"shop by raw id", 0, "60012006", 2, {{"followeeType", 2}, {"followeeRawId", "60012006"}}},
        {"brand by raw id", -3, "7003", 3, {{"followeeType", 3}, {"followeeRawId", "7003"}}},
    };
    size_t heard = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(engine->follow(c.id, c.rawId, c.type, caller));
        ASSERT_NO_FATAL_FAILURE(answered(++heard));
        EXPECT_EQ(lastData("feed.follow"), c.sent);
        EXPECT_EQ(caller->log.back(), "ok 1801");
        ASSERT_FALSE(caller->replies.empty());
        EXPECT_EQ(caller->replies.back()->retCode, 0);

        ASSERT_TRUE(engine->checkFollow(c.id, c.rawId, c.type, caller));
        ASSERT_NO_FATAL_FAILURE(answered(++heard));
        EXPECT_EQ(lastData("feed.checkFollow"), c.sent);
        auto check = reply<ZDCheckFollowResponse>(heard - 1);
        ASSERT_TRUE(check);
        EXPECT_EQ(check->publicCMDID, 1807);
        EXPECT_EQ(check->result, 2);  // followed

        ASSERT_TRUE(engine->unfollow(c.id, c.rawId, c.type, caller));
        ASSERT_NO_FATAL_FAILURE(answered(++heard));
        EXPECT_EQ(caller->log.back(), "ok 1802");
        ASSERT_TRUE(engine->checkFollow(c.id, c.rawId, c.type, caller));
        ASSERT_NO_FATAL_FAILURE(answered(++heard));
        auto after = reply<ZDCheckFollowResponse>(heard - 1);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->result, 1);  // not followed
    }

    // A missing raw id goes as an empty text; an unknown account is the server's error.
    ASSERT_TRUE(engine->follow(0, "", 2, caller));
    ASSERT_NO_FATAL_FAILURE(answered(++heard));
    EXPECT_EQ(lastData("feed.follow"), (base::Json{{"followeeType", 2}, {"followeeRawId", ""}}));
    EXPECT_EQ(caller->log.back(), "fail 1801 -1");
}

TEST_F(FeedEngineTest, FeedPageCarriesA64BitPositionAndTheDirection) {
    struct Recorder : EngineRecorder {
        void zdLogicEngineSuccess(ZDLogicEngine& e, ZDURLRequest& request,
                                  const std::shared_ptr<ZDResponse>& data) override {
            directions.push_back(std::any_cast<int32_t>(request.userInfo));
            EngineRecorder::zdLogicEngineSuccess(e, request, data);
        }
        std::vector<int32_t> directions;
    };
    auto recorder = std::make_shared<Recorder>();
    caller = recorder;

    ASSERT_TRUE(engine->getFeedListFrom(0, 25, -1, caller));
    ASSERT_NO_FATAL_FAILURE(answered());
    auto first = reply<ZDFeedListResponse>(0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->publicCMDID, 1800);
    EXPECT_EQ(first->hasMore, 1);
    ASSERT_EQ(first->rows.size(), 25u);

    const int64_t position = first->rows.back()->timestamp;
    ASSERT_GT(position, int64_t{1} << 32);
    ASSERT_TRUE(engine->getFeedListFrom(position, 10, 1, caller));
    ASSERT_NO_FATAL_FAILURE(answered(2));
    EXPECT_EQ(lastData("feed.list"), (base::Json{{"position", position}, {"size", 10}, {"direct", 1}}));
    auto older = reply<ZDFeedListResponse>(1);
    ASSERT_TRUE(older);
    ASSERT_EQ(older->rows.size(), 10u);
    // Posts of the stream are numbered two apart (a deck of the newest takes the odd number).
    EXPECT_EQ(older->rows.front()->feed_id, first->rows.back()->feed_id - 2) << "the next post, none skipped";
    EXPECT_EQ(recorder->directions, (std::vector<int32_t>{-1, 1}));
}

TEST_F(FeedEngineTest, LoggedOutFeedSendsNoSessionAndTheNextCallDoes) {
    ASSERT_TRUE(engine->getFeedListWithoutLoginFrom(0, 5, 1, caller));
    ASSERT_NO_FATAL_FAILURE(answered(1));
    ASSERT_TRUE(engine->getFeedListFrom(0, 5, 1, caller));
    ASSERT_NO_FATAL_FAILURE(answered(2));
    auto calls = sandbox.appRoad().calls("feed.list");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].fields.count("sid"), 0u);
    EXPECT_EQ(calls[0].answeredCode, 0) << "the sign covers the form without the sid";
    EXPECT_EQ(calls[1].fields.at("sid"), sid);
    auto loggedOut = reply<ZDFeedListResponse>(0), loggedIn = reply<ZDFeedListResponse>(1);
    ASSERT_TRUE(loggedOut && loggedIn);
    EXPECT_EQ(loggedOut->rows.size(), 5u);
    EXPECT_EQ(loggedIn->rows.size(), 5u);
}

TEST_F(FeedEngineTest, FolloweeFeedNamesTheAccountByIdRawIdOrZero) {
    struct Case {
        const char* name;
        int64_t id;
        int type;
        std::string rawId;
        base::Json followee;
        const char* outcome;
    };
    const Case cases[] = {
        {"id", 103, 3, "7001", {{"followeeId", 103}}, "ok 1811"},
        {"raw id and type", 0, 2, "60012002", {{"followeeRawId", "60012002"}, {"followeeType", 2}}, "ok 1811"},
        {"no raw id", 0, 2, "", {{"followeeId", 0}}, "fail 1811 -1"},
        {"no type", 0, 0, "60012002", {{"followeeId", 0}}, "fail 1811 -1"},
    };
    size_t heard = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(engine->getFeedListForFollowee(c.id, c.type, c.rawId, 0, 7, 1, caller));
        ASSERT_NO_FATAL_FAILURE(answered(++heard));
        base::Json data = lastData("followee.feed");
        EXPECT_EQ(data["followee"], c.followee);
        EXPECT_EQ(data["page"], (base::Json{{"position", 0}, {"size", 7}, {"direct", 1}}));
        EXPECT_EQ(caller->log.back(), c.outcome);
    }
    auto byRawId = reply<ZDFeedListResponse>(1);
    ASSERT_TRUE(byRawId);
    ASSERT_EQ(byRawId->rows.size(), 7u);
    for (const auto& row : byRawId->rows)
        EXPECT_EQ(row->followee_id, 102);
}

TEST_F(FeedEngineTest, FolloweeListsCategoriesAndCollectedShops) {
    ASSERT_TRUE(engine->getFolloweeCategoriesWithDelegate(caller));
    ASSERT_NO_FATAL_FAILURE(answered(1));
    auto categories = reply<ZDFolloweeListResponse>(0);
    ASSERT_TRUE(categories);
    ASSERT_EQ(categories->followees.size(), 4u);
    auto group = std::dynamic_pointer_cast<FolloweeGroup>(categories->followees[1]);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->groupId, 2);
    EXPECT_EQ(group->name, "数码户外");

    ASSERT_TRUE(engine->getFolloweeByCategory(2, 20240102, caller));
    ASSERT_NO_FATAL_FAILURE(answered(2));
    EXPECT_EQ(lastData("feed.followeeListInCategory"), (base::Json{{"category", 2}, {"timestamp", 20240102}}));
    auto inCategory = reply<ZDFolloweeListResponse>(1);
    ASSERT_TRUE(inCategory);
    ASSERT_EQ(inCategory->followees.size(), 2u);
    auto outdoor = std::dynamic_pointer_cast<Followee>(inCategory->followees[0]);
    ASSERT_TRUE(outdoor);
    EXPECT_EQ(outdoor->followeeId, 103);
    EXPECT_EQ(outdoor->followeeType, 3);
    EXPECT_EQ(outdoor->followeeRawId, "7001");
    EXPECT_EQ(outdoor->name, "枫林户外");
    EXPECT_EQ(outdoor->hash, 20240103);
    EXPECT_EQ(outdoor->feedNumber, 40);

    // Collected shops: shops only, each with its follow state (2 followed, 1 not); a "data"
    // that is no object still answers.
    ASSERT_TRUE(engine->getFavoriteShopWithDelegate(caller));
    ASSERT_NO_FATAL_FAILURE(answered(3));
    auto shops = reply<ZDFolloweeListResponse>(2);
    ASSERT_TRUE(shops);
    for (const auto& shop : shops->followees) {
        auto followee = std::dynamic_pointer_cast<Followee>(shop);
        ASSERT_TRUE(followee);
        EXPECT_EQ(followee->followeeType, 2);
        EXPECT_TRUE(followee->isFollow == 1 || followee->isFollow == 2) << followee->isFollow;
    }
    sandbox.appRoad().script("followee.shopCollected",
                             {.body = AppServerRoad::replyBody(0, "成功", base::Json::array({1, 2}))});
    ASSERT_TRUE(engine->getFavoriteShopWithDelegate(caller));
    ASSERT_NO_FATAL_FAILURE(answered(4));
    auto odd = reply<ZDFolloweeListResponse>(3);
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->publicCMDID, 1805);
    EXPECT_TRUE(odd->followees.empty());
}

TEST_F(FeedEngineTest, FolloweeInfoAndDefaultsOfAMissingField) {
    ASSERT_TRUE(engine->getFolloweeInfo(0, "7002", 3, caller));
    ASSERT_NO_FATAL_FAILURE(answered());
    auto info = reply<ZDFolloweeListResponse>(0);
    ASSERT_TRUE(info);
    ASSERT_EQ(info->followees.size(), 1u);
    auto brand = std::dynamic_pointer_cast<Followee>(info->followees[0]);
    ASSERT_TRUE(brand);
    EXPECT_EQ(brand->followeeId, 105);
    EXPECT_EQ(brand->description, "棉麻衬衫专门店");

    auto bare = KVModel::modelWithJSON<Followee>({{"id", 9000000000LL}});
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->followeeId, 9000000000LL) << "ids keep 64 bits";
    EXPECT_EQ(bare->name, "未知帐号");
    EXPECT_EQ(bare->followNumber, -1);
    EXPECT_EQ(bare->feedNumber, -1);
    brand->hash = 7;
    EXPECT_FALSE(brand->toDictionary().contains("hash"));
    EXPECT_EQ(brand->toDictionary()["followNumber"], brand->followNumber);
}

TEST_F(FeedEngineTest, BatchFollowSendsEachOperationAndReadsItsResult) {
    auto byId = KVModel::model<ZDFollowOpParam>();
    byId->followeeId = 101;
    byId->followeeType = 2;
    byId->followeeRawId = "60012001";
    byId->follow = 1;
    auto noRawId = KVModel::model<ZDFollowOpParam>();
    noRawId->followeeId = 999;
    noRawId->follow = 1;
    ASSERT_TRUE(engine->batchFollow({byId, noRawId}, caller));
    ASSERT_NO_FATAL_FAILURE(answered());

    const base::Json sent = lastData("feed.batchFollow")["list"];
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (base::Json{{"followeeId", 101}, {"followeeType", 2}, {"followeeRawId", "60012001"},
                                   {"follow", 1}, {"code", 0}}));
    EXPECT_FALSE(sent[1].contains("followeeRawId"));
    auto results = reply<ZDFolloweeListResponse>(0);
    ASSERT_TRUE(results);
    ASSERT_EQ(results->followees.size(), 2u);
    auto first = std::dynamic_pointer_cast<ZDFollowOpParam>(results->followees[0]);
    auto second = std::dynamic_pointer_cast<ZDFollowOpParam>(results->followees[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->code, 0);
    EXPECT_EQ(second->code, 1);
    EXPECT_EQ(second->followeeId, 999);

    ASSERT_TRUE(engine->getFolloweeListWithDelegate(caller));
    ASSERT_NO_FATAL_FAILURE(answered(2));
    auto list = reply<ZDFolloweeListResponse>(1);
    ASSERT_TRUE(list);
    bool followed = false;
    for (const auto& model : list->followees) {
        auto followee = std::dynamic_pointer_cast<Followee>(model);
        followed |= followee && followee->followeeId == 101;
    }
    EXPECT_TRUE(followed);
}

TEST_F(FeedEngineTest, OutlineFillsRecommendationHotAndCategoryBlocksInOrder) {
    ASSERT_TRUE(engine->getFolloweeOutlineWithDelegate(caller));
    ASSERT_NO_FATAL_FAILURE(answered());
    auto outline = reply<ZDFolloweeOutlineResponse>(0);
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->publicCMDID, 1810);
    EXPECT_EQ(outline->recommandTitle, "为你推荐");
    EXPECT_EQ(outline->hotTitle, "热门关注");
    EXPECT_FALSE(outline->recommandList.empty());
    EXPECT_FALSE(outline->hotList.empty());
    EXPECT_EQ(outline->categoryList.size(), 4u);

    // A later type-0 section replaces the hot block; other types are skipped.
    ZDFolloweeOutlineResponse built;
    built.buildResponseWithParams(base::Json::parse(R"([
        {"type": 0, "title": "", "list": [{"id": 1}]},
        {"type": 0, "title": "hot", "list": [{"id": 2}]},
        {"type": 7, "title": "skipped", "list": [{"id": 3}]},
        {"type": "0", "title": "hot again", "list": [{"id": 4}, {"id": 5}]}])"));
    EXPECT_EQ(built.recommandTitle, "");
    ASSERT_EQ(built.recommandList.size(), 1u);
    EXPECT_EQ(built.hotTitle, "hot again");
    EXPECT_EQ(built.hotList.size(), 2u);
    EXPECT_TRUE(built.categoryList.empty());
}

}  // namespace

namespace {

// Any catalogue shop can be followed by its shop id; the follow is the shopper's own, it
// outlives the server, and the shop's record tells its follow state (2 followed, 1 not).
TEST_F(FeedEngineTest, ACatalogueShopsFollowOutlivesTheServer) {
    const auto& shop = sandbox::Catalogue::shared().shops.at(5);
    const std::string rawId = std::to_string(shop.id);
    ASSERT_TRUE(engine->getFolloweeInfo(0, rawId, 2, caller));
    ASSERT_NO_FATAL_FAILURE(answered(1));
    auto before = reply<ZDFolloweeListResponse>(0);
    ASSERT_TRUE(before && before->followees.size() == 1);
    auto record = std::dynamic_pointer_cast<Followee>(before->followees[0]);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->name, shop.title);
    EXPECT_EQ(record->isFollow, 1);

    ASSERT_TRUE(engine->follow(0, rawId, 2, caller));
    ASSERT_NO_FATAL_FAILURE(answered(2));
    EXPECT_EQ(caller->log.back(), "ok 1801");

    // A second server on the same data folder reads the follow back.
    test::AppServerSandbox restarted;
    auto session = restarted.road().createSession("feed_shopper");
    VADODAccountInfo::shareInstance()->setSid(session.sid);
    ASSERT_TRUE(engine->checkFollow(0, rawId, 2, caller));
    ASSERT_NO_FATAL_FAILURE(answered(3));
    auto check = reply<ZDCheckFollowResponse>(2);
    ASSERT_TRUE(check);
    EXPECT_EQ(check->result, 2);
    ASSERT_TRUE(engine->getFolloweeInfo(0, rawId, 2, caller));
    ASSERT_NO_FATAL_FAILURE(answered(4));
    auto after = std::dynamic_pointer_cast<Followee>(reply<ZDFolloweeListResponse>(3)->followees.at(0));
    EXPECT_EQ(after->isFollow, 2);
    ASSERT_TRUE(engine->getFavoriteShopWithDelegate(caller));
    ASSERT_NO_FATAL_FAILURE(answered(5));
    bool listed = false;
    for (const auto& model : reply<ZDFolloweeListResponse>(4)->followees)
        if (auto followee = std::dynamic_pointer_cast<Followee>(model); followee && followee->followeeRawId == rawId)
            listed = true;
    EXPECT_TRUE(listed);

    // Another shopper does not follow it.
    auto other = restarted.road().createSession("other_shopper");
    VADODAccountInfo::shareInstance()->setNick("other_shopper");
    VADODAccountInfo::shareInstance()->setSid(other.sid);
    ASSERT_TRUE(engine->checkFollow(0, rawId, 2, caller));
    ASSERT_NO_FATAL_FAILURE(answered(6));
    EXPECT_EQ(reply<ZDCheckFollowResponse>(5)->result, 1);
}

}  // namespace
