// The sandbox's gateway road over real HTTP: its checks (app key, request time, sign,
// session), its own APIs, scripted replies, and the connections it keeps open.
#include "sandbox/GatewayRoad.h"

#include <cctype>
#include <chrono>
#include <functional>
#include <map>
#include <set>

#include <gtest/gtest.h>
#include <httplib.h>

#include "base/Compression.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Sandbox.h"
#include "base/TextEncoding.h"
#include "sandbox/GatewayLoginApis.h"
#include "sandbox/MarketplaceSandbox.h"

namespace {

using Params = std::map<std::string, std::string>;

constexpr char kAppKey[] = "road-test-app";
constexpr char kSecret[] = "00112233445566778899aabbccddeeff";
constexpr long long kNow = 1700000000;  // the road's clock in these tests

std::string queryOf(const Params& params) {
    std::string query;
    for (const auto& [key, value] : params)
        query += (query.empty() ? "" : "&") + base::percentEncode(key) + "=" + base::percentEncode(value);
    return query;
}

// A call as the client builds it; params() signs it.
struct CallSpec {
    std::string api = "test.item.search";
    std::string v = "1.0";
    std::string data = R"({"q":"马克杯","page":1})";
    std::string appKey = kAppKey;
    std::string secret = kSecret;
    std::string t = std::to_string(kNow);
    std::string sid;
    std::string ecode;  // signed with it in front when not empty

