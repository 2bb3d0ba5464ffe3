// The check-in road: how a call is signed and sent (the key from the settings, the session in
// a header, the values encoded), how replies and failures reach the caller, the queue's
// numbering and cancelling, the six calls' wire names, the reply readings, and the sandbox's
// service end to end (its signature and session checks, days in a row, the next day).
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CheckinSandbox.h"
#include "Logic/Checkin/WHTLogicEngines.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "base/AppSettings.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/Digest.h"
#include "base/JsonRead.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

namespace {

class Caller : public WHTLogicEngineDelegate {
public:
    void whtLogicEngineSuccess(WHTLogicEngine&, WHTURLRequest&, const std::shared_ptr<WHTURLResponse>& data) override {
        replies.push_back(data);
    }
    void whtLogicEngineFail(WHTLogicEngine&, WHTURLRequest&, const std::shared_ptr<WHTResponseError>& data) override {
        errors.push_back(data);
    }
    size_t reports() const { return replies.size() + errors.size(); }
    std::vector<std::shared_ptr<WHTURLResponse>> replies;
    std::vector<std::shared_ptr<WHTResponseError>> errors;
};

std::string decodeComponent(const std::string& text) {
    std::string out;
    for (size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '%' && k + 2 < text.size()) {
            out.push_back(static_cast<char>(std::stoi(text.substr(k + 1, 2), nullptr, 16)));
            k += 2;
        } else {
            out.push_back(text[k]);
        }
    }
    return out;
}

// The query's pairs, decoded.
std::map<std::string, std::string> queryPairs(const std::string& query) {
    std::map<std::string, std::string> pairs;
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        const std::string pair = query.substr(start, end - start);
        const size_t equals = pair.find('=');
        if (equals != std::string::npos)
            pairs[decodeComponent(pair.substr(0, equals))] = decodeComponent(pair.substr(equals + 1));
        start = end + 1;
    }
    return pairs;
}

std::string expectedDigest(std::map<std::string, std::string> params, const std::string& key) {
    params.erase("digest");
    std::string text = key;
    for (const auto& [name, value] : params) text += name + value;  // std::map: byte order
    return base::md5Hex(text + key, base::HexCase::Upper);
}

const std::string& signKey() {
    static const std::string key = base::jsonString(base::AppSettings::value("checkIn"), "signKey");
    return key;
}

// A scripted check-in service on loopback.
class CheckinWireTest : public testing::Test {
protected:
    void SetUp() override {
        ZDConfig::setValue("ZC_URL_WHTSERVICES", server.url("/client"));
        ZDConfig::setIntegerValue("ZC_TIMEOUT_WHT", 20);
    }
    void answer(test::Reply reply) { server.route("GET", "/client", std::move(reply)); }
    void logIn() {
        ZAPI::writeLoginData({{"ecode", "e-1"}, {"sid", "s3ss10n"}, {"userId", "2088000111"}, {"nick", "alice"}});
    }

    test::TestEnvironment env{test::TestEnvironment::Time::Real};
    test::LoopbackServer server;
    std::shared_ptr<Caller> caller = std::make_shared<Caller>();
};

test::Reply json(const std::string& body, int status = 200) {
    test::Reply reply;
    reply.status = status;
    reply.contentType = "application/json";
    reply.body = body;
    return reply;
}

TEST_F(CheckinWireTest, ACallIsSignedWithTheSettingsKeyAndCarriesTheSessionInAHeaderOnly) {
    ASSERT_EQ(signKey().size(), 25u);
    answer(json(R"({"result": 0})"));
    logIn();
    WHTLogicEngine_GetCoupons::sharedEngine()->getCoupons("30 店&x=1", caller);
    ASSERT_TRUE(env.runUntil([&] { return caller->reports() == 1; }));
    const test::RecordedRequest sent = server.lastRequest("/client");
    auto pairs = queryPairs(sent.query);
    EXPECT_EQ(pairs.count("sid"), 0u) << "the session never travels in the address";
    EXPECT_EQ(sent.header("sid"), "s3ss10n");
    // The signature covers the session too, with the names in byte order.
    auto signedPairs = pairs;
    signedPairs["sid"] = "s3ss10n";
    EXPECT_EQ(pairs["digest"], expectedDigest(signedPairs, signKey()));
    EXPECT_EQ(pairs["sellerId"], "30 店&x=1");
    EXPECT_NE(sent.query.find("sellerId=30%20%E5%BA%97%26x%3D1"), std::string::npos) << sent.query;
    for (const auto& [name, value] : std::map<std::string, std::string>{
             {"action", "getSellerCoupon"}, {"module", "couponService"}, {"client_type", "1"},
             {"client_version", "1.2.0"}, {"ttid", "492143@ude46567_rajtal_0.5.2"}, {"client_source", "vEdoru"},
             {"api_version", "1.2.2"}, {"wht_type", "shop"}})
        EXPECT_EQ(pairs[name], value) << name;
    EXPECT_EQ(pairs["imei"], pairs["imsi"]);
    EXPECT_EQ(pairs["client_name"], base::Bundle::identifier());
    EXPECT_EQ(caller->replies.at(0)->publicCMDID, 2001);
}

