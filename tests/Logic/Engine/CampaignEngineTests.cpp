// The member club's and the red-packet split's engines over real HTTP against the sandbox:
// the club's offers priced per member level, paged coupons, taking offers by their whole
// 64-bit ids and paying for them from the shopper's one points balance, and a split between
// two shoppers from the shake to each one's share.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "AppServerEngineTest.h"
#include "Logic/Engine/ZDCouponResponses.h"
#include "Logic/Engine/ZDLogicEngine_Coupon.h"
#include "Logic/Engine/ZDLogicEngine_ShareGift.h"
#include "Logic/Engine/ZDLogicEngine_User.h"
#include "Logic/Engine/ZDLogicEngine_VIP.h"
#include "Logic/Engine/ZDShareGiftResponses.h"
#include "Logic/Engine/ZDUserResponses.h"
#include "Logic/Engine/ZDVIPModels.h"
#include "base/JsonRead.h"
#include "base/Clock.h"
#include "base/KeyedArchive.h"
#include "sandbox/Catalogue.h"

namespace {

using test::AppServerEngineTest;

base::Json clubSteps(std::initializer_list<std::pair<const char*, const char*>> steps, const char* price) {
    base::Json list = base::Json::array();
    for (const auto& [key, value] : steps) list.push_back({{"key", key}, {price, value}, {"itemId", std::string("i") + key}});
    return list;
}

TEST(ClubModels, TimeSplitsByStatusAndTheRankPicksTheDisplayStep) {
    const base::Json steps = clubSteps({{"1", "100"}, {"2", "80"}, {"3", "60"}}, "points");
    auto waiting = ZDLogicModel_VIPItem::initWithDictionary({{"status", 0}, {"nowToStartTime", 7200}, {"memberRank", 2}, {"stepList", steps}});
    EXPECT_EQ(waiting->nowToStartTime, 7200);
    EXPECT_EQ(waiting->nowToEndTime, 0);
    EXPECT_EQ(waiting->point, "80");
    EXPECT_EQ(waiting->itemId, "i2");
    auto running = ZDLogicModel_VIPItem::initWithDictionary({{"status", 1}, {"nowToStartTime", 7200}, {"memberRank", 5}, {"stepList", steps}});
    EXPECT_EQ(running->nowToStartTime, 0);
    EXPECT_EQ(running->nowToEndTime, 7200);
    EXPECT_FALSE(running->point);
    EXPECT_FALSE(running->itemId);
    EXPECT_EQ(running->stepList.size(), 3u);
    // A coupon's rank is matched as text: "02" is not "2".
    const base::Json couponSteps = clubSteps({{"1", "30"}, {"2", "20"}}, "buyValue");
    EXPECT_EQ(ZDLogicModel_VIPCouponItem::initWithDictionary({{"memberRank", "2"}, {"stepList", couponSteps}})->point, "20");
    EXPECT_FALSE(ZDLogicModel_VIPCouponItem::initWithDictionary({{"memberRank", "02"}, {"stepList", couponSteps}})->point);
}

TEST(ClubModels, PriceForALevelIsTheHighestStepAtOrBelowIt) {
    auto item = ZDLogicModel_VIPItem::initWithDictionary(
        {{"memberRank", 3}, {"stepList", clubSteps({{"1", "100"}, {"5", "60"}, {"3", "80"}}, "points")}});
    auto coupon = ZDLogicModel_VIPCouponItem::initWithDictionary(
        {{"memberRank", "3"}, {"stepList", clubSteps({{"3", "80"}, {"1", "100"}, {"5", "60"}}, "buyValue")}});
    const struct {
        int level;
        const char* price;
    } cases[] = {{4, "80"}, {5, "60"}, {9, "60"}, {1, "100"}, {0, "80"}};  // 0: the display price
    for (const auto& c : cases) {
        EXPECT_EQ(item->priceForLevel(c.level), c.price) << c.level;
        EXPECT_EQ(coupon->priceForLevel(c.level), c.price) << c.level;
    }
}

class ClubEngine : public AppServerEngineTest {};

TEST_F(ClubEngine, HomeListsCouponPagesAndTakingByWholeIds) {
    logIn("shopper");
    auto engine = ZDLogicEngine_VIP::sharedEngine();
    engine->getVIPHomeListWithDelegate(caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    auto home = last<ZDVIPHomeListResponse>();
    ASSERT_TRUE(home && home->homeItemArray);
    EXPECT_EQ(home->publicCMDID, 1915);
    EXPECT_EQ(home->homeItemArray->banners.size(), 1u);
    ASSERT_FALSE(home->homeItemArray->hots.empty());
    ASSERT_FALSE(home->homeItemArray->coupons.empty());
    const auto coupon = home->homeItemArray->coupons.front();
    ASSERT_TRUE(coupon->point);

    engine->getVIPCouponListAtPage(2, 5, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(2));
    EXPECT_EQ(sentData("darevClub.getCouponList"), (base::Json{{"idx", 2}, {"size", 5}}));
    auto page = last<ZDVIPCouponListResponse>();
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->hasMore);
    EXPECT_FALSE(page->couponItemArray.empty());

    // The id is past 32 bits and travels whole; taking it twice is refused with the server's text.
    const int64_t id = vipIdValue(coupon->activityId);
    ASSERT_GT(id, int64_t{1} << 32);
    engine->receiveVIPCoupon(id, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(3));
    EXPECT_EQ(caller->log.back(), "ok 1918");
    EXPECT_EQ(base::jsonInt64(sentData("darevClub.receiveCoupon"), "activityId"), id);
    engine->receiveVIPCoupon(id, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(4));
    ASSERT_EQ(caller->errors.size(), 1u);
    EXPECT_EQ(caller->errors[0]->publicCMDID, 1918);
    EXPECT_EQ(caller->errors[0]->errorString, "您已经领取过了");
}

// What a claim costs comes off the balance the personal centre reads ("user.point"), a refused
// claim costs nothing, and the balance is the same after the servers start again over their
// data.
TEST_F(ClubEngine, ClaimsSpendTheOneBalanceThatOutlivesARestart) {
    // The balance as the personal centre asks for it; -1 when no points reply came.
    const auto balance = [&] {
        const size_t before = caller->log.size();
        ZDLogicEngine_User::sharedEngine()->getDarevPointWithDelegate(caller);
        runUntilHeard(before + 1);
        if (caller->log.size() <= before || caller->log.back() != "ok 600") return -1;
        auto reply = std::dynamic_pointer_cast<ZDDarevPointResponse>(caller->replies.back());
        return reply ? reply->point : -1;
    };
    const auto claim = [&](bool hot, int64_t id) {
        const size_t before = caller->log.size();
        if (hot) ZDLogicEngine_VIP::sharedEngine()->receiveVIPHomeHot(id, caller);
        else ZDLogicEngine_VIP::sharedEngine()->receiveVIPCoupon(id, caller);
        runUntilHeard(before + 1);
        return caller->log.size() > before ? caller->log.back() : std::string("nothing heard");
    };

    logIn("shopper");
    const int opening = balance();
    ASSERT_GE(opening, 900) << heard();
    // A hot shop coupon for 500 points and a club coupon for 200, at the shopper's level 1.
    EXPECT_EQ(claim(true, 7'000'000'001LL), "ok 1917");
    EXPECT_EQ(claim(false, 8'000'000'001LL), "ok 1918");
    EXPECT_EQ(balance(), opening - 700);
    // Taken once only: the second claim is refused and takes nothing.
    EXPECT_EQ(claim(true, 7'000'000'001LL).rfind("fail 1917", 0), 0u);
    EXPECT_EQ(balance(), opening - 700);

    // Another shopper keeps their own balance; one too small for an offer is refused it.
    logIn("guarded");
    const int other = balance();
    ASSERT_GE(other, 0) << heard();
    ASSERT_LT(other, 900) << "the case needs a shopper who cannot pay 900 points";
    EXPECT_EQ(claim(true, 7'000'000'002LL).rfind("fail 1917", 0), 0u);
    EXPECT_EQ(caller->errors.back()->errorString, "积分不足");
    EXPECT_EQ(balance(), other);

    // The servers start again over the same data folder, with new sessions.
    sandbox.server().stop();
    test::AppServerSandbox relaunched;
    relaunched.logIn("shopper");
    EXPECT_EQ(balance(), opening - 700);
}

// A coupon taken in the club is the shopper's: the coupon list ("我的优惠券") holds it first,
// with its shop, value and condition, and still after the servers start again.
TEST_F(ClubEngine, TakenCouponsAreAmongTheShoppersCouponsAfterARestartToo) {
    const auto usable = [&] {
        const size_t before = caller->log.size();
        ZDLogicEngine_Coupon::sharedEngine()->getCoupons(1, 1, 5, caller);
        runUntilHeard(before + 1);
        auto reply = caller->log.size() > before ? std::dynamic_pointer_cast<ZDCouponsResponse>(caller->replies.back())
                                                 : nullptr;
        return reply ? reply->listOf<ZDCouponModel>() : std::vector<std::shared_ptr<ZDCouponModel>>{};
    };
    logIn("shopper");
    const auto first = usable();
    ASSERT_FALSE(first.empty()) << heard();
    const std::string firstShop = first.front()->shopName;

    // A club coupon (the first club coupon: a catalogue shop's coupon), then a hot coupon.
    const sandbox::Catalogue& catalogue = sandbox::Catalogue::shared();
    const sandbox::CatalogueCoupon& clubCoupon = catalogue.coupons.front();
    const sandbox::CatalogueShop* clubShop = catalogue.shop(clubCoupon.shopId);
    const sandbox::CatalogueShop* hotShop = catalogue.shop(catalogue.items.front().shopId);
    ASSERT_TRUE(clubShop && hotShop);
    for (const bool hot : {false, true}) {
        const size_t before = caller->log.size();
        if (hot) ZDLogicEngine_VIP::sharedEngine()->receiveVIPHomeHot(7'000'000'001LL, caller);
        else ZDLogicEngine_VIP::sharedEngine()->receiveVIPCoupon(8'000'000'001LL, caller);
        ASSERT_NO_FATAL_FAILURE(runUntilHeard(before + 1));
        ASSERT_EQ(caller->log.back(), hot ? "ok 1917" : "ok 1918") << heard();
    }
    const auto check = [&](const std::vector<std::shared_ptr<ZDCouponModel>>& list) {
        ASSERT_GE(list.size(), 2u);
        // Newest first: the hot coupon (10 yuan from 199), then the club coupon.
        EXPECT_EQ(list[0]->shopName, hotShop->title);
        EXPECT_EQ(list[0]->discount, 10);
        EXPECT_EQ(list[0]->condition, "满199元可用");
        EXPECT_EQ(list[0]->sellerId, hotShop->sellerId());
        EXPECT_EQ(list[1]->shopName, clubShop->title);
        EXPECT_EQ(list[1]->discount, clubCoupon.amount);
        EXPECT_EQ(list[1]->sellerId, clubShop->sellerId());
        for (size_t at = 0; at < 2; ++at) {
            EXPECT_EQ(list[at]->status, 1);
            EXPECT_EQ(list[at]->source, "会员俱乐部");
            ASSERT_TRUE(list[at]->startTime && list[at]->endTime);
            EXPECT_GT(list[at]->endTime->timeIntervalSince1970(), base::Clock::now());
        }
        // The coupons held before follow them.
        if (list.size() > 2) {
            EXPECT_EQ(list[2]->shopName, firstShop);
        }
    };
    ASSERT_NO_FATAL_FAILURE(check(usable()));

    // Another shopper holds none of them.
    logIn("guarded");
    const auto others = usable();
    ASSERT_FALSE(others.empty()) << heard();
    EXPECT_EQ(others.front()->shopName, firstShop);

    sandbox.server().stop();
    test::AppServerSandbox relaunched;
    relaunched.logIn("shopper");
    ASSERT_NO_FATAL_FAILURE(check(usable()));
}

TEST_F(ClubEngine, RepliesWithoutDataOrListsStillAnswer) {
    auto engine = ZDLogicEngine_VIP::sharedEngine();
    script("darevClub.getHotList", {{"hots", {{{"activityId", "1"}}, {{"activityId", "2"}}}}});
    engine->getVIPHomeListWithDelegate(caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    auto lists = last<ZDVIPHomeListResponse>();
    ASSERT_TRUE(lists && lists->homeItemArray);
    EXPECT_EQ(lists->homeItemArray->banners.size(), 0u);
    EXPECT_EQ(lists->homeItemArray->hots.size(), 2u);
    EXPECT_EQ(lists->homeItemArray->coupons.size(), 0u);

    sandbox.appRoad().script("darevClub.getHotList", {.body = R"({"ret":{"retCod":0}})"});
    engine->getVIPHomeListWithDelegate(caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(2));
    EXPECT_FALSE(last<ZDVIPHomeListResponse>()->homeItemArray);

    sandbox.appRoad().script("darevClub.getCouponList", {.body = R"({"ret":{"retCod":0},"data":null})"});
    engine->getVIPCouponListAtPage(1, 5, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(3));
    EXPECT_FALSE(last<ZDVIPCouponListResponse>()->hasMore);

    sandbox.appRoad().script("darevClub.receiveHot", {.body = R"({"ret":{"retCod":0,"retCode":"7"}})"});
    engine->receiveVIPHomeHot(1, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(4));
    EXPECT_EQ(caller->replies.back()->retCode, 7);
}

class SplitEngine : public AppServerEngineTest {};

TEST_F(SplitEngine, ParametersTravelAsDecimalTextAndEmptyRepliesReadAsNothing) {
    logIn("shopper");
    script("hdc.share", base::Json::object());
    ZDLogicEngine_ShareGiftSend::sharedEngine()->getShareGiftSend(-121473700, -31230400, 65, 5000000000LL, 10, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    EXPECT_EQ(sentData("hdc.share"), (base::Json{{"lon", "-121473700"}, {"lat", "-31230400"}, {"ts", "5000000000"},
                                                 {"accuracy", "65"}, {"redId", "10"}}));
    ZDGetShareGiftSendResponse opened;
    opened.initWithDictionary(caller->replies.back()->responseData);
    EXPECT_EQ(opened.nextChk, 0);
    EXPECT_FALSE(opened.code);

    ZDLogicEngine_ShareGiftSendLoop::sharedEngine()->getShareGiftSendLoop(10, 7, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(2));
    EXPECT_EQ(sentData("hdc.shareCheck"), (base::Json{{"redId", "10"}, {"ts", "7"}}));

    ZDLogicEngine_ShareGiftReceiveCancel::sharedEngine()->getShareGiftReceiveCancel(1, 2, 3, 4, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(3));
    auto cancel = last<ZDLogicEngine_ShareGiftReceiveCancelResponse>();
    ASSERT_TRUE(cancel);
    EXPECT_EQ(cancel->publicCMDID, 1928);
    EXPECT_FALSE(cancel->code);
    EXPECT_EQ(cancel->nextChk, 0);
}

TEST(SplitModels, FlagsListsAndTheArchivedSendModel) {
    ZDLogicEngine_ShareGiftReceiveResponse reply;
    reply.initWithDictionary({{"data", {{"win", "Y"}, {"nextChk", "1500"}, {"companyInfo", {{{"nick", "a"}}}}, {"value", nullptr}}}});
    EXPECT_TRUE(reply.win);
    EXPECT_EQ(reply.nextChk, 1500);
    ASSERT_TRUE(reply.companyInfo);
    EXPECT_EQ(reply.companyInfo->size(), 1u);
    EXPECT_FALSE(reply.value);
    ZDLogicEngine_ShareGiftReceiveResponse none;
    none.initWithDictionary({{"data", "not an object"}});
    EXPECT_FALSE(none.companyInfo);
    EXPECT_EQ(none.nextChk, 0);

    auto model = ZDLogicModel_ShareGiftSend::initWithDictionary({{"code", "0"}, {"nextChk", 3000}});
    auto data = base::KeyedArchive::archivedData(*model);
    ASSERT_TRUE(data);
    auto back = std::dynamic_pointer_cast<ZDLogicModel_ShareGiftSend>(base::KeyedArchive::unarchive(*data));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->code, "0");
    EXPECT_EQ(back->nextChk, 3000);
}

TEST_F(SplitEngine, TwoShoppersNearEachOtherSplitThePacket) {
    // The friend shakes to receive first; the sender's shake finds them and commits.
    logIn("friend");
    ZDLogicEngine_ShareGiftReceive::sharedEngine()->getShareGiftReceive(121473700, 31230400, 50, 1, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(1));
    logIn("shopper");
    // The check goes out once the share is answered, as the sending screen polls: sent
    // together, the two calls may reach the server in either order.
    ZDLogicEngine_ShareGiftSend::sharedEngine()->getShareGiftSend(121473800, 31230400, 50, 2, 10, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(2));
    ZDLogicEngine_ShareGiftSendLoop::sharedEngine()->getShareGiftSend(121473800, 31230400, 50, 3, 10, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(3));
    ZDGetShareGiftSendLoopResponse group;
    group.initWithDictionary(caller->replies.back()->responseData);
    EXPECT_EQ(group.nextChk, -1);
    ASSERT_TRUE(group.companyInfo);
    ASSERT_EQ(group.companyInfo->size(), 1u);
    EXPECT_EQ(base::jsonString((*group.companyInfo)[0], "nick"), "friend");

    ZDLogicEngine_ShareGiftSendCommit::sharedEngine()->getShareGiftSendCommit(10, 4, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(4));
    ZDLogicModel_ShareGiftSendCommitResponse split;
    split.initWithDictionary(caller->replies.back()->responseData);
    EXPECT_EQ(split.code, "0");
    EXPECT_TRUE(split.win);
    // The seed is used: committing again is refused.
    ZDLogicEngine_ShareGiftSendCommit::sharedEngine()->getShareGiftSendCommit(10, 5, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(5));
    ZDLogicModel_ShareGiftSendCommitResponse again;
    again.initWithDictionary(caller->replies.back()->responseData);
    EXPECT_EQ(again.code, "SPLIT_005");

    // The friend's next check shows the group, the one after it their share, under their own uid.
    logIn("friend");
    ZDLogicEngine_ShareGiftReceiveLoop::sharedEngine()->getShareGiftReceiveLoop(121473700, 31230400, 50, 6, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(6));
    ZDLogicEngine_ShareGiftReceiveLoopResponse waiting;
    waiting.initWithDictionary(caller->replies.back()->responseData);
    EXPECT_EQ(waiting.nextChk, 1000);
    ASSERT_TRUE(waiting.companyInfo);
    ZDLogicEngine_ShareGiftReceiveLoop::sharedEngine()->getShareGiftReceiveLoop(121473700, 31230400, 50, 7, caller);
    ASSERT_NO_FATAL_FAILURE(runUntilHeard(7));
    ZDLogicEngine_ShareGiftReceiveLoopResponse share;
    share.initWithDictionary(caller->replies.back()->responseData);
    EXPECT_EQ(share.nextChk, -1);
    EXPECT_EQ(share.parentNick, "shopper");
    ASSERT_TRUE(share.companyInfo);
    EXPECT_EQ(base::jsonInt64((*share.companyInfo)[0], "uid"), share.uid);
    EXPECT_TRUE(base::jsonBool((*share.companyInfo)[0], "win"));
    EXPECT_EQ(share.value, base::jsonString((*share.companyInfo)[0], "value"));
}

}  // namespace
