#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODCookieUtility.h"
#include "base/Clock.h"
#include "base/FileManager.h"
#include "base/UserDefaults.h"
#include "net/CookieStorage.h"
#include "net/HttpRequest.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

namespace {

// "domain name=value path" of every cookie in the jar, sorted.
std::vector<std::string> jarContents() {
    std::vector<std::string> list;
    for (const auto& cookie : net::CookieStorage::shared()->cookies())
        list.push_back(cookie.domain + " " + cookie.name + "=" + cookie.value + " " + cookie.path);
    std::sort(list.begin(), list.end());
    return list;
}

// A cookie a web page sets for itself.
void setByWebPage(const std::string& setCookie, const std::string& url) {
    net::Headers headers;
    headers.add("Set-Cookie", setCookie);
    net::CookieStorage::shared()->setCookiesFromResponseHeaders(headers, url);
}

// The remembered list as it opens from the store; null when none is kept.
base::Json rememberedLoginCookies() {
    auto text = VADODAccountInfo::shareInstance()->stringForKey("KVGWAPLoginCookies");
    return text ? base::parseJson(*text).value_or(nullptr) : base::Json();
}

bool fileHolds(const std::string& path, const std::string& text) {
    auto bytes = base::readFile(path);
    return bytes && std::search(bytes->begin(), bytes->end(), text.begin(), text.end()) != bytes->end();
}

class CookieUtilityTest : public testing::Test {
protected:
    test::TestEnvironment env;
};

TEST_F(CookieUtilityTest, CookieStringBecomesProperties) {
    struct Case {
        const char* cookie;
        base::Json properties;
    };
    const Case cases[] = {
        {"n=v; Domain=example.test; Path=/p",
         {{"Name", "n"}, {"Value", "v"}, {"Domain", ".example.test"}, {"Path", "/p"}}},
        {"n=v; domain=.example.test", {{"Name", "n"}, {"Value", "v"}, {"Domain", ".example.test"}, {"Path", "/"}}},
        {"n=v; DOMAIN=www.example.test", {{"Name", "n"}, {"Value", "v"}, {"Domain", "www.example.test"}, {"Path", "/"}}},
        // Base64 values keep their "="; bare attribute flags are dropped; blanks and line
        // ends are trimmed.
        {" tok = YWJjZA== ;HttpOnly; Secure;\r\n path = /a \r\n",
         {{"Name", "tok"}, {"Value", "YWJjZA=="}, {"Path", "/a"}}},
        {"k=a=b=c; Path=", {{"Name", "k"}, {"Value", "a=b=c"}, {"Path", "/"}}},
        // A later segment of the same name wins; with two unknown names the last one placed
        // makes the cookie.
        {"n=1; n=2", {{"Name", "n"}, {"Value", "2"}, {"Path", "/"}}},
        {"a=1; b=2", {{"Name", "b"}, {"Value", "2"}, {"Path", "/"}}},
        {"n=v; Max-Age=60; Version=1; Port=80; secure=TRUE; Comment=c; CommentURL=u; OriginURL=o; Discard=x",
         {{"Name", "n"}, {"Value", "v"}, {"Max-Age", "60"}, {"Version", "1"}, {"Port", "80"},
          {"Secure", "TRUE"}, {"Comment", "c"}, {"CommentURL", "u"}, {"OriginURL", "o"},
          {"Discard", "x"}, {"Path", "/"}}},
        {"=orphan; ;;", {{"Path", "/"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cookie);
        base::Json map = VADODCookieUtility::cookieMapWithCookieString(c.cookie);
        base::Json properties = VADODCookieUtility::cookiePropertiesWithCookieMap(map);
        // Compare without caring for key order.
        EXPECT_EQ(nlohmann::json(properties), nlohmann::json(c.properties));
    }
}

TEST_F(CookieUtilityTest, ExpiryFromExpiresOrMaxAge) {
    base::Clock::setWall(1700000000);
    auto cookieOf = [](const std::string& text) {
        return VADODCookieUtility::cookieWithProperties(VADODCookieUtility::cookiePropertiesWithCookieMap(
            VADODCookieUtility::cookieMapWithCookieString(text)));
    };
    auto dated = cookieOf("n=v; domain=a.test; expires=Wed, 21-Oct-2015 07:28:00 GMT");
    ASSERT_TRUE(dated && dated->expires);
    EXPECT_EQ(dated->expires->timeIntervalSince1970(), 1445412480);

    auto unreadable = cookieOf("n=v; domain=a.test; expires=2015-10-21");
    ASSERT_TRUE(unreadable);
    EXPECT_TRUE(unreadable->isSessionOnly());

    auto aged = cookieOf("n=v; domain=a.test; expires=Wed, 21-Oct-2015 07:28:00 GMT; max-age=3600");
    ASSERT_TRUE(aged && aged->expires);
    EXPECT_EQ(aged->expires->timeIntervalSince1970(), 1700003600);
    EXPECT_FALSE(aged->secure);
    auto secure = cookieOf("n=v; domain=a.test; isSecure=1");
    ASSERT_TRUE(secure);
    EXPECT_TRUE(secure->secure);
}

TEST_F(CookieUtilityTest, MapsThatMakeNoCookieAreNeitherSetNorRemembered) {
    VADODCookieUtility::setZOZELoginCookiesWithCookieStrings(base::Json::array({
        "nodomain=1; Path=/",          // no domain
        "Domain=a.test; Path=/",       // no name
        "NAME=n; Domain=a.test",       // no value
        "good=1; Domain=a.test",
        42,                            // not a string
    }));
    EXPECT_EQ(jarContents(), std::vector<std::string>{".a.test good=1 /"});
    ASSERT_TRUE(rememberedLoginCookies().is_array());
    ASSERT_EQ(rememberedLoginCookies().size(), 1u);
    EXPECT_EQ(rememberedLoginCookies()[0]["Name"], "good");
}

// Login 1, web pages set cookies of their own, login 2 (the login SDK's order: delete the
// remembered cookies, then set the new ones), then a logout.
TEST_F(CookieUtilityTest, SecondLoginReplacesExactlyTheLoginCookiesAndLogoutRemovesAll) {
    VADODCookieUtility::setZOZELoginCookiesWithCookieStrings(
        base::Json::array({"sid=one==; Domain=shop.test; Path=/", "ck=1; Domain=www.shop.test; Path=/m"}));
    setByWebPage("web=w; Path=/", "http://m.shop.test/");
    setByWebPage("sid=page; Domain=shop.test; Path=/page", "http://m.shop.test/");
    base::UserDefaults::resetStandardForTesting();  // the remembered list is on disk

    VADODCookieUtility::deleteZOZELoginCookies();
    VADODCookieUtility::setZOZELoginCookiesWithCookieStrings(base::Json::array({"sid=two; Domain=shop.test"}));
    EXPECT_EQ(jarContents(), (std::vector<std::string>{".shop.test sid=page /page", ".shop.test sid=two /",
                                                       "m.shop.test web=w /"}));
    ASSERT_EQ(rememberedLoginCookies().size(), 1u);
    EXPECT_EQ(rememberedLoginCookies()[0]["Value"], "two");

    VADODCookieUtility::deleteZOZELoginCookies();
    VADODCookieUtility::deleteAllCookiesFromCookieStorge();
    EXPECT_TRUE(jarContents().empty());
    base::UserDefaults::resetStandardForTesting();
    EXPECT_TRUE(rememberedLoginCookies().is_null());
}

TEST_F(CookieUtilityTest, RememberedLoginCookiesCanBeReloaded) {
    VADODCookieUtility::setZOZELoginCookiesWithCookieStrings(base::Json::array({"sid=s; Domain=shop.test"}));
    VADODCookieUtility::deleteAllCookiesFromCookieStorge();
    VADODCookieUtility::reloadZOZELoginCookiesFromUserDefaults();
    EXPECT_EQ(jarContents(), std::vector<std::string>{".shop.test sid=s /"});
}

TEST_F(CookieUtilityTest, RememberedLoginCookiesAreSealedOnDiskAndSurviveARelaunch) {
    VADODCookieUtility::setZOZELoginCookiesWithCookieStrings(
        base::Json::array({"cookie2=SESSION-SECRET-1; Domain=shop.test; Path=/; HttpOnly",
                           "_nk_=nick-secret; Domain=shop.test"}));
    const std::string file = base::UserDefaults::standard()->path();
    for (const char* value : {"SESSION-SECRET-1", "nick-secret", "cookie2"})
        EXPECT_FALSE(fileHolds(file, value)) << value;

    // A new process: an empty jar, the list read back from the file.
    base::UserDefaults::resetStandardForTesting();
    VADODCookieUtility::deleteAllCookiesFromCookieStorge();
    VADODCookieUtility::reloadZOZELoginCookiesFromUserDefaults();
    EXPECT_EQ(jarContents(),
              (std::vector<std::string>{".shop.test _nk_=nick-secret /", ".shop.test cookie2=SESSION-SECRET-1 /"}));

    // A list an earlier version kept in the clear loads once, and is written sealed then.
    auto defaults = base::UserDefaults::standard();
    defaults->setObject(base::Json::array({{{"Name", "sid"}, {"Value", "OLD-CLEAR-SID"}, {"Domain", ".old.test"},
                                            {"Path", "/"}}}),
                        "KVGWAPLoginCookies");
    defaults->synchronize();
    ASSERT_TRUE(fileHolds(file, "OLD-CLEAR-SID"));
    VADODCookieUtility::deleteAllCookiesFromCookieStorge();
    VADODCookieUtility::reloadZOZELoginCookiesFromUserDefaults();
    EXPECT_EQ(jarContents(), std::vector<std::string>{".old.test sid=OLD-CLEAR-SID /"});
    EXPECT_FALSE(fileHolds(file, "OLD-CLEAR-SID"));
    base::UserDefaults::resetStandardForTesting();
    ASSERT_EQ(rememberedLoginCookies().size(), 1u);
    EXPECT_EQ(rememberedLoginCookies()[0]["Value"], "OLD-CLEAR-SID");
    VADODCookieUtility::deleteZOZELoginCookies();
    EXPECT_TRUE(jarContents().empty());
}

TEST_F(CookieUtilityTest, LoginCookiesGoOutWithRequestsToTheirDomainOnly) {
    test::LoopbackServer server;
    server.route("GET", "/page", test::Reply{});
    auto fetchCookieHeader = [&] {
        auto request = net::HttpRequest::create(server.url("/page"));
        EXPECT_TRUE(request->startSynchronous());
        return server.lastRequest("/page").header("cookie");
    };

    VADODCookieUtility::setZOZELoginCookiesWithCookieStrings(base::Json::array(
        {"sid=c2lk==; Domain=127.0.0.1; Path=/", "other=x; Domain=elsewhere.test", "deep=d; Domain=127.0.0.1; Path=/x"}));
    EXPECT_EQ(fetchCookieHeader(), "sid=c2lk==");

    VADODCookieUtility::deleteZOZELoginCookies();
    EXPECT_EQ(fetchCookieHeader(), "");
}

}  // namespace
