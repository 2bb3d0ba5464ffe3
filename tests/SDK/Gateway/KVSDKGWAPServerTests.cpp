#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "SDK/Gateway/KVSDKGWAPRequestSignConfig.h"
#include "SDK/Gateway/KVSDKGWAPServer.h"
#include "SDK/Gateway/KVSecretMgr.h"
#include "support/TestEnvironment.h"
#include "Core/AppSettings.h"
#include "base/Clock.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"

namespace {

constexpr double kCreationTime = 1700000000.25;  // device time; the offset is added to it

class GatewayRequestTest : public testing::Test {
protected:
    GatewayRequestTest() {
        base::Clock::setWall(kCreationTime);
        settings.appKey = "12345678";
        settings.appSecret = "0123456789abcdef0123456789abcdef";
        settings.wapTTID = "201200@client";
        settings.wapAPIURL = "http://gw.test/rest/api3.do";
        settings.imei = "abc";
        KVSDKGWAPServer::setSettingsProvider([this] { return settings; });
    }
    ~GatewayRequestTest() override { KVSDKGWAPServer::setSettingsProvider(nullptr); }

    void logIn() {
        settings.accountSid = "SID-ACCOUNT";
        settings.accountEcode = "ECODE-ACCOUNT";
    }

    test::TestEnvironment env;
    KVSDKGWAPSettings settings;
};

TEST_F(GatewayRequestTest, CreationAddsProtocolParameters) {
    settings.timestampOffset = 10.9;
    auto request = KVSDKGWAPServer::requestWithMethod("zoze.common.getTimestamp");
    EXPECT_EQ(request->apiMethod(), "zoze.common.getTimestamp");
    const base::Json expected = {
        {"data", base::Json::object()}, {"api", "zoze.common.getTimestamp"},
        {"ttid", "201200@client"},      {"authType", "md5"},
        {"v", "*"},                     {"t", "1700000011"},
        {"imei", "abc"},                {"imsi", "0987654321"},
        {"appKey", "12345678"}};
    EXPECT_EQ(request->params(), expected);  // no "deviceId" before registration
}

TEST_F(GatewayRequestTest, DeviceIdOnceRegisteredAndImeiFallback) {
    settings.deviceID = "DEV-1";
    settings.imei.clear();
    auto request = KVSDKGWAPServer::requestWithMethod("a.b");
    EXPECT_EQ(request->param("deviceId"), "DEV-1");
    EXPECT_EQ(request->param("imei"), "1234567890");
}

TEST_F(GatewayRequestTest, SignMatchesKnownVectors) {
    // Empty "data" hashes as "{}"; "v" stays "*" when no version was added.
    settings.imei.clear();
    auto plain = KVSDKGWAPServer::requestWithMethod("zoze.common.getTimestamp");
    EXPECT_EQ(plain->sign(), "467246db6e61a8a05e796119a8c865eb");

    settings.imei = "abc";
    auto listed = KVSDKGWAPServer::requestWithMethod("zoze.trade.queryBagList");
    listed->addParam("1.0", "v");
    listed->addDataParam("5", "itemId");
    listed->addDataParam(2, "n");
    listed->addDataParam(nullptr, "ignored");
    listed->addDataParam("x", "");
    EXPECT_EQ(base::dumpJson(listed->dataDict()), R"({"itemId":"5","n":2})");
    // Nobody logged in: a listed API is signed like any other.
    EXPECT_EQ(listed->signingEcode(), std::nullopt);
    EXPECT_EQ(listed->sign(), "fcd1f11566d175fe307937f4c07b0c77");

    settings.accountSid = "SID";
    settings.accountEcode = "ECODE1";
    EXPECT_EQ(listed->sign(), "4dc26c9761bb465f8eda4a0e82a87a8b");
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
    request->useHTTPCache = true;
    request->httpCacheKey = "bag";
    request->mainURLForRequest = "http://other.test/api";
    request->setupRequestDataSourceAndRequest();
    EXPECT_EQ(request->param("sid"), "SID-ACCOUNT");
    EXPECT_EQ(request->param("httpCacheKey"), "bagSID-ACCOUNT");
    EXPECT_EQ(request->param("sign"), *request->sign());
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
    EXPECT_EQ(request->sign()->size(), 32u);  // normal mode never consults the manager
    EXPECT_EQ(manager->calls, 0);

    settings.safeSecret = true;
    EXPECT_EQ(request->sign(), "{}|zoze.common.getTimestamp|*|-|abc|0987654321|1700000000");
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

TEST(GatewayPackageSettingsTest, KeysComeFromTheAppPackage) {
    test::TestEnvironment env;
    base::Json config = AppSettings::all();
    config["gateway"] = {{"appKey", "4272"}, {"appSecret", "0123456789abcdef0123456789abcdef"},
                         {"ttid", "201200@client"}, {"apiURL", "http://gw.test/rest/api3.do"}};
    const std::string package = base::appendPath(base::Sandbox::root(), "package");
    base::createDirectories(package);
    base::writeFileAtomically(base::appendPath(package, "app_config.json"),
                              std::string_view(base::dumpJson(config)));
    base::Sandbox::setBundle(package);

    auto request = KVSDKGWAPServer::requestWithMethod("zoze.common.getTimestamp");
    EXPECT_EQ(request->param("appKey"), "4272");
    EXPECT_EQ(request->param("ttid"), "201200@client");
    // "imei" is the SHA-1 text of the durable device id.
    EXPECT_EQ(request->param("imei").size(), 40u);
    EXPECT_NE(request->param("imei"), "1234567890");
    request->setupRequestDataSourceAndRequest();
    EXPECT_EQ(request->endpoint(), "http://gw.test/rest/api3.do");
    EXPECT_EQ(request->param("sign").size(), 32u);
}

}  // namespace
