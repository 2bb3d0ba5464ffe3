// The ad SDK's entry and its reports, end to end against the sandbox's gateway: clicks and
// impressions with their analytics events, affiliate tracks after an invoke, the day-long
// affiliate cache, the login update, and what the diagnostics never write.
#include <string>

#include <gtest/gtest.h>

#include "AdsSandbox.h"
#include "SDK/Ads/KVCpmBusiness.h"
#include "SDK/Ads/KVp4pService.h"
#include "SDK/Ads/MD5AdditionVantelP4P.h"
#include "SDK/Ads/VPSDKLog.h"
#include "SDK/Ads/Vantel.h"
#include "SDK/Gateway/VADODServerQueue.h"
#include "base/AppLog.h"
#include "support/TestEnvironment.h"

namespace {

constexpr char kClickApi[] = "zoze.wdcvantel.sendCpcClickLog";
constexpr char kAffiliateApi[] = "zoze.wdcvantel.sendCpsClickLog";
constexpr char kImpressionApi[] = "zoze.wdcvantel.sendCpmClickLog";

class VantelTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_THROW(test::adRoad(gateway));
        UT::setExecProxy(events);
    }
    void TearDown() override { UT::setExecProxy(nullptr); }

    std::string adURL(int type, const std::string& cnk = "cnk-1", const std::string& unid = "") {
        return sandbox::AdRoad::adURL(gateway.server().baseURL(), test::adRoad(gateway).ad(type), cnk, unid);
    }
    std::vector<sandbox::GatewayRoad::Call> callsOf(const char* api) { return gateway.road().calls(api); }
    bool waitForCalls(const char* api, size_t count) {
        return env.runUntil([&] { return callsOf(api).size() >= count; });
    }
    // Everything started has ended: worker tasks ran and no gateway request is in flight.
    void settle() {
        env.runUntil([] { return VADODServerQueue::shareInstance()->requests().empty(); });
        env.runUntilIdle();
        env.runUntil([] { return VADODServerQueue::shareInstance()->requests().empty(); });
    }

    test::TestEnvironment env;
    test::GatewaySandbox gateway;
    std::shared_ptr<test::EventRecorder> events = std::make_shared<test::EventRecorder>();
};

TEST_F(VantelTest, ClickReportsItsIdFirstAndRecordsTheLandingPage) {
    const std::string url = adURL(1);
    const std::string clickId = Vantel::commitEvent(url, "", "sid-1", "42", false);
    ASSERT_GE(clickId.size(), 15u);
    // The id is answered before the report exists; event 9001 is already recorded.
    EXPECT_TRUE(callsOf(kClickApi).empty());
    ASSERT_EQ(events->events(9001).size(), 1u);
    EXPECT_EQ(events->events(9001)[0].page, "Page_Extend");
    EXPECT_EQ(events->events(9001)[0].args["clickid"], clickId);
    EXPECT_EQ(events->events(9001)[0].args["sdkversion"], "1.1");

    ASSERT_TRUE(waitForCalls(kClickApi, 1));
    auto call = callsOf(kClickApi)[0];
    EXPECT_EQ(call.answeredCode, "SUCCESS");
    EXPECT_EQ(call.params["v"], "1.0");
    const auto& data = call.params["data"];
    EXPECT_EQ(data["e"], test::adRoad(gateway).ad(1).e);
    EXPECT_EQ(data["cnk"], "cnk-1");
    EXPECT_EQ(data["url"], url);
    EXPECT_EQ(data["referer"], "native null referer");
    EXPECT_EQ(data["utdid"], UT::utdid().value_or("?"));
    EXPECT_TRUE(sandbox::AdRoad::isValidFingerprint(data["accept"].get<std::string>()));

    ASSERT_TRUE(env.runUntil([&] { return !events->events(9002).empty(); }));
    auto closing = events->events(9002)[0].args;
    EXPECT_EQ(closing["clickid"], clickId);
    EXPECT_EQ(closing["redirecturl"],
              MD5AdditionVantelP4P::urlEncode(test::adRoad(gateway).ad(1).landing));

    // The report reset the state: the next page with no URL of its own reports nothing.
    EXPECT_EQ(Vantel::commitEvent(std::nullopt, "", "sid-1", "43", false), "");
    settle();
    EXPECT_EQ(callsOf(kClickApi).size(), 1u);
}

