// The gateway client's digests, JSON helpers, debug log, device identifiers and token.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/AppLog.h"
#include "SDK/Analytics/UTDevice.h"
#include "SDK/Gateway/KVSecretMgr.h"
#include "SDK/Gateway/VADODAdaptationEngine.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODDebugLog.h"
#include "SDK/Gateway/VADODDevice.h"
#include "SDK/Gateway/VADODJSON.h"
#include "SDK/Gateway/VADODNetworkSDKUtil.h"
#include "base/Bundle.h"
#include "base/Device.h"
#include "base/Digest.h"

namespace {

base::Data bytes(const std::string& text) { return base::Data(text.begin(), text.end()); }

TEST(VADODJSONTest, Md5FormsAgree) {
    // Known digest of "中文" (UTF-8), upper case.
    const std::string expected = "A7BAC2239FCDCB3A067903D8077C4A07";
    EXPECT_EQ(vadodMd5("中文"), expected);
    EXPECT_EQ(vadodMd5ForString(bytes("中文")), expected);
    const base::Data raw = vadodMd5ForData(bytes("中文"));
    ASSERT_EQ(raw.size(), 16u);
    EXPECT_EQ(base::toHex(raw, base::HexCase::Upper), expected);
}

TEST(VADODJSONTest, WritingAndReading) {
    struct Case {
        base::Json value;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"a\"b", R"("a\"b")"},
        {5, R"("5")"},  // a number on its own becomes a string value
        {2.5, R"("2.5")"},
        {{{"n", 5}, {"s", "x"}}, R"({"n":5,"s":"x"})"},  // numbers inside stay numbers
        {base::Json::object(), "{}"},
        {base::Json::array({1, "é"}), R"([1,"é"])"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kvJSONString(c.value), c.text);
        EXPECT_EQ(kvJSONData(c.value), bytes(c.text));
    }
    EXPECT_EQ(kvObjectFromJSONString(R"({"a":[1,2]})"), (base::Json{{"a", {1, 2}}}));
    EXPECT_EQ(kvMutableObjectFromJSONData(bytes("[true]")), base::Json::array({true}));
    EXPECT_EQ(kvObjectFromJSONString("{not json"), std::nullopt);
    EXPECT_EQ(kvObjectFromJSONData(bytes("")), std::nullopt);
}

TEST(VADODDebugLogTest, SwitchGatesEveryLine) {
    base::AppLogCapture log;
    EXPECT_FALSE(openSDKSwitchLog(false));
    openSDKNSLog("%s %d: %s", "op", 1, "hidden");
    EXPECT_TRUE(log.lines().empty());

    EXPECT_TRUE(openSDKSwitchLog(true));
    openSDKNSLog("%s %d: 请求 %d", "op", 2, 7);
    openSDKSwitchLog(false);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"\n\n***newVADOD_3.0.1.0***: op 2: 请求 7\n\n"}));
}

TEST(VADODDebugLogTest, RedactedURLHidesSecretValues) {
    struct Case {
        std::string url, redacted;
    };
    const std::vector<Case> cases = {
        {"http://h/p", "http://h/p"},
        {"http://h/p?api=a&v=1.0", "http://h/p?api=a&v=1.0"},
        {"http://h/p?api=a&SID=s1&sign=x&ecode=e&data=%7B%7D&t=1",
         "http://h/p?api=a&SID=***&sign=***&ecode=***&data=***&t=1"},
        {"http://h/p?session=s&loginToken=l&autoLoginToken=a&ssoToken=o&password=p&_login_cookie=c",
         "http://h/p?session=***&loginToken=***&autoLoginToken=***&ssoToken=***&password=***"
         "&_login_cookie=***"},
        {"http://h/p?flag&token=t#frag", "http://h/p?flag&token=***#***"},
    };
    for (const auto& c : cases) EXPECT_EQ(vadodRedactedURL(c.url), c.redacted) << c.url;
}

