// The member-card engine, the card cache's server road and the start-up session check, over
// real HTTP against the sandbox: the app-server road's member-card apis and the gateway road.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppServerSandbox.h"
#include "EngineRecorder.h"
#include "Logic/Database/ZDLocalCardManager.h"
#include "Logic/Engine/ZDCardResponse.h"
#include "Logic/Engine/ZDLogicEngine_Card.h"
#include "SDK/Ads/Vantel.h"
#include "SDK/Analytics/UT.h"
#include "SDK/Analytics/UTExecProxy.h"
#include "SDK/Analytics/UTLogger.h"
#include "SDK/Gateway/KVSDKGWAPServer.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODLoginEngine.h"
#include "SDK/Gateway/ZDUserInfoMgr.h"
#include "base/AppLog.h"
#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "support/TestEnvironment.h"

namespace {

using test::EngineRecorder;

class CardEngineTest : public testing::Test {
protected:
    void logIn(const std::string& nick) { sandbox.logIn(nick); }
    // Runs until the caller heard `count` answers in all (callers wrap it in
    // ASSERT_NO_FATAL_FAILURE).
    void runUntilHeard(const EngineRecorder& heard, size_t count) {
        ASSERT_TRUE(env.runUntil([&] { return heard.log.size() >= count; }));
        env.runUntilIdle();
    }
    // The "data" of the first call of an api the road received; null when none came.
    base::Json sentData(const std::string& api) {
        const auto calls = sandbox.appRoad().calls(api);
        EXPECT_FALSE(calls.empty()) << api;
        return calls.empty() ? base::Json() : calls[0].data;
    }
    template <class Reply>
    std::shared_ptr<Reply> last() {
        EXPECT_FALSE(caller->replies.empty());
        return caller->replies.empty() ? nullptr
                                       : std::dynamic_pointer_cast<Reply>(caller->replies.back());
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ZDLogicEngine_Card> engine = ZDLogicEngine_Card::sharedEngine();
    std::shared_ptr<EngineRecorder> caller = std::make_shared<EngineRecorder>();
};

TEST_F(CardEngineTest, CardLifeCycleThroughEveryOperation) {
    logIn("shopper1");
    engine->getCardWithDelegate(caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(*caller, 1));
    auto none = last<ZDCardResponse>();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->hasCard, 0);
    EXPECT_EQ(none->cardCode, "");
    EXPECT_EQ(none->cardId, 0);
    EXPECT_EQ(sentData("card.getCard"), base::Json::object());

    engine->applyCardWithDelegate(caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(*caller, 2));
    auto applied = last<ZDCardResponse>();
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->publicCMDID, 1005);
    EXPECT_EQ(applied->hasCard, 1);
    EXPECT_FALSE(applied->cardPass.empty());
    EXPECT_GT(applied->userId, int64_t{1} << 32);  // not cut to 32 bits
    EXPECT_EQ(applied->cardId, 0);                 // an application names no id nor owner
    EXPECT_EQ(applied->owner, "");
    EXPECT_EQ(sentData("card.applyCard"),
              (base::Json{{"type", 1}, {"source", 1}}));

    engine->getCardWithDelegate(caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(*caller, 3));
    auto card = last<ZDCardResponse>();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->owner, "shopper1");
    EXPECT_GT(card->cardId, int64_t{1} << 31);
    EXPECT_EQ(card->cardCode, applied->cardCode);

    engine->getCardCountWithDelegate(caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(*caller, 4));
    auto count = last<ZDCardCountResponse>();
    ASSERT_TRUE(count);
    EXPECT_EQ(count->count, 1);

    engine->lockCardWithDelegate(caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(*caller, 5));
    auto locked = last<ZDCardLockResponse>();
    ASSERT_TRUE(locked);
    EXPECT_EQ(locked->cardId, card->cardId);

    engine->checkWillGivePointWithDelegate(caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(*caller, 6));
    auto flag = last<ZDCardCommonResponse>();
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->publicCMDID, 1002);
    EXPECT_EQ(flag->retCode, 1);  // a locked card earns no points
    EXPECT_FALSE(flag->retMsg.empty());

    engine->unlockCard(card->cardId, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(*caller, 7));
    auto unlocked = last<ZDCardCommonResponse>();
    ASSERT_TRUE(unlocked);
    EXPECT_EQ(unlocked->publicCMDID, 1004);
    EXPECT_EQ(unlocked->retCode, 0);
    EXPECT_EQ(sentData("card.unlockCard")["id"], card->cardId);
    EXPECT_EQ(caller->errors.size(), 0u);
}

