// Page, control and timed-event tracking and the upload triggers, through the facade and the
// whole engine against the sandbox's analytics collector over real HTTP. Durations come from
// the virtual clock.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnalyticsFixtures.h"
#include "base/AppLog.h"
#include "SDK/Analytics/UTExec.h"
#include "SDK/Analytics/UTLogger.h"
#include "base/Application.h"

namespace {

TEST(UTPageNameTest, FullSimpleAndResolvedNames) {
    struct Case {
        std::optional<std::string> name;
        std::string full, simple;
    };
    const std::vector<Case> cases{
        {std::nullopt, "-", "-"},
        {"Home", "Page_Home", "Home"},
        {"Page_Home", "Page_Home", "Home"},
        {"page_home", "page_home", "home"},  // keeps its lower-case prefix
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UTExec::fullPageName(c.name), c.full) << c.name.value_or("<none>");
        EXPECT_EQ(UTExec::simplePageName(c.name), c.simple) << c.name.value_or("<none>");
    }

    UTExec exec;
    EXPECT_EQ(exec.resolvedPageName("HomeViewController"), "HomeViewController");
    exec.useSimplePageName();
    EXPECT_EQ(exec.resolvedPageName("HomeViewController"), "HomeView");
    EXPECT_EQ(exec.resolvedPageName("ControllerHome"), "ControllerHome");  // cut only after the start
    exec.bindPageName(base::Json{{"CartViewController", "ShoppingCart"}});
    EXPECT_EQ(exec.resolvedPageName("CartViewController"), "ShoppingCart");
    exec.bindPageName(base::Json{{"OrderViewController", "Orders"}});  // replaces the map
    EXPECT_EQ(exec.resolvedPageName("CartViewController"), "CartView");
}

struct PageTrackingTest : analytics_test::RunningSdkTest {};

TEST_F(PageTrackingTest, AShoppersPathWritesOnePageEventPerVisitWithItsDuration) {
    std::vector<int64_t> enterTimes;
    UT::updatePageProperties(UTPage("Cart"), base::Json{{"b", "y"}, {"p", "z"}});  // before the enter
    enterTimes.push_back(nowMillis());
    UT::pageEnter(UTPage("Home"));
    settle();
    env.advanceClock(5);
    UT::ctrlClicked("Search");
    enterTimes.push_back(nowMillis());
    UT::pageEnter(UTPage("Page_Detail"));  // already prefixed
    UT::pageEnter(UTPage("Page_Detail"));  // entered twice: nothing
    settle();
    env.advanceClock(12);
    enterTimes.push_back(nowMillis());
    UT::pageEnter(UTPage("Cart"), base::Json{{"src", "detail"}, {"a", "1"}});
    settle();
    env.advanceClock(3);
    UT::pageLeave(UTPage("Cart"), base::Json{{"a", "2"}, {"b", "x"}});
    UT::pageLeave(UTPage("Cart"));  // already left: nothing
    deliver();

    auto pages = received("2001");
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0].line(), "Page_Home 2001 - - 5000");
    EXPECT_EQ(pages[1].line(), "Page_Detail 2001 Page_Home Page_Home_Search 12000");
    EXPECT_EQ(pages[2].line(), "Page_Cart 2001 Page_Detail Page_Home_Search 3000");
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(pages[i].ms, std::to_string(enterTimes[i])) << i;
    // Page properties win over leave properties, which win over enter properties.
    EXPECT_TRUE(pages[2].args.starts_with("src=detail,a=2,b=y,p=z,dep=")) << pages[2].args;
}

TEST_F(PageTrackingTest, ClicksAndSelectionsFollowTheCurrentPage) {
    UTLogger::setDebug(true);
    {
        base::AppLogCapture log;
        UT::ctrlClicked("Early");  // before any page
        settle();
        bool logged = false;
        for (const auto& line : log.lines())
            logged |= line.find("The pageName can not be empty.Please call pageEnter method first.") !=
                      std::string::npos;
        EXPECT_TRUE(logged);
    }
    UT::pageEnter(UTPage("Home"));
    UT::ctrlClicked("Buy", base::Json{{"sku", "42"}});
    UT::ctrlClicked("Pay");
    UT::itemSelected("List", 3);
    UT::pageLeave(UTPage("Home"));
    UT::ctrlClicked("Late");                               // page left: dropped silently
    UT::ctrlClickedOnPage("Share", UTPage("Detail"));      // a named page still counts
    UT::itemSelectedOnPage("Grid", UTPage("Page_Detail"), 0);
    deliver();
    UTLogger::setDebug(false);

    EXPECT_EQ(lines("2101"), (std::vector<std::string>{"Page_Home 2101 Page_Home_Buy - -",
                                                       "Page_Home 2101 Page_Home_Pay Page_Home_Buy -",
                                                       "Page_Detail 2101 Page_Detail_Share Page_Home_List -"}));
    EXPECT_TRUE(received("2101")[0].args.starts_with("sku=42,")) << received("2101")[0].args;
    EXPECT_EQ(lines("2102"), (std::vector<std::string>{"Page_Home 2102 Page_Home_List Page_Home_Pay 3",
                                                       "Page_Detail 2102 Page_Detail_Grid Page_Detail_Share 0"}));
}