    Params params() const {
        std::string text = secret + "&" + base::md5Hex(appKey) + "&" + api + "&" + v +
                           "&imei-1&0987654321&" + base::md5Hex(data) + "&" + t;
        if (!ecode.empty())
            text = ecode + "&" + text;
        Params params = {{"api", api},
                         {"v", v},
                         {"t", t},
                         {"appKey", appKey},
                         {"imei", "imei-1"},
                         {"imsi", "0987654321"},
                         {"ttid", "road-ttid"},
                         {"authType", "md5"},
                         {"data", data},
                         {"sign", base::md5Hex(text)}};
        if (!sid.empty())
            params["sid"] = sid;
        return params;
    }
};

class GatewayRoadTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.start()) << server_.error();
        road_ = dynamic_cast<sandbox::GatewayRoad*>(server_.road("gateway"));
        ASSERT_NE(road_, nullptr);
        road_->registerApp(kAppKey, kSecret);
        road_->setClock([] { return static_cast<double>(kNow) + 0.75; });
        client_ = std::make_unique<httplib::Client>(server_.baseURL());
        client_->set_url_encode(false);
        client_->set_decompress(false);
    }

    httplib::Result get(const Params& params) {
        return client_->Get((std::string(kPath) + "?" + queryOf(params)).c_str());
    }
    // The reply's JSON, or null when the call failed or did not answer JSON.
    base::Json call(const CallSpec& spec) { return parsed(get(spec.params())); }
    static base::Json parsed(const httplib::Result& result) {
        if (!result || result->status != 200)
            return nullptr;
        return base::parseJson(result->body).value_or(nullptr);
    }
    static std::string firstRet(const base::Json& reply) {
        if (!reply.is_object() || !reply.contains("ret") || reply["ret"].empty())
            return "";
        return reply["ret"][0].get<std::string>();
    }

    static constexpr const char* kPath = sandbox::GatewayRoad::kEndpointPath;
    std::string data_ = base::appendPath(base::Sandbox::root(), "sandbox-data");
    sandbox::MarketplaceSandbox server_{sandbox::Options{.dataFolder = data_}};
    sandbox::GatewayRoad* road_ = nullptr;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(GatewayRoadTest, ChecksAppKeyTimeAndSign) {
    struct Case {
        const char* name;
        std::function<void(CallSpec&)> build;
        std::function<void(Params&)> tamper;  // after signing
        std::string ret;
    };
    auto nothing = [](CallSpec&) {};
    auto untouched = [](Params&) {};
    const Case cases[] = {
        {"signed right", nothing, untouched, "SUCCESS::调用成功"},
        {"t at the skew limit", [](CallSpec& c) { c.t = std::to_string(kNow - 300); }, untouched,
         "SUCCESS::调用成功"},
        {"other secret", [](CallSpec& c) { c.secret = "ffeeddccbbaa99887766554433221100"; },
         untouched, "FAIL_SYS_ILLEGAL_SIGN::非法签名"},
        {"data changed after signing", nothing, [](Params& p) { p["data"] = R"({"q":"杯"})"; },
         "FAIL_SYS_ILLEGAL_SIGN::非法签名"},
        {"upper-case sign", nothing,
         [](Params& p) {
             for (char& c : p["sign"])
                 c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         },
         "FAIL_SYS_ILLEGAL_SIGN::非法签名"},
        {"ecode without a session", [](CallSpec& c) { c.ecode = "some-ecode"; }, untouched,
         "FAIL_SYS_ILLEGAL_SIGN::非法签名"},
        {"unknown app key", [](CallSpec& c) { c.appKey = "nobody"; }, untouched,
         "FAIL_SYS_APPKEY_NOT_EXIST::应用不存在"},
        {"no app key", nothing, [](Params& p) { p.erase("appKey"); },
         "FAIL_SYS_APPKEY_NOT_EXIST::应用不存在"},
        {"t too old", [](CallSpec& c) { c.t = std::to_string(kNow - 301); }, untouched,
         "FAIL_SYS_EXPIRED_REQUEST::请求过期"},
        {"t too far ahead", [](CallSpec& c) { c.t = std::to_string(kNow + 301); }, untouched,
         "FAIL_SYS_EXPIRED_REQUEST::请求过期"},
        {"t in milliseconds", [](CallSpec& c) { c.t = std::to_string(kNow * 1000); }, untouched,
         "FAIL_SYS_EXPIRED_REQUEST::请求过期"},
        {"no t", nothing, [](Params& p) { p.erase("t"); }, "FAIL_SYS_EXPIRED_REQUEST::请求过期"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CallSpec spec;
        c.build(spec);
        Params params = spec.params();
        c.tamper(params);
        base::Json reply = parsed(get(params));
        ASSERT_TRUE(reply.is_object());
        EXPECT_EQ(reply["ret"], base::Json::array({c.ret}));
        EXPECT_EQ(reply["api"], "test.item.search");
        EXPECT_EQ(reply["v"], "1.0");
    }

    // A success echoes what it received; a stale request learns the server's seconds.
    base::Json ok = call(CallSpec{});
    EXPECT_EQ(ok["data"],
              (base::Json{{"api", "test.item.search"}, {"echo", {{"q", "马克杯"}, {"page", 1}}}}));
    CallSpec stale;
    stale.t = "1000";
    EXPECT_EQ(call(stale)["data"], (base::Json{{"systime", std::to_string(kNow)}}));

    auto recorded = road_->calls("test.item.search");
    ASSERT_EQ(recorded.size(), std::size(cases) + 2);
    EXPECT_EQ(recorded[0].answeredCode, "SUCCESS");
    EXPECT_EQ(recorded[2].answeredCode, "FAIL_SYS_ILLEGAL_SIGN");
    EXPECT_EQ(recorded[0].method, "GET");
    EXPECT_EQ(recorded[0].params["data"]["q"], "马克杯");
    EXPECT_EQ(recorded[0].params["ttid"], "road-ttid");
    EXPECT_NE(recorded[0].query.find("sign="), std::string::npos);
}

TEST_F(GatewayRoadTest, SessionsAndTheEcodeSign) {
    auto session = road_->createSession("buyer");
    EXPECT_EQ(session.nick, "buyer");
    EXPECT_FALSE(session.sid.empty());
    EXPECT_FALSE(session.ecode.empty());
    EXPECT_NE(road_->createSession("buyer").sid, session.sid);

    CallSpec plain;
    plain.sid = session.sid;
    CallSpec withEcode = plain;
    withEcode.ecode = session.ecode;
    CallSpec otherEcode = plain;
    otherEcode.ecode = "not-the-session-ecode";
    EXPECT_EQ(firstRet(call(plain)), "SUCCESS::调用成功");
    EXPECT_EQ(firstRet(call(withEcode)), "SUCCESS::调用成功");
    EXPECT_EQ(firstRet(call(otherEcode)), "FAIL_SYS_ILLEGAL_SIGN::非法签名");

    // An expired session is told so, whichever way the call was signed: the client logs in
    // again on that code.
    road_->expireSession(session.sid);
    EXPECT_EQ(firstRet(call(plain)), "ERR_SID_INVALID::SESSION过期");
    EXPECT_EQ(firstRet(call(withEcode)), "ERR_SID_INVALID::SESSION过期");
    CallSpec unknown;
    unknown.sid = "never-issued";
    EXPECT_EQ(firstRet(call(unknown)), "ERR_SID_INVALID::SESSION过期");
    unknown.ecode = session.ecode;
    EXPECT_EQ(firstRet(call(unknown)), "FAIL_SYS_ILLEGAL_SIGN::非法签名");
}

TEST_F(GatewayRoadTest, RequiredSessions) {
    road_->requireSession("test.cart.list");
    CallSpec cart;
    cart.api = "test.cart.list";
    EXPECT_EQ(firstRet(call(cart)), "ERR_SID_INVALID::SESSION过期");
    EXPECT_EQ(firstRet(call(CallSpec{})), "SUCCESS::调用成功");  // other APIs need none

    auto first = road_->createSession("a");
    auto second = road_->createSession("b");
    cart.sid = first.sid;
    cart.ecode = first.ecode;
    EXPECT_EQ(firstRet(call(cart)), "SUCCESS::调用成功");
    road_->expireAllSessions();
    EXPECT_EQ(firstRet(call(cart)), "ERR_SID_INVALID::SESSION过期");
    cart.sid = second.sid;
    cart.ecode = "";
    EXPECT_EQ(firstRet(call(cart)), "ERR_SID_INVALID::SESSION过期");

    // An API may also want its session's ecode in the sign: a live session alone is not enough.
    road_->requireSession("test.wallet.pay", /*ecodeSigned=*/true);
    auto third = road_->createSession("c");
    CallSpec pay;
    pay.api = "test.wallet.pay";
    EXPECT_EQ(firstRet(call(pay)), "ERR_SID_INVALID::SESSION过期");
    pay.sid = third.sid;
    EXPECT_EQ(firstRet(call(pay)), "FAIL_SYS_ILLEGAL_SIGN::非法签名");
    cart.sid = third.sid;  // the plain sign still serves an API that asks for a session only
    EXPECT_EQ(firstRet(call(cart)), "SUCCESS::调用成功");
    pay.ecode = third.ecode;
    EXPECT_EQ(firstRet(call(pay)), "SUCCESS::调用成功");
}

TEST_F(GatewayRoadTest, PostsCarryDataInTheBody) {
    CallSpec spec;
    spec.data = R"({"note":"a&b=c +","n":[1,2]})";
    Params query = spec.params();
    query.erase("data");
    std::string path = std::string(kPath) + "?" + queryOf(query);

    auto form = client_->Post(path.c_str(), "data=" + base::percentEncode(spec.data),
                              "application/x-www-form-urlencoded");
    EXPECT_EQ(firstRet(parsed(form)), "SUCCESS::调用成功");
    EXPECT_EQ(parsed(form)["data"]["echo"]["note"], "a&b=c +");

    // Multipart: "data" is a field, the file part stays out of the parameters.
    httplib::MultipartFormDataItems items = {
        {"data", spec.data, "", ""},
        {"photo", std::string("\xFF\xD8\xFF\xE0 jpeg bytes", 15), "photo.jpg", "image/jpeg"},
    };
    auto multipart = client_->Post(path.c_str(), items);
    EXPECT_EQ(firstRet(parsed(multipart)), "SUCCESS::调用成功");

    auto calls = road_->calls();
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& call : calls) {
        EXPECT_EQ(call.method, "POST");
        EXPECT_EQ(call.params["data"]["n"], base::Json::array({1, 2}));
        EXPECT_FALSE(call.params.contains("photo"));
        EXPECT_EQ(call.query.find("data="), std::string::npos);
    }
    EXPECT_EQ(calls[0].body, "data=" + base::percentEncode(spec.data));
    EXPECT_NE(calls[1].body.find(R"(name="photo"; filename="photo.jpg")"), std::string::npos);
    bool typed = false;
    for (const auto& [name, value] : calls[1].headers)
        typed = typed || (name == "content-type" && value.find("multipart/form-data") == 0);
    EXPECT_TRUE(typed);
}

