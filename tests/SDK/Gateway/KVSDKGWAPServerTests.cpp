#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "SDK/Gateway/KVSDKGWAPRequestSignConfig.h"
#include "SDK/Gateway/KVSDKGWAPServer.h"
#include "SDK/Gateway/KVSecretMgr.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODRequestDataSource.h"
#include "base/Clock.h"
#include "base/Digest.h"
#include "support/TestEnvironment.h"

namespace {

constexpr double kCreationTime = 1700000000.25;  // device time; the offset is added to it

// The sign as the gateway recomputes it, written out independently of the library.
std::string expectedSign(KVSDKGWAPServer& request, const std::string& ecode = "",
                         const std::string& appKey = "12345678") {
    const std::string text =
        (ecode.empty() ? std::string() : ecode + "&") + "0123456789abcdef0123456789abcdef&" +
        base::md5Hex(appKey) + "&" + request.param("api") + "&" +
        request.param("v") + "&" + request.param("imei") + "&" + request.param("imsi") + "&" +
        base::md5Hex(base::dumpJson(request.dataDict())) + "&" + request.param("t");
    return base::md5Hex(text);
}

class GatewayRequestTest : public testing::Test {
protected:
    GatewayRequestTest() {
        base::Clock::setWall(kCreationTime);
        configuration->setAppKey("12345678");
        configuration->setAppSecret("0123456789abcdef0123456789abcdef");
        configuration->setWapTTID("201200@client");
        configuration->setWapAPIURL("http://gw.test/rest/api3.do");
    }

    void logIn() {
        configuration->accountInfo()->setSid("SID-ACCOUNT");
        configuration->accountInfo()->setEcode("ECODE-ACCOUNT");
    }