TEST_F(PageTrackingTest, BackgroundAndForegroundSwitches) {
    auto application = base::Application::shared();
    UT::pageEnter(UTPage("Home"));
    settle();
    env.advanceClock(4);
    UT::enterBackground();
    EXPECT_EQ(application->backgroundTaskCount(), 1u);
    settle();  // the queue drained and the normal upload ran
    EXPECT_EQ(lines("2001"), std::vector<std::string>{"Page_Home 2001 - - 4000"});
    EXPECT_EQ(lines("1010"), std::vector<std::string>{"Page_Home 1010 4000 - -"});
    // The app keeps running 3 seconds after the upload started.
    env.fastForwardBy(2.9);
    EXPECT_EQ(application->backgroundTaskCount(), 1u);
    env.fastForwardBy(0.2);
    EXPECT_EQ(application->backgroundTaskCount(), 0u);

    UT::enterBackground();  // already in the background: writes nothing
    settle();
    EXPECT_EQ(lines("2001").size(), 1u);
    EXPECT_EQ(lines("1010").size(), 1u);

    UT::enterForeground();
    EXPECT_FALSE(runtime->mVariables()->mIsRunningBackground());
    settle();
    env.advanceClock(2);
    UT::pageLeave(UTPage("Home"));
    deliver();
    EXPECT_EQ(lines("1010").size(), 1u);
    EXPECT_EQ(lines("1009"), (std::vector<std::string>{"Page_UTInit 1009 - - -",  // the start's
                                                       "Page_Home 1009 - - -"}));
    // The page entered again on return is written when it is left.
    EXPECT_EQ(lines("2001"), (std::vector<std::string>{"Page_Home 2001 - - 4000",
                                                       "Page_Home 2001 Page_Background - 2000"}));
}

TEST_F(PageTrackingTest, ExpiredBackgroundTimeEndsTheTask) {
    auto application = base::Application::shared();
    UT::enterBackground();
    EXPECT_EQ(application->backgroundTaskCount(), 1u);
    application->expireBackgroundTasks();
    EXPECT_EQ(application->backgroundTaskCount(), 0u);
    settle();
    env.fastForwardBy(3.1);  // the late end finds nothing to end
    EXPECT_EQ(application->backgroundTaskCount(), 0u);
}

TEST_F(PageTrackingTest, TimedAndCustomEvents) {
    UT::commitEventBegin("pay", base::Json{{"a", "1"}, {"b", "2"}});
    settle();
    env.advanceClock(0.5);
    UT::commitEventEnd("pay", base::Json{{"b", "3"}});
    UT::commitEventBegin("twice");
    settle();
    env.advanceClock(1);
    UT::commitEventBegin("twice");  // restarts the measurement
    settle();
    env.advanceClock(0.25);
    UT::commitEventEnd("twice");
    UT::commitEventEnd("never_begun");  // no event
    UT::commitEvent(UT::Text("pay_ok2"), nullptr);
    UT::commitEvent(UT::Text("a-b"), nullptr);  // not a valid id: ignored
    UT::commitEventBegin("a-b");
    UT::commitEventEnd("a-b");
    settle();
    // An end stamped before its begin lasts 0 ms.
    auto proxy = UT::getExecProxy();
    ASSERT_TRUE(proxy && proxy->mExec());
    auto exec = proxy->mExec();
    exec->commitEventBegin("clock", nullptr, 10'000);
    exec->commitEventEnd("clock", nullptr, 9'000);
    deliver();

    std::vector<std::string> custom;
    for (const auto& e : received("19999"))
        if (e.page == "Page_Extend") custom.push_back(e.line());
    EXPECT_EQ(custom, (std::vector<std::string>{"Page_Extend 19999 pay - 500",
                                                "Page_Extend 19999 twice - 250",
                                                "Page_Extend 19999 pay_ok2 - 0",
                                                "Page_Extend 19999 clock - 0"}));
    EXPECT_TRUE(received("19999")[0].args.starts_with("a=1,b=3,dep=")) << received("19999")[0].args;
}

// The launch event went out at once at start; the first page event after it goes out at once
// too; later page events wait for a normal trigger.
TEST_F(PageTrackingTest, UrgentUploadsForTheLaunchAndTheFirstPageEventOnly) {
    EXPECT_FALSE(received("1002").empty() && received("1003").empty());
    UT::pageEnter(UTPage("Home"));
    UT::pageEnter(UTPage("Detail"));
    settle();
    EXPECT_EQ(lines("2001"), std::vector<std::string>{"Page_Home 2001 - - 0"});
    UT::pageEnter(UTPage("Cart"));
    settle();
    EXPECT_EQ(lines("2001").size(), 1u);
    deliver();
    EXPECT_EQ(lines("2001").size(), 2u);
}

}  // namespace
