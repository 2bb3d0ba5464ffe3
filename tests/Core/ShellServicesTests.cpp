// Small shell services: the HTTP pretty printers (which hide secret fields at any depth),
// the keyed animator store, update offers and their version comparison, and the web views'
// user agent.
#include <gtest/gtest.h>

#include "Core/AnimatorsContext.h"
#include "Core/AutoUpdateInfo.h"
#include "Core/PDPrettyStringPrinterV2.h"
#include "Core/ZDHTTPHeaderConfig.h"
#include "SDK/Gateway/KVModel.h"
#include "base/Json.h"
#include "net/HttpRequest.h"
#include "support/TestEnvironment.h"
#include "ui/WebView.h"

namespace {

base::Data bytes(const std::string& text) { return base::Data(text.begin(), text.end()); }

base::Json printedJson(const PDJSONPrettyStringPrinterV2& printer, const std::string& body) {
    auto text = printer.prettyStringForData(bytes(body));
    if (!text) return nullptr;
    auto json = base::parseJson(*text);
    return json ? *json : base::Json("not json: " + *text);
}

TEST(PrettyPrinterTest, JsonPrinterHidesSecretFieldsAtEveryDepth) {
    PDJSONPrettyStringPrinterV2 printer;
    const std::string body = R"({"user":"amy","password":"p1","Token":"t1",
        "session":{"sid":"s1","ecode":"e1","nested":{"secret":"x","auth_code":"c","keep":1}},
        "list":[{"password":"p2"},{"name":"ok"}],"passwords":"not a secret field"})";
    const base::Json printed = printedJson(printer, body);
    EXPECT_EQ(printed, base::Json::parse(R"({"user":"amy","password":"REDACTED","Token":"REDACTED",
        "session":{"sid":"REDACTED","ecode":"REDACTED","nested":{"secret":"REDACTED","auth_code":"REDACTED","keep":1}},
        "list":[{"password":"REDACTED"},{"name":"ok"}],"passwords":"not a secret field"})"));

    const std::string text = *printer.prettyStringForData(bytes(R"({"a":{"b":1}})"));
    EXPECT_EQ(text, "{\n  \"a\": {\n    \"b\": 1\n  }\n}") << "written back indented";

    PDJSONPrettyStringPrinterV2 withMore({"phone"});
    withMore.addRedactedField("cardNo");
    EXPECT_EQ(withMore.redactedFields().count("password"), 1u);
    EXPECT_EQ(printedJson(withMore, R"({"phone":"138","cardNo":"6222","password":"p"})"),
              base::Json::parse(R"({"phone":"REDACTED","cardNo":"REDACTED","password":"REDACTED"})"));
}

TEST(PrettyPrinterTest, BodiesThatAreNotJsonPrintAsText) {
    PDJSONPrettyStringPrinterV2 json;
    PDTextPrettyStringPrinterV2 text;
    EXPECT_EQ(json.prettyStringForData(base::Data{}), std::nullopt);
    EXPECT_EQ(json.prettyStringForData(bytes("password=secret&x=1")), "password=secret&x=1");
    EXPECT_EQ(json.prettyStringForData(bytes("[1,2]")), "[\n  1,\n  2\n]");
    EXPECT_EQ(json.prettyStringForData(bytes("\xff\xfe")), std::nullopt) << "not UTF-8";
    EXPECT_EQ(text.prettyStringForData(bytes("价格 <b>9.9</b>")), "价格 <b>9.9</b>");
}

TEST(PrettyPrinterTest, EachPrinterTakesItsContentTypes) {
    PDJSONPrettyStringPrinterV2 json;
    PDTextPrettyStringPrinterV2 text;
    struct Case {
        std::optional<std::string> contentType;
        bool byJson, byText;
    };
    const Case cases[] = {
        {"application/json", true, true},
        {"application/json; charset=utf-8", true, true},
        {"text/html", false, true},
        {"application/xml", false, true},
        {"image/png", false, false},
        {"application/x-www-form-urlencoded", false, false},
        {std::nullopt, true, true},
    };
    for (const auto& c : cases) {
        auto request = net::HttpRequest::create("http://127.0.0.1/api");
        net::Headers response;
        if (c.contentType) {
            request->requestHeaders.set("Content-Type", *c.contentType);
            response.set("Content-Type", *c.contentType);
        }
        const std::string name = c.contentType.value_or("(none)");
        EXPECT_EQ(json.canPrettyStringPrintASIHTTPRequest(*request), c.byJson) << name;
        EXPECT_EQ(text.canPrettyStringPrintASIHTTPRequest(*request), c.byText) << name;
        EXPECT_EQ(json.canPrettyStringPrintResponse(response, *request), c.byJson) << name;
        EXPECT_EQ(text.canPrettyStringPrintResponse(response, *request), c.byText) << name;
    }
}