TEST_F(VantelTest, ImpressionReportCarriesItsClickIdAndRecordsBothEvents) {
    const std::string url = adURL(3);
    const std::string clickId = Vantel::commitEvent(url, "7", "sid-1", "", false);
    ASSERT_FALSE(clickId.empty());
    ASSERT_TRUE(waitForCalls(kImpressionApi, 1));
    auto data = callsOf(kImpressionApi)[0].params["data"];
    EXPECT_EQ(data["clickid"], clickId);
    EXPECT_EQ(data["eurl"], url);
    EXPECT_EQ(events->events(9003).size(), 1u);
    ASSERT_TRUE(env.runUntil([&] { return !events->events(9004).empty(); }));
    EXPECT_EQ(events->events(9004)[0].args["clickid"], clickId);

    // Without an ad URL the impression report makes no id and records nothing.
    EXPECT_EQ(KVCpmBusiness::shared()->click(std::nullopt, "c", "e"), std::nullopt);
    EXPECT_EQ(events->events(9003).size(), 1u);
}

TEST_F(VantelTest, UrlsTheServiceDoesNotKnowOrWithoutEReportNothingUseful) {
    // No "e": nothing is sent and the answer is empty.
    EXPECT_EQ(Vantel::commitEvent(gateway.server().baseURL() + "/ad/click?type=1&cnk=c", "", "", "", false), "");
    EXPECT_FALSE(Vantel::shared()->invaild);
    settle();
    EXPECT_TRUE(callsOf(kClickApi).empty());
    EXPECT_EQ(events->count(), 0u);

    // An "e" the service never issued: the report goes out, the refusal records no 9002.
    EXPECT_FALSE(Vantel::commitEvent(gateway.server().baseURL() + "/ad/click?e=forged&type=1", "", "", "", false).empty());
    ASSERT_TRUE(waitForCalls(kClickApi, 1));
    EXPECT_EQ(callsOf(kClickApi)[0].answeredCode, "FAIL_BIZ_AD_NOT_FOUND");
    settle();
    EXPECT_TRUE(events->events(9002).empty());
}

TEST_F(VantelTest, InvokedAffiliateLinkIsReportedByTheNextPage) {
    auto session = gateway.road().createSession("shopper");
    const std::string link = adURL(2, "cnk-2", "u-9");
    EXPECT_EQ(Vantel::invokeEvent(link, std::nullopt, session.sid, std::nullopt, false), "");
    settle();
    EXPECT_TRUE(callsOf(kAffiliateApi).empty());  // an invoke reports to analytics only
    ASSERT_EQ(events->events(9000).size(), 1u);
    EXPECT_EQ(events->events(9000)[0].args["cnk"], "cnk-2");
    EXPECT_EQ(events->events(9000)[0].args["utdid"], UT::utdid().value_or("?"));

    // The item page opened next has no URL of its own: the link is reported with its seller
    // and item, the session as the protocol's session id.
    EXPECT_EQ(Vantel::commitEvent("", "1001", session.sid, "2002", false), "");
    ASSERT_TRUE(waitForCalls(kAffiliateApi, 1));
    auto call = callsOf(kAffiliateApi)[0];
    EXPECT_EQ(call.answeredCode, "SUCCESS");
    EXPECT_EQ(call.params["sid"], session.sid);
    const auto& data = call.params["data"];
    EXPECT_EQ(data["sellerid"], "1001");
    EXPECT_EQ(data["itemid"], "2002");
    EXPECT_EQ(data["shopid"], "0");
    EXPECT_EQ(data["unid"], "u-9");
    EXPECT_EQ(data["cnk"], "cnk-2");
    EXPECT_FALSE(data.contains("ssid"));
    EXPECT_FALSE(data.contains("sid"));

    // Reported once: the page after that is not attributed (no mall page, no cache use).
    Vantel::commitEvent("", "1001", session.sid, "2003", false);
    settle();
    EXPECT_EQ(callsOf(kAffiliateApi).size(), 1u);
}

