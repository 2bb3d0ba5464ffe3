// The seller id lookup: the reply parser's cases, the request as the service receives it (each
// id with the site prefix and encoded on its own), the sandbox's answer for a seller, a
// time-out, and the guard that keeps a reply from turning the chat to another account.
#include "UI/Chat/OruRidoLight.h"

#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "base/AppSettings.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Sandbox.h"
#include "net/HttpRequest.h"
#include "sandbox/MarketplaceSandbox.h"
#include "sandbox/MessengerRoad.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

namespace {

using Params = std::map<std::string, std::string>;

TEST(OruRidoLightResponse, TheReplyParserKeepsKeyValueItemsWithoutTheirQuotes) {
    struct Case {
        std::optional<std::string> reply;
        Params params;
    };
    const Case cases[] = {
        {"realcid='derodizuseller:service';", {{"realcid", "derodizuseller:service"}}},
        {"a=1;b='x';c", {{"a", "1"}, {"b", "x"}}},
        {"k=v=w", {{"k", "v"}}},
        {"k=''", {{"k", ""}}},
        {"k='open", {{"k", "'open"}}},
        {"k=1;k=2", {{"k", "2"}}},
        {" k = v ", {{" k ", " v "}}},
        {std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.value_or("(nil)"));
        EXPECT_EQ(OruRidoLightResponse(c.reply).paramsDict, c.params);
    }
}

TEST(OruRidoLightResponse, OnlyTheSellerOrOneOfItsSubAccountsIsTakenFromTheReply) {
    struct Case {
        const char* reply;
        std::optional<std::string> nick;
    };
    const Case cases[] = {
        {"realcid='derodizuseller';", "seller"},
        {"realcid='derodizuseller:service';", "seller:service"},
        {"realcid='derodizusomebody';", std::nullopt},
        {"realcid='derodizusellerX';", std::nullopt},
        {"realcid='seller';", std::nullopt},
        {"other='derodizuseller';", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(OruRidoLightResponse(std::string(c.reply)).realSellerNick("seller"), c.nick);
    }
}

TEST(OruRidoLightRequest, NeedsBothIds) {
    EXPECT_FALSE(OruRidoLightRequest::initWithFromId(std::nullopt, std::string("seller")));
    EXPECT_FALSE(OruRidoLightRequest::initWithFromId(std::string("shopper"), std::nullopt));
}

class LightServiceTest : public testing::Test {
protected:
    void useService(const std::string& address) {
        base::AppSettings::setOverrides(base::Json{{"sandboxEndpoints", {{"messengerWeb", address}}}});
    }
    void TearDown() override { base::AppSettings::setOverrides(base::Json::object()); }
    test::TestEnvironment env{test::TestEnvironment::Time::Real};
};

TEST_F(LightServiceTest, EachIdIsSentWithTheSitePrefixAndEncodedOnItsOwn) {
    test::LoopbackServer server;
    server.route("GET", "/light/getRealCid.aw", test::Reply{200, "text/plain", {}, "realcid='derodizuseller';"});
    useService(server.url("/light"));
    auto lookup = OruRidoLightRequest::initWithFromId(std::string("shop&per=1"), std::string("seller"));
    ASSERT_TRUE(lookup);
    EXPECT_EQ(lookup->startSynchronousRequest(), "realcid='derodizuseller';");
    EXPECT_EQ(server.lastRequest("/light/getRealCid.aw").query,
              "toId=derodizuseller&fromId=derodizushop%26per%3D1&charset=utf-8");
}

TEST_F(LightServiceTest, NoReplyWithinTheTimeOutGivesNothing) {
    test::LoopbackServer server;
    test::Reply late{200, "text/plain", {}, "realcid='derodizuseller';"};
    late.delaySeconds = 3;
    server.route("GET", "/getRealCid.aw", late);
    useService(server.url("/"));
    auto lookup = OruRidoLightRequest::initWithFromId(std::string("shopper"), std::string("seller"));
    ASSERT_TRUE(lookup);
    lookup->request()->timeOutSeconds = 0.3;
    EXPECT_FALSE(lookup->startSynchronousRequest());
    EXPECT_TRUE(OruRidoLightResponse(std::nullopt).paramsDict.empty());
}

TEST_F(LightServiceTest, TheSandboxNamesTheSellersOwnAccountAndNoneForAStranger) {
    sandbox::MarketplaceSandbox sandbox{
        sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")}};
    ASSERT_TRUE(sandbox.start()) << sandbox.error();
    auto* road = dynamic_cast<sandbox::MessengerRoad*>(sandbox.road("messenger"));
    ASSERT_TRUE(road);
    road->addAccount("seller", "pw");
    useService(sandbox.baseURL() + "/pnweb");
    for (const auto& [to, nick] : {std::pair<std::string, std::optional<std::string>>{"seller", "seller"},
                                  {"nobody-here", std::nullopt}}) {
        SCOPED_TRACE(to);
        auto lookup = OruRidoLightRequest::initWithFromId(std::string("shopper"), to);
        ASSERT_TRUE(lookup);
        lookup->request()->timeOutSeconds = 5;
        const auto reply = lookup->startSynchronousRequest();
        ASSERT_TRUE(reply);
        EXPECT_EQ(OruRidoLightResponse(reply).realSellerNick(to), nick);
    }
    sandbox.stop();
}

}  // namespace
