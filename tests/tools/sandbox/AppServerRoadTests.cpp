// The sandbox's app-server road over real HTTP: its checks (form, app key, sign, data,
// session shared with the gateway road), degradations, results and echoes, scripted
// replies, recorded calls and its apps file.
#include "sandbox/AppServerRoad.h"

#include <chrono>
#include <functional>
#include <map>
#include <optional>

#include <gtest/gtest.h>
#include <httplib.h>

#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Sandbox.h"
#include "sandbox/GatewayRoad.h"
#include "sandbox/MarketplaceSandbox.h"

namespace {

using Fields = std::map<std::string, std::string>;
using Road = sandbox::AppServerRoad;

constexpr char kAppKey[] = "31002";
constexpr char kSecret[] = "00112233445566778899aabbccddeeff";

// A call as the client builds it; fields() signs it (keys in byte order, wrapped in the
// secret, lower-case MD5), "sign" added last.
struct CallSpec {
    std::string api = "test.echo";
    std::string data = R"({"q":"马克杯 & 茶+壶","page":1})";
    std::string appKey = kAppKey;
    std::string secret = kSecret;
    std::optional<std::string> sid;  // no "sid" field when unset
    Fields extra = {{"v", "vEdoru_3.1.1_640x1136_201200"}, {"imei", "1234567890"}};

    Fields fields() const {
        Fields fields = extra;
        fields["appKey"] = appKey;
        fields["api"] = api;
        fields["data"] = data;
        if (sid)
            fields["sid"] = *sid;
        std::string text = secret;
        for (const auto& [key, value] : fields)
            text += key + value;
        fields["sign"] = base::md5Hex(text + secret);
        return fields;
    }
};

class AppServerRoadTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.start()) << server_.error();
        road_ = dynamic_cast<Road*>(server_.road("appserver"));
        gateway_ = dynamic_cast<sandbox::GatewayRoad*>(server_.road("gateway"));
        ASSERT_NE(road_, nullptr);
        ASSERT_NE(gateway_, nullptr);
        road_->registerApp(kAppKey, kSecret);
        client_ = std::make_unique<httplib::Client>(server_.baseURL());
    }

    httplib::Result postRaw(const Fields& fields) {
        return client_->Post(Road::kEndpointPath, httplib::Params(fields.begin(), fields.end()));
    }
    base::Json post(const Fields& fields) {
        auto result = postRaw(fields);
        if (!result || result->status != 200)
            return nullptr;
        return base::parseJson(result->body).value_or(nullptr);
    }
    static int retCod(const base::Json& reply) {
        if (!reply.is_object() || !reply.contains("ret") || !reply["ret"].is_object())
            return 1;  // not the protocol's shape
        return reply["ret"]["retCod"].get<int>();
    }

    std::string data_ = base::appendPath(base::Sandbox::root(), "sandbox-data");
    sandbox::MarketplaceSandbox server_{sandbox::Options{.dataFolder = data_}};
    Road* road_ = nullptr;
    sandbox::GatewayRoad* gateway_ = nullptr;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(AppServerRoadTest, EchoesOrAnswersItsResultAndRecordsTheCall) {
    auto echo = post(CallSpec{}.fields());
    EXPECT_EQ(retCod(echo), 0) << base::dumpJson(echo);
    EXPECT_TRUE(echo["ret"]["retMsg"].is_string());
    EXPECT_EQ(echo["data"], (base::Json{{"api", "test.echo"},
                                        {"params", {{"q", "马克杯 & 茶+壶"}, {"page", 1}}}}));

    road_->setResult("test.echo", {{"feeds", base::Json::array({1, 2})}});
    CallSpec empty;
    empty.data = "{}";
    auto result = post(empty.fields());
    EXPECT_EQ(result, base::Json::parse(Road::replyBody(0, result["ret"]["retMsg"],
                                                        {{"feeds", base::Json::array({1, 2})}})));

    auto calls = road_->calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].method, "POST");
    EXPECT_EQ(calls[0].api, "test.echo");
    EXPECT_EQ(calls[0].fields, CallSpec{}.fields());
    EXPECT_EQ(calls[0].data["q"], "马克杯 & 茶+壶");
    EXPECT_EQ(calls[0].contentType.rfind("application/x-www-form-urlencoded", 0), 0u);
    EXPECT_EQ(calls[0].answeredCode, 0);
    EXPECT_EQ(calls[1].data, base::Json::object());
    EXPECT_EQ(Road::signOf(calls[0].fields, kSecret), calls[0].fields.at("sign"));

    post(CallSpec{.api = "rate.submit"}.fields());
    EXPECT_EQ(road_->calls("rate.submit").size(), 1u);
    EXPECT_EQ(road_->calls("test.echo").size(), 2u);
    road_->clearCalls();
    EXPECT_TRUE(road_->calls().empty());
}