TEST_F(GatewayRoadTest, AnUploadCarriesExactlyOneFilePart) {
    const auto session = road_->createSession("poster");
    CallSpec token;
    token.api = "com.virivo.zoze.getUploadFileToken";
    token.data = "{}";
    token.sid = session.sid;
    token.ecode = session.ecode;
    const httplib::MultipartFormDataItems filePart = {{"file", "\x89PNG bytes", "a.png", "image/png"}};
    struct Case {
        size_t fileParts;
        const char* ret;
    };
    for (const Case c : {Case{1, "SUCCESS::调用成功"}, Case{2, "FAIL_BIZ_UPLOAD_FILE_ERROR::上传文件失败"},
                         Case{3, "FAIL_BIZ_UPLOAD_FILE_ERROR::上传文件失败"}}) {
        const base::Json issued = call(token);
        ASSERT_EQ(firstRet(issued), "SUCCESS::调用成功");
        CallSpec upload = token;
        upload.api = "com.virivo.zoze.uploadFile";
        upload.data = base::dumpJson(base::Json{{"accessToken", issued["data"]["accessToken"]}});
        Params query = upload.params();
        query.erase("data");
        httplib::MultipartFormDataItems items = {{"data", upload.data, "", ""}};
        for (size_t k = 0; k < c.fileParts; ++k)
            items.push_back(filePart[0]);
        EXPECT_EQ(firstRet(parsed(client_->Post((std::string(kPath) + "?" + queryOf(query)).c_str(), items))), c.ret)
            << c.fileParts << " file parts";
    }
}