TEST_F(CheckinWireTest, LoggedOutNothingOfASessionIsSentOrSigned) {
    answer(json(R"({"result": 0})"));
    WHTLogicEngine_CheckinRules::sharedEngine()->checkinRule(caller);
    ASSERT_TRUE(env.runUntil([&] { return caller->reports() == 1; }));
    const test::RecordedRequest sent = server.lastRequest("/client");
    auto pairs = queryPairs(sent.query);
    EXPECT_TRUE(sent.header("sid").empty());
    EXPECT_EQ(pairs["digest"], expectedDigest(pairs, signKey()));
}

TEST_F(CheckinWireTest, FixedParametersWinOverTheCallersAndEmptyActionsBuildNothing) {
    auto request = WHTLogicEngine::sharedEngine()->requestWithApi("getCheckin", "userInfoService",
                                                                  {{"action", "x"}, {"ttid", "y"}, {"activityId", "1"}});
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->signedParams["action"], "getCheckin");
    EXPECT_EQ(request->signedParams["ttid"], "492143@ude46567_rajtal_0.5.2");
    EXPECT_EQ(request->timeOutSeconds, 20);
    EXPECT_EQ(WHTLogicEngine::sharedEngine()->requestWithApi("", "userInfoService", {}), nullptr);
    EXPECT_EQ(WHTLogicEngine::sharedEngine()->requestWithApi("getCheckin", "", {}), nullptr);
    EXPECT_EQ(urlEncodedString("a-b._~ %/+é"), "a-b._~%20%25%2F%2B%C3%A9");
}