TEST_F(AppServerRoadTest, Refusals) {
    road_->requireSession("order.query");
    const std::string live = gateway_->createSession("buyer").sid;
    struct Case {
        const char* name;
        std::function<void(CallSpec&)> build;
        std::function<void(Fields&)> tamper;  // after signing
        int code;
    };
    auto nothing = [](CallSpec&) {};
    auto untouched = [](Fields&) {};
    const Case cases[] = {
        {"live sid on an api that needs one",
         [&](CallSpec& c) {
             c.api = "order.query";
             c.sid = live;
         },
         untouched, 0},
        {"empty sid on an api that needs none", [](CallSpec& c) { c.sid = ""; }, untouched, 0},
        {"missing sign", nothing, [](Fields& f) { f.erase("sign"); }, Road::kBadRequest},
        {"missing data", nothing, [](Fields& f) { f.erase("data"); }, Road::kBadRequest},
        {"missing app key", nothing, [](Fields& f) { f.erase("appKey"); }, Road::kBadRequest},
        {"unknown app key", [](CallSpec& c) { c.appKey = "99999"; }, untouched,
         Road::kInvalidAppKey},
        {"other secret", [](CallSpec& c) { c.secret = "ffeeddccbbaa99887766554433221100"; },
         untouched, Road::kInvalidSign},
        {"field changed after signing", nothing, [](Fields& f) { f["imei"] = "1234567891"; },
         Road::kInvalidSign},
        {"field added after signing", nothing, [](Fields& f) { f["deviceId"] = "1234567890"; },
         Road::kInvalidSign},
        {"upper-case sign", nothing,
         [](Fields& f) {
             for (char& c : f["sign"])
                 c = static_cast<char>(std::toupper(c));
         },
         Road::kInvalidSign},
        {"data not JSON", [](CallSpec& c) { c.data = "{page:1"; }, untouched, Road::kBadRequest},
        {"data a list", [](CallSpec& c) { c.data = "[1]"; }, untouched, Road::kBadRequest},
        {"stale sid", [](CallSpec& c) { c.sid = "0123456789abcdef"; }, untouched,
         Road::kSessionExpired},
        {"no sid on an api that needs one", [](CallSpec& c) { c.api = "order.query"; },
         untouched, Road::kSessionExpired},
        {"empty sid on an api that needs one",
         [](CallSpec& c) {
             c.api = "order.query";
             c.sid = "";
         },
         untouched, Road::kSessionExpired},
    };
    for (const auto& c : cases) {
        CallSpec spec;
        c.build(spec);
        Fields fields = spec.fields();
        c.tamper(fields);
        auto reply = post(fields);
        EXPECT_EQ(retCod(reply), c.code) << c.name << ": " << base::dumpJson(reply);
        if (c.code != 0) {
            EXPECT_TRUE(reply["ret"]["retMsg"].is_string() &&
                        !reply["ret"]["retMsg"].get<std::string>().empty())
                << c.name;
            EXPECT_EQ(reply["data"], base::Json::object()) << c.name;
        }
        EXPECT_EQ(road_->calls().back().answeredCode, c.code) << c.name;
    }

    // A GET carrying a signed call in its query is not the protocol.
    const Fields query = CallSpec{}.fields();
    auto got = client_->Get(Road::kEndpointPath, httplib::Params(query.begin(), query.end()),
                            httplib::Headers{});
    ASSERT_TRUE(got);
    EXPECT_EQ(retCod(base::parseJson(got->body).value_or(nullptr)), Road::kBadRequest);
    EXPECT_EQ(road_->calls().back().method, "GET");
}

// The road asks the gateway road whether a sid is live, at each call.
TEST_F(AppServerRoadTest, SessionsAreTheGatewaysOwn) {
    const std::string sid = gateway_->createSession("buyer").sid;
    CallSpec spec;
    spec.sid = sid;
    EXPECT_EQ(retCod(post(spec.fields())), 0);
    gateway_->expireSession(sid);
    EXPECT_EQ(retCod(post(spec.fields())), Road::kSessionExpired);

    // Without a check, no sid is live.
    road_->setSessionCheck(nullptr);
    spec.sid = gateway_->createSession("buyer").sid;
    EXPECT_EQ(retCod(post(spec.fields())), Road::kSessionExpired);
}