TEST_F(CardEngineTest, CouponsAreListedAndReceivedOnce) {
    logIn("shopper2");
    engine->queryCouponFrom(0, 10, caller);  // no card: an empty list
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(*caller, 1));
    auto empty = last<ZDCardQueryCouponResponse>();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->coupons, std::nullopt);

    engine->applyCardWithDelegate(caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(*caller, 2));
    engine->queryCouponFrom(1, 2, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(*caller, 3));
    auto listed = last<ZDCardQueryCouponResponse>();
    ASSERT_TRUE(listed && listed->coupons);
    ASSERT_EQ(listed->coupons->size(), 2u);
    ASSERT_TRUE((*listed->coupons)[0]);
    const ZDVipShopCouponModel& coupon = *(*listed->coupons)[0];
    EXPECT_GT(coupon.activityId, int64_t{1} << 31);  // kept whole
    EXPECT_FALSE(coupon.shopName.empty());
    EXPECT_FALSE(coupon.useCondition.empty());

    engine->receiveCoupon(coupon.activityId, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(*caller, 4));
    auto received = last<ZDCardReceiveCouponResponse>();
    ASSERT_TRUE(received);
    EXPECT_TRUE(received->success);
    EXPECT_EQ(received->retMsg, "领取成功");  // the header's message
    EXPECT_EQ(sentData("card.receiveCoupon")["activityId"],
              coupon.activityId);

    engine->receiveCoupon(coupon.activityId, caller);  // a second time: refused
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(*caller, 5));
    EXPECT_EQ(caller->log.back(), "fail 907 -1");
}

TEST_F(CardEngineTest, RepliesAreReadByCommand) {
    struct Case {
        int32_t command;
        base::Json data;
    };
    // Scripted replies for shapes the sandbox never sends.
    sandbox.appRoad().script("card.getCard", {.body = sandbox::AppServerRoad::replyBody(0, "ok", {{"hasCard", 0}})});
    sandbox.appRoad().script("card.applyCard",
                             {.body = sandbox::AppServerRoad::replyBody(
                                  0, "ok",
                                  {{"hasCard", 1},
                                   {"card", {{"id", 9}, {"owner", "x"}, {"cardCode", "c"}}}})});
    sandbox.appRoad().script("card.couponList",
                             {.body = sandbox::AppServerRoad::replyBody(0, "ok", base::Json::array())});
    engine->getCardWithDelegate(caller);
    engine->applyCardWithDelegate(caller);
    engine->queryCouponFrom(0, 5, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(*caller, 3));
    ASSERT_EQ(caller->replies.size(), 3u);
    for (const auto& reply : caller->replies) {
        if (auto card = std::dynamic_pointer_cast<ZDCardResponse>(reply); card && card->publicCMDID == 1000) {
            EXPECT_EQ(card->hasCard, 0);
            EXPECT_EQ(card->cardCode, "");
        } else if (card) {
            EXPECT_EQ(card->cardId, 0);
            EXPECT_EQ(card->owner, "");
            EXPECT_EQ(card->cardCode, "c");
        } else {
            auto coupons = std::dynamic_pointer_cast<ZDCardQueryCouponResponse>(reply);
            ASSERT_TRUE(coupons);
            EXPECT_EQ(coupons->coupons, std::nullopt);
        }
    }
}

TEST_F(CardEngineTest, CardStoreAsksTheServerOnceThenAnswersFromItsCache) {
    logIn("shopper3");
    engine->applyCardWithDelegate(caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(*caller, 1));

    auto store = ZDLocalCardManager::sharedManager();
    auto first = std::make_shared<EngineRecorder>();
    store->getCardForUser("shopper3", first);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(*first, 1));
    ASSERT_EQ(first->replies.size(), 1u);
    auto served = std::dynamic_pointer_cast<ZDCardResponse>(first->replies[0]);
    ASSERT_TRUE(served);
    const auto stored = base::readTextFile(ZDLocalCardManager::cardFilePath("shopper3"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->find(served->cardPass), std::string::npos);
    EXPECT_EQ(sandbox.appRoad().calls("card.getCard").size(), 1u);

    auto second = std::make_shared<EngineRecorder>();
    store->getCardForUser("shopper3", second);
    ASSERT_EQ(second->replies.size(), 1u);  // at once, without the server
    auto cached = std::dynamic_pointer_cast<ZDCardResponse>(second->replies[0]);
    ASSERT_TRUE(cached);
    EXPECT_EQ(sandbox.appRoad().calls("card.getCard").size(), 1u);
    EXPECT_EQ(cached->cardCode, served->cardCode);
    EXPECT_EQ(cached->cardPass, served->cardPass);
    EXPECT_EQ(cached->cellPhone, served->cellPhone);
    EXPECT_EQ(cached->cardId, served->cardId);
}