TEST_F(CheckinWireTest, RefusalsErrorPagesAndBrokenConnectionsAreReportedAsFailures) {
    struct Case {
        const char* what;
        test::Reply reply;
        int32_t code;
        std::string text;
        std::string kind;
    };
    const std::string network = base::Bundle::localizedString("common_network_error");
    const Case cases[] = {
        {"a refusal", json(R"({"result": -1, "desc": "活动已结束", "errorType": 3})"), -1, "活动已结束", "3"},
        {"a refusal sent as text", json(R"({"result": "-7", "desc": "x"})"), -7, "x", "0"},
        {"an HTML page", json("<html><body>busy</body></html>"), -1011, network, "0"},
        {"a server error", json(R"({"result": 0})", 500), -1011, network, "0"},
        {"a list, not an object", json("[1, 2]"), -1011, network, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answer(c.reply);
        auto one = std::make_shared<Caller>();
        WHTLogicEngine_GetCheckin::sharedEngine()->getCheckin("", "1", one);
        ASSERT_TRUE(env.runUntil([&] { return one->reports() == 1; }));
        ASSERT_EQ(one->errors.size(), 1u);
        EXPECT_EQ(one->errors[0]->errorCode, c.code);
        EXPECT_EQ(one->errors[0]->errorString, c.text);
        EXPECT_EQ(one->errors[0]->errorCodeString, c.kind);
        EXPECT_EQ(one->errors[0]->publicCMDID, 1000);
    }
    // Nobody listening: the connection failure carries the platform's "cannot connect" code.
    ZDConfig::setValue("ZC_URL_WHTSERVICES", "http://127.0.0.1:" + std::to_string(test::closedPort()) + "/client");
    WHTLogicEngine_CheckinRules::sharedEngine()->checkinRule(caller);
    ASSERT_TRUE(env.runUntil([&] { return caller->reports() == 1; }));
    ASSERT_EQ(caller->errors.size(), 1u);
    EXPECT_EQ(caller->errors[0]->errorString, network);
    EXPECT_EQ(base::jsonInt(caller->errors[0]->userInfo, "Code"), -1004);
}

TEST_F(CheckinWireTest, TheQueueNumbersRequestsAndACancelledCallerHearsNothing) {
    test::Reply slow = json(R"({"result": 0, "ruleDesc": "r"})");
    slow.delaySeconds = 0.3;
    answer(slow);
    auto other = std::make_shared<Caller>();
    WHTLogicEngine_CheckinRules::sharedEngine()->checkinRule(caller);
    WHTLogicEngine_CheckinRules::sharedEngine()->checkinRule(caller);
    WHTLogicEngine_CheckinRules::sharedEngine()->checkinRule(other);
    auto live = WHTNetworkQueue::sharedQueue()->requests();
    ASSERT_EQ(live.size(), 3u);
    EXPECT_EQ(live[0]->tag, 1);
    EXPECT_EQ(live[1]->tag, 2);
    EXPECT_EQ(live[2]->tag, 3);
    WHTLogicEngine::sharedEngine()->cancelRequest(caller.get());
    ASSERT_TRUE(env.runUntil([&] { return other->reports() == 1; }));
    env.runUntilIdle();
    EXPECT_EQ(caller->reports(), 0u);
    EXPECT_EQ(WHTNetworkQueue::sharedQueue()->requests().size(), 0u);
}

TEST_F(CheckinWireTest, EachCallSendsItsActionModuleAndParameterSpelling) {
    answer(json(R"({"result": 0})"));
    logIn();
    struct Case {
        std::function<void()> call;
        const char* action;
        const char* module;
        std::map<std::string, std::string> params;
    };
    const Case cases[] = {
        {[&] { WHTLogicEngine_GetCheckin::sharedEngine()->getCheckin("7", "9", caller); }, "getCheckin",
         "userInfoService", {{"buyerid", "7"}, {"shopid", "9"}}},
        {[&] { WHTLogicEngine_DoCheckin::sharedEngine()->doCheckin("1", "9", "7", "2026-12-15", caller); }, "checkin",
         "userInfoService", {{"activityid", "1"}, {"shopid", "9"}, {"buyerid", "7"}, {"checkintime", "2026-12-15"}}},
        {[&] { WHTLogicEngine_CheckinShops::sharedEngine()->getShops("7", caller); }, "getMyCheckinLast",
         "userInfoService", {{"buyerid", "7"}}},
        {[&] { WHTLogicEngine_ApplyCoupon::sharedEngine()->applyCoupon("5", "3", "", caller); }, "applyShopCoupon",
         "couponService", {{"activityId", "5"}, {"sellerId", "3"}, {"userId", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        const size_t before = caller->reports();
        c.call();
        ASSERT_TRUE(env.runUntil([&] { return caller->reports() == before + 1; }));
        auto pairs = queryPairs(server.lastRequest("/client").query);
        EXPECT_EQ(pairs["action"], c.action);
        EXPECT_EQ(pairs["module"], c.module);
        for (const auto& [name, value] : c.params) {
            ASSERT_EQ(pairs.count(name), 1u) << name;
            EXPECT_EQ(pairs[name], value) << name;
        }
    }
    // Empty arguments are left out, and the shops call without a buyer sends nothing.
    const size_t before = server.requestCount("/client");
    const size_t reports = caller->reports();
    WHTLogicEngine_GetCheckin::sharedEngine()->getCheckin("", "9", caller);
    ASSERT_TRUE(env.runUntil([&] { return caller->reports() == reports + 1; }));
    EXPECT_EQ(queryPairs(server.lastRequest("/client").query).count("buyerid"), 0u);
    WHTLogicEngine_CheckinShops::sharedEngine()->getShops("", caller);
    env.runUntilIdle();
    EXPECT_TRUE(WHTNetworkQueue::sharedQueue()->requests().empty());
    EXPECT_EQ(server.requestCount("/client"), before + 1);
}

TEST(CheckinReplyTest, RepliesAreReadTheWayTheServiceSendsThem) {
    WHTGetCheckinResponse none;
    none.initWithDictionary({{"result", 0}});
    EXPECT_EQ(none.checkinButton, nullptr);
    EXPECT_EQ(none.checkinRule, nullptr);

    WHTGetCheckinResponse page;
    page.initWithDictionary(base::parseJson(R"({"checkin": {
        "startDate": "2013-06-10 08:00:00", "endDate": "2013-6-1", "noCheckinDays": "2",
        "lastCheckin": {"theDate": "2013-06-09", "noGap": 3, "prize": {"type": "COUPON_x", "amount": 1}},
        "checkinButton": {"theDate": "2013-06-11 00:00:00", "desc": "today", "needNoGap": 4}}})")
                                .value());
    EXPECT_EQ(page.startDate, "2013-06-10");
    EXPECT_EQ(page.endDate, "");
    EXPECT_EQ(page.brokenDays, 2);
    ASSERT_NE(page.checkinRule, nullptr);
    EXPECT_EQ(page.checkinRule->ruleId, "");
    EXPECT_EQ(page.checkinRule->ruleDays, 0);
    EXPECT_EQ(page.checkinButton->checkinDate, "2013-06-11");
    EXPECT_EQ(page.checkinHistory->historyPrize->prizeType, 0);

    for (const auto& [text, kind] : std::vector<std::pair<std::string, int>>{
             {"COUPON_x", 0}, {"coupon", 0}, {"jifen", 1}, {"", 1}, {"gift", 1}})
        EXPECT_EQ(WHTLogicModel_CheckinPrize::prizeTypeWithString(text), kind) << text;

    WHTCheckinShopsResponse shops;
    shops.initWithDictionary(base::parseJson(R"({"myCheckin": [{"shopInfo": "x", "checkinDesc": "1"},
        {"shopInfo": {"id": 63011822, "title": "店", "nick": "n", "sellerId": 3063011822}, "checkinDesc": 0}]})")
                                 .value());
    ASSERT_EQ(shops.checkinShops.size(), 2u);
    EXPECT_TRUE(shops.checkinShops[0]->checkinFlag);
    EXPECT_EQ(shops.checkinShops[0]->shopId, "");
    EXPECT_EQ(shops.checkinShops[1]->shopId, "63011822");
    EXPECT_EQ(shops.checkinShops[1]->sellerId, "3063011822");

    WHTGetCouponsResponse coupons;
    coupons.initWithDictionary(
        base::parseJson(R"({"shopBonusDOList": [{"id": 7000630118220, "discount": 500, "startFee": "9900"}]})").value());
    ASSERT_EQ(coupons.couponList.size(), 1u);
    EXPECT_EQ(coupons.couponList[0]->activityId, "7000630118220");
    EXPECT_EQ(coupons.couponList[0]->discount, 500);
    EXPECT_EQ(coupons.couponList[0]->startFee, 9900);
}