TEST_F(GatewayRoadTest, ScriptsAnswerOnceInOrderPerAPI) {
    road_->script("test.item.search", {.status = 200, .body = R"({"ret":["FAIL_A::first"]})"});
    road_->script("test.item.search",
                  {.status = 502, .body = "<html>bad gateway</html>", .contentType = "text/html"});
    road_->script("test.other", {.body = R"({"ret":["SUCCESS::zipped"]})", .gzip = true});

    CallSpec search;
    CallSpec other;
    other.api = "test.other";
    auto first = get(search.params());
    auto zipped = get(other.params());
    auto second = get(search.params());
    auto third = get(search.params());
    ASSERT_TRUE(first && zipped && second && third);
    EXPECT_EQ(first->body, R"({"ret":["FAIL_A::first"]})");
    EXPECT_EQ(zipped->get_header_value("Content-Encoding"), "gzip");
    auto unzipped = base::gzipDecompress(base::dataFromString(zipped->body));
    ASSERT_TRUE(unzipped);
    EXPECT_EQ(base::stringFromData(*unzipped), R"({"ret":["SUCCESS::zipped"]})");
    EXPECT_EQ(second->status, 502);
    EXPECT_EQ(second->get_header_value("Content-Type"), "text/html");
    EXPECT_EQ(firstRet(parsed(third)), "SUCCESS::调用成功");  // the script is used up

    // Scripts answer whatever the call carries, and are recorded with no code.
    road_->script("test.item.search", {.body = "{}"});
    CallSpec unsigned_;
    unsigned_.secret = "wrong";
    auto scripted = get(unsigned_.params());
    ASSERT_TRUE(scripted);
    EXPECT_EQ(scripted->body, "{}");
    auto calls = road_->calls("test.item.search");
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].answeredCode, "");
    EXPECT_EQ(calls[2].answeredCode, "SUCCESS");
    road_->clearCalls();
    EXPECT_TRUE(road_->calls().empty());
}

TEST_F(GatewayRoadTest, ServerClockAndDeviceRegistration) {
    CallSpec clock;
    clock.api = "zoze.common.getTimestamp";
    clock.v = "*";
    clock.data = "{}";
    base::Json time = call(clock);
    EXPECT_EQ(firstRet(time), "SUCCESS::调用成功");
    EXPECT_EQ(time["data"], (base::Json{{"t", std::to_string(kNow) + "750"}}));

    road_->failDeviceRegistrations(2);
    CallSpec registration;
    registration.api = "zoze.sys.newDeviceId";
    registration.v = "4.0";
    registration.data = R"({"c0":"apple","new_device":"true"})";
    EXPECT_EQ(firstRet(call(registration)), "FAIL_SYS_SERVICE_FAULT::注册失败");
    EXPECT_EQ(firstRet(call(registration)), "FAIL_SYS_SERVICE_FAULT::注册失败");
    base::Json issued = call(registration);
    EXPECT_EQ(firstRet(issued), "SUCCESS::调用成功");
    std::string id = issued["data"].value("device_id", "");
    EXPECT_FALSE(id.empty());
    registration.data = R"({"c0":"apple","old_device_id":")" + id + R"("})";
    EXPECT_NE(call(registration)["data"]["device_id"], id);

    auto calls = road_->calls("zoze.sys.newDeviceId");
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].params["data"]["new_device"], "true");
    EXPECT_EQ(calls[3].params["data"]["old_device_id"], id);
}

