// The app-side request bases and the adapter over real HTTP: a gateway request class against
// the sandbox's gateway road, an open-platform request class against a loopback server, the
// error text shown to the user, and cancelling through the registry.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GatewaySandbox.h"
#include "SDK/Gateway/KVErrorResponse.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODServerQueue.h"
#include "SDK/Gateway/ZAPIRequest.h"
#include "SDK/Gateway/ZOZERequest.h"
#include "SDK/Gateway/ZapiRequestQueue.h"
#include "base/Bundle.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

namespace {

using test::closedPort;
using test::inRegistry;

class Recorder : public VADODServerDelegate {
public:
    void requestSuccess(VADODServer&) override { log.push_back("success"); }
    void requestFailed(VADODServer& r) override {
        log.push_back("fail " + (r.responseError() ? r.responseError()->code().value_or("(none)") : "-"));
    }
    std::vector<std::string> log;
};

// Shaped like the app's gateway request classes: one business field, session signing.
class ItemDetailRequest : public ZOZERequest {
public:
    static std::shared_ptr<ItemDetailRequest> create() {
        std::shared_ptr<ItemDetailRequest> request(new ItemDetailRequest);
        request->initWithMethod("zoze.item.detail");
        request->setNeedEcode(true);
        return request;
    }
    void sendRequest() override {
        if (itemId) addDataParam(*itemId, "itemId");
        addParam("2.0", "v");
        ZOZERequest::sendRequest();
    }
    std::optional<std::string> itemId;

protected:
    ItemDetailRequest() = default;
};

class GatewayRequestBaseTest : public testing::Test {
protected:
    void logIn() {
        auto session = sandbox.road().createSession("buyer");
        auto account = VADODAccountInfo::shareInstance();
        account->setSid(session.sid);
        account->setEcode(session.ecode);
    }
    std::shared_ptr<ItemDetailRequest> makeRequest(std::shared_ptr<Recorder> to) {
        auto request = ItemDetailRequest::create();
        request->setDelegate(to);
        request->requestDidFinishSelector = [](VADODServerDelegate& d, VADODServer& r) {
            d.requestSuccess(r);
        };
        request->requestDidFailedSelector = [](VADODServerDelegate& d, VADODServer& r) {
            d.requestFailed(r);
        };
        return request;
    }
    void sendAndWait(const std::shared_ptr<ItemDetailRequest>& request, Recorder& recorder) {
        const size_t before = recorder.log.size();
        request->sendRequest();
        ASSERT_TRUE(env.runUntil([&] { return recorder.log.size() > before; }));
    }

