// The app-server engine core over real HTTP against the sandbox's app-server road: the form
// and its sign, the version text, sequence numbers, the reading of replies and errors, and
// cancelling by caller.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppServerSandbox.h"
#include "Assist/ZDConfig.h"
#include "EngineRecorder.h"
#include "Logic/Engine/ZDLogicEngine.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDURLNetworkQueue.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODDevice.h"
#include "base/Bundle.h"
#include "base/Device.h"
#include "support/TestEnvironment.h"

namespace {

using sandbox::AppServerRoad;
using test::EngineRecorder;

class ZDLogicEngineTest : public testing::Test {
protected:
    // Runs until the caller heard `count` answers and no call is left in flight.
    void runUntilAnswered(const EngineRecorder& caller, size_t count = 1) {
        EXPECT_TRUE(env.runUntil([&] {
            return caller.log.size() >= count && queue->urlRequests.empty();
        }));
        env.runUntilIdle();
    }
    // The reply the caller hears for a scripted body.
    std::shared_ptr<EngineRecorder> answerTo(const std::string& body, int status = 200) {
        sandbox.appRoad().script("test.reply", {.status = status, .body = body});
        auto caller = std::make_shared<EngineRecorder>();
        engine->sendApi("test.reply", base::Json::object(), 77, caller);
        runUntilAnswered(*caller);
        return caller;
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ZDLogicEngine> engine = ZDLogicEngine::sharedEngine();
    std::shared_ptr<ZDURLNetworkQueue> queue = ZDURLNetworkQueue::sharedQueue();
    std::shared_ptr<EngineRecorder> caller = std::make_shared<EngineRecorder>();
};

TEST_F(ZDLogicEngineTest, SignedFormIsAcceptedAndTheReplyNamesTheCall) {
    ASSERT_TRUE(engine->sendApi("test.info", {{"id", 1}, {"name", "伞"}}, 400, caller));
    runUntilAnswered(*caller);

    ASSERT_EQ(caller->log, std::vector<std::string>{"ok 400"});
    const base::Json& document = caller->replies[0]->responseData;
    EXPECT_EQ(document["data"]["api"], "test.info");  // the road's echo: the whole document
    EXPECT_EQ(document["data"]["params"]["name"], "伞");

    const auto calls = sandbox.appRoad().calls("test.info");
    ASSERT_EQ(calls.size(), 1u);
    const auto& fields = calls[0].fields;
    EXPECT_EQ(calls[0].method, "POST");
    EXPECT_EQ(calls[0].contentType.rfind("application/x-www-form-urlencoded", 0), 0u);
    EXPECT_EQ(calls[0].answeredCode, 0);  // the road recomputed the sign and agreed
    EXPECT_EQ(fields.at("appKey"), test::kAppServerKey);
    EXPECT_EQ(fields.at("api"), "test.info");
    EXPECT_EQ(fields.at("data"), R"({"id":1,"name":"伞"})");
    EXPECT_EQ(fields.at("v"), ZDLogicEngine::getVersionString());
    EXPECT_EQ(fields.at("sid"), "");  // logged out: present and empty
    EXPECT_EQ(fields.at("imei"), VADODDevice::vadodUniqueGlobalDeviceIdentifier().value());
    EXPECT_EQ(fields.count("deviceId"), 0u);
    EXPECT_EQ(fields.at("sign"), AppServerRoad::signOf(fields, test::kAppServerSecret));
}

TEST_F(ZDLogicEngineTest, SignIsTheDigestOfSortedFieldsBetweenTheSecret) {
    ZDConfig::setValue("ZP_DAREV_APP_SECRET", "test-secret");
    base::Json fields = {{"appKey", "21001"}, {"api", "item.info"}, {"data", R"({"id":1})"},
                         {"v", "vEdoru_4.2.0_640x1136_201200"}, {"sid", ""}, {"imei", "ABC"}};
    // "api" sorts before "appKey"; an empty value still contributes its key.
    EXPECT_EQ(engine->getParamsSign(fields), "d521a684a7e56791c935e10f3c5faca0");
    fields["sign"] = "ignored";
    EXPECT_EQ(engine->getParamsSign(fields), "d521a684a7e56791c935e10f3c5faca0");
    // A value an engine adds as a number is signed as it is sent: as its text.
    EXPECT_EQ(engine->getParamsSign({{"n", 5}}), engine->getParamsSign({{"n", "5"}}));
}

TEST_F(ZDLogicEngineTest, SessionAndDeviceFieldsFollowTheEngineAndTheRegisteredDevice) {
    auto account = VADODConfiguration::shareInstance()->accountInfo();
    account->setSid("live-sid");
    auto withoutSid = ZDLogicEngine::create<ZDLogicEngine>();
    withoutSid->setNeedWapSid(false);
    auto configuration = VADODConfiguration::shareInstance();

    struct Case {
        std::shared_ptr<ZDLogicEngine> engine;
        base::Json params;
        std::string deviceId;
        bool hasSid, hasDeviceId;
        std::string data;
    };
    const Case cases[] = {
        {engine, base::Json::object(), std::string(40, 'd'), true, true, "{}"},
        {engine, base::Json(), std::string(39, 'd'), true, false, "{}"},
        {withoutSid, {{"page", 2}}, std::string(41, 'd'), false, false, R"({"page":2})"},
    };
    for (const auto& c : cases) {
        configuration->setDeviceID(c.deviceId);
        auto recorder = std::make_shared<EngineRecorder>();
        sandbox.appRoad().clearCalls();
        c.engine->sendApi("feed.list", c.params, 1800, recorder);
        runUntilAnswered(*recorder);
        const auto fields = sandbox.appRoad().calls("feed.list").at(0).fields;
        EXPECT_EQ(fields.count("sid"), c.hasSid ? 1u : 0u) << c.deviceId.size();
        if (c.hasSid) {
            EXPECT_EQ(fields.at("sid"), "live-sid");
        }
        EXPECT_EQ(fields.count("deviceId"), c.hasDeviceId ? 1u : 0u) << c.deviceId.size();
        if (c.hasDeviceId) {
            EXPECT_EQ(fields.at("deviceId"), fields.at("imei"));
        }
        EXPECT_EQ(fields.at("data"), c.data);
    }
}

TEST_F(ZDLogicEngineTest, VersionTextNamesVersionScreenPixelsAndChannel) {
    const std::string version = base::Bundle::shortVersion();
    struct Case {
        base::UserInterfaceIdiom idiom;
        double width, height, scale;
        base::Json ttid;  // null: not configured
        std::string expected;
    };
    const Case cases[] = {
        {base::UserInterfaceIdiom::Phone, 320, 568, 2, "201200@darev_phone_4.2.0",
         "vEdoru_" + version + "_640x1136_201200"},
        {base::UserInterfaceIdiom::Phone, 320, 480, 1.5, "nochannel",
         "vEdoru_" + version + "_480x720_"},
        {base::UserInterfaceIdiom::Phone, 375, 667, 2, base::Json(),
         "vEdoru_" + version + "_750x1334_0"},
        {base::UserInterfaceIdiom::Tablet, 768, 1024, 2, "201200@darev_pad_4.2.0",
         "iPad_" + version + "_1536x2048_201200"},
    };
    for (const auto& c : cases) {
        base::Device::update([&](base::DeviceFacts& facts) {
            facts.idiom = c.idiom;
            facts.screenWidth = c.width;
            facts.screenHeight = c.height;
            facts.screenScale = c.scale;
        });
        ZDConfig::setValue("ZP_TTID", c.ttid);
        EXPECT_EQ(ZDLogicEngine::getVersionString(), c.expected);
    }
}

TEST_F(ZDLogicEngineTest, SequenceNumbersStartAtZeroAndRiseByOne) {
    std::vector<std::shared_ptr<EngineRecorder>> callers;
    for (int i = 0; i < 3; ++i) {
        callers.push_back(std::make_shared<EngineRecorder>());
        engine->sendApi("test.list", base::Json::object(), 4, callers.back());
    }
    ASSERT_EQ(queue->urlRequests.size(), 3u);
    for (int seq = 0; seq < 3; ++seq)
        EXPECT_EQ(queue->urlRequests.at(std::to_string(seq))->tag, seq);
    EXPECT_EQ(queue->sendSeq, 3);
    for (const auto& c : callers) runUntilAnswered(*c);
    EXPECT_TRUE(queue->urlRequests.empty());
    EXPECT_EQ(queue->sendSeq, 3);
}

TEST_F(ZDLogicEngineTest, RepliesBecomeErrorsAsTheServerMeansThem) {
    const std::string commonError = base::Bundle::localizedString("common_error");
    const std::string unknown = base::Bundle::localizedString("ZDURL_UNKNOWN_ERROR");
    constexpr int32_t kUnknownCode = ZDResponseError::kUnknownErrorCode;
    struct Case {
        const char* name;
        std::string body;
        int32_t code;  // 0: success
        std::string text;
    };
    const Case cases[] = {
        {"success", AppServerRoad::replyBody(0, "ok"), 0, ""},
        {"positive code", AppServerRoad::replyBody(3, "ok"), 0, ""},
        {"degraded beats success",
         AppServerRoad::replyBody(0, "ok", {{"degradatedCode", 1}, {"degradatedMsg", "忙"}}),
         kUnknownCode, "忙"},
        {"degraded as text", AppServerRoad::replyBody(0, "ok", {{"degradatedCode", "2"}}),
         kUnknownCode, ""},
        {"degradation off", AppServerRoad::replyBody(0, "ok", {{"degradatedCode", 0}}), 0, ""},
        {"not JSON", "<html>busy</html>", kUnknownCode, unknown},
        {"no ret", R"({"data":{}})", kUnknownCode, unknown},
        {"ret as a list", R"({"ret":[0]})", kUnknownCode, unknown},
        {"null code", R"({"ret":{"retCod":null,"retMsg":"x"}})", kUnknownCode, unknown},
        {"-1 shows the server's text", AppServerRoad::replyBody(-1, "库存不足"), -1, "库存不足"},
        {"-1 without text", R"({"ret":{"retCod":-1}})", -1, commonError},
        {"-2 generic", AppServerRoad::replyBody(-2, "内部"), -2, commonError},
        {"-11 generic", AppServerRoad::replyBody(-11, "内部"), -11, commonError},
        {"-99 generic", AppServerRoad::replyBody(-99, "内部"), -99, commonError},
        {"-12 shows the text", AppServerRoad::replyBody(-12, "活动已结束"), -12, "活动已结束"},
        {"code as text", R"({"ret":{"retCod":"-5","retMsg":"x"}})", -5, commonError},
    };
    for (const auto& c : cases) {
        auto heard = answerTo(c.body);
        ASSERT_EQ(heard->log.size(), 1u) << c.name;
        if (c.code == 0) {
            EXPECT_EQ(heard->log[0], "ok 77") << c.name;
            continue;
        }
        ASSERT_EQ(heard->errors.size(), 1u) << c.name;
        EXPECT_EQ(heard->errors[0]->publicCMDID, 77) << c.name;
        EXPECT_EQ(heard->errors[0]->errorCode, c.code) << c.name;
        EXPECT_EQ(heard->errors[0]->errorString, c.text) << c.name;
    }
    // A server error page is unreadable too.
    auto page = answerTo("Internal Server Error", 500);
    ASSERT_EQ(page->errors.size(), 1u);
    EXPECT_EQ(page->errors[0]->errorCode, kUnknownCode);
}

TEST_F(ZDLogicEngineTest, DegradedApiFailsEveryCallWithItsMessage) {
    sandbox.appRoad().degrade("fm.index", 1, "频道维护中");
    engine->sendApi("fm.index", base::Json::object(), 1700, caller);
    runUntilAnswered(*caller);
    ASSERT_EQ(caller->errors.size(), 1u);
    EXPECT_EQ(caller->errors[0]->errorCode, ZDResponseError::kUnknownErrorCode);
    EXPECT_EQ(caller->errors[0]->errorString, "频道维护中");
    EXPECT_EQ(caller->errors[0]->publicCMDID, 1700);
}

TEST_F(ZDLogicEngineTest, TransportFailureCarriesTheClientCodeAndNetworkText) {
    ZDConfig::setValue("ZC_URL_DAREV_SERVER",
                       "http://127.0.0.1:" + std::to_string(test::closedPort()) + "/as/rest/api.do");
    engine->sendApi("test.info", base::Json::object(), 400, caller);
    runUntilAnswered(*caller);
    ASSERT_EQ(caller->errors.size(), 1u);
    EXPECT_EQ(caller->errors[0]->errorCode, static_cast<int>(net::ErrorCode::ConnectionFailure));
    EXPECT_EQ(caller->errors[0]->errorString,
              base::Bundle::localizedString("common_network_error"));
    EXPECT_EQ(caller->errors[0]->publicCMDID, 400);
}

TEST_F(ZDLogicEngineTest, CallWithoutAServerAddressFailsOnALaterTurn) {
    // No address configured, or one that is not a web address: the call is still made and
    // fails like a transport failure, never synchronously and never silently.
    for (const base::Json& server : {base::Json(""), base::Json(nullptr), base::Json("darev://as")}) {
        ZDConfig::setValue("ZC_URL_DAREV_SERVER", server);
        auto caller = std::make_shared<EngineRecorder>();
        EXPECT_TRUE(engine->sendApi("test.info", base::Json::object(), 400, caller));
        EXPECT_TRUE(caller->log.empty()) << server;
        runUntilAnswered(*caller);
        ASSERT_EQ(caller->errors.size(), 1u) << server;
        EXPECT_EQ(caller->errors[0]->errorCode,
                  static_cast<int>(net::ErrorCode::UnableToCreateRequest));
        EXPECT_EQ(caller->errors[0]->errorString,
                  base::Bundle::localizedString("common_network_error"));
        EXPECT_EQ(caller->errors[0]->publicCMDID, 400);
    }
    EXPECT_TRUE(queue->urlRequests.empty());
    EXPECT_TRUE(sandbox.appRoad().calls().empty());
}

// A feature engine that builds no reply for one of its command ids.
class PartialEngine : public ZDLogicEngine {
public:
    std::shared_ptr<ZDResponse> requestSuccess(ZDURLRequest& request,
                                               const base::Json& data) override {
        if (request.publicCMDID == 7) return nullptr;
        return ZDLogicEngine::requestSuccess(request, data);
    }
};

TEST_F(ZDLogicEngineTest, SuccessWithoutReplyObjectIsNotReported) {
    auto partial = ZDLogicEngine::singleton<PartialEngine>();
    EXPECT_EQ(partial, ZDLogicEngine::singleton<PartialEngine>());
    partial->sendApi("test.sublikecnt", base::Json::object(), 7, caller);
    partial->sendApi("test.shoplikecnt", base::Json::object(), 9, caller);
    runUntilAnswered(*caller);
    EXPECT_EQ(caller->log, std::vector<std::string>{"ok 9"});
    EXPECT_EQ(sandbox.appRoad().calls().size(), 2u);
}

TEST_F(ZDLogicEngineTest, CancelledCallerHearsNothingOthersStillDo) {
    auto feature = ZDLogicEngine::create<ZDLogicEngine>();
    auto other = std::make_shared<EngineRecorder>();
    feature->sendApi("test.list", base::Json::object(), 4, caller);
    engine->sendApi("test.rank", base::Json::object(), 10, caller);
    engine->sendApi("test.list", base::Json::object(), 4, other);

    // Screens cancel on the shared base engine, for calls of any engine.
    ZDLogicEngine::sharedEngine()->cancelRequest(caller.get());
    EXPECT_EQ(queue->urlRequests.size(), 1u);
    runUntilAnswered(*other);
    EXPECT_EQ(other->log, std::vector<std::string>{"ok 4"});
    EXPECT_TRUE(caller->log.empty());
}

TEST_F(ZDLogicEngineTest, CallerCancellingAsItGoesAway) {
    // A view that cancels its calls from its destructor, where it can only name itself.
    struct View : EngineRecorder {
        ~View() override { ZDLogicEngine::sharedEngine()->cancelRequest(this); }
    };
    auto view = std::make_shared<View>();
    engine->sendApi("test.list", base::Json::object(), 4, view);
    view.reset();
    EXPECT_TRUE(queue->urlRequests.empty());
    auto later = std::make_shared<EngineRecorder>();
    engine->sendApi("test.list", base::Json::object(), 4, later);
    runUntilAnswered(*later);
}

}  // namespace