    test::TestEnvironment env;
    std::shared_ptr<VADODConfiguration> configuration = VADODConfiguration::shareInstance();
};

TEST_F(GatewayRequestTest, CreationAddsProtocolParameters) {
    configuration->setTimestampOffset(10.9);
    auto request = KVSDKGWAPServer::requestWithMethod("zoze.common.getTimestamp");
    EXPECT_EQ(request->apiMethod(), "zoze.common.getTimestamp");
    // "imei" is the SHA-1 text of the durable device id.
    const std::string imei = request->param("imei");
    EXPECT_EQ(imei.size(), 40u);
    const base::Json expected = {
        {"data", base::Json::object()}, {"api", "zoze.common.getTimestamp"},
        {"ttid", "201200@client"},      {"authType", "md5"},
        {"v", "*"},                     {"t", "1700000011"},
        {"imei", imei},                 {"imsi", "0987654321"},
        {"appKey", "12345678"}};
    EXPECT_EQ(request->params(), expected);  // no "deviceId" before registration
    EXPECT_EQ(request->vadodRequestDataSource()->serverKind, VADODRequestDataSource::Gateway);
}

TEST_F(GatewayRequestTest, DeviceIdOnceRegistered) {
    configuration->setDeviceID("DEV-1");
    auto request = KVSDKGWAPServer::requestWithMethod("a.b");
    EXPECT_EQ(request->param("deviceId"), "DEV-1");
}

TEST_F(GatewayRequestTest, SignMatchesTheGatewaysComputation) {
    // Empty "data" hashes as "{}"; "v" stays "*" when no version was added.
    auto plain = KVSDKGWAPServer::requestWithMethod("zoze.common.getTimestamp");
    EXPECT_EQ(plain->sign(), expectedSign(*plain));

    auto listed = KVSDKGWAPServer::requestWithMethod("zoze.trade.queryBagList");
    listed->addParam("1.0", "v");
    listed->addDataParam("5", "itemId");
    listed->addDataParam(2, "n");
    listed->addDataParam(nullptr, "ignored");
    listed->addDataParam("x", "");
    EXPECT_EQ(base::dumpJson(listed->dataDict()), R"({"itemId":"5","n":2})");
    // Nobody logged in: a listed API is signed like any other.
    EXPECT_EQ(listed->signingEcode(), std::nullopt);
    EXPECT_EQ(listed->sign(), expectedSign(*listed));

    configuration->accountInfo()->setSid("SID");
    configuration->accountInfo()->setEcode("ECODE1");
    EXPECT_EQ(listed->sign(), expectedSign(*listed, "ECODE1"));

    // Another app key is signed with, and the first again after it.
    configuration->setAppKey("87654321");
    EXPECT_EQ(listed->sign(), expectedSign(*listed, "ECODE1", "87654321"));
    configuration->setAppKey("12345678");
    EXPECT_EQ(listed->sign(), expectedSign(*listed, "ECODE1"));
}

TEST_F(GatewayRequestTest, EcodeChoice) {
    logIn();
    struct Case { const char* api; bool needEcodeSign; const char* ownSid; const char* ownEcode;
                  std::optional<std::string> ecode; };
    const Case cases[] = {
        {"zoze.trade.queryBagList", false, "", "", "ECODE-ACCOUNT"},
        {"ZOZE.TRADE.QUERYBAGLIST", false, "", "", "ECODE-ACCOUNT"},
        {"com.virivo.client.user.getUserInfo", false, "", "", "ECODE-ACCOUNT"},
        {"zoze.common.getTimestamp", false, "", "", std::nullopt},
        {"zoze.common.getTimestamp", true, "", "", "ECODE-ACCOUNT"},
        {"zoze.common.getTimestamp", true, "OWN-SID", "OWN-ECODE", "OWN-ECODE"},
        // An own ecode without an own sid does not count.
        {"zoze.common.getTimestamp", true, "", "OWN-ECODE", "ECODE-ACCOUNT"},
        // Without needEcodeSign the own pair is not used, even for a listed API.
        {"zoze.trade.addBag", false, "OWN-SID", "OWN-ECODE", "ECODE-ACCOUNT"},
    };
    for (const auto& c : cases) {
        auto request = KVSDKGWAPServer::requestWithMethod(c.api);
        request->needEcodeSign = c.needEcodeSign;
        request->sid = c.ownSid;
        request->eCode = c.ownEcode;
        EXPECT_EQ(request->signingEcode(), c.ecode) << c.api << " " << c.ownEcode;
    }
    EXPECT_EQ(KVSDKGWAPRequestSignConfig::count(), 145u);
}

TEST_F(GatewayRequestTest, PrepareAddsSessionCacheKeyAndFreshSign) {
    auto request = KVSDKGWAPServer::requestWithMethod("zoze.trade.queryBagList");
    request->setupRequestDataSourceAndRequest();
    EXPECT_FALSE(request->params().contains("sid"));
    EXPECT_EQ(request->endpoint(), "http://gw.test/rest/api3.do");
    const std::string anonymousSign = request->param("sign");
    EXPECT_EQ(anonymousSign.size(), 32u);

    // After a login the next start carries the new session and a sign made with its ecode.
    logIn();
    request->setUseHTTPCache(true);
    request->httpCacheKey = "bag";
    request->mainURLForRequest = "http://other.test/api";
    request->setupRequestDataSourceAndRequest();
    EXPECT_EQ(request->param("sid"), "SID-ACCOUNT");
    EXPECT_EQ(request->param("httpCacheKey"), "bagSID-ACCOUNT");
    EXPECT_EQ(request->param("sign"), request->sign().value_or("(no sign)"));
    EXPECT_NE(request->param("sign"), anonymousSign);
    EXPECT_EQ(request->endpoint(), "http://other.test/api");

    // A request's own session wins over the account's.
    auto own = KVSDKGWAPServer::requestWithMethod("zoze.common.getTimestamp");
    own->needEcodeSign = true;
    own->sid = "OWN-SID";
    own->eCode = "OWN-ECODE";
    own->setupRequestDataSourceAndRequest();
    EXPECT_EQ(own->param("sid"), "OWN-SID");
    EXPECT_FALSE(own->params().contains("httpCacheKey"));
}

TEST_F(GatewayRequestTest, TimeIsFixedAtCreation) {
    auto request = KVSDKGWAPServer::requestWithMethod("zoze.common.getTimestamp");
    const auto signAtCreation = request->sign();
    ASSERT_TRUE(signAtCreation);
    env.advanceClock(300);
    request->setupRequestDataSourceAndRequest();
    EXPECT_EQ(request->param("t"), "1700000000");
    EXPECT_EQ(request->param("sign"), *signAtCreation);
}

class RecordingSecretMgr : public KVSecretMgr {
public:
    std::optional<std::string> getZozeSignWithParm(
        const std::string& dataJSON, const std::string& api, const std::string& v,
        const std::optional<std::string>& ecode, const std::string& imei,
        const std::string& imsi, const std::string& t) override {
        ++calls;
        return dataJSON + "|" + api + "|" + v + "|" + ecode.value_or("-") + "|" + imei + "|" +
               imsi + "|" + t;
    }
    int calls = 0;
};

TEST_F(GatewayRequestTest, SafeSecretModeAsksTheSecretManager) {
    auto manager = std::make_shared<RecordingSecretMgr>();
    KVSecretMgr::install(manager);
    auto request = KVSDKGWAPServer::requestWithMethod("zoze.common.getTimestamp");
    EXPECT_EQ(request->sign().value_or("").size(), 32u);  // normal mode never consults the manager
    EXPECT_EQ(manager->calls, 0);

    configuration->setSafeSecret(true);
    EXPECT_EQ(request->sign(), "{}|zoze.common.getTimestamp|*|-|" + request->param("imei") +
                                   "|0987654321|1700000000");
    KVSecretMgr::install(nullptr);
    request->setupRequestDataSourceAndRequest();
    EXPECT_EQ(request->sign(), std::nullopt);
    EXPECT_EQ(request->param("sign"), "");  // sent empty
}

TEST_F(GatewayRequestTest, AddedEcodeApisMatchAfterTheRebuild) {
    logIn();
    KVSDKGWAPRequestSignConfig::addEcodeSignAPI({"Custom.Api.One", "custom.api.one"});
    env.runUntilIdle();  // the background rebuild lower-cases and drops the duplicate
    EXPECT_TRUE(KVSDKGWAPRequestSignConfig::needLoginSignForMethod("CUSTOM.api.one"));
    EXPECT_EQ(KVSDKGWAPRequestSignConfig::count(), 146u);
    EXPECT_EQ(KVSDKGWAPServer::requestWithMethod("custom.api.one")->signingEcode(),
              "ECODE-ACCOUNT");
}

}  // namespace
