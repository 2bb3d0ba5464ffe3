// The project configuration end to end: the environment tables it leaves in ZDConfig, the
// package's property list under them, the host's servers over them, the gateway set-up, the
// secrets opened from the package settings, the context and the exception handler.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/NSStringEXSecret.h"
#include "Assist/ZDConfig.h"
#include "Assist/ZDCrypto.h"
#include "Assist/ZDSRequest.h"
#include "Core/ZDContext.h"
#include "Core/ZDProjectConfigurationExceptionHandler.h"
#include "Core/ZDVedoruProjectConfiguration.h"
#include "Logic/Database/DatabaseHelperDelegate.h"
#include "Logic/Database/UserDBHelperDelegate.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "base/AppLog.h"
#include "base/AppSettings.h"
#include "base/Exception.h"
#include "base/FileManager.h"
#include "base/Plist.h"
#include "base/Sandbox.h"
#include "net/CookieStorage.h"
#include "net/UrlParts.h"
#include "support/TestEnvironment.h"

namespace {

std::shared_ptr<ZDVedoruProjectConfiguration> configure(int env, bool debug = false) {
    return ZDProjectConfiguration::create<ZDVedoruProjectConfiguration>(
        ZDVedoruProjectConfiguration::kEntry, env, debug);
}

base::Json storeWithout(const char* key) {
    base::Json all = ZDConfig::getAll().value_or(base::Json::object());
    all.erase(key);
    return all;
}

bool isHex32(const std::string& text) {
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

class ProjectConfigurationTest : public testing::Test {
protected:
    test::TestEnvironment env;
};

TEST_F(ProjectConfigurationTest, EnvironmentTables) {
    struct Case {
        int env;
        const char* name;
        int64_t vadod;
        const char* appServer;
        const char* appKey;
        bool messenger;
    };
    const Case cases[] = {
        {1, "Test", 2, "https://as.daily.darev.example/api/rest.do", "4272", false},
        {2, "Stage", 1, "https://as.pre.darev.example/api/rest.do", "12278902", true},
        {3, "Prod", 0, "https://as.darev.example/api/rest.do", "12278902", true},
        {0, "Dev", 0, "https://as.darev.example/api/rest.do", "12278902", true},
        {7, "Unknow", 0, "https://as.darev.example/api/rest.do", "12278902", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env);
        auto configuration = configure(c.env);
        EXPECT_EQ(configuration->entry(), "ZDIPADTabBarController");
        EXPECT_EQ(ZDConfig::integerValue("ZC_ENVIRONMENT"), c.env);
        EXPECT_EQ(ZDProjectConfiguration::environmentString(c.env), c.name);
        EXPECT_EQ(ZDConfig::stringValue("ZC_VADOD_ENVIRONMENT"), std::to_string(c.vadod));
        EXPECT_EQ(ZDConfig::integerValue("ZC_VADOD_ENVIRONMENT"), c.vadod);
        EXPECT_EQ(ZDConfig::stringValue("ZC_URL_DAREV_SERVER"), c.appServer);
        EXPECT_EQ(ZDConfig::stringValue("ZP_APP_KEY"), c.appKey);
        EXPECT_EQ(ZDConfig::boolValue("ZP_DODERED_ENABLE"), c.messenger);
        // The gateway client is set up from the phone's own key, secret and ttid.
        auto gateway = VADODConfiguration::shareInstance();
        // The gateway numbers online 3 where the table says 0.
        EXPECT_EQ(gateway->environment(), c.vadod == 0 ? 3 : c.vadod);
        EXPECT_EQ(gateway->appKey(), c.appKey);
        EXPECT_EQ(gateway->appSecret(), ZDConfig::stringValue("ZP_APP_SECRET"));
        EXPECT_TRUE(isHex32(gateway->appSecret())) << "secret is not 32 hex digits";
        EXPECT_EQ(gateway->wapTTID(), "201200@vodor_orirez_3.1.1");
    }

    // Development is production, key for key.
    configure(3);
    const base::Json production = storeWithout("ZC_ENVIRONMENT");
    configure(0);
    EXPECT_EQ(storeWithout("ZC_ENVIRONMENT"), production);
    // Staging has its own servers but the production key and secret.
    configure(2);
    EXPECT_NE(ZDConfig::stringValue("ZC_URL_ZDS_FRONT_PAGE"), production["ZC_URL_ZDS_FRONT_PAGE"]);
    EXPECT_EQ(ZDConfig::stringValue("ZP_APP_SECRET"), production["ZP_APP_SECRET"]);
    configure(1);
    EXPECT_NE(ZDConfig::stringValue("ZP_APP_SECRET"), production["ZP_APP_SECRET"]);
}

TEST_F(ProjectConfigurationTest, EveryShippedAddressIsHttpsAndEveryDocumentMayBeFetched) {
    for (int environment : {0, 1, 2, 3}) {
        SCOPED_TRACE(environment);
        configure(environment);
        const base::Json all = ZDConfig::getAll().value_or(base::Json::object());
        int documents = 0;
        for (const auto& [key, value] : all.items()) {
            if (!value.is_string() || value.get<std::string>().find("://") == std::string::npos)
                continue;
            const net::UrlParts parts = net::splitUrl(value.get<std::string>());
            EXPECT_EQ(parts.scheme, "https") << key;
            EXPECT_FALSE(parts.host.empty()) << key;
            if (key.find("_URL_ZDS_") != std::string::npos) {
                ++documents;
                EXPECT_EQ(contentDocumentURL(key), value.get<std::string>()) << key;
            }
        }
        EXPECT_EQ(documents, 16);
    }
    // The paths of the home and tablet documents, a test copy in the test environment.
    configure(3);
    EXPECT_EQ(ZDConfig::stringValue("ZC_URL_ZDS_FRONT_PAGE"), "https://zds.darev.example/go/rgn/dididizadiz/frontpage.php");
    EXPECT_EQ(ZDConfig::stringValue("ZC_URL_ZDS_HOT_ITEM_URL"), "https://zds.darev.example/go/rgn/zidevezazuz/hotitem.php");
    EXPECT_EQ(ZDConfig::stringValue("ZC_URL_ZDS_SCHEDULELIST"), "https://zds.darev.example/go/rgn/test/schedule.php");
    configure(1);
    EXPECT_EQ(ZDConfig::stringValue("ZC_URL_ZDS_FRONT_PAGE"),
              "https://zds.daily.darev.example/go/rgn/test_dididizadiz/frontpage.php");
    EXPECT_EQ(ZDConfig::stringValue("ZC_URL_ZDS_ACTIVITY_URL"),
              "https://zds.daily.darev.example/go/rgn/test_zidevezazuz/ipad_activity.php");
    EXPECT_EQ(ZDConfig::stringValue("ZC_URL_ZDS_SCHEDULELIST"), "https://zds.darev.example/go/rgn/test/schedule.php");
}

TEST_F(ProjectConfigurationTest, SharedValuesOfEveryEnvironment) {
    configure(3);
    EXPECT_EQ(ZDConfig::stringValue("ZP_TTID"), "201200@vodor_orirez_3.1.1");
    EXPECT_EQ(ZDConfig::integerValue("ZP_CHANNEL_ID"), 201200);
    EXPECT_EQ(ZDConfig::integerValue("ZC_TIMEOUT_ZDS"), 20);
    EXPECT_EQ(ZDConfig::integerValue("ZC_TIMEOUT_WHT"), 20);
    EXPECT_EQ(ZDConfig::integerValue("ZP_AUTOUPDATE_APP_CODE"), 19);
    EXPECT_EQ(ZDConfig::stringValue("ZP_AUTOUPDATE_APP_NAME"), "vedoruDarev");
    EXPECT_EQ(ZDConfig::stringValue("ZP_ZIVIDOR_APP_VER"), "2.1.1_VEDORU_ZD");
    EXPECT_TRUE(ZDConfig::boolValue("ZP_VURERO_SDK_ENABLE"));
    EXPECT_FALSE(ZDConfig::boolValue("ZC_VURERO_WEB_ENABLE"));
    EXPECT_EQ(ZDConfig::stringValue("ZC_VAZIRI_PID_STRING"),
              "vv_" + ZDConfig::stringValue("ZC_VAZIRI_PID").value_or("?") + "_0_0");
    // No tracking map in the package: the key is absent.
    EXPECT_FALSE(ZDConfig::has("ZC_USER_TRACK_MAPLIST"));
    // The app-server secret is opened from its block in the package settings.
    EXPECT_TRUE(isHex32(ZDConfig::stringValue("ZP_DAREV_APP_SECRET").value_or("")));
    EXPECT_EQ(ZDConfig::stringValue("ZP_DAREV_APP_KEY"), "21001");
    // Step i takes version i + 1 to i + 2, so a step added without raising the version would
    // never run.
    EXPECT_EQ(static_cast<size_t>(ZDConfig::integerValue("ZP_DB_VERSION")),
              DatabaseHelperDelegate().upgradeRoutine.size() + 1);
    EXPECT_EQ(static_cast<size_t>(ZDConfig::integerValue("ZP_USER_DB_VERSION")),
              UserDBHelperDelegate().upgradeRoutine.size() + 1);
}

TEST(ProjectConfigurationNames, EnvironmentNumberOfAName) {
    const std::pair<const char*, int> cases[] = {{"Dev", 0},   {"dev", 0},   {"Test", 1},
                                                 {"test", 1},  {"Stage", 2}, {"stage", 2},
                                                 {"STAGE", 3}, {"Prod", 3},  {"", 3}};
    for (const auto& [name, number] : cases)
        EXPECT_EQ(ZDProjectConfiguration::environmentNumber(name), number) << name;
}

// A package of its own: the real settings plus an "application" property list and a
// tracking map.
class PackageTest : public ProjectConfigurationTest {
protected:
    PackageTest() {
        original = base::Sandbox::bundle();
        package = base::appendPath(base::Sandbox::root(), "package");
        base::createDirectories(package);
        base::copyItem(base::appendPath(original, "app_config.json"),
                       base::appendPath(package, "app_config.json"));
        base::Plist::writeFile(base::appendPath(package, "application.plist"),
                               {{"ZC_ONLY_TEST", {{"Test", "only in test"}}},
                                {"ZC_TIMEOUT_ZDS", {{"Prod", 99}, {"Test", 98}}},
                                {"ZC_PLAIN", "not a table"},
                                {"ZC_EVERYWHERE", {{"Test", 1}, {"Prod", 2}}}});
        base::Plist::writeFile(base::appendPath(package, "userTrackMapping.plist"),
                               {{"Page_Home", "首页"}});
        base::Sandbox::setBundle(package);
    }
    ~PackageTest() override { base::Sandbox::setBundle(original); }
    std::string original, package;
};

TEST_F(PackageTest, PropertyListEntriesOfTheEnvironmentUnderTheTables) {
    configure(1);
    EXPECT_EQ(ZDConfig::stringValue("ZC_ONLY_TEST"), "only in test");
    EXPECT_EQ(ZDConfig::integerValue("ZC_EVERYWHERE"), 1);
    EXPECT_EQ(ZDConfig::integerValue("ZC_TIMEOUT_ZDS"), 20);  // the table wins
    EXPECT_FALSE(ZDConfig::has("ZC_PLAIN"));
    EXPECT_EQ(ZDConfig::dictionaryValue("ZC_USER_TRACK_MAPLIST"), (base::Json{{"Page_Home", "首页"}}));

    // Switching environment on the same object removes what the previous one stored.
    auto configuration = configure(3);
    EXPECT_FALSE(ZDConfig::has("ZC_ONLY_TEST"));
    EXPECT_EQ(ZDConfig::integerValue("ZC_EVERYWHERE"), 2);
    configuration->initWithEntry(configuration->entry(), 1, true);
    EXPECT_TRUE(ZDConfig::has("ZC_ONLY_TEST"));
    EXPECT_TRUE(ZDConfig::boolValue("ZC_DEBUG"));
    EXPECT_EQ(configuration->env(), 1);
}

TEST_F(ProjectConfigurationTest, HostServersAndKeysReplaceTheTables) {
    base::AppSettings::setOverrides(
        {{"sandboxEndpoints",
          {{"appServer", "http://127.0.0.1:4000/as/api/rest.do"},
           {"wap", "http://127.0.0.1:4000/gw/rest/api3.do"},
           {"roads", {{"content", "http://127.0.0.1:4000/zds/"}}},
           {"gatewayApp", {{"appKey", "sandbox-key"}, {"appSecret", "fedcba9876543210fedcba9876543210"}}},
           {"appServerApp", {{"appKey", "21009"}, {"appSecret", "00112233445566778899aabbccddeeff"}}}}}});
    for (int environment : {1, 3}) {
        SCOPED_TRACE(environment);
        configure(environment);
        EXPECT_EQ(ZDConfig::stringValue("ZC_URL_DAREV_SERVER"), "http://127.0.0.1:4000/as/api/rest.do");
        EXPECT_EQ(ZDConfig::stringValue("ZC_URL_HONABAO_TEST"),
                  "http://127.0.0.1:4000/security/rest.do?api=security.zds&id=888");
        EXPECT_EQ(ZDConfig::stringValue("ZC_URL_ZDS_FRONT_PAGE"), "http://127.0.0.1:4000/zds/frontpage.json");
        EXPECT_EQ(ZDConfig::stringValue("ZC_URL_ZDS_SCHEDULELIST"), "http://127.0.0.1:4000/zds/schedule.json");
        EXPECT_EQ(ZDConfig::stringValue("ZP_DAREV_APP_KEY"), "21009");
        EXPECT_EQ(ZDConfig::stringValue("ZP_DAREV_APP_SECRET"), "00112233445566778899aabbccddeeff");
        auto gateway = VADODConfiguration::shareInstance();
        EXPECT_EQ(gateway->appKey(), "sandbox-key");
        EXPECT_EQ(gateway->appSecret(), "fedcba9876543210fedcba9876543210");
        EXPECT_EQ(gateway->wapAPIURL(), "http://127.0.0.1:4000/gw/rest/api3.do");
    }
    base::AppSettings::setOverrides(nullptr);
}

TEST_F(ProjectConfigurationTest, CookieJarIsEmptied) {
    auto jar = net::CookieStorage::shared();
    jar->setCookie({"cna", "abc", ".darev.example"});
    ASSERT_FALSE(jar->cookies().empty());
    configure(3);
    EXPECT_TRUE(jar->cookies().empty());
}

TEST(ZDCryptoTest, OpensABlockMadeWithTestKeys) {
    base::AppSettings::setOverrides({{"secretRoutines",
                                      {{"desKeyText", "0123456789ABCDEF0123456789ABCDEF"},
                                       {"mixingTable", "00112233445566778899aabbccddeeff"},
                                       {"rearKey", "a1b2c3d4e5f60718"}}}});
    const std::string secret = "5e884898da28047151d0e56f8dc62927";
    auto mixed = NSStringEX::genZDSecretKey(base::Data(secret.begin(), secret.end()), "a1b2c3d4e5f60718");
    ASSERT_TRUE(mixed);
    base::Data plain;
    for (int16_t value : *mixed) {
        plain.push_back(static_cast<uint8_t>(value & 0xff));
        plain.push_back(static_cast<uint8_t>((value >> 8) & 0xff));
    }
    auto block = NSStringEX::desEncrypt(plain, NSStringEX::getRandUUIDKey());
    ASSERT_TRUE(block);
    ASSERT_EQ(block->size(), 128u);
    EXPECT_EQ(ZDCrypto::appSecret(*block), secret);

    // A block of the wrong length is refused by the unmixing step.
    base::Data shorter(block->begin(), block->begin() + 120);
    try {
        ZDCrypto::appSecret(shorter);
        ADD_FAILURE() << "no exception";
    } catch (const base::Exception& e) {
        EXPECT_EQ(e.name(), "secretKey Error");
    }
    // Not whole DES blocks, or no rear key: nothing.
    EXPECT_EQ(ZDCrypto::appSecret(base::Data(127, 1)), "");
    base::AppSettings::setOverrides({{"secretRoutines", {{"rearKey", ""}}}});
    EXPECT_EQ(ZDCrypto::appSecret(*block), "");
    base::AppSettings::setOverrides(nullptr);
}

TEST(ZDContextTest, MadeOnceAndNeverReplaced) {
    try {
        ZDContext::getInstance();
        ADD_FAILURE() << "no exception";
    } catch (const base::Exception& e) {
        EXPECT_EQ(e.name(), "ZDContextException");
        EXPECT_EQ(e.reason(), "the context is inexsit");
    }
    auto first = std::make_shared<ZDProjectConfiguration>();
    auto second = std::make_shared<ZDProjectConfiguration>();
    auto context = ZDContext::createInstance(first);
    EXPECT_EQ(ZDContext::createInstance(second), context);
    EXPECT_EQ(ZDContext::getInstance()->getProjectConfiguration(), first);
    context->loadProjectConfiguration(second);
    EXPECT_EQ(context->getProjectConfiguration(), second);
    auto engine = context->getZDLogicEngine();
    ASSERT_TRUE(engine);
    EXPECT_EQ(context->getZDLogicEngine(), engine);
}

TEST_F(ProjectConfigurationTest, UncaughtExceptionIsLoggedAndKeptInDebug) {
    const auto docs = ZDProjectConfiguration::docDir();
    auto logFiles = [&] {
        std::vector<std::string> found;
        for (const auto& name : base::contentsOfDirectory(docs))
            if (base::pathExtension(name) == "log") found.push_back(name);
        return found;
    };
    const auto failure = std::make_exception_ptr(base::Exception("Boom", "it broke"));
    configure(3, false);
    {
        base::AppLogCapture log;
        uncaughtExceptionHandler(failure, {"frame 0", "frame 1"});
        EXPECT_TRUE(log.contains("CRASH: it broke"));
        EXPECT_TRUE(log.contains("Stack Trace: frame 0\nframe 1"));
    }
    EXPECT_TRUE(logFiles().empty());

    configure(3, true);
    base::AppLogCapture quiet;
    uncaughtExceptionHandler(failure, {"frame 0"});
    const auto files = logFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(base::readTextFile(base::appendPath(docs, files[0])), "it broke\nframe 0");
}

}  // namespace