TEST_F(CardEngineTest, OverlappingCardRequestsKeepTheirOwnUsers) {
    logIn("holder");
    engine->applyCardWithDelegate(caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(*caller, 1));

    auto store = ZDLocalCardManager::sharedManager();
    auto holder = std::make_shared<EngineRecorder>();
    auto other = std::make_shared<EngineRecorder>();
    store->getCardForUser("holder", holder);  // answered for the session's user...
    store->getCardForUser("someone-else", other);  // ...while this one is still in flight
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(*holder, 1));
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(*other, 1));
    // Each requester hears its own answer once (one shared requester would give both
    // answers to the second and none to the first).
    ASSERT_EQ(holder->replies.size(), 1u);
    EXPECT_EQ(other->replies.size(), 1u);
    ASSERT_TRUE(store->cachedCard("holder"));
    EXPECT_EQ(store->cachedCard("holder")->owner, "holder");
    auto answer = std::dynamic_pointer_cast<ZDCardResponse>(holder->replies[0]);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->owner, "holder");
}

// A login component whose session check asks the gateway over HTTP: a call to an api that
// needs a live session.
class CheckingLoginEngine : public VADODLoginEngine {
public:
    static constexpr char kCheckApi[] = "test.checkSession";
    bool checkSessionAdjectiveWithUsername(const std::string&, const std::string& sid, bool, bool,
                                           SessionCheckBlock block) override {
        auto request = KVSDKGWAPServer::requestWithMethod(kCheckApi);
        request->sid = sid;
        request->startSynchronous();
        auto error = request->responseError();
        base::dispatchMain([block, error] { block(error, error == nullptr); });
        return true;
    }
};

class RecordingProxy : public UTExecProxy {
public:
    void updateUserAccount(const std::string& nick, const base::Json&) override {
        nicks.push_back(nick);
    }
    std::vector<std::string> nicks;
};

TEST_F(CardEngineTest, ValidSessionAtStartIsReportedToAdsAndAnalytics) {
    sandbox.road().requireSession(CheckingLoginEngine::kCheckApi);
    VADODLoginEngine::install(std::make_shared<CheckingLoginEngine>());
    auto proxy = std::make_shared<RecordingProxy>();
    UT::setExecProxy(proxy);
    logIn("shopper4");
    const std::string sid = VADODAccountInfo::shareInstance()->sid().value_or("");
    ASSERT_FALSE(sid.empty());

    ZDUserInfoMgr::restoreUserInfoToZAPIByUserNick("shopper4");
    ASSERT_TRUE(env.runUntil([&] { return !sandbox.road().calls(Vantel::kLoginUpdateApi).empty(); }));
    const auto report = sandbox.road().calls(Vantel::kLoginUpdateApi)[0];
    EXPECT_EQ(report.params["sid"], sid);
    EXPECT_EQ(report.params["v"], "1.0");
    EXPECT_FALSE(report.params["data"]["utdid"].get<std::string>().empty());
    EXPECT_EQ(report.answeredCode.rfind("SUCCESS", 0), 0u);  // signed with the user's ecode
    EXPECT_EQ(proxy->nicks, std::vector<std::string>{"shopper4"});

    // An expired session is reported to neither.
    sandbox.road().expireSession(sid);
    sandbox.road().clearCalls();
    ZDUserInfoMgr::restoreUserInfoToZAPIByUserNick("shopper4");
    EXPECT_TRUE(env.runUntil([&] { return !sandbox.road().calls(CheckingLoginEngine::kCheckApi).empty(); }));
    env.runUntilIdle();
    EXPECT_TRUE(sandbox.road().calls(Vantel::kLoginUpdateApi).empty());
    EXPECT_EQ(proxy->nicks.size(), 1u);
    VADODLoginEngine::install(nullptr);
    UT::setExecProxy(nullptr);
}

TEST(AnalyticsAccountTest, BadNicksAreRejectedAndTheEmptyNickAccepted) {
    auto proxy = std::make_shared<RecordingProxy>();
    UT::setExecProxy(proxy);
    UTLogger::setDebug(true);  // rejections are shown by the SDK's logger with debug on
    base::AppLogCapture log;
    UT::updateUserAccount(std::nullopt);
    UT::updateUserAccount("a||b");
    UT::updateUserAccount("a\nb");
    UT::updateUserAccount("");
    UTLogger::setDebug(false);
    EXPECT_EQ(proxy->nicks, std::vector<std::string>{""});
    EXPECT_TRUE(log.contains("\n***** UTEngine <error> ***** updateUserAccount :: Usernick can't be nil."));
    EXPECT_TRUE(log.contains("\n***** UTEngine <error> ***** UpdateUserAccount :: Content can't contain '\\n',\"||\""));
    UT::setExecProxy(nullptr);
    UT::updateUserAccount("nobody");  // no engine: dropped
    EXPECT_EQ(proxy->nicks.size(), 1u);
}

}  // namespace