struct Marker {
    int id = 0;
};

TEST(AnimatorsContextTest, EntriesArePutReplacedReadAndRemoved) {
    AnimatorsContext::init();
    auto first = std::make_shared<Marker>(Marker{1});
    auto second = std::make_shared<Marker>(Marker{2});
    AnimatorsContext::putContext("a", first);
    AnimatorsContext::putContext("a", second);
    ASSERT_TRUE(AnimatorsContext::getContextValue<Marker>("a"));
    EXPECT_EQ(AnimatorsContext::getContextValue<Marker>("a")->id, 2) << "a used key takes the new object";
    EXPECT_EQ(AnimatorsContext::getContextValue<int>("a"), nullptr) << "not an int";

    AnimatorsContext::putContext(std::nullopt, first);
    AnimatorsContext::putContext("empty", std::shared_ptr<Marker>());
    EXPECT_FALSE(AnimatorsContext::hasContext("empty"));

    AnimatorsContext::putContext("b", first);
    AnimatorsContext::removeContext("a");
    EXPECT_FALSE(AnimatorsContext::hasContext("a"));
    EXPECT_TRUE(AnimatorsContext::hasContext("b"));
    AnimatorsContext::releaseContext();
    EXPECT_FALSE(AnimatorsContext::hasContext("b"));
}

TEST(AutoUpdateInfoTest, VersionsCompareNumberByNumberOverTheCommonParts) {
    struct Case {
        std::string mine, other;
        int expected;
    };
    const Case cases[] = {
        {"3.2", "3.10", -1}, {"3.10", "3.2", 1}, {"3.1", "3.1.2", 0}, {"4.2.0", "4.2.0", 0},
        {"4,3", "4;2", 1},   {"5", "", 0},       {"4.2.1", "4.2", 0}, {"10.0", "9.9", 1},
    };
    for (const auto& c : cases) {
        AutoUpdateInfo info;
        info.version = c.mine;
        EXPECT_EQ(info.compareVersionWith(c.other), c.expected) << c.mine << " vs " << c.other;
    }
}

TEST(AutoUpdateInfoTest, AnOfferNotNewerThanTheAppAsksForNothing) {
    // The app package's version is 4.2.0.
    auto newer = KVModel::modelWithJSON<AutoUpdateInfo>(
        {{"version", "4.3"}, {"desc", "新版本"}, {"shouldRemind", true}, {"mustUpdate", "1"}, {"updateUrl", "http://u"}});
    ASSERT_TRUE(newer);
    EXPECT_EQ(newer->desc, "新版本");
    EXPECT_EQ(newer->updateUrl, "http://u");
    EXPECT_TRUE(newer->shouldRemind);
    EXPECT_TRUE(newer->mustUpdate);

    for (const char* version : {"4.2.0", "4.1.9", "4.2"}) {
        auto same = KVModel::modelWithJSON<AutoUpdateInfo>(
            {{"version", version}, {"shouldRemind", true}, {"mustUpdate", true}});
        ASSERT_TRUE(same);
        EXPECT_FALSE(same->shouldRemind) << version;
        EXPECT_FALSE(same->mustUpdate) << version;
    }
    EXPECT_EQ(KVModel::modelWithJSON<AutoUpdateInfo>(nullptr), nullptr);
}

TEST(HTTPHeaderConfigTest, TheCurrentAgentReachesWebViewsMadeAfterwards) {
    test::TestEnvironment env;
    auto config = ZDHTTPHeaderConfig::sharedInstance();
    EXPECT_EQ(config, ZDHTTPHeaderConfig::sharedInstance());
    EXPECT_EQ(config->originalUserAgent(), ui::WebView::defaultUserAgent());
    EXPECT_EQ(config->currentUserAgent(), config->originalUserAgent());

    const std::string agent = config->originalUserAgent() + ";K-UA=4.2.0";
    config->setCurrentUserAgent(agent);
    EXPECT_EQ(config->currentUserAgent(), agent);
    EXPECT_EQ(config->originalUserAgent(), ui::WebView::defaultUserAgent());
    EXPECT_EQ(ui::WebView::create()->stringByEvaluatingJavaScriptFromString("navigator.userAgent"), agent);
}

}  // namespace
