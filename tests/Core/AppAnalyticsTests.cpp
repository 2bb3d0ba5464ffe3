// The app's usage analytics end to end: the launch sets the analytics SDK up and starts it,
// and what the shopper does reaches the sandbox's collector over real HTTP, signed with the
// app's gateway key: the launch at once, the first page left at once, the rest when the app
// goes to the background.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/UILayer.h"
#include "Core/ZDAppDelegate.h"
#include "Core/ZDTabBarController.h"
#include "SDK/Gateway/GatewaySandbox.h"
#include "UI/Kit/ZDTabBar.h"
#include "base/AppSettings.h"
#include "base/Application.h"
#include "base/StringUtil.h"
#include "base/UserDefaults.h"
#include "sandbox/AnalyticsCollectorRoad.h"
#include "support/TestEnvironment.h"

namespace {

class AppAnalyticsTest : public testing::Test {
protected:
    AppAnalyticsTest() {
        collector = dynamic_cast<sandbox::AnalyticsCollectorRoad*>(sandbox.server().road("analytics"));
        const std::string base = sandbox.server().baseURL();
        base::AppSettings::setOverrides(
            {{"sandboxEndpoints",
              {{"wap", sandbox.endpoint()},
               {"gatewayApp", {{"appKey", test::kSandboxAppKey}, {"appSecret", test::kSandboxAppSecret}}}}},
             {"analytics",
              {{"uploadUrl", base + sandbox::AnalyticsCollectorRoad::kUploadPath},
               {"configurationUrl", base + sandbox::AnalyticsCollectorRoad::kConfigurationPath}}}});
        base::UserDefaults::standard()->setBool(true, UILayer::kGuideVersionKey);
        app->setDelegate(delegate);
    }
    ~AppAnalyticsTest() override {
        app->terminate();
        app->setDelegate(nullptr);
        delegate.reset();
        base::AppSettings::setOverrides(nullptr);
    }

    // "page id arg1" of every record the collector kept for the app's gateway key.
    std::vector<std::string> received() const {
        std::vector<std::string> lines;
        for (const auto& record : collector->records(test::kSandboxAppKey)) {
            const auto fields = base::split(record, "||");
            if (fields.size() >= 5) lines.push_back(fields[2] + " " + fields[3] + " " + fields[4]);
        }
        return lines;
    }
    // Whether a record of that page (any when empty) and event id arrived, with that first
    // argument when one is given.
    bool arrived(const std::string& page, const std::string& id, const std::string& arg1 = "") const {
        for (const auto& record : collector->records(test::kSandboxAppKey)) {
            const auto fields = base::split(record, "||");
            if (fields.size() < 5) continue;
            if ((page.empty() || fields[2] == page) && fields[3] == id && (arg1.empty() || fields[4] == arg1))
                return true;
        }
        return false;
    }
    std::string describe() const {
        std::string text = "received:";
        for (const auto& line : received()) text += "\n  " + line;
        return text;
    }

    test::TestEnvironment env;
    test::GatewaySandbox sandbox;
    sandbox::AnalyticsCollectorRoad* collector = nullptr;
    std::shared_ptr<base::Application> app = base::Application::shared();
    std::shared_ptr<ZDAppDelegate> delegate = std::make_shared<ZDAppDelegate>();
};

TEST_F(AppAnalyticsTest, PagesAndClicksReachTheCollector) {
    ASSERT_TRUE(collector);
    ASSERT_TRUE(app->launch());

    // The launch event goes out at once.
    ASSERT_TRUE(env.runUntil([&] { return arrived("", "1002") || arrived("", "1003"); })) << describe();

    // Going to the search tab leaves the home page (shown while the SDK was starting): its page
    // record is the first one after the launch, and goes out at once.
    auto tabs = delegate->objUILayer->mainTabCtrl;
    ASSERT_TRUE(tabs);
    tabs->tabBarDidSelectAtIndex(*tabs->customerizeTabBar, 2);
    ASSERT_TRUE(env.runUntil([&] {
        env.runUntilIdle();
        return arrived("Page_FrontPageController", "2001");
    })) << describe();

    // Later pages and clicks wait for the next trigger: the app going to the background.
    tabs->tabBarDidSelectAtIndex(*tabs->customerizeTabBar, 4);
    env.runUntilIdle();
    EXPECT_FALSE(arrived("Page_UILayer", "2101", "Page_UILayer_Tab-Mine")) << describe();
    app->resignActive();
    app->enterBackground();
    ASSERT_TRUE(env.runUntil([&] {
        env.runUntilIdle();
        return arrived("Page_UILayer", "2101", "Page_UILayer_Tab-Search") &&
               arrived("Page_UILayer", "2101", "Page_UILayer_Tab-Mine") &&
               arrived("Page_SearchKeywordsViewController", "2001") && arrived("", "1010");
    })) << describe();
    for (const auto& upload : collector->uploads()) EXPECT_TRUE(upload.accepted) << upload.error;
}

}  // namespace
