// The splash-picture and update-check engines over real HTTP against the sandbox, the stored
// splash document on a real file, and building a splash reply from a stored text.
#include <memory>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "AppServerSandbox.h"
#include "EngineRecorder.h"
#include "Logic/Engine/ZDFlashPicInfoResponse.h"
#include "Logic/Engine/ZDLogicEngine_Autoupdate.h"
#include "Logic/Engine/ZDLogicEngine_StartApp.h"
#include "Logic/Engine/ZDURLNetworkQueue.h"
#include "base/Device.h"
#include "base/FileManager.h"
#include "sandbox/Catalogue.h"
#include "support/TestEnvironment.h"

namespace {

using sandbox::AppServerRoad;

static_assert(!std::is_default_constructible_v<ZDLogicEngine_StartApp>);
static_assert(!std::is_default_constructible_v<ZDLogicEngine_Autoupdate>);

class StartAppEngineTest : public testing::Test {
protected:
    StartAppEngineTest() { base::removeItem(ZDLogicEngine_StartApp::storedFilePath()); }
    ~StartAppEngineTest() override { base::removeItem(ZDLogicEngine_StartApp::storedFilePath()); }

    void answered(size_t count) {
        ASSERT_TRUE(env.runUntil([&] {
            return caller->log.size() >= count && ZDURLNetworkQueue::sharedQueue()->urlRequests.empty();
        }));
        env.runUntilIdle();
    }
    base::Json lastData(const std::string& api) {
        auto calls = sandbox.appRoad().calls(api);
        return calls.empty() ? base::Json() : calls.back().data;
    }
    std::string stored() {
        return base::readTextFile(ZDLogicEngine_StartApp::storedFilePath()).value_or("<none>");
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ZDLogicEngine_StartApp> engine = ZDLogicEngine_StartApp::sharedEngine();
    std::shared_ptr<test::EngineRecorder> caller = std::make_shared<test::EngineRecorder>();
};

TEST_F(StartAppEngineTest, SplashIsFetchedStoredAsReceivedAndReported) {
    ASSERT_TRUE(engine->getFlashPicInfoWithDelegate(caller));
    ASSERT_NO_FATAL_FAILURE(answered(1));
    ASSERT_EQ(caller->log.back(), "ok 801");
    auto splash = std::dynamic_pointer_cast<ZDFlashPicInfoResponse>(caller->replies.back());
    ASSERT_TRUE(splash);
    const sandbox::CatalogueSplash& expected = sandbox::Catalogue::shared().splash;
    EXPECT_EQ(splash->flashId, expected.id);
    EXPECT_EQ(splash->imageUrl, sandbox.server().baseURL() + expected.picture);
    EXPECT_EQ(splash->bgColor, expected.backgroundColor);
    EXPECT_EQ(splash->duration, expected.duration);
    EXPECT_LT(splash->gmtValidBegin, splash->gmtValidEnd);
    EXPECT_GT(splash->gmtValidBegin, uint64_t{1} << 32);  // milliseconds, kept whole
    EXPECT_EQ(lastData("splash.current"), base::Json::object());
    // What the shell reads at the next launch gives the same splash.
    auto fromDisk = ZDFlashPicInfoResponse::buildResponse(stored());
    ASSERT_TRUE(fromDisk);
    EXPECT_EQ(fromDisk->flashId, splash->flashId);
    EXPECT_EQ(fromDisk->gmtValidEnd, splash->gmtValidEnd);

    // The document is the reply text byte for byte, not a re-serialisation.
    const std::string raw =
        "{ \"ret\" : {\"retCod\":0},\n \"data\": {\"bgColor\": \"白\", \"id\": 7} }";
    sandbox.appRoad().script("splash.current", {.body = raw});
    ASSERT_TRUE(engine->getFlashPicInfoWithDelegate(caller));
    ASSERT_NO_FATAL_FAILURE(answered(2));
    EXPECT_EQ(stored(), raw);

    // A reply without "ret" (an empty object) is an error of the core; errors leave the
    // stored document alone.
    sandbox.appRoad().script("splash.current", {.body = "{}"});
    ASSERT_TRUE(engine->getFlashPicInfoWithDelegate(caller));
    ASSERT_NO_FATAL_FAILURE(answered(3));
    EXPECT_EQ(caller->log.back(), "fail 801 " + std::to_string(ZDResponseError::kUnknownErrorCode));
    EXPECT_EQ(stored(), raw);
    sandbox.appRoad().script("splash.current", {.body = AppServerRoad::replyBody(-1, "busy")});
    ASSERT_TRUE(engine->getFlashPicInfoWithDelegate(caller));
    ASSERT_NO_FATAL_FAILURE(answered(4));
    EXPECT_EQ(caller->log.back(), "fail 801 -1");
    EXPECT_EQ(stored(), raw);

    // Reporting a shown splash; its retCode is the reply's "ret"."retCode", not the payload's.
    sandbox.appRoad().script(
        "stats.trace",
        {.body = R"({"ret":{"retCod":0,"retCode":7},"data":{"retCode":3,"seen":true}})"});
    ASSERT_TRUE(engine->traceFlash(int64_t{5000000001}, caller));
    ASSERT_NO_FATAL_FAILURE(answered(5));
    ASSERT_EQ(caller->log.back(), "ok 802");
    EXPECT_EQ(caller->replies.back()->retCode, 7);
    EXPECT_EQ(caller->replies.back()->responseData, (base::Json{{"retCode", 3}, {"seen", true}}));
    EXPECT_EQ(lastData("stats.trace"),
              (base::Json{{"target", 5000000001LL}, {"action", "splash.flash"}, {"actionCode", "200001"}}));
}

TEST_F(StartAppEngineTest, UpdateCheckSendsAppCodeAndModelAndReadsTheOffer) {
    base::Device::update([](base::DeviceFacts& facts) { facts.model = "Tablet"; });
    auto updater = ZDLogicEngine_Autoupdate::sharedEngine();
    EXPECT_EQ(updater, ZDLogicEngine_Autoupdate::sharedEngine());
    const sandbox::CatalogueUpdate& offer = sandbox::Catalogue::shared().update;
    ASSERT_TRUE(updater->getAutoupdateInfoWithApp("darev", offer.appCode - 1, caller));
    ASSERT_NO_FATAL_FAILURE(answered(1));
    base::Device::resetForTesting();
    ASSERT_EQ(caller->log.back(), "ok 800");
    auto update = std::dynamic_pointer_cast<ZDAutoupdateResponse>(caller->replies.back());
    ASSERT_TRUE(update);
    EXPECT_EQ(lastData("oss.ver"),
              (base::Json{{"app", "darev"}, {"appCode", offer.appCode - 1}, {"model", "Tablet"}}));
    EXPECT_EQ(update->appCode, offer.appCode);
    EXPECT_EQ(update->ver, offer.version);
    EXPECT_EQ(update->appDeclare, offer.text);
    EXPECT_EQ(update->theNewVerUrl(), offer.url);
    EXPECT_EQ(update->lastest, 0);
    EXPECT_EQ(update->strict, offer.forced ? 1 : 0);
}

TEST(FlashPicInfoResponseTest, BuildsFromStoredText) {
    EXPECT_EQ(ZDFlashPicInfoResponse::buildResponse(""), nullptr);
    for (const char* text : {R"({"ret":{"retCod":0}})", "not json", R"({"data":null})"}) {
        SCOPED_TRACE(text);
        auto empty = ZDFlashPicInfoResponse::buildResponse(text);
        ASSERT_TRUE(empty);
        EXPECT_EQ(empty->flashId, 0);
        EXPECT_EQ(empty->imageUrl, "");
        EXPECT_EQ(empty->gmtValidEnd, 0u);
    }
    auto full = ZDFlashPicInfoResponse::buildResponse(
        R"({"data":{"id":"12","imageUrl":"/img/s.jpg","action":"item:id=1","active":1,)"
        R"("gmtValidBegin":1700000000000,"gmtValidEnd":"1800000000000","bgColor":"#FFF","duration":3}})");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->flashId, 12);
    EXPECT_EQ(full->imageUrl, "/img/s.jpg");
    EXPECT_EQ(full->action, "item:id=1");
    EXPECT_EQ(full->active, 1);
    EXPECT_EQ(full->gmtValidBegin, 1700000000000u);
    EXPECT_EQ(full->gmtValidEnd, 1800000000000u);
    EXPECT_EQ(full->bgColor, "#FFF");
    EXPECT_EQ(full->duration, 3);
}

}  // namespace
