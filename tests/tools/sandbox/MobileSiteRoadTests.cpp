// The mobile site's start-up check page (what it accepts and what it refuses), the
// activities' pages, the top-up banner and the about screen's pages.
#include "sandbox/MobileSiteRoad.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>
#include <httplib.h>

#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "sandbox/Catalogue.h"
#include "sandbox/MarketplaceSandbox.h"

namespace {

TEST(MobileSiteRoadTest, StartupCheckNeedsEveryFieldAndAKnownKindOfStart) {
    sandbox::MarketplaceSandbox server(
        sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")});
    ASSERT_TRUE(server.start()) << server.error();
    auto* site = dynamic_cast<sandbox::MobileSiteRoad*>(server.road("mobile"));
    ASSERT_TRUE(site);
    httplib::Client client(server.baseURL());
    const std::string full = "ttid=t&imei=d1&imsi=d1&clt_pmodel=Phone&clt_act=";
    struct Case {
        std::string query;
        int status;
        std::string body;
    };
    const Case cases[] = {
        {full + "startup1", 200, "success\n"},
        {full + "startup", 200, "success\n"},
        {full + "restart", 400, "fail\n"},
        {"ttid=t&imei=d1&imsi=d1&clt_act=startup", 400, "fail\n"},   // no model
        {"ttid=t&imei=&imsi=&clt_pmodel=P&clt_act=startup", 400, "fail\n"},  // no device id
    };
    for (const auto& c : cases) {
        auto reply = client.Get(("/m/syscheck.htm?" + c.query).c_str());
        ASSERT_TRUE(reply) << c.query;
        EXPECT_EQ(reply->status, c.status) << c.query;
        EXPECT_EQ(reply->body, c.body) << c.query;
    }
    const auto pings = site->pings();
    ASSERT_EQ(pings.size(), std::size(cases));
    EXPECT_TRUE(pings[0].accepted);
    EXPECT_EQ(pings[0].query.at("clt_pmodel"), "Phone");
    EXPECT_FALSE(pings[2].accepted);
}

TEST(MobileSiteRoadTest, AnActivityPageShowsItsGoods) {
    sandbox::MarketplaceSandbox server(
        sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")});
    ASSERT_TRUE(server.start()) << server.error();
    const auto& catalogue = sandbox::Catalogue::shared();
    const auto web = std::find_if(catalogue.activities.begin(), catalogue.activities.end(),
                                  [](const auto& activity) { return activity.action.starts_with("link:"); });
    ASSERT_NE(web, catalogue.activities.end());
    httplib::Client client(server.baseURL());
    auto page = client.Get(("/m/activity/" + std::to_string(web->id) + ".html").c_str());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<h1>" + web->title + "</h1>"), std::string::npos);
    const auto* first = catalogue.item(web->items.front());
    ASSERT_TRUE(first);
    EXPECT_NE(page->body.find(server.baseURL() + first->picture), std::string::npos);
    EXPECT_NE(page->body.find(first->title), std::string::npos);
    for (const char* missing : {"/m/activity/1.html", "/m/activity/x.html"}) {
        auto none = client.Get(missing);
        ASSERT_TRUE(none) << missing;
        EXPECT_EQ(none->status, 404) << missing;
    }
}

TEST(MobileSiteRoadTest, TheTopUpBannerLinksToItsRules) {
    sandbox::MarketplaceSandbox server(
        sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")});
    ASSERT_TRUE(server.start()) << server.error();
    httplib::Client client(server.baseURL());
    auto banner = client.Get(sandbox::MobileSiteRoad::kTopUpBannerPath);
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->status, 200);
    EXPECT_NE(banner->get_header_value("Content-Type").find("text/html"), std::string::npos);
    // The link is relative to the banner's folder, and what it names answers.
    const std::string marker = "<a href=\"";
    const size_t at = banner->body.find(marker);
    ASSERT_NE(at, std::string::npos) << banner->body;
    const size_t start = at + marker.size();
    const std::string link = banner->body.substr(start, banner->body.find('"', start) - start);
    const std::string folder = std::string(sandbox::MobileSiteRoad::kTopUpBannerPath);
    const std::string target = folder.substr(0, folder.rfind('/') + 1) + link;
    EXPECT_EQ(target, sandbox::MobileSiteRoad::kTopUpRulesPath);
    auto rules = client.Get(target.c_str());
    ASSERT_TRUE(rules) << target;
    EXPECT_EQ(rules->status, 200);
    EXPECT_NE(rules->body.find("活动规则"), std::string::npos);
}

TEST(MobileSiteRoadTest, TheAboutScreensPagesAnswerInChinese) {
    sandbox::MarketplaceSandbox server(
        sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")});
    ASSERT_TRUE(server.start()) << server.error();
    httplib::Client client(server.baseURL());
    const struct {
        const char* path;
        const char* heading;
    } pages[] = {{sandbox::MobileSiteRoad::kLegalPagePath, "<h1>法律声明</h1>"},
                 {sandbox::MobileSiteRoad::kAgreementPagePath, "<h1>用户协议</h1>"},
                 {sandbox::MobileSiteRoad::kAboutPagePath, "<h1>关于本应用</h1>"}};
    for (const auto& page : pages) {
        auto answer = client.Get(page.path);
        ASSERT_TRUE(answer) << page.path;
        EXPECT_EQ(answer->status, 200) << page.path;
        EXPECT_EQ(answer->get_header_value("Content-Type"), "text/html; charset=utf-8") << page.path;
        EXPECT_NE(answer->body.find(page.heading), std::string::npos) << page.path;
    }
}

}  // namespace
