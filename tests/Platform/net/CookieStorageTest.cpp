// The cookie jar: parsing Set-Cookie, choosing cookies for a request, keeping them on disk.
#include "net/CookieStorage.h"

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/DateFormatter.h"
#include "base/FileManager.h"
#include "base/Plist.h"
#include "base/Sandbox.h"
#include "support/TestEnvironment.h"

namespace {

using net::Cookie;
using net::CookieStorage;

constexpr double kNow = 1700000000;
// 2037-10-21 07:28:00 UTC.
constexpr double kOct2037 = 2139722880;

class CookieStorageTest : public testing::Test {
protected:
    CookieStorageTest() { base::Clock::setWall(kNow); }

    Cookie cookie(std::string name, std::string domain, std::string path = "/",
                  std::optional<double> expiresIn = std::nullopt, bool secure = false) {
        Cookie made;
        made.name = std::move(name);
        made.value = made.name + "-value";
        made.domain = std::move(domain);
        made.path = std::move(path);
        if (expiresIn)
            made.expires = base::Date(kNow + *expiresIn);
        made.secure = secure;
        return made;
    }

    std::vector<std::string> names(const std::vector<Cookie>& cookies) {
        std::vector<std::string> out;
        for (const Cookie& c : cookies)
            out.push_back(c.name);
        return out;
    }