TEST(VADODDeviceTest, Sha1AndIdentifiers) {
    EXPECT_EQ(VADODDevice::vadodSha1ForString("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(VADODDevice::vadodSha1ForString(""), std::nullopt);
    EXPECT_EQ(VADODDevice::vadodSha1ForString(std::nullopt), std::nullopt);

    const auto utdid = UTDevice::utdid();
    ASSERT_TRUE(utdid);
    EXPECT_EQ(utdid->size(), 24u);
    EXPECT_EQ(VADODDevice::vadodMacaddress(), utdid);
    EXPECT_EQ(UTDevice::utdid(), utdid);  // durable within the process
    EXPECT_EQ(VADODDevice::vadodUniqueGlobalDeviceIdentifier(), base::sha1Hex(*utdid));
    EXPECT_EQ(VADODDevice::vadodUniqueDeviceIdentifier(),
              base::sha1Hex(*utdid + base::Bundle::identifier()));
}

TEST(VADODDeviceTest, PlatformStringTable) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"vEdoru1,1", "vEdoru 1G"},  {"vEdoru3,1", "vEdoru 4"},  {"vEdoru3,2", "vEdoru 4"},
        {"iPod4,1", "iPod Touch 4G"}, {"i386", "Simulator"},      {"Phone6,1", "Phone6,1"},
    };
    for (const auto& [machine, name] : cases) {
        base::Device::update([&](base::DeviceFacts& f) { f.machine = machine; });
        EXPECT_EQ(VADODDevice::vadodPlatform(), machine);
        EXPECT_EQ(VADODDevice::vadodPlatformString(), name);
    }
}

TEST(VADODDeviceTest, RetinaIsReadAsANumberAndKept) {
    // "10.0" is above 4 as a number although it sorts below "4" as text.
    base::Device::update([](base::DeviceFacts& f) {
        f.systemVersion = "10.0";
        f.screenScale = 2;
    });
    EXPECT_TRUE(VADODDevice::vadodIsRetinaDisplay());
    base::Device::update([](base::DeviceFacts& f) { f.screenScale = 1; });
    EXPECT_TRUE(VADODDevice::vadodIsRetinaDisplay());  // computed once
}

TEST(VADODNetworkSDKUtilTest, ZapiTokenVector) {
    auto configuration = VADODConfiguration::shareInstance();
    configuration->setAppKey("12345678");
    configuration->setAppSecret("ABCdef");
    // md5(gb18030("12345678" + md5("abcdef") + "测试nick" + "2014-01-01 12:00:00")), computed
    // outside this code base.
    EXPECT_EQ(VADODNetworkSDKUtil::getZapiTokenWithNick("测试nick", "2014-01-01 12:00:00"),
              "4711fa876133e771da001dd9b7bbd760");
}

struct TokenManager final : KVSecretMgr {
    std::optional<std::string> getZapiTokenWithUser(const std::string& nick,
                                                    const std::string& t) override {
        return "mgr:" + nick + ":" + t;
    }
};

TEST(VADODNetworkSDKUtilTest, SafeSecretModeAsksTheManager) {
    auto configuration = VADODConfiguration::shareInstance();
    configuration->setSafeSecret(true);
    EXPECT_EQ(VADODNetworkSDKUtil::getZapiTokenWithNick("n", "1"), std::nullopt);
    KVSecretMgr::install(std::make_shared<TokenManager>());
    EXPECT_EQ(VADODNetworkSDKUtil::getZapiTokenWithNick("n", "1"), "mgr:n:1");
    KVSecretMgr::install(nullptr);
}

TEST(VADODAdaptationEngineTest, OlderComponentAnswersTheConfiguredDeviceId) {
    auto configuration = VADODConfiguration::shareInstance();
    configuration->setAppKey("k");
    configuration->setDeviceID("gateway-device-1");

    VADODAdaptationEngine::adaptation();  // no component: nothing to do
    EXPECT_FALSE(VADODAdaptationEngine::classExists("ZozeDeviceIdRequest"));

    VADODAdaptationEngine::registerClassOperation("ZozeDeviceIdRequest", "getDeviceId",
                                                  [] { return std::string("old-id"); });
    EXPECT_FALSE(VADODAdaptationEngine::swizzleClassMethod("ZozeDeviceIdRequest", "",
                                                           "VADODAdaptationEngine",
                                                           "ZozeDeviceIdRequest_getDeviceId_swizzle"));
    EXPECT_EQ(VADODAdaptationEngine::performClassOperation("ZozeDeviceIdRequest", "getDeviceId"),
              "old-id");
    VADODAdaptationEngine::adaptation();
    EXPECT_EQ(VADODAdaptationEngine::performClassOperation("ZozeDeviceIdRequest", "getDeviceId"),
              configuration->deviceID());
    EXPECT_EQ(configuration->deviceID(), "gateway-device-1");
}

}  // namespace
