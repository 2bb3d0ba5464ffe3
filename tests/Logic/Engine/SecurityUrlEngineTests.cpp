// The secure-page check over real HTTP against the sandbox's signed pages: what it posts to
// a page of the app server, what it fetches from any other page, and when a page is allowed
// the app's bridge.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppServerSandbox.h"
#include "Assist/ZDConfig.h"
#include "EngineRecorder.h"
#include "Logic/Engine/ZDLogicEngine_SecurityUrl.h"
#include "Logic/Engine/ZDSecurityUrlResponse.h"
#include "Logic/Engine/ZDURLNetworkQueue.h"
#include "support/TestEnvironment.h"

namespace {

using sandbox::AppServerRoad;
using test::EngineRecorder;

class SecurityUrlEngineTest : public testing::Test {
protected:
    std::string pageURL(const std::string& query = "") {
        return sandbox.server().baseURL() + AppServerRoad::kPagePath + "activities" + query;
    }
    // Asks for a page and runs until the caller heard of it (wrap in ASSERT_NO_FATAL_FAILURE).
    void check(const std::string& url) {
        const size_t before = caller->log.size();
        engine->getSecurityUrl(url, caller);
        ASSERT_TRUE(env.runUntil([&] {
            return caller->log.size() > before && ZDURLNetworkQueue::sharedQueue()->urlRequests.empty();
        }));
        env.runUntilIdle();
    }
    std::shared_ptr<ZDSecurityUrlResponse> lastPage() {
        return caller->replies.empty()
                   ? nullptr
                   : std::dynamic_pointer_cast<ZDSecurityUrlResponse>(caller->replies.back());
    }
    // The last call the road had of the page.
    AppServerRoad::Call lastCall() {
        auto calls = sandbox.appRoad().calls();
        EXPECT_FALSE(calls.empty());
        return calls.empty() ? AppServerRoad::Call{} : calls.back();
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ZDLogicEngine_SecurityUrl> engine = ZDLogicEngine_SecurityUrl::sharedEngine();
    std::shared_ptr<EngineRecorder> caller = std::make_shared<EngineRecorder>();
};

TEST_F(SecurityUrlEngineTest, AppServerPageGetsTheSignedFormAndMayCallTheApp) {
    ASSERT_NO_FATAL_FAILURE(check(pageURL("?a=1&b&c=2=3&api=x.y")));
    ASSERT_EQ(caller->log, std::vector<std::string>{"ok 1400"});
    auto page = lastPage();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->canCallJS);
    ASSERT_TRUE(page->responseData.is_string());
    EXPECT_EQ(page->responseData.get<std::string>().rfind("<!DOCTYPE html>", 0), 0u);

    AppServerRoad::Call call = lastCall();
    EXPECT_EQ(call.page, "activities");
    EXPECT_EQ(call.method, "POST");
    EXPECT_EQ(call.api, "x.y");
    EXPECT_EQ(call.data, (base::Json{{"a", "1"}}));
    EXPECT_EQ(call.fields.count("sid"), 1u);
    ASSERT_EQ(call.fields.count("sign"), 1u);
    EXPECT_EQ(call.fields["sign"], AppServerRoad::signOf(call.fields, test::kAppServerSecret));

