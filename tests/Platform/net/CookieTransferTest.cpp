// The shared cookie jar under real transfers: what a reply sets is sent with later requests.
#include "net/CookieStorage.h"
#include "HttpTestSupport.h"

#include <gtest/gtest.h>

#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "net/HttpRequest.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

namespace {

using net::CookieStorage;
using net::HttpRequest;

class CookieTransferTest : public testing::Test {
protected:
    std::shared_ptr<HttpRequest> fetch(const std::string& path, bool useCookies = true) {
        auto request = HttpRequest::create(server.url(path));
        request->useCookiePersistence = useCookies;
        nettest::runToEnd(env, *request);
        return request;
    }

    test::TestEnvironment env;
    test::LoopbackServer server;
};

TEST_F(CookieTransferTest, ACookieSetByAReplyIsSentWithTheNextRequests) {
    server.route("GET", "/account/login",
                 test::Reply{.headers = {{"Set-Cookie", "sid=abc123; Path=/; Max-Age=3600; HttpOnly"},
                                         {"Set-Cookie", "step=2"},
                                         {"Set-Cookie", "pref=dark; Path=/; Domain=other.test"}},
                             .body = "ok"});
    server.route("GET", "/account/home", test::Reply{.body = "home"});
    server.route("GET", "/cart", test::Reply{.body = "cart"});

    ASSERT_FALSE(fetch("/account/login")->error());
    EXPECT_EQ(server.lastRequest("/account/login").header("cookie"), "");

    fetch("/account/home");
    // "step" was set for /account (the folder of the login path); another site's is refused.
    EXPECT_EQ(server.lastRequest("/account/home").header("cookie"), "step=2; sid=abc123");
    fetch("/cart");
    EXPECT_EQ(server.lastRequest("/cart").header("cookie"), "sid=abc123");
    fetch("/cart", false);
    EXPECT_EQ(server.lastRequest("/cart").header("cookie"), "");

    // The lasting one is on disk for the next run.
    CookieStorage nextRun(base::appendPath(base::Sandbox::library(), "Cookies/Cookies.plist"));
    EXPECT_EQ(nextRun.cookieHeaderForURL(server.url("/cart")), "sid=abc123");
}

}  // namespace
