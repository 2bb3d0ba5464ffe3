// The big-pipe batch against the sandbox gateway's big-pipe endpoint: frames cut into chunks
// anywhere, gzip across chunks, the 404 fallback to single requests, members without a frame,
// and replies that fail the batch. Frame parsing corner cases feed the batch directly.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GatewaySandbox.h"
#include "SDK/Gateway/KVSDKGWAPServer.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODBigpipeRequest.h"
#include "SDK/Gateway/VADOdSignUtility.h"
#include "base/Compression.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "support/TestEnvironment.h"

namespace {

using sandbox::GatewayBigPipe;
using Members = std::vector<std::shared_ptr<KVSDKGWAPServer>>;

// Records each member's outcome, in arrival order.
class Outcomes : public VADODServerDelegate {
public:
    void requestSuccess(VADODServer& r) override {
        events.push_back("ok " + r.apiMethod() + " " + r.responseString().value_or(""));
    }
    void requestFailed(VADODServer& r) override {
        auto e = r.responseError();
        events.push_back("fail " + r.apiMethod() + " " + (e ? e->errorCode.value_or("") : "") +
                         " / " + (e ? e->msg.value_or("") : ""));
    }
    std::vector<std::string> events;
};

class BigPipeTest : public testing::Test {
protected:
    BigPipeTest() : shippedBundle_(base::Sandbox::bundle()) {
        // The production environment's big-pipe endpoint pointed at the sandbox.
        std::string folder = base::appendPath(base::Sandbox::root(), "bundle");
        base::createDirectories(folder);
        auto settings = base::parseJson(
            base::readTextFile(base::appendPath(shippedBundle_, "app_config.json")).value_or(""));
        (*settings)["gatewayEnvironments"]["3"]["bigpipe"] =
            sandbox_.server().baseURL() + GatewayBigPipe::kEndpointPath;
        base::writeFileAtomically(base::appendPath(folder, "app_config.json"), base::dumpJson(*settings));
        base::copyItem(base::appendPath(shippedBundle_, "Info.plist"),
                       base::appendPath(folder, "Info.plist"));
        base::Sandbox::setBundle(folder);
        VADODConfiguration::shareInstance()->setEnvironment(VADODConfiguration::Production);
        outcomes = std::make_shared<Outcomes>();
    }
    ~BigPipeTest() override { base::Sandbox::setBundle(shippedBundle_); }

    std::shared_ptr<KVSDKGWAPServer> member(const std::string& api, const base::Json& data) {
        auto request = KVSDKGWAPServer::requestWithMethod(api);
        for (const auto& [key, value] : data.items()) request->addDataParam(value, key);
        request->setDelegate(outcomes);
        return request;
    }
    Members threeMembers() {
        return {member("darev.item.get", {{"id", "1"}}), member("darev.shop.get", {{"id", "2"}}),
                member("darev.item.get", {{"id", "3"}})};
    }
    bool runUntilOutcomes(size_t count) {
        return env.runUntil([&] { return outcomes->events.size() >= count; }, 10);
    }
    GatewayBigPipe& pipe() { return sandbox_.road().bigPipe(); }
    // The sandbox's echo reply of a member, as the member reads it.
    static std::string echo(const std::string& api, const std::string& id) {
        return "ok " + api + " " +
               base::dumpJson(base::Json{{"api", api},
                                         {"v", "*"},
                                         {"ret", {"SUCCESS::调用成功"}},
                                         {"data", {{"api", api}, {"echo", {{"id", id}}}}}});
    }