TEST_F(AppServerRoadTest, DegradationComesAfterTheChecksAndBeforeTheResult) {
    road_->setResult("test.echo", {{"feeds", base::Json::array()}});
    road_->degrade("test.echo", 2, "系统繁忙");
    auto degraded = post(CallSpec{}.fields());
    EXPECT_EQ(retCod(degraded), 0);
    EXPECT_EQ(degraded["data"], (base::Json{{"degradatedCode", 2}, {"degradatedMsg", "系统繁忙"}}));
    EXPECT_EQ(road_->calls().back().answeredCode, 0);

    EXPECT_EQ(retCod(post(CallSpec{.secret = "other"}.fields())), Road::kInvalidSign);
    EXPECT_EQ(post(CallSpec{.api = "test.other"}.fields())["data"]["api"], "test.other");

    road_->degrade("test.echo", 0, "");
    EXPECT_EQ(post(CallSpec{}.fields())["data"], (base::Json{{"feeds", base::Json::array()}}));
}

TEST_F(AppServerRoadTest, ScriptsAnswerFirstInOrderPerApi) {
    road_->script("test.echo", {.body = Road::replyBody(-1, "服务异常")});
    road_->script("test.echo", {.status = 502, .body = "<html/>", .contentType = "text/html"});
    road_->script("rate.submit", {.body = "not json"});
    CallSpec unsigned_;
    unsigned_.secret = "wrong";

    auto first = postRaw(unsigned_.fields());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(base::parseJson(first->body).value_or(nullptr),
              (base::Json{{"ret", {{"retCod", -1}, {"retMsg", "服务异常"}}},
                          {"data", base::Json::object()}}));

    auto other = postRaw(CallSpec{.api = "rate.submit", .secret = "wrong"}.fields());
    ASSERT_TRUE(other);
    EXPECT_EQ(other->body, "not json");

    auto second = postRaw(unsigned_.fields());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->status, 502);
    EXPECT_EQ(second->body, "<html/>");
    EXPECT_EQ(second->get_header_value("Content-Type"), "text/html");

    EXPECT_EQ(retCod(post(unsigned_.fields())), Road::kInvalidSign);
    auto calls = road_->calls("test.echo");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].answeredCode, 0);
    EXPECT_EQ(calls[2].answeredCode, Road::kInvalidSign);
}

// A delayed script lets the client time out; stopping does not wait out the delay.
TEST_F(AppServerRoadTest, DelayedRepliesTimeOutAndDoNotHoldTheStop) {
    road_->script("test.echo", {.body = "{}", .delaySeconds = 30});
    client_->set_read_timeout(0, 200000);
    auto result = postRaw(CallSpec{}.fields());
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error(), httplib::Error::Read);

    auto started = std::chrono::steady_clock::now();
    server_.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}

TEST_F(AppServerRoadTest, AppsFileHoldsARandomSecretAndIsKept) {
    std::string path = base::appendPath(data_, "appserver/apps.json");
    auto apps = base::parseJson(base::stringFromData(base::readFile(path).value_or(base::Data{})));
    ASSERT_TRUE(apps);
    ASSERT_EQ((*apps)["apps"].size(), 1u);
    EXPECT_EQ((*apps)["apps"][0]["appKey"], Road::kDefaultAppKey);
    std::string secret = (*apps)["apps"][0]["appSecret"];
    EXPECT_EQ(secret.size(), 32u);
    EXPECT_EQ(road_->appSecret(Road::kDefaultAppKey), secret);
    EXPECT_EQ(road_->appSecret("nobody"), "");
    EXPECT_EQ(retCod(post(CallSpec{.appKey = Road::kDefaultAppKey, .secret = secret}.fields())),
              0);

    // An app added to the file by hand is loaded by the next sandbox; the secret stays.
    (*apps)["apps"].push_back({{"appKey", "41003"}, {"appSecret", "added-by-hand"}});
    ASSERT_TRUE(base::writeFileAtomically(path, base::dumpJson(*apps)));
    sandbox::MarketplaceSandbox again{sandbox::Options{.dataFolder = data_}};
    ASSERT_TRUE(again.start()) << again.error();
    auto* road = dynamic_cast<Road*>(again.road("appserver"));
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->appSecret(Road::kDefaultAppKey), secret);
    EXPECT_EQ(road->appSecret("41003"), "added-by-hand");
}

}  // namespace