// The sandbox's service, end to end.
class CheckinServiceTest : public testing::Test {
protected:
    test::TestEnvironment env;
    test::CheckinSandbox sandbox;
    std::shared_ptr<Caller> caller = std::make_shared<Caller>();
    const sandbox::CatalogueShop& shop = sandbox::Catalogue::shared().shops.front();

    template <class Reply>
    std::shared_ptr<Reply> lastReply() {
        return caller->replies.empty() ? nullptr : std::dynamic_pointer_cast<Reply>(caller->replies.back());
    }
    void wait(size_t reports) { ASSERT_TRUE(env.runUntil([&] { return caller->reports() == reports; })); }
    std::shared_ptr<WHTGetCheckinResponse> page() {
        const size_t before = caller->reports();
        WHTLogicEngine_GetCheckin::sharedEngine()->getCheckin(ZAPI::userId(), std::to_string(shop.id), caller);
        wait(before + 1);
        return lastReply<WHTGetCheckinResponse>();
    }
    std::shared_ptr<WHTDoCheckinResponse> checkIn(const std::string& day) {
        auto current = page();
        const size_t before = caller->reports();
        WHTLogicEngine_DoCheckin::sharedEngine()->doCheckin(current ? current->activityId : "", std::to_string(shop.id),
                                                            ZAPI::userId(), day, caller);
        const size_t repliesBefore = caller->replies.size();
        wait(before + 1);
        return caller->replies.size() > repliesBefore ? lastReply<WHTDoCheckinResponse>() : nullptr;
    }
};