// The standalone program's app: written once with a random secret, then read back.
TEST_F(GatewayRoadTest, PreparesTheProgramsAppOnce) {
    std::string path = base::appendPath(data_, "gateway/apps.json");
    auto apps = base::parseJson(base::stringFromData(base::readFile(path).value_or(base::Data{})));
    ASSERT_TRUE(apps);
    ASSERT_EQ((*apps)["apps"].size(), 1u);
    EXPECT_EQ((*apps)["apps"][0]["appKey"], "darev-sandbox");
    std::string secret = (*apps)["apps"][0]["appSecret"];
    EXPECT_EQ(secret.size(), 32u);
    EXPECT_EQ(secret.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(road_->appSecret("darev-sandbox"), secret);

    CallSpec spec;
    spec.appKey = "darev-sandbox";
    spec.secret = secret;
    EXPECT_EQ(firstRet(call(spec)), "SUCCESS::调用成功");

    sandbox::MarketplaceSandbox again{sandbox::Options{.dataFolder = data_}};
    ASSERT_TRUE(again.start()) << again.error();
    auto* road = dynamic_cast<sandbox::GatewayRoad*>(again.road("gateway"));
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->appSecret("darev-sandbox"), secret);
    EXPECT_EQ(again.road("no-such-road"), nullptr);
}

// Calls in a row share one connection, and an idle one does not hold up the stop.
TEST_F(GatewayRoadTest, KeepsConnectionsAliveWithoutHoldingTheStop) {
    client_->set_keep_alive(true);
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(firstRet(call(CallSpec{})), "SUCCESS::调用成功");
    std::set<std::string> ports;
    for (const auto& recorded : road_->calls()) {
        for (const auto& [name, value] : recorded.headers) {
            if (name == "remote_port")
                ports.insert(value);
        }
    }
    EXPECT_EQ(ports.size(), 1u);

    auto started = std::chrono::steady_clock::now();
    server_.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(500));
}

// A delayed script lets the client time out; stopping does not wait out the delay.
TEST_F(GatewayRoadTest, DelayedRepliesTimeOutAndDoNotHoldTheStop) {
    road_->script("test.item.search", {.body = "{}", .delaySeconds = 30});
    client_->set_read_timeout(0, 200000);
    auto result = get(CallSpec{}.params());
    EXPECT_FALSE(result);
    EXPECT_EQ(result.error(), httplib::Error::Read);

    auto started = std::chrono::steady_clock::now();
    server_.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
}

}  // namespace

namespace {

// The login service's auto-login tokens outlive its process (the device page's Restart starts
// the servers again with the app): a service over the same folder takes a token issued
// before, keeps only its digest on disk and the latest few of each user, and forgets them
// all when told to.
TEST(GatewayLoginTokensTest, TokensOutliveTheServiceAndOnlyTheirDigestsAreKept) {
    using sandbox::GatewayLoginApis;
    const std::string folder = base::appendPath(base::Sandbox::tmp(), "login-tokens");
    const auto issue = [](GatewayLoginApis& service) {
        const std::string code = service.issueAuthorizationCode("app", "shopper");
        const auto answer = service.answer("com.virivo.zoze.login.vureroSsoLogin",
                                           {{"data", {{"appId", "app"}, {"authorizationCode", code}}}}, "", "", {});
        return answer.data.value("autoLoginToken", std::string());
    };
    std::vector<std::string> tokens;
    {
        GatewayLoginApis first(folder);
        ASSERT_TRUE(first.prepare());
        for (size_t i = 0; i <= GatewayLoginApis::kAutoLoginTokensPerUser; ++i)
            tokens.push_back(issue(first));
    }
    ASSERT_FALSE(tokens.back().empty());
    GatewayLoginApis again(folder);
    ASSERT_TRUE(again.prepare());
    EXPECT_TRUE(again.isAutoLoginToken("shopper", tokens.back()));
    EXPECT_TRUE(again.isAutoLoginToken("shopper", tokens[1]));
    EXPECT_FALSE(again.isAutoLoginToken("shopper", tokens.front()));  // past the latest few
    EXPECT_FALSE(again.isAutoLoginToken("guarded", tokens.back()));
    EXPECT_FALSE(again.isAutoLoginToken("shopper", ""));
    const auto kept = base::readTextFile(base::appendPath(folder, "autologin-tokens.json"));
    ASSERT_TRUE(kept);
    for (const auto& token : tokens)
        EXPECT_EQ(kept->find(token), std::string::npos);

    again.forgetAutoLoginTokens();
    GatewayLoginApis afterForgetting(folder);
    ASSERT_TRUE(afterForgetting.prepare());
    EXPECT_FALSE(afterForgetting.isAutoLoginToken("shopper", tokens.back()));
}

}  // namespace