    test::TestEnvironment env;
    test::GatewaySandbox sandbox;
    std::shared_ptr<Recorder> delegate = std::make_shared<Recorder>();
};

TEST_F(GatewayRequestBaseTest, SetNeedEcodeTurnsOnSessionSigningWhateverTheArgument) {
    auto account = VADODAccountInfo::shareInstance();
    for (bool argument : {true, false}) {
        account->setEcode("ECODE-AT-CALL");
        auto request = ItemDetailRequest::create();
        request->needEcodeSign = false;
        request->autoLogin = false;
        request->setNeedEcode(argument);
        EXPECT_TRUE(request->needEcode());
        EXPECT_TRUE(request->autoLogin);
        // Copied at the call: a later change of the store does not reach the property.
        account->setEcode("ECODE-LATER");
        EXPECT_EQ(request->eCode, "ECODE-AT-CALL");
    }
}

TEST_F(GatewayRequestBaseTest, RequestClassReachesTheGatewayAndReadsData) {
    logIn();
    auto request = makeRequest(delegate);
    request->itemId = "5001";
    sendAndWait(request, *delegate);
    EXPECT_EQ(delegate->log, std::vector<std::string>{"success"});
    EXPECT_EQ(request->responseError(), nullptr);

    // The road checked the session-signed call and echoed the business field.
    ASSERT_EQ(sandbox.road().calls("zoze.item.detail").size(), 1u);
    const auto call = sandbox.road().calls("zoze.item.detail")[0];
    EXPECT_EQ(call.answeredCode, "SUCCESS");
    EXPECT_EQ(call.params["sid"], VADODAccountInfo::shareInstance()->sid().value());
    EXPECT_EQ(call.params["v"], "2.0");
    // responseJSON is the reply's "data" alone.
    const base::Json expected = {{"api", "zoze.item.detail"}, {"echo", {{"itemId", "5001"}}}};
    EXPECT_EQ(request->responseJSON(), expected);

    // A reply without "data" gives nothing to build results from.
    sandbox::GatewayRoad::Reply bare;
    bare.body = R"({"ret":["SUCCESS::ok"]})";
    sandbox.road().script("zoze.item.detail", bare);
    request->sendSynchronousRequest();
    EXPECT_EQ(request->responseError(), nullptr);
    EXPECT_EQ(request->responseJSON(), std::nullopt);
}

TEST_F(GatewayRequestBaseTest, FailureShowsTheErrorText) {
    logIn();
    sandbox::GatewayRoad::Reply refused;
    refused.body = R"({"ret":["FAIL_BIZ_SOLD_OUT::sold out","SUB_STOCK::库存不足"],"data":{}})";
    sandbox.road().script("zoze.item.detail", refused);
    auto request = makeRequest(delegate);
    sendAndWait(request, *delegate);
    EXPECT_EQ(delegate->log, std::vector<std::string>{"fail FAIL_BIZ_SOLD_OUT"});
    ASSERT_NE(request->responseError(), nullptr);
    EXPECT_EQ(request->responseError()->errorString(), "库存不足");
}

TEST_F(GatewayRequestBaseTest, RemoveRequestWithDelegateCancelsOnlyThatDelegatesRequests) {
    sandbox::GatewayRoad::Reply slow;
    slow.body = R"({"ret":["SUCCESS::ok"],"data":{}})";
    slow.delaySeconds = 0.5;
    sandbox.road().script("zoze.item.detail", slow);
    sandbox.road().script("zoze.item.detail", slow);
    auto leaving = std::make_shared<Recorder>();
    auto first = makeRequest(leaving);
    auto second = makeRequest(leaving);
    auto staying = makeRequest(delegate);
    first->sendRequest();
    second->sendRequest();
    staying->sendRequest();
    ASSERT_TRUE(inRegistry(first) && inRegistry(second) && inRegistry(staying));

    ZapiRequestQueue::removeRequestWithDelegate(leaving.get());
    EXPECT_FALSE(inRegistry(first));
    EXPECT_FALSE(inRegistry(second));
    EXPECT_EQ(first->delegate(), nullptr);
    ASSERT_TRUE(env.runUntil([&] { return !inRegistry(staying); }));
    env.runUntilIdle();
    EXPECT_EQ(delegate->log, std::vector<std::string>{"success"});
    EXPECT_TRUE(leaving->log.empty());

    // cancel() ends one request the same way.
    auto cancelled = makeRequest(delegate);
    cancelled->sendRequest();
    cancelled->cancel();
    EXPECT_FALSE(inRegistry(cancelled));
    env.runUntilIdle();
    EXPECT_EQ(delegate->log.size(), 1u);
}

TEST(ErrorStringTest, ChoosesTheFirstNonEmptyTextInOrder) {
    const std::string network = base::Bundle::localizedString("common_network_error");
    struct Case {
        std::optional<std::string> subMsg, msg, subCode, code;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"sub message", "HTTPRequest failed", "SUB", "CODE", "sub message"},
        {"", "HTTPRequest failed", "SUB", "CODE", network},
        {std::nullopt, "A connection failure occurred", "SUB", "CODE", network},
        {"", "库存不足", "SUB", "CODE", "库存不足"},
        {"", "", "SUB", "CODE", "SUB"},
        {std::nullopt, std::nullopt, "", "CODE", "CODE"},
        {"", "", "", "", std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        KVErrorResponse error;
        error.sub_msg = c.subMsg;
        error.msg = c.msg;
        error.sub_code = c.subCode;
        error.setCode(c.code);
        EXPECT_EQ(error.errorCode, c.code);
        EXPECT_EQ(error.errorString(), c.expected)
            << c.subMsg.value_or("-") << "/" << c.msg.value_or("-") << "/"
            << c.subCode.value_or("-") << "/" << c.code.value_or("-");
    }
}

// Shaped like the app's open-platform request classes.
class OpenPlatformRequest : public ZAPIRequest {
public:
    static std::shared_ptr<OpenPlatformRequest> create(const std::string& method) {
        std::shared_ptr<OpenPlatformRequest> request(new OpenPlatformRequest);
        request->initWithMethod(method);
        return request;
    }

protected:
    OpenPlatformRequest() = default;
};

TEST(OpenPlatformRequestBaseTest, ResponseJSONIsTheMethodsResponseMember) {
    test::TestEnvironment env;
    test::LoopbackServer server;
    server.route("POST", "/router/rest", [](const test::RecordedRequest& request) {
        test::Reply reply;
        reply.contentType = "application/json;charset=UTF-8";
        if (request.body.find("method=virivo.user.get") != std::string::npos)
            reply.body = R"({"user_get_response":{"user":{"nick":"buyer"}}})";
        else if (request.body.find("method=virivo.a.virivo.b") != std::string::npos)
            reply.body = R"({"a_b_response":{"ok":true},"a_virivo_b_response":{}})";
        else
            reply.body = R"({"error_response":{"code":27,"msg":"Invalid method"}})";
        return reply;
    });
    auto configuration = VADODConfiguration::shareInstance();
    configuration->setAppKey("12345678");
    configuration->setAppSecret(test::kSandboxAppSecret);
    configuration->setZapiAPIURL(server.url("/router/rest"));

    struct Case {
        const char* method;
        std::optional<base::Json> expected;
    };
    const Case cases[] = {
        {"virivo.user.get", base::Json{{"user", {{"nick", "buyer"}}}}},
        {"virivo.a.virivo.b", base::Json{{"ok", true}}},
        {"darev.items.search", std::nullopt},  // answered with an error
    };
    for (const auto& c : cases) {
        auto request = OpenPlatformRequest::create(c.method);
        request->sendSynchronousRequest();
        EXPECT_EQ(request->responseJSON(), c.expected) << c.method;
        EXPECT_EQ(request->responseError() != nullptr, !c.expected.has_value()) << c.method;
    }
    EXPECT_EQ(ZAPIRequest::responseMemberName("darev.items.search"), "darev_items_search_response");
}

}  // namespace