    // Without a query: an empty parameter object and no api field.
    ASSERT_NO_FATAL_FAILURE(check(pageURL()));
    call = lastCall();
    EXPECT_EQ(call.data, base::Json::object());
    EXPECT_EQ(call.fields.count("api"), 0u);
    ASSERT_TRUE(lastPage());
    EXPECT_TRUE(lastPage()->canCallJS);
}

TEST_F(SecurityUrlEngineTest, OtherPagesGetNoAppServerFieldsAndNoBridge) {
    // Another host name for the same server: not on the allow-list, so the page is only read.
    std::string url = pageURL("?api=x.y&a=1");
    url.replace(url.find("127.0.0.1"), 9, "localhost");
    ASSERT_NO_FATAL_FAILURE(check(url));
    ASSERT_EQ(caller->log, std::vector<std::string>{"ok 1400"});
    ASSERT_TRUE(lastPage());
    EXPECT_FALSE(lastPage()->canCallJS);
    AppServerRoad::Call call = lastCall();
    EXPECT_EQ(call.method, "GET");
    for (const char* field : {"sid", "sign", "appKey", "imei", "data"})
        EXPECT_EQ(call.fields.count(field), 0u) << field;
}

TEST_F(SecurityUrlEngineTest, AddressesThatMayReceiveTheForm) {
    ZDConfig::setValue("ZC_URL_DAREV_SERVER", "https://api.darev.example/as/rest/api.do");
    ZDConfig::setValue("ZC_APP_SERVER_HOSTS", base::Json{"m.darev.example", "127.0.0.1"});
    const std::pair<const char*, bool> cases[] = {
        {"https://api.darev.example/page.htm", true},
        {"https://API.darev.example/page.htm", true},
        {"https://m.darev.example:8443/x", true},
        {"http://api.darev.example/page.htm", false},  // plain http off loopback
        {"https://api.darev.example.evil.example/", false},
        {"https://evil.example/api.darev.example", false},
        {"http://127.0.0.1:8080/p", true},
        {"http://localhost/p", false},  // loopback, but not listed
        // A user-info part names no host: the host is what follows the last "@".
        {"https://api.darev.example@evil.example/page.htm", false},
        {"https://api.darev.example:443@evil.example/page.htm", false},
        {"http://127.0.0.1:8080@evil.example/p", false},
        {"https://user:pass@api.darev.example/page.htm", true},
        {"https://evil.example@m.darev.example:8443/x", true},
        {"ftp://m.darev.example/x", false},
        {"", false},
    };
    for (const auto& [address, allowed] : cases)
        EXPECT_EQ(ZDLogicEngine_SecurityUrl::isAppServerAddress(address), allowed) << address;
}

TEST_F(SecurityUrlEngineTest, RepliesAndSignatures) {
    const std::string html = "<html><body>ok</body></html>";
    const std::string digest = AppServerRoad::pageSignOf(html, test::kAppServerSecret);
    std::string upper = digest;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'f' ? static_cast<char>(c - 32) : c; });
    std::string wrong = digest;
    wrong[5] = wrong[5] == '0' ? '1' : '0';
    struct Case {
        const char* name;
        std::string body;
        std::map<std::string, std::string> headers;
        std::string heard;
        bool canCallJS;
    };
    const std::string prefixed = "before " + html;  // bytes before the first "<" not signed
    const Case cases[] = {
        {"matching", html, {{"secSign", digest}}, "ok 1400", true},
        {"upper case", html, {{"secSign", upper}}, "ok 1400", true},
        {"one digit off", html, {{"secSign", wrong}}, "ok 1400", false},
        {"missing", html, {}, "ok 1400", false},
        {"signed from the first <", prefixed, {{"secSign", digest}}, "ok 1400", true},
        {"no markup: the whole body",
         "plain text",
         {{"secSign", AppServerRoad::pageSignOf("plain text", test::kAppServerSecret)}},
         "ok 1400",
         true},
        {"JSON success", AppServerRoad::replyBody(0, "成功"), {}, "ok 1400", false},
        {"session error: no login", AppServerRoad::replyBody(-105, "用户登录过期"), {},
         "fail 1400 -105", false},
        {"JSON without ret", "{\"data\":{}}", {}, "fail 1400 -2147483648", false},
        {"empty body", "", {{"secSign", digest}}, "fail 1400 -2147483648", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppServerRoad::Reply reply;
        reply.body = c.body;
        reply.contentType = "text/html;charset=UTF-8";
        reply.headers = c.headers;
        sandbox.appRoad().script("x.y", reply);
        caller->log.clear();
        caller->replies.clear();
        ASSERT_NO_FATAL_FAILURE(check(pageURL("?api=x.y")));
        ASSERT_EQ(caller->log, std::vector<std::string>{c.heard});
        if (c.heard == "ok 1400") {
            ASSERT_TRUE(lastPage());
            EXPECT_EQ(lastPage()->canCallJS, c.canCallJS);
            EXPECT_EQ(lastPage()->responseData, base::Json(c.body));
        }
    }
    // The session error went straight to the caller: nothing waits for a login.
    EXPECT_TRUE(engine->retryRequests.empty());
}

}  // namespace
