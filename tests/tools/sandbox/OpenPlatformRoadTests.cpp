// The sandbox's open-platform road over real HTTP: its checks (app key, timestamp, sign,
// session, method), its reply names, scripted replies and its apps file.
#include "sandbox/OpenPlatformRoad.h"

#include <functional>
#include <map>

#include <gtest/gtest.h>
#include <httplib.h>

#include "base/DateFormatter.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Sandbox.h"
#include "sandbox/MarketplaceSandbox.h"

namespace {

using Params = std::map<std::string, std::string>;

constexpr char kAppKey[] = "open-road-test-app";
constexpr char kSecret[] = "00112233445566778899aabbccddeeff";
constexpr double kNow = 1700000000.5;  // the road's clock in these tests

std::string timestampAt(double seconds) {
    return base::DateFormatter("yyyy-MM-dd HH:mm:ss").format(base::Date(seconds));
}

// A call as a client builds it; params() signs it (keys in byte order, wrapped in the secret).
struct CallSpec {
    std::string method = "virivo.item.get";
    std::string appKey = kAppKey;
    std::string secret = kSecret;
    std::string timestamp = timestampAt(kNow);
    Params business = {{"num_iid", "42"}, {"fields", "title,price"}};

    Params params() const {
        Params params = business;
        params["method"] = method;
        params["app_key"] = appKey;
        params["timestamp"] = timestamp;
        params["format"] = "json";
        params["v"] = "2.0";
        params["sign_method"] = "md5";
        std::string text = secret;
        for (const auto& [key, value] : params) text += key + value;
        params["sign"] = base::md5Hex(text + secret, base::HexCase::Upper);
        return params;
    }
};

class OpenPlatformRoadTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.start()) << server_.error();
        road_ = dynamic_cast<sandbox::OpenPlatformRoad*>(server_.road("openplatform"));
        ASSERT_NE(road_, nullptr);
        road_->registerApp(kAppKey, kSecret);
        road_->setClock([] { return kNow; });
        road_->setResult("virivo.item.get", {{"item", {{"title", "马克杯"}}}});
        client_ = std::make_unique<httplib::Client>(server_.baseURL());
    }

    base::Json post(const Params& params) { return parsed(postRaw(params)); }
    httplib::Result postRaw(const Params& params) {
        httplib::Params form(params.begin(), params.end());
        return client_->Post(kPath, form);
    }
    static base::Json parsed(const httplib::Result& result) {
        if (!result || result->status != 200) return nullptr;
        return base::parseJson(result->body).value_or(nullptr);
    }
    static int errorCode(const base::Json& reply) {
        if (!reply.is_object() || !reply.contains("error_response")) return 0;
        return reply["error_response"]["code"].get<int>();
    }

    static constexpr const char* kPath = sandbox::OpenPlatformRoad::kEndpointPath;
    std::string data_ = base::appendPath(base::Sandbox::root(), "sandbox-data");
    sandbox::MarketplaceSandbox server_{sandbox::Options{.dataFolder = data_}};
    sandbox::OpenPlatformRoad* road_ = nullptr;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(OpenPlatformRoadTest, AnswersAKnownMethodUnderItsResponseName) {
    auto reply = post(CallSpec{}.params());
    EXPECT_EQ(reply, (base::Json{{"item_get_response", {{"item", {{"title", "马克杯"}}}}}}));
    auto calls = road_->calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].httpMethod, "POST");
    EXPECT_EQ(calls[0].method, "virivo.item.get");
    EXPECT_EQ(calls[0].params["num_iid"], "42");

    // A GET carrying everything in the query is read the same way.
    road_->setResult("com.virivo.trade.virivo.get", {{"ok", true}});
    CallSpec spec;
    spec.method = "com.virivo.trade.virivo.get";
    const Params query = spec.params();
    auto got = parsed(
        client_->Get(kPath, httplib::Params(query.begin(), query.end()), httplib::Headers{}));
    EXPECT_EQ(got, (base::Json{{"com_trade_get_response", {{"ok", true}}}}));
    EXPECT_EQ(sandbox::OpenPlatformRoad::responseName("a.b"), "a_b_response");
}

