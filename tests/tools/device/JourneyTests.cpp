// The journey file's lines: every step kind with its arguments, and the mistakes a writer
// makes, each named with its line.
#include "device/JourneyScript.h"
#include "device/JourneyTime.h"

#include <gtest/gtest.h>

namespace {

using device::JourneyStep;
using device::StepKind;
using device::StepTarget;

JourneyStep parsed(const std::string& line) {
    auto result = device::parseJourneyLine(line, 7);
    if (auto* error = std::get_if<std::string>(&result))
        ADD_FAILURE() << line << ": " << *error;
    auto* step = std::get_if<JourneyStep>(&result);
    return step ? *step : JourneyStep{};
}

TEST(JourneyScriptTest, ReadsEveryStepKind) {
    auto tap = parsed("  tap \"Say \\\"hi\\\"\"  ");
    EXPECT_EQ(tap.kind, StepKind::Tap);
    EXPECT_EQ(tap.target.by, StepTarget::By::Text);
    EXPECT_EQ(tap.target.value, "Say \"hi\"");
    EXPECT_EQ(tap.line, 7);
    EXPECT_EQ(tap.source, "tap \"Say \\\"hi\\\"\"");

    auto byId = parsed("long-press #hold-area");
    EXPECT_EQ(byId.kind, StepKind::LongPress);
    EXPECT_EQ(byId.target.by, StepTarget::By::Id);
    EXPECT_EQ(byId.target.value, "hold-area");
    EXPECT_EQ(byId.seconds, 0);  // the usual second
    EXPECT_EQ(parsed("long-press \"按住 说话\" 3s").seconds, 3);

    auto byPoint = parsed("tap 160,218.5");
    EXPECT_EQ(byPoint.target.by, StepTarget::By::Point);
    EXPECT_EQ(byPoint.target.point, (ui::Point{160, 218.5}));

    auto swipe = parsed("swipe left on \"Row 3\"");
    EXPECT_EQ(swipe.direction, device::SwipeDirection::Left);
    EXPECT_EQ(swipe.target.value, "Row 3");
    EXPECT_EQ(parsed("swipe up").target.by, StepTarget::By::None);
    EXPECT_TRUE(parsed("swipe right from edge").fromEdge);
    EXPECT_EQ(parsed("swipe up by 300").distance, 300);
    EXPECT_EQ(parsed("swipe up").distance, 0);
    EXPECT_FALSE(swipe.fromEdge);
    auto drag = parsed("swipe right on #price-knob by 40");
    EXPECT_EQ(drag.target.by, StepTarget::By::Id);
    EXPECT_EQ(drag.target.value, "price-knob");
    EXPECT_EQ(drag.distance, 40);
    EXPECT_EQ(parsed("swipe left on \"Row 3\" by 20").distance, 20);

    EXPECT_EQ(parsed("type \"小明 2\"").text, "小明 2");
    EXPECT_EQ(parsed("open-url darevtest://item/42?x=1").text, "darevtest://item/42?x=1");

    auto push = parsed("push {\"aps\": {\"alert\": \"in the background\"}} background");
    EXPECT_TRUE(push.background);
    EXPECT_EQ(push.payload["aps"]["alert"], "in the background");
    EXPECT_FALSE(parsed("push {\"state\": \"background\"}").background);

    EXPECT_EQ(parsed("network cellular").network, device::NetworkKind::Cellular);
    EXPECT_DOUBLE_EQ(parsed("home").seconds, device::kDefaultHomeSeconds);
    EXPECT_DOUBLE_EQ(parsed("home 60s").seconds, 60);
    EXPECT_DOUBLE_EQ(parsed("wait 300ms").seconds, 0.3);
    EXPECT_DOUBLE_EQ(parsed("wait-for \"Row 21\"").seconds, device::kDefaultWaitForSeconds);
    EXPECT_DOUBLE_EQ(parsed("wait-for \"Row 21\" 2.5s").seconds, 2.5);
    EXPECT_EQ(parsed("expect-not \"Ready\"").kind, StepKind::ExpectNot);
    // A view may be looked for by its identifier too.
    for (const char* line : {"wait-for #star0", "wait-for #star0 3s", "expect #star0", "expect-not #star0"}) {
        SCOPED_TRACE(line);
        auto looked = parsed(line);
        EXPECT_EQ(looked.target.by, StepTarget::By::Id);
        EXPECT_EQ(looked.target.value, "star0");
    }
    EXPECT_DOUBLE_EQ(parsed("wait-for #star0 3s").seconds, 3);
    EXPECT_EQ(parsed("snapshot home_1.v2").text, "home_1.v2");
    EXPECT_EQ(parsed("server forget-logins").text, "forget-logins");
    auto opened = parsed("expect-opened \"http://127.0.0.1:\" 3s");
    EXPECT_EQ(opened.kind, StepKind::ExpectOpened);
    EXPECT_EQ(opened.target.value, "http://127.0.0.1:");
    EXPECT_DOUBLE_EQ(opened.seconds, 3);
    EXPECT_DOUBLE_EQ(parsed("expect-opened \"x\"").seconds, device::kDefaultWaitForSeconds);
    EXPECT_EQ(parsed("expect-page \"添加到主屏幕\"").target.value, "添加到主屏幕");
    EXPECT_EQ(parsed("open-page-link \"进入店铺\"").kind, StepKind::OpenPageLink);
    auto reminder = parsed("wait-notification \"Sale\" 90s background");
    EXPECT_EQ(reminder.kind, StepKind::WaitNotification);
    EXPECT_EQ(reminder.target.value, "Sale");
    EXPECT_DOUBLE_EQ(reminder.seconds, 90);
    EXPECT_TRUE(reminder.background);
    EXPECT_DOUBLE_EQ(parsed("wait-notification \"Sale\"").seconds, device::kDefaultWaitForSeconds);
    EXPECT_FALSE(parsed("wait-notification \"Sale\"").background);
    auto none = parsed("expect-no-notification \"Sale\"");
    EXPECT_EQ(none.kind, StepKind::ExpectNoNotification);
    EXPECT_EQ(none.target.value, "Sale");
    for (const char* bare : {"launch", "restart", "return", "back", "browse-opened"})
        EXPECT_EQ(device::stepKindName(parsed(bare).kind), std::string(bare));
    EXPECT_FALSE(parsed("restart").newPorts);
    EXPECT_TRUE(parsed("restart new-ports").newPorts);
    // Dates are China time, whatever the machine's zone: a leap day's last minute.
    const auto leapDay = parsed("date 2028-02-29 23:59");
    EXPECT_EQ(leapDay.kind, device::StepKind::Date);
    EXPECT_DOUBLE_EQ(leapDay.seconds, 1835452740);
    EXPECT_DOUBLE_EQ(parsed("clock +3d").seconds, 3 * 86400);
    EXPECT_EQ(device::parseJourneyDate(device::kJourneyStart), 1781056800);
}

TEST(JourneyScriptTest, ReadsTheServerChecks) {
    using Fields = std::vector<std::pair<std::string, std::string>>;
    auto request = parsed("expect-request com.virivo.client.sys.login username=shopper v=\"3 or 4\" 20s");
    EXPECT_EQ(request.kind, StepKind::ExpectRequest);
    EXPECT_EQ(request.api, "com.virivo.client.sys.login");
    EXPECT_EQ(request.fields, (Fields{{"username", "shopper"}, {"v", "3 or 4"}}));
    EXPECT_DOUBLE_EQ(request.seconds, 20);
    auto bare = parsed("expect-request home.json");
    EXPECT_TRUE(bare.fields.empty());
    EXPECT_DOUBLE_EQ(bare.seconds, device::kDefaultWaitForSeconds);
    // A value may hold "=" and look like a duration.
    EXPECT_EQ(parsed("expect-request a.b q=x=y t=5s").fields, (Fields{{"q", "x=y"}, {"t", "5s"}}));

    auto none = parsed("expect-no-request zoze.order.doPay orderId=7");
    EXPECT_EQ(none.kind, StepKind::ExpectNoRequest);
    EXPECT_EQ(none.fields, (Fields{{"orderId", "7"}}));

    auto byId = parsed("expect-event 2001");
    EXPECT_EQ(byId.eventId, "2001");
    EXPECT_EQ(byId.eventName, "");
    auto byName = parsed("expect-event Page_Home 30s");
    EXPECT_EQ(byName.eventId, "");
    EXPECT_EQ(byName.eventName, "Page_Home");
    EXPECT_DOUBLE_EQ(byName.seconds, 30);
    auto both = parsed("expect-event 2101 \"搜索 按钮\"");
    EXPECT_EQ(both.eventId, "2101");
    EXPECT_EQ(both.eventName, "搜索 按钮");
    EXPECT_EQ(parsed("expect-event 2001 5s").eventName, "");
}

TEST(JourneyScriptTest, RefusesBadLinesWithTheReason) {
    struct Case {
        const char* line;
        const char* reason;
    };
    const Case cases[] = {
        {"tapp \"OK\"", "unknown step tapp"},
        {"tap OK", "tap: expected \"text\", #id or X,Y, not OK"},
        {"tap", "tap: expected \"text\", #id or X,Y"},
        {"tap \"OK", "tap: the text has no closing quote"},
        {"expect \"\"", "expect: the text is empty"},
        {"tap -4,10", "tap: expected \"text\", #id or X,Y, not -4,10"},
        {"long-press \"OK\" 300ms", "long-press: expected how long to hold, 1s to 60s"},
        {"launch now", "launch: unexpected now"},
        {"restart now", "restart: expected new-ports or nothing after restart"},
        {"restart new-ports now", "restart: unexpected now"},
        {"swipe sideways", "swipe: expected up, down, left or right"},
        {"swipe up over \"Row 1\"", "swipe: expected on \"text\", on #id, from edge or by N after the direction"},
        {"swipe up on 10,20", "swipe: expected on \"text\" or on #id"},
        {"swipe up on #knob far", "swipe: expected by N after the view"},
        {"swipe up on #knob by 500", "swipe: expected a distance of 20 to 400 points after by"},
        {"swipe up by 5", "swipe: expected a distance of 20 to 400 points after by"},
        {"swipe up by far", "swipe: expected a distance of 20 to 400 points after by"},
        {"swipe right from top", "swipe: expected edge after from"},
        {"wait 2", "wait: expected a duration such as 2s or 300ms"},
        {"wait -1s", "wait: expected a duration such as 2s or 300ms"},
        {"wait-for \"Row\" soon", "wait-for: expected a duration such as 10s after the text"},
        {"wait-notification \"Sale\" soon", "wait-notification: expected a duration such as 90s, or background, after the text"},
        {"push [1, 2]", "push: expected a JSON object"},
        {"push {\"a\": 1} later", "push: expected a JSON object"},
        {"network 5g", "network: expected wifi, cellular or offline"},
        {"open-url example", "open-url: expected a URL with a scheme, not example"},
        {"snapshot ../outside", "snapshot: expected a name of letters, digits, \"-\", \"_\" and \".\""},
        {"snapshot .hidden", "snapshot: expected a name of letters, digits, \"-\", \"_\" and \".\""},
        {"server", "server: expected what the server does, such as forget-logins"},
        {"home soon", "home: expected a duration such as 3s"},
        {"clock +31d", "clock: expected a number of days such as +1d"},
        {"date 2027-02-29 10:00", "date: expected a date and time such as 2026-12-31 23:59 (China time)"},
        {"date 2026-12-31", "date: expected a date and time such as 2026-12-31 23:59 (China time)"},
        {"date 2026-12-31 24:00", "date: expected a date and time such as 2026-12-31 23:59 (China time)"},
        {"date 2026-12-31 9:00", "date: expected a date and time such as 2026-12-31 23:59 (China time)"},
        {"date 2026-12-31 09:00 now", "date: unexpected now"},
        {"expect-request", "expect-request: expected the name of a call, such as an API's"},
        {"expect-request a.b shopper", "expect-request: expected FIELD=VALUE or a duration such as 10s last"},
        {"expect-request a.b 5s x=1", "expect-request: expected FIELD=VALUE or a duration such as 10s last"},
        {"expect-request a.b =1", "expect-request: expected FIELD=VALUE, not =1"},
        {"expect-request a.b x=", "expect-request: expected a value after x="},
        {"expect-request a.b x=\"open", "expect-request: the text has no closing quote"},
        {"expect-no-request a.b 5s", "expect-no-request: expected FIELD=VALUE, not 5s"},
        {"expect-event", "expect-event: expected an event id or a page or control name"},
        {"expect-event Page_Home Search", "expect-event: unexpected Search (expected an event id, a name, then a duration such as 10s)"},
        {"expect-event 2001 Page_Home later", "expect-event: unexpected later (expected an event id, a name, then a duration such as 10s)"},
    };
    for (const Case& c : cases) {
        auto result = device::parseJourneyLine(c.line, 1);
        auto* error = std::get_if<std::string>(&result);
        ASSERT_NE(error, nullptr) << c.line;
        EXPECT_EQ(*error, c.reason) << c.line;
    }
}

TEST(JourneyScriptTest, AFileSkipsBlanksAndCommentsAndNamesTheFirstBadLine) {
    auto good = device::parseJourney("# sign in\n\nlaunch\r\n  tap #open-login\nexpect \"Log In\"");
    EXPECT_TRUE(good.error.empty()) << good.error;
    ASSERT_EQ(good.steps.size(), 3u);
    EXPECT_EQ(good.steps[1].line, 4);
    EXPECT_EQ(good.steps[2].kind, StepKind::Expect);

    auto bad = device::parseJourney("launch\n# then\nhover \"Kit\"\nbogus\n");
    EXPECT_EQ(bad.error, "3: unknown step hover");
    EXPECT_TRUE(bad.steps.empty());
}

}  // namespace