    test::TestEnvironment env;
    std::string file = base::appendPath(base::Sandbox::library(), "Jar/Cookies.plist");
};

TEST_F(CookieStorageTest, ParsesSetCookieAttributes) {
    struct Case {
        std::string header;
        std::string url;
        bool accepted;
        std::string name = "", value = "", domain = "", path = "";
        std::optional<double> expires = std::nullopt;
        bool secure = false, httpOnly = false;
    } cases[] = {
        {"sid=abc", "http://shop.example.com/cart/items/list", true, "sid", "abc",
         "shop.example.com", "/cart/items"},
        {"sid=abc", "http://shop.example.com", true, "sid", "abc", "shop.example.com", "/"},
        {"sid=abc", "http://shop.example.com/top", true, "sid", "abc", "shop.example.com", "/"},
        {" a = b=c ; path=/p ; SECURE; httponly", "https://shop.example.com/x", true, "a", "b=c",
         "shop.example.com", "/p", std::nullopt, true, true},
        {"a=1; Domain=.Example.com; Path=/", "http://shop.example.com/", true, "a", "1",
         ".example.com", "/"},
        {"a=1; Domain=example.com", "http://example.com/", true, "a", "1", ".example.com", "/"},
        {"a=1; Domain=127.0.0.1", "http://127.0.0.1:8080/", true, "a", "1", ".127.0.0.1", "/"},
        {"a=; Path=relative", "http://shop.example.com/d/e", true, "a", "", "shop.example.com",
         "/d"},
        {"a=1; Expires=Wed, 21-Oct-2037 07:28:00 GMT", "http://h.test/", true, "a", "1",
         "h.test", "/", kOct2037},
        {"a=1; expires=Wed, 21 Oct 2037 07:28:00 GMT", "http://h.test/", true, "a", "1",
         "h.test", "/", kOct2037},
        {"a=1; Max-Age=100; Expires=Wed, 21 Oct 2037 07:28:00 GMT", "http://h.test/", true, "a",
         "1", "h.test", "/", kNow + 100},
        {"a=1; Max-Age=0", "http://h.test/", true, "a", "1", "h.test", "/", kNow},
        {"a=1; Max-Age=soon; Expires=nonsense", "http://h.test/", true, "a", "1", "h.test", "/"},
        {"a=1; Domain=other.com", "http://shop.example.com/", false},
        {"a=1; Domain=ample.com", "http://shop.example.com/", false},
        {"a=1; Domain=com", "http://shop.example.com/", false},
        {"a=1; Domain=0.0.1", "http://127.0.0.1/", false},
        {"a=1; Domain=shop.example.com", "http://example.com/", false},
        {"novalue", "http://h.test/", false},
        {"=1", "http://h.test/", false},
        {"", "http://h.test/", false},
        {"a=1\r\nX-Injected: y", "http://h.test/", false},
        {"a=1", "not a url", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header + " from " + c.url);
        auto parsed = CookieStorage::parseSetCookie(c.header, c.url);
        ASSERT_EQ(parsed.has_value(), c.accepted);
        if (!parsed)
            continue;
        EXPECT_EQ(parsed->name, c.name);
        EXPECT_EQ(parsed->value, c.value);
        EXPECT_EQ(parsed->domain, c.domain);
        EXPECT_EQ(parsed->path, c.path);
        ASSERT_EQ(parsed->expires.has_value(), c.expires.has_value());
        if (c.expires) {
            EXPECT_DOUBLE_EQ(parsed->expires->timeIntervalSince1970(), *c.expires);
        }
        EXPECT_EQ(parsed->secure, c.secure);
        EXPECT_EQ(parsed->httpOnly, c.httpOnly);
    }
}

TEST_F(CookieStorageTest, ChoosesCookiesByDomainPathAndScheme) {
    CookieStorage jar("");
    jar.setCookie(cookie("hostOnly", "shop.example.com"));
    jar.setCookie(cookie("wide", ".example.com"));
    jar.setCookie(cookie("cart", ".example.com", "/cart"));
    jar.setCookie(cookie("cartItems", "shop.example.com", "/cart/items/"));
    jar.setCookie(cookie("secure", ".example.com", "/", std::nullopt, true));
    jar.setCookie(cookie("other", "other.com"));

    struct Case {
        std::string url;
        std::vector<std::string> expected;  // longest path first, then in order of setting
    } cases[] = {
        {"http://shop.example.com/", {"hostOnly", "wide"}},
        {"https://shop.example.com/", {"hostOnly", "wide", "secure"}},
        {"http://SHOP.example.com:8080/cart", {"cart", "hostOnly", "wide"}},
        {"http://shop.example.com/cart/items/1?q=2", {"cartItems", "cart", "hostOnly", "wide"}},
        {"http://shop.example.com/cart/items", {"cart", "hostOnly", "wide"}},
        {"http://shop.example.com/cartoon", {"hostOnly", "wide"}},
        {"http://m.shop.example.com/cart", {"cart", "wide"}},
        {"http://example.com/", {"wide"}},
        {"http://badexample.com/", {}},
        {"http://other.com/x", {"other"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(names(jar.cookiesForURL(c.url)), c.expected);
    }
    EXPECT_EQ(jar.cookieHeaderForURL("http://shop.example.com/cart"),
              "cart=cart-value; hostOnly=hostOnly-value; wide=wide-value");
    EXPECT_EQ(jar.cookieHeaderForURL("http://nothing.test/"), "");
}

TEST_F(CookieStorageTest, SameNameDomainAndPathReplacesAndExpiredDeletes) {
    CookieStorage jar("");
    jar.setCookie(cookie("a", ".example.com", "/", 60));
    Cookie renewed = cookie("a", ".EXAMPLE.com", "/", 600);
    renewed.value = "new";
    jar.setCookie(renewed);
    jar.setCookie(cookie("a", ".example.com", "/other", 60));
    ASSERT_EQ(jar.cookies().size(), 2u);
    EXPECT_EQ(jar.cookies()[0].value, "new");

    // A reply that expires a cookie removes it.
    net::Headers reply;
    reply.add("Set-Cookie", "a=gone; Domain=example.com; Path=/other; Max-Age=0");
    jar.setCookiesFromResponseHeaders(reply, "http://www.example.com/other");
    EXPECT_EQ(names(jar.cookies()), std::vector<std::string>{"a"});

    // One whose time runs out is neither listed nor sent.
    env.advanceClock(601);
    EXPECT_TRUE(jar.cookies().empty());
    EXPECT_EQ(jar.cookieHeaderForURL("http://www.example.com/"), "");
}

TEST_F(CookieStorageTest, CookiesWithAnExpiryAreKeptAcrossARestartSessionCookiesAreNot) {
    {
        CookieStorage jar(file);
        net::Headers reply;
        reply.add("Set-Cookie", "session=s; Path=/");
        reply.add("Set-Cookie", "kept=k; Path=/; Max-Age=3600; Secure; HttpOnly");
        reply.add("Set-Cookie", "short=x; Max-Age=10");
        jar.setCookiesFromResponseHeaders(reply, "https://shop.example.com/");
        EXPECT_EQ(jar.cookies().size(), 3u);
    }
    auto text = base::readTextFile(file);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->rfind("<?xml", 0), 0u);
    EXPECT_EQ(text->find("session"), std::string::npos);

    env.advanceClock(11);
    CookieStorage restarted(file);
    auto cookies = restarted.cookies();
    ASSERT_EQ(names(cookies), std::vector<std::string>{"kept"});
    EXPECT_EQ(cookies[0].value, "k");
    EXPECT_EQ(cookies[0].domain, "shop.example.com");
    EXPECT_TRUE(cookies[0].secure);
    EXPECT_TRUE(cookies[0].httpOnly);
    EXPECT_DOUBLE_EQ(cookies[0].expires->timeIntervalSince1970(), kNow + 3600);

    restarted.deleteCookie(cookies[0]);
    EXPECT_TRUE(CookieStorage(file).cookies().empty());
}

TEST_F(CookieStorageTest, AnUnreadableFileStartsAnEmptyJar) {
    base::writeFileAtomically(file, "not a property list");
    CookieStorage jar(file);
    EXPECT_TRUE(jar.cookies().empty());
    jar.setCookie(cookie("a", "h.test", "/", 60));
    EXPECT_EQ(CookieStorage(file).cookies().size(), 1u);
}

TEST_F(CookieStorageTest, SharedJarIsKeptInTheLibrary) {
    auto jar = CookieStorage::shared();
    EXPECT_EQ(jar, CookieStorage::shared());
    jar->setCookie(cookie("a", ".example.com", "/", 60));
    std::string path = base::appendPath(base::Sandbox::library(), "Cookies/Cookies.plist");
    EXPECT_EQ(names(CookieStorage(path).cookies()), std::vector<std::string>{"a"});
    jar->deleteAllCookies();
    EXPECT_TRUE(CookieStorage(path).cookies().empty());
}

}  // namespace