TEST_F(CheckinServiceTest, AShopperChecksInTodayAndAgainTheNextDay) {
    sandbox.logIn();
    auto first = page();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->checkinButton, nullptr);
    EXPECT_EQ(first->checkinButton->buttonDesc, "today");
    EXPECT_EQ(first->checkinButton->checkinDate, sandbox.checkin().day());
    EXPECT_EQ(first->checkinButton->remainDays, sandbox::CheckinRoad::kRuleDays);

    const size_t failures = caller->errors.size();
    auto done = checkIn(sandbox.checkin().day());
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->status, "success");
    EXPECT_EQ(caller->errors.size(), failures);

    // Twice the same day is refused with the service's reason.
    checkIn(sandbox.checkin().day());
    ASSERT_EQ(caller->errors.size(), failures + 1);
    EXPECT_EQ(caller->errors.back()->errorCodeString, "5");

    auto after = page();
    EXPECT_EQ(after->checkinButton->buttonDesc, "tomorrow");
    EXPECT_EQ(after->checkinHistory->continusDays, 1);

    // The next day (the phone's clock moves, the service's with it) is a check-in day again.
    base::Clock::jumpWall(24 * 3600);
    auto next = page();
    EXPECT_EQ(next->checkinButton->buttonDesc, "today");
    EXPECT_EQ(next->brokenDays, 0);
    EXPECT_EQ(next->checkinButton->remainDays, sandbox::CheckinRoad::kRuleDays - 1);
    EXPECT_EQ(checkIn(sandbox.checkin().day())->status, "success");
    EXPECT_EQ(page()->checkinHistory->continusDays, 2);
}

TEST_F(CheckinServiceTest, TheServiceChecksSignatureSessionAndBuyer) {
    // Not logged in: the check-in itself is refused as such.
    WHTLogicEngine_DoCheckin::sharedEngine()->doCheckin("1", std::to_string(shop.id), "2088", sandbox.checkin().day(),
                                                        caller);
    wait(1);
    ASSERT_EQ(caller->errors.size(), 1u);
    EXPECT_EQ(caller->errors[0]->errorCodeString, "3");
    // Another shopper's id with one's own session.
    sandbox.logIn();
    WHTLogicEngine_CheckinShops::sharedEngine()->getShops("1", caller);
    wait(2);
    ASSERT_EQ(caller->errors.size(), 2u);
    EXPECT_EQ(caller->errors[1]->errorCodeString, "3");
    // A request signed with another key.
    sandbox.checkin().setSignKey("AnotherKeyOf25Characters1");
    WHTLogicEngine_CheckinRules::sharedEngine()->checkinRule(caller);
    wait(3);
    ASSERT_EQ(caller->errors.size(), 3u);
    EXPECT_EQ(caller->errors[2]->errorCodeString, "1");
}

TEST_F(CheckinServiceTest, ASellersCouponIsClaimedOnce) {
    sandbox.logIn();
    const std::string seller = std::to_string(shop.sellerId());
    WHTLogicEngine_GetCoupons::sharedEngine()->getCoupons(seller, caller);
    wait(1);
    auto list = lastReply<WHTGetCouponsResponse>();
    ASSERT_TRUE(list && list->couponList.size() == 3);
    EXPECT_EQ(list->couponList[0]->activityId, std::to_string(sandbox::CheckinRoad::couponIdOf(shop.id, 0)));
    WHTLogicEngine_ApplyCoupon::sharedEngine()->applyCoupon(list->couponList[0]->activityId, seller, ZAPI::userId(), caller);
    wait(2);
    ASSERT_NE(lastReply<WHTApplyCouponResponse>(), nullptr);
    EXPECT_EQ(lastReply<WHTApplyCouponResponse>()->status, "success");
    WHTLogicEngine_ApplyCoupon::sharedEngine()->applyCoupon(list->couponList[0]->activityId, seller, ZAPI::userId(), caller);
    wait(3);
    ASSERT_EQ(caller->errors.size(), 1u);
    EXPECT_EQ(caller->errors[0]->errorCodeString, "6");
}

}  // namespace
