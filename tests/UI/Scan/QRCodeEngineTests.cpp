// The short-link resolver over real HTTP against the sandbox's app server.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Engine/EngineRecorder.h"
#include "Logic/Engine/ZDURLNetworkQueue.h"
#include "UI/Scan/ZDLogicEngine_QRCode.h"
#include "sandbox/Catalogue.h"
#include "support/TestEnvironment.h"

namespace {

struct QRCodeEngine : testing::Test {
    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<test::EngineRecorder> caller = std::make_shared<test::EngineRecorder>();

    void waitForAnswers(size_t count) {
        ASSERT_TRUE(env.runUntil([&] {
            return caller->replies.size() + caller->errors.size() >= count &&
                   ZDURLNetworkQueue::sharedQueue()->urlRequests.empty();
        }));
    }
};

}  // namespace

TEST_F(QRCodeEngine, ResolvesShortLinkCodesIntoActions) {
    const auto& item = sandbox::Catalogue::shared().items.front();
    auto engine = ZDLogicEngine_QRCode::sharedEngine();
    EXPECT_EQ(engine, ZDLogicEngine_QRCode::sharedEngine());
    engine->sendQRCodeQuery("i" + std::to_string(item.id), "from=scan", caller);
    waitForAnswers(1);
    ASSERT_EQ(1u, caller->replies.size());
    auto reply = std::dynamic_pointer_cast<ZDQRCodeResponse>(caller->replies[0]);
    ASSERT_TRUE(reply);
    EXPECT_EQ(751, reply->publicCMDID);
    EXPECT_EQ("item:id=" + std::to_string(item.id), reply->action.value_or(""));
    auto calls = sandbox.appRoad().calls("oss.qrCenter");
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ("from=scan", calls[0].data["params"]);
}

TEST_F(QRCodeEngine, MissingCodeAndParamsAreSentEmptyAndNoActionIsStillASuccess) {
    ZDLogicEngine_QRCode::sharedEngine()->sendQRCodeQuery(std::nullopt, std::nullopt, caller);
    waitForAnswers(1);
    ASSERT_EQ(1u, caller->replies.size());
    auto reply = std::dynamic_pointer_cast<ZDQRCodeResponse>(caller->replies[0]);
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->action.has_value());
    auto calls = sandbox.appRoad().calls("oss.qrCenter");
    ASSERT_EQ(1u, calls.size());
    EXPECT_EQ((base::Json{{"code", ""}, {"params", ""}}), calls[0].data);
}

TEST_F(QRCodeEngine, NullActionAndServerErrorsReachTheDelegateWith751) {
    sandbox.appRoad().script("oss.qrCenter", sandbox::AppServerRoad::Reply{200, sandbox::AppServerRoad::replyBody(0, "成功", {{"action", nullptr}})});
    sandbox.appRoad().script("oss.qrCenter", sandbox::AppServerRoad::Reply{200, sandbox::AppServerRoad::replyBody(-1, "系统错误")});
    auto engine = ZDLogicEngine_QRCode::sharedEngine();
    engine->sendQRCodeQuery("x", "", caller);
    waitForAnswers(1);
    engine->sendQRCodeQuery("y", "", caller);
    waitForAnswers(2);
    ASSERT_EQ(1u, caller->replies.size());
    EXPECT_FALSE(std::dynamic_pointer_cast<ZDQRCodeResponse>(caller->replies[0])->action.has_value());
    ASSERT_EQ(1u, caller->errors.size());
    EXPECT_EQ(751, caller->errors[0]->publicCMDID);
}
