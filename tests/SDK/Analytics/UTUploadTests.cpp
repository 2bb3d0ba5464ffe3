#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDK/Analytics/UTApiUtils.h"
#include "SDK/Analytics/UTBuiltInSettings.h"
#include "SDK/Analytics/UTDataUploader.h"
#include "SDK/Analytics/UTDeviceInfo.h"
#include "SDK/Analytics/UTHttpHelper.h"
#include "SDK/Analytics/UTMd5.h"
#include "SDK/Analytics/UTProtocol.h"
#include "SDK/Analytics/UTRecordManager.h"
#include "SDK/Analytics/UTSoftConfig.h"
#include "SDK/Analytics/UTTraceWritter.h"
#include "SDK/Analytics/UTUrlWrapper.h"
#include "SDK/Analytics/UTVariables.h"
#include "support/TestEnvironment.h"
#include "base/Clock.h"
#include "base/FileManager.h"
#include "base/Random.h"
#include "base/Sandbox.h"
#include "sandbox/AnalyticsCollectorRoad.h"
#include "sandbox/MarketplaceSandbox.h"

namespace {

std::string text(const base::Data& data) { return std::string(data.begin(), data.end()); }

std::map<std::string, std::string> queryOf(const std::string& url) {
    std::map<std::string, std::string> values;
    std::string query = url.substr(url.find('?') + 1);
    size_t start = 0;
    while (start < query.size()) {
        size_t end = std::min(query.find('&', start), query.size());
        std::string pair = query.substr(start, end - start);
        size_t equals = pair.find('=');
        values[pair.substr(0, equals)] = pair.substr(equals + 1);
        start = end + 1;
    }
    return values;
}

TEST(UTUploadFormatTest, BodyStartsWithTheCrcOfTheBatch) {
    base::Data body = UTDataUploader::uploadBody(base::Data{'1', '2', '3', '4', '5', '6', '7', '8', '9'});
    EXPECT_EQ(base::Data(body.begin(), body.begin() + 4), (base::Data{0x00, 0x00, 0xBB, 0x3D}));
    EXPECT_EQ(text(base::Data(body.begin() + 4, body.end())), "123456789");
}

TEST(UTUploadFormatTest, MultipartBodyHoldsOnlyBinaryFields) {
    base::Json form = {{"resources", base::jsonFromData(base::Data{'A', 'B'})}, {"skipped", "text"}};
    EXPECT_EQ(text(UTHttpHelper::multipartBody(form)),
              "\r\n----vedoru_BOUNDARY--\r\n"
              "Content-Disposition: form-data; name=\"resources\"; filename=\"resources\"\r\n"
              "Content-Type: application/octet-stream\r\n\r\n"
              "AB\r\n----vedoru_BOUNDARY----\r\n");
    EXPECT_EQ(UTHttpHelper::urlEncodedBody({{"cf", "a b&c"}, {"n", 1}, {"x", "y"}}), "cf=a%20b%26c&x=y");
}

TEST(UTUploadFormatTest, PlainHttpGoesOnlyToThisMachine) {
    struct Case {
        const char* url;
        bool allowed;
    } cases[] = {{"https://ut.darev.example/rest/ur", true}, {"http://ut.darev.example/rest/ur", false},
                 {"http://127.0.0.1:4000/ut/rest/ur", true}, {"http://localhost/ut/rest/ur", true},
                 {"ftp://127.0.0.1/x", false},               {"?ak=1", false},
                 {"http://[::1]:4000/ut/rest/ur", true},     {"http://127.1.2.3/ut/rest/ur", true},
                 // Names that only begin like the loopback address are other machines.
                 {"http://127.example.test/ut/rest/ur", false}, {"http://127.0.0.1.example.test/x", false},
                 {"http://127.0.0.256/x", false}};
    for (const auto& c : cases)
        EXPECT_EQ(UTHttpHelper::isAllowedUrl(c.url), c.allowed) << c.url;
    EXPECT_FALSE(UTHttpHelper::post(1, "http://ut.darev.example/rest/ur", nullptr));
}

TEST(UTUploadFormatTest, SuccessRepliesAreOnlyTheSuccessObject) {
    struct Case {
        std::optional<std::string> body;
        bool success;
    } cases[] = {{R"({"success":"success"})", true}, {R"({"success":"true"})", false},
                 {R"({"success":1})", false},        {R"(["success"])", false},
                 {"success", false},                 {std::nullopt, false}};
    for (const auto& c : cases)
        EXPECT_EQ(UTApiUtils::isSuccessResponse(c.body), c.success) << c.body.value_or("(none)");
}

TEST(UTUploadFormatTest, WindowFollowsTheRoundTripTime) {
    struct Case {
        int32_t window;
        int64_t millis;
        int32_t next;
    } cases[] = {{4000, 1001, 555}, {4000, 1000, 3600}, {550, 500, 550},  {551, 301, 495},
                 {2499, 300, 3332}, {2500, 101, 2500},  {1200, 100, 2000}, {2400, -5, 4000},
                 {4000, 80, 4000}};
    for (const auto& c : cases)
        EXPECT_EQ(UTDataUploader::calPackPackageWindowSize(c.window, c.millis), c.next)
            << c.window << " after " << c.millis << " ms";
}

TEST(UTUploadFormatTest, SignedUrlsCarryTheSignedQuery) {
    test::TestEnvironment env;  // the clock stands still between signing and checking
    auto soft = std::make_shared<UTSoftConfig>();
    soft->setMAppKey("key one");
    soft->setMAppSecret("secret");
    soft->setMChannel("app store");
    auto device = std::make_shared<UTDeviceInfo>();
    device->setMAppVersion("1.2 beta");
    device->setMOsName("Mobile OS");
    device->setMUtdid("U+/tdid=");
    auto variables = std::make_shared<UTVariables>();
    variables->setMUploadUrl("http://collector/rest/ur");
    variables->setMConfigurationUrl("http://collector/rest/gc");
    auto wrapper = std::make_shared<UTUrlWrapper>();
    wrapper->setMembers(soft, device, variables);

    std::string url = wrapper->signedUploadUrl();
    EXPECT_TRUE(url.starts_with("http://collector/rest/ur?ak=key one&av=1.2%20beta&c=app%20store&v=1.0&s="));
    auto q = queryOf(url);
    EXPECT_EQ(q["d"], "U%2B%2Ftdid%3D");
    EXPECT_EQ(q["sv"], "2.0.2_m_3");
    EXPECT_EQ(q["p"], "Mobile%20OS");
    EXPECT_EQ(q["u"], "");
    EXPECT_EQ(q["t"], std::to_string(static_cast<int64_t>(base::Clock::now())));
    std::string inner = *UTMd5::md5StrForNSString("key oneapp store1.2 betaMobile OS2.0.2_m_3U+/tdid=" +
                                                  q["t"] + "1.0");
    EXPECT_EQ(q["s"], *UTMd5::md5StrForNSString(inner + "secret"));
    EXPECT_FALSE(q.contains("dd"));

    std::string conf = wrapper->signedConfUrl();
    EXPECT_EQ(queryOf(conf)["v"], "2.0");
    EXPECT_TRUE(conf.ends_with("&dd=-"));  // no IMEI field and no debug id
    device->setMImei("imei");
    device->setMDebugId("debug id");
    EXPECT_TRUE(wrapper->signedConfUrl().ends_with("&dd=debug%20id"));

    soft->setMIsSecuritySDKSupport(true);  // the app secret is not used then
    EXPECT_NE(queryOf(wrapper->signedUploadUrl())["s"], q["s"]);
}

// The uploader against the sandbox's collector, over real HTTP.
struct UploadTest : ::testing::Test {
    test::TestEnvironment env;
    sandbox::MarketplaceSandbox server{
        sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")}};
    sandbox::AnalyticsCollectorRoad* collector = nullptr;
    std::shared_ptr<UTSoftConfig> soft = std::make_shared<UTSoftConfig>();
    std::shared_ptr<UTDeviceInfo> device = std::make_shared<UTDeviceInfo>();
    std::shared_ptr<UTVariables> variables = std::make_shared<UTVariables>();
    std::shared_ptr<UTUrlWrapper> wrapper = std::make_shared<UTUrlWrapper>();
    std::shared_ptr<UTProtocol> protocol = std::make_shared<UTProtocol>();
    std::shared_ptr<UTDataUploader> uploader = std::make_shared<UTDataUploader>();
    std::string appKey = UTBuiltInSettings::appKey();

    void SetUp() override {
        ASSERT_TRUE(server.start()) << server.error();
        collector = dynamic_cast<sandbox::AnalyticsCollectorRoad*>(server.road("analytics"));
        ASSERT_TRUE(collector);
        ASSERT_TRUE(protocol->mRecordManager() && protocol->mMainWritter());
        soft->setMAppKey(appKey);
        soft->setMAppSecret(UTBuiltInSettings::appSecret());
        soft->setMChannel("test channel");
        device->setMAppVersion("1.0");
        device->setMOsName("MobileOS");
        device->setMUtdid("AAAAAAAAAAAAAAAAAAAAAAAA");
        variables->setMUploadUrl(server.baseURL() + sandbox::AnalyticsCollectorRoad::kUploadPath);
        wrapper->setMembers(soft, device, variables);
        uploader->setMembers(protocol, wrapper);
        protocol->writeSession(base::Data{'h', '|', '|'});
    }

    // Stores one package of `records` at `level`, one second after the last.
    std::string store(const std::vector<std::string>& records, int level = 5) {
        env.advanceClock(1);
        for (const auto& record : records)
            protocol->writeTrace(record);
        auto key = protocol->flush(level);
        EXPECT_TRUE(key);
        return key.value_or("");
    }

    void runBatch() {
        uploader->upload();
        env.runUntil([&] { return !uploader->mIsUploading() && env.pendingTaskCount() == 0; });
    }
};

TEST_F(UploadTest, SuccessDeliversAndDeletesThePackages) {
    store({"r1", "r2"});
    store({"r3"});
    runBatch();
    ASSERT_EQ(collector->uploads().size(), 1u);  // both fit one batch
    EXPECT_TRUE(collector->uploads()[0].accepted) << collector->uploads()[0].error;
    // Newest first within a batch.
    EXPECT_EQ(collector->records(appKey), (std::vector<std::string>{"r3", "r1", "r2"}));
    EXPECT_EQ(collector->received(appKey)[0].session, "h||");
    EXPECT_TRUE(protocol->mRecordManager()->allKeys().empty());
    EXPECT_EQ(protocol->mMainWritter()->mMaxTraceBufferSize(), uploader->mPackPackageSize() * 3);
}

TEST_F(UploadTest, OtherRepliesKeepThePackagesAndTheThirdFailureEndsTheRun) {
    std::string key = store({"kept"});
    for (const char* body : {R"({"success":"true"})", R"({"success":1})", "[1]", "not json"})
        collector->script({.body = body});
    runBatch();
    EXPECT_EQ(collector->uploads().size(), 3u);  // a fourth attempt is never made
    EXPECT_EQ(protocol->mRecordManager()->allKeys(), std::vector<std::string>{key});

    runBatch();  // the next run gets the last scripted failure, then succeeds
    EXPECT_EQ(collector->uploads().size(), 5u);
    EXPECT_TRUE(protocol->mRecordManager()->allKeys().empty());
    EXPECT_EQ(collector->records(appKey), std::vector<std::string>{"kept"});
}

TEST_F(UploadTest, WrongSecretIsRefusedByTheCollector) {
    soft->setMAppSecret("not the secret");
    store({"r"});
    runBatch();
    ASSERT_FALSE(collector->uploads().empty());
    EXPECT_EQ(collector->uploads()[0].error, "bad sign");
    EXPECT_EQ(protocol->mRecordManager()->allKeys().size(), 1u);
}

TEST_F(UploadTest, WindowGrowsWithFastRepliesAndShrinksWithoutReply) {
    uploader->setMPackPackageSize(1200);
    store({"a"});
    std::string noise;  // does not compress: its package is larger than the window
    for (int i = 0; i < 2000; ++i)
        noise += static_cast<char>('!' + base::Random::uniform(90));
    store({noise});
    collector->script({.advanceClockSeconds = 0.05});
    collector->script({.advanceClockSeconds = 0.05});
    runBatch();
    // 1200 doubled to 2400, then 2400 * 10 / 6; at 4000 no doubling and no growth.
    EXPECT_EQ(collector->uploads().size(), 2u);
    EXPECT_EQ(uploader->mPackPackageSize(), 4000);

    // No reply at all counts as 1000 ms: 4000 -> 3600 -> 3240, and the third failure ends
    // the run before the window changes again.
    server.stop();
    store({"c"});
    runBatch();
    EXPECT_EQ(uploader->mPackPackageSize(), 3240);
    EXPECT_EQ(protocol->mMainWritter()->mMaxTraceBufferSize(), 3240 * 3);
    EXPECT_EQ(protocol->mRecordManager()->allKeys().size(), 1u);
}

}  // namespace