TEST_F(VantelTest, CachedAffiliateLinkServesMallPagesForADay) {
    for (double later : {86399.0, 86400.0}) {
        Vantel::clean();
        gateway.road().clearCalls();
        Vantel::invokeEvent(adURL(2), std::nullopt, "", std::nullopt, false);
        Vantel::commitEvent("", "1", "", "2", false);  // the page opened from the link
        ASSERT_TRUE(waitForCalls(kAffiliateApi, 1));
        env.advanceClock(later);
        // A mall shop page with no URL of its own, opened later.
        Vantel::commitEvent("", "3", "", "", true);
        settle();
        EXPECT_EQ(callsOf(kAffiliateApi).size(), later < 86400 ? 2u : 1u) << later;
    }
    // clean() forgets the cache at once.
    Vantel::clean();
    gateway.road().clearCalls();
    Vantel::invokeEvent(adURL(2), std::nullopt, "", std::nullopt, false);
    Vantel::clean();
    Vantel::commitEvent("", "3", "", "", true);
    settle();
    EXPECT_TRUE(callsOf(kAffiliateApi).empty());
}

TEST_F(VantelTest, InvokeRecordsArrivalOnlyWithATrackingCookie) {
    Vantel::invokeEvent(gateway.server().baseURL() + "/ad/click?cnk=only-cookie", std::nullopt, "", std::nullopt, false);
    Vantel::invokeEvent(gateway.server().baseURL() + "/ad/click?e=x&type=2", std::nullopt, "", std::nullopt, false);
    ASSERT_EQ(events->events(9000).size(), 1u);
    EXPECT_EQ(events->events(9000)[0].args["cnk"], "only-cookie");
    EXPECT_EQ(events->events(9000)[0].args["sdkversion"], "1.1");
}

TEST_F(VantelTest, LoginUpdateNeedsASessionAndIsSigned) {
    Vantel::login("");
    Vantel::login(std::nullopt);
    settle();
    EXPECT_TRUE(gateway.road().calls(Vantel::kLoginUpdateApi).empty());

    auto session = gateway.road().createSession("shopper");
    Vantel::login(session.sid);
    ASSERT_TRUE(waitForCalls(Vantel::kLoginUpdateApi, 1));
    auto call = gateway.road().calls(Vantel::kLoginUpdateApi)[0];
    EXPECT_EQ(call.answeredCode, "SUCCESS");
    EXPECT_EQ(call.params["sid"], session.sid);
    EXPECT_FALSE(call.params["data"]["utdid"].get<std::string>().empty());

    gateway.road().expireSession(session.sid);
    Vantel::login(session.sid);
    ASSERT_TRUE(waitForCalls(Vantel::kLoginUpdateApi, 2));
    EXPECT_EQ(gateway.road().calls(Vantel::kLoginUpdateApi)[1].answeredCode, "ERR_SID_INVALID");
}

TEST_F(VantelTest, DiagnosticsNeedTheDebugSwitchAndNeverCarrySecrets) {
    auto session = gateway.road().createSession("shopper");
    {
        base::AppLogCapture log;
        Vantel::invokeEvent(adURL(2, "cookie-secret"), std::nullopt, session.sid, std::nullopt, false);
        Vantel::commitEvent("", "1", session.sid, "2", false);
        ASSERT_TRUE(waitForCalls(kAffiliateApi, 1));
        settle();
        EXPECT_TRUE(log.lines().empty());
    }
    VPSDKLog::setDebug(true);
    base::AppLogCapture log;
    Vantel::invokeEvent(adURL(2, "cookie-secret"), std::nullopt, session.sid, std::nullopt, false);
    Vantel::commitEvent("", "1", session.sid, "2", false);
    ASSERT_TRUE(waitForCalls(kAffiliateApi, 2));
    settle();
    VPSDKLog::setDebug(false);
    EXPECT_TRUE(log.contains("vantelp4p:type=2"));
    const std::string utdid = UT::utdid().value_or("?");
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find(session.sid), std::string::npos) << line;
        EXPECT_EQ(line.find("cookie-secret"), std::string::npos) << line;
        EXPECT_EQ(line.find(utdid), std::string::npos) << line;
    }
}

}  // namespace