TEST_F(OpenPlatformRoadTest, Refusals) {
    road_->requireSession("virivo.trade.get");
    road_->setResult("virivo.trade.get", {{"trade", 1}});
    const std::string live = road_->createSession();
    const std::string expired = road_->createSession();
    road_->expireSession(expired);
    struct Case {
        const char* name;
        std::function<void(CallSpec&)> build;
        std::function<void(Params&)> tamper;  // after signing
        int code;
    };
    auto nothing = [](CallSpec&) {};
    auto untouched = [](Params&) {};
    const Case cases[] = {
        {"timestamp at the skew limit", [](CallSpec& c) { c.timestamp = timestampAt(kNow - 600); },
         untouched, 0},
        {"live session on a method that needs one",
         [&](CallSpec& c) {
             c.method = "virivo.trade.get";
             c.business["session"] = live;
         },
         untouched, 0},
        {"unknown app key", [](CallSpec& c) { c.appKey = "nobody"; }, untouched, 29},
        {"stale timestamp", [](CallSpec& c) { c.timestamp = timestampAt(kNow - 601); }, untouched,
         31},
        {"timestamp in seconds", [](CallSpec& c) { c.timestamp = "1700000000"; }, untouched, 31},
        {"other secret", [](CallSpec& c) { c.secret = "ffeeddccbbaa99887766554433221100"; },
         untouched, 25},
        {"value changed after signing", nothing, [](Params& p) { p["num_iid"] = "43"; }, 25},
        {"lower-case sign", nothing,
         [](Params& p) {
             for (char& c : p["sign"]) c = static_cast<char>(std::tolower(c));
         },
         25},
        {"expired session", [&](CallSpec& c) { c.business["session"] = expired; }, untouched, 27},
        {"no session on a method that needs one",
         [](CallSpec& c) { c.method = "virivo.trade.get"; }, untouched, 27},
        {"unknown method", [](CallSpec& c) { c.method = "virivo.nothing.get"; }, untouched, 22},
    };
    for (const auto& c : cases) {
        CallSpec spec;
        c.build(spec);
        Params params = spec.params();
        c.tamper(params);
        auto reply = post(params);
        EXPECT_EQ(errorCode(reply), c.code) << c.name << ": " << base::dumpJson(reply);
        if (c.code != 0) {
            const auto& error = reply["error_response"];
            EXPECT_TRUE(error["msg"].is_string() && error["sub_code"].is_string() &&
                        error["sub_msg"].is_string())
                << c.name;
        }
        EXPECT_EQ(road_->calls().back().answeredCode, c.code) << c.name;
    }
}

TEST_F(OpenPlatformRoadTest, ScriptedReplyAnswersFirstOnce) {
    sandbox::OpenPlatformRoad::Reply page;
    page.status = 502;
    page.body = "<html>bad gateway</html>";
    page.contentType = "text/html";
    road_->script("virivo.item.get", page);
    CallSpec unsigned_;
    unsigned_.secret = "wrong";
    auto first = postRaw(unsigned_.params());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 502);
    EXPECT_EQ(first->body, page.body);
    EXPECT_EQ(errorCode(post(unsigned_.params())), 25);
}

TEST_F(OpenPlatformRoadTest, AppsFileHoldsARandomSecret) {
    std::string path = base::appendPath(data_, "openplatform/apps.json");
    auto apps = base::parseJson(base::stringFromData(base::readFile(path).value_or(base::Data{})));
    ASSERT_TRUE(apps);
    ASSERT_EQ((*apps)["apps"].size(), 1u);
    EXPECT_EQ((*apps)["apps"][0]["appKey"], "darev-openplatform");
    std::string secret = (*apps)["apps"][0]["appSecret"];
    EXPECT_EQ(secret.size(), 32u);
    EXPECT_EQ(road_->appSecret("darev-openplatform"), secret);

    CallSpec spec;
    spec.appKey = "darev-openplatform";
    spec.secret = secret;
    EXPECT_EQ(errorCode(post(spec.params())), 0);

    sandbox::MarketplaceSandbox again{sandbox::Options{.dataFolder = data_}};
    ASSERT_TRUE(again.start()) << again.error();
    auto* road = dynamic_cast<sandbox::OpenPlatformRoad*>(again.road("openplatform"));
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->appSecret("darev-openplatform"), secret);
}

}  // namespace