    test::TestEnvironment env;
    test::GatewaySandbox sandbox_;
    std::string shippedBundle_;
    std::shared_ptr<Outcomes> outcomes;
};

TEST_F(BigPipeTest, FramesReachTheirMembersWhateverTheChunking) {
    struct Case {
        const char* name;
        bool gzip;
        std::vector<size_t> chunks;
    };
    const Case cases[] = {
        {"one chunk, several frames", false, {}},
        {"frames split across chunks", false, {2, 3, 50, 1, 7, 60}},
        {"gzip cut across chunks", true, {5, 9, 3, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        outcomes->events.clear();
        pipe().plan({.gzip = c.gzip, .chunkSizes = c.chunks});
        auto batch = VADODBigpipeRequest::startServers(threeMembers());
        EXPECT_TRUE(test::inRegistry(batch));
        ASSERT_TRUE(runUntilOutcomes(3));
        // Signs checked by the gateway as single calls; duplicate APIs served in order.
        EXPECT_EQ(outcomes->events,
                  (std::vector<std::string>{echo("darev.item.get", "1"),
                                            echo("darev.shop.get", "2"),
                                            echo("darev.item.get", "3")}));
        env.runUntil([&] { return !test::inRegistry(batch); }, 5);
        EXPECT_FALSE(test::inRegistry(batch));
        EXPECT_TRUE(batch->contextArray().empty());
        EXPECT_EQ(batch->responseArray().size(), 3u);
    }
}

TEST_F(BigPipeTest, QueryCarriesSignedMembersAndTheSessionStaysOutOfTheURL) {
    auto session = sandbox_.road().createSession("buyer");
    auto account = VADODConfiguration::shareInstance()->accountInfo();
    account->setSid(session.sid);
    account->setEcode(session.ecode);
    auto plain = member("darev.item.get", {{"id", "1"}});
    auto withEcode = member("darev.cart.add", {{"sku", "9"}});
    withEcode->needEcodeSign = true;
    VADODBigpipeRequest::startServers({plain, withEcode});
    ASSERT_TRUE(runUntilOutcomes(2));
    for (const auto& event : outcomes->events) EXPECT_EQ(event.rfind("ok ", 0), 0u) << event;

    auto batches = pipe().batches();
    ASSERT_EQ(batches.size(), 1u);
    const auto& sent = batches[0];
    EXPECT_EQ(sent.query.find(session.sid), std::string::npos);
    EXPECT_EQ(sent.authorization, "sid " + session.sid);
    std::vector<std::string> keys;
    for (const auto& [key, value] : sent.params.items()) keys.push_back(key);
    EXPECT_EQ(sent.query.substr(0, 5), "apis=");
    for (const char* key : {"t", "imei", "imsi", "appKey", "authType", "ttid"})
        EXPECT_TRUE(sent.params.contains(key)) << key;
    EXPECT_EQ(sent.params["imsi"], "0987654321");
    EXPECT_EQ(sent.params["authType"], "md5");
    EXPECT_EQ(sent.params["appKey"], test::kSandboxAppKey);
    EXPECT_FALSE(sent.params.contains("sid"));

    ASSERT_EQ(sent.apis.size(), 2u);
    const std::string t = sent.params["t"], imei = sent.params["imei"];
    auto expectedSign = [&](const base::Json& data, const std::string& api,
                            const std::optional<std::string>& ecode) {
        return *VADOdSignUtility::getZozeSignWithParm(data, api, "*", ecode, imei, "0987654321",
                                                      t, test::kSandboxAppKey,
                                                      test::kSandboxAppSecret);
    };
    EXPECT_EQ(sent.apis[0]["data"], R"({"id":"1"})");  // a string inside the JSON
    EXPECT_EQ(sent.apis[0]["sign"], expectedSign({{"id", "1"}}, "darev.item.get", std::nullopt));
    // The ecode member is signed with the session's ecode, as it would be alone.
    EXPECT_EQ(sent.apis[1]["sign"], expectedSign({{"sku", "9"}}, "darev.cart.add", session.ecode));
}

TEST_F(BigPipeTest, StatusOtherThan200SendsMembersOneByOneFromThenOn) {
    pipe().plan({.status = 404});
    auto first = VADODBigpipeRequest::startServers(threeMembers());
    ASSERT_TRUE(runUntilOutcomes(3));
    EXPECT_TRUE(VADODBigpipeRequest::splitBigpipe());
    EXPECT_FALSE(test::inRegistry(first));
    EXPECT_EQ(sandbox_.road().calls("darev.item.get").size(), 2u);
    for (const auto& event : outcomes->events) EXPECT_EQ(event.rfind("ok ", 0), 0u) << event;

    outcomes->events.clear();
    VADODBigpipeRequest::startServers({member("darev.shop.get", {{"id", "7"}})});
    ASSERT_TRUE(runUntilOutcomes(1));
    EXPECT_EQ(outcomes->events[0], echo("darev.shop.get", "7"));
    EXPECT_EQ(pipe().batches().size(), 1u);  // no second batch went out
}

TEST_F(BigPipeTest, FailuresReachEveryWaitingMemberOnceAndTheBatchLeavesTheRegistry) {
    const std::string server = "bigpipe服务器异常 / 抱歉，网络系统异常";
    const std::string parse = "bigpipe 出错: 解析错误，不能吧data转换为string / 抱歉，网络系统异常";
    struct Case {
        const char* name;
        GatewayBigPipe::Plan plan;
        std::vector<std::string> expected;  // outcomes in order
        // The members report failures at once and successes from the main queue: where a
        // failure comes only with the end of the batch, the successes of the frames before it
        // may or may not have run by then, as the end arrives with them or later.
        bool ordered = true;
    };
    const std::string item1 = echo("darev.item.get", "1");
    const std::vector<Case> cases = {
        {"member without a frame gets the batch error",
         {.skipAPIs = {"darev.shop.get"}},
         {item1, echo("darev.item.get", "3"), "fail darev.shop.get " + server},
         false},
        {"no Bigpipe header", {.bigpipeHeader = false},
         {"fail darev.item.get " + server, "fail darev.shop.get " + server,
          "fail darev.item.get " + server}},
        {"a single frame without an API name",
         {.rawBody = GatewayBigPipe::frame(R"({"ret":["FAIL_BIZ_BUSY::系统繁忙"]})")},
         {"fail darev.item.get FAIL_BIZ_BUSY / 系统繁忙", "fail darev.shop.get FAIL_BIZ_BUSY / 系统繁忙",
          "fail darev.item.get FAIL_BIZ_BUSY / 系统繁忙"}},
        {"an oversized frame length after a good frame",
         {.chunkSizes = {4},
          .rawBody = GatewayBigPipe::frame(R"({"api":"darev.item.get","ret":["SUCCESS::ok"]})") +
                     std::string("\x7f\xff\xff\xff{}", 6)},
         // The members report failures at once and successes from the main queue.
         {"fail darev.shop.get " + parse, "fail darev.item.get " + parse,
          "ok darev.item.get {\"api\":\"darev.item.get\",\"ret\":[\"SUCCESS::ok\"]}"}},
        {"an empty frame", {.rawBody = std::string("\0\0\0\0{}", 6)},
         {"fail darev.item.get " + parse, "fail darev.shop.get " + parse,
          "fail darev.item.get " + parse}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        outcomes->events.clear();
        pipe().plan(c.plan);
        auto batch = VADODBigpipeRequest::startServers(threeMembers());
        ASSERT_TRUE(runUntilOutcomes(3));
        env.runUntil([&] { return !test::inRegistry(batch); }, 5);
        env.runUntilIdle();
        if (c.ordered) {
            EXPECT_EQ(outcomes->events, c.expected);
        } else {
            // The successes in their order, and the failures in theirs.
            const auto starting = [](const std::vector<std::string>& events, const std::string& prefix) {
                std::vector<std::string> kept;
                for (const auto& event : events)
                    if (event.rfind(prefix, 0) == 0) kept.push_back(event);
                return kept;
            };
            EXPECT_EQ(outcomes->events.size(), c.expected.size()) << testing::PrintToString(outcomes->events);
            EXPECT_EQ(starting(outcomes->events, "ok "), starting(c.expected, "ok "));
            EXPECT_EQ(starting(outcomes->events, "fail "), starting(c.expected, "fail "));
        }
        EXPECT_FALSE(test::inRegistry(batch));
        EXPECT_TRUE(batch->contextArray().empty());
    }
}

TEST_F(BigPipeTest, TransferFailureFailsEveryMember) {
    VADODConfiguration::shareInstance()->setBigpipePort(std::to_string(test::closedPort()));
    auto batch = VADODBigpipeRequest::startServers(threeMembers());
    ASSERT_TRUE(runUntilOutcomes(3));
    for (const auto& event : outcomes->events)
        EXPECT_NE(event.find("vadod request not network / 无网络"), std::string::npos) << event;
    EXPECT_FALSE(test::inRegistry(batch));
}

TEST_F(BigPipeTest, ADepartingDelegateCancelsTheBatchQuietly) {
    auto batch = VADODBigpipeRequest::startServers(threeMembers());
    ASSERT_TRUE(test::inRegistry(batch));
    VADODServerQueue::shareInstance()->removeRequestWithDelegate(outcomes.get());
    EXPECT_FALSE(test::inRegistry(batch));
    EXPECT_TRUE(batch->contextArray().empty());
    env.runUntilIdle();
    EXPECT_TRUE(outcomes->events.empty());
}

// Frames fed to the batch directly, byte by byte where it matters.
TEST_F(BigPipeTest, FramesAreHandedOutOnlyWhenCompleteAndMatchedWithoutCase) {
    auto batch = VADODBigpipeRequest::create();
    auto item = member("Darev.Item.Get", {});
    auto shop = member("darev.shop.get", {});
    batch->addBigpipeContext(item);
    batch->addBigpipeContext(shop);
    auto wrapper = VADODRequest::create();
    batch->requestDidReceiveResponseHeaders(*wrapper, {{"bigpipe", "TRUE"}});
    auto feed = [&](const std::string& bytes) {
        batch->requestDidReceiveData(*wrapper, base::dataFromString(bytes));
        env.runUntilIdle();
    };
    const std::string unknown = GatewayBigPipe::frame(R"({"api":"darev.other","ret":[]})");
    const std::string shopFrame =
        GatewayBigPipe::frame(R"({"api":"DAREV.SHOP.GET","ret":["SUCCESS::ok"]})");
    const std::string itemFrame =
        GatewayBigPipe::frame(R"({"api":"darev.item.get","ret":["SUCCESS::ok"]})");

    feed(std::string("\0\0\0", 3));
    feed(std::string("\0", 1));  // a bare length waits, even a zero one
    EXPECT_EQ(batch->location(), 0u);
    EXPECT_TRUE(outcomes->events.empty());

    batch = VADODBigpipeRequest::create();
    batch->addBigpipeContext(item);
    batch->addBigpipeContext(shop);
    batch->requestDidReceiveResponseHeaders(*wrapper, {{"Bigpipe", "true"}});

    feed(unknown + shopFrame.substr(0, 10));
    EXPECT_EQ(batch->responseArray().size(), 1u);  // the unknown API is only recorded
    EXPECT_TRUE(outcomes->events.empty());
    feed(shopFrame.substr(10, shopFrame.size() - 11));
    EXPECT_TRUE(outcomes->events.empty());  // one byte short
    feed(shopFrame.substr(shopFrame.size() - 1) + itemFrame);
    EXPECT_EQ(outcomes->events.size(), 2u);
    EXPECT_EQ(outcomes->events[0].rfind("ok darev.shop.get", 0), 0u);
    EXPECT_EQ(outcomes->events[1].rfind("ok Darev.Item.Get", 0), 0u);
    EXPECT_TRUE(batch->contextArray().empty());
    EXPECT_EQ(batch->location(), batch->receivedData().size());
}

TEST_F(BigPipeTest, CorruptGzipFailsTheBatch) {
    auto batch = VADODBigpipeRequest::create();
    batch->addBigpipeContext(member("darev.item.get", {}));
    auto wrapper = VADODRequest::create();
    batch->requestDidReceiveResponseHeaders(*wrapper,
                                            {{"Bigpipe", "true"}, {"Content-Encoding", "gzip"}});
    base::Data packed = base::gzipCompress(base::dataFromString(
        GatewayBigPipe::frame(R"({"api":"darev.item.get","ret":["SUCCESS::ok"]})")));
    packed[packed.size() / 2] ^= 0xff;
    packed.back() ^= 0xff;  // the check value too
    batch->requestDidReceiveData(*wrapper, packed);
    env.runUntilIdle();
    ASSERT_EQ(outcomes->events.size(), 1u);
    EXPECT_NE(outcomes->events[0].find("bigpipe 出错"), std::string::npos) << outcomes->events[0];
}

}  // namespace
