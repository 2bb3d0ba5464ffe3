// What the server checks of a journey find in the marketplace's record, and what a failing
// one reports instead.
#include "device/JourneyRecord.h"

#include <gtest/gtest.h>

namespace {

using device::JourneyStep;
using sandbox::RecordedCall;

JourneyStep step(const std::string& line) {
    auto result = device::parseJourneyLine(line, 1);
    auto* parsed = std::get_if<JourneyStep>(&result);
    EXPECT_NE(parsed, nullptr) << line;
    return parsed ? *parsed : JourneyStep{};
}

RecordedCall call(uint64_t sequence, std::string road, std::string api,
                  std::vector<std::pair<std::string, std::string>> fields = {}) {
    return {sequence, std::move(road), std::move(api), std::move(fields)};
}

RecordedCall event(uint64_t sequence, std::string id, std::string page, std::string arg1 = "-") {
    return call(sequence, "analytics", std::move(id), {{"page", std::move(page)}, {"arg1", std::move(arg1)}});
}

TEST(JourneyRecordTest, MatchesCallsByNameAndFieldsAndRecordsByIdPageOrControl) {
    const RecordedCall login = call(1, "gateway", "sys.login", {{"username", "shopper"}, {"v", "3"}});
    const RecordedCall page = event(2, "2001", "Page_Home");
    const RecordedCall click = event(3, "2101", "Page_Home", "Page_Home_Search");
    const RecordedCall batch =
        call(4, "appserver", "feed.batchFollow", {{"list", R"([{"followeeId":12,"follow":1},{"followeeId":"x"}])"}});
    struct Case {
        const char* line;
        const RecordedCall& entry;
        bool matches;
    };
    const Case cases[] = {
        {"expect-request sys.login", login, true},
        {"expect-request sys.login username=shopper v=3", login, true},
        {"expect-request sys.login username=bob", login, false},
        {"expect-request sys.login sid=1", login, false},
        {"expect-request sys.log", login, false},
        // Paths into a field that holds JSON.
        {"expect-request feed.batchFollow list.0.followeeId=12 list.0.follow=1", batch, true},
        {"expect-request feed.batchFollow list.1.followeeId=x", batch, true},
        {"expect-request feed.batchFollow list.0.follow=0", batch, false},
        {"expect-request feed.batchFollow list.2.followeeId=12", batch, false},
        {"expect-request feed.batchFollow list.first.follow=1", batch, false},
        // Analytics records are not calls, nor calls records.
        {"expect-request 2001", page, false},
        {"expect-event sys.login", login, false},
        {"expect-event 2001", page, true},
        {"expect-event Page_Home", page, true},
        {"expect-event Home", page, true},
        {"expect-event 2001 Home", page, true},
        {"expect-event 2101 Home", page, false},
        {"expect-event Search", click, true},
        {"expect-event Page_Home_Search", click, true},
        {"expect-event Search", page, false},
        {"expect-event Page_Search", page, false},
    };
    for (const Case& c : cases) {
        const JourneyStep s = step(c.line);
        const bool matched = s.kind == device::StepKind::ExpectEvent ? device::eventMatches(s, c.entry)
                                                                     : device::callMatches(s, c.entry);
        EXPECT_EQ(matched, c.matches) << c.line << " / " << c.entry.api;
    }
}

TEST(JourneyRecordTest, EachEntryCountsForOneStep) {
    const std::vector<RecordedCall> record = {call(4, "content", "home.json"), call(7, "content", "home.json"),
                                              event(9, "2001", "Page_Home")};
    const JourneyStep home = step("expect-request home.json");
    EXPECT_EQ(device::firstMatch(home, record, {}), 4u);
    EXPECT_EQ(device::firstMatch(home, record, {4}), 7u);
    EXPECT_EQ(device::firstMatch(home, record, {4, 7}), std::nullopt);
    EXPECT_EQ(device::firstMatch(step("expect-event 2001"), record, {4, 7}), 9u);
}

TEST(JourneyRecordTest, AFailureSaysWhatCameInstead) {
    const JourneyStep login = step("expect-request sys.login username=shopper");
    EXPECT_EQ(device::describeExpected(login), "a call of sys.login with username=shopper");
    EXPECT_EQ(device::describeReceived(login, {}, {}), "the sandbox received no call");

    // Calls of the same name show the fields the step names; secrets stay hidden.
    std::vector<RecordedCall> record = {
        call(1, "gateway", "sys.getAppToken", {{"key", "shopper"}}),
        call(2, "gateway", "sys.login", {{"username", "bob"}, {"password", "c0ffee"}}),
        call(3, "gateway", "sys.login", {{"password", "c0ffee"}}),
        event(4, "2001", "Page_Home"),
    };
    EXPECT_EQ(device::describeReceived(login, record, {}),
              "calls of sys.login received: sys.login {username=bob}; sys.login {username=(none)}");
    EXPECT_EQ(device::describeReceived(step("expect-request sys.login password=x"), record, {}),
              "calls of sys.login received: sys.login {password=(hidden)}; sys.login {password=(hidden)}");

    // Otherwise the last calls, the oldest said in a count; a match already counted is said.
    for (uint64_t i = 5; i < 15; ++i)
        record.push_back(call(i, "content", "doc" + std::to_string(i) + ".json"));
    record.push_back(call(15, "appserver", "home.banner"));
    EXPECT_EQ(device::describeReceived(step("expect-request home.banner"), record, {15}),
              "calls of home.banner received: home.banner (1 match was counted by earlier steps)");
    EXPECT_EQ(device::describeReceived(step("expect-request cart.add"), record, {}),
              "the last calls received: 6 earlier; content doc8.json; content doc9.json; content doc10.json; "
              "content doc11.json; content doc12.json; content doc13.json; content doc14.json; appserver home.banner");

    // Records list their event, page and control.
    record.push_back(event(16, "2101", "Page_Home", "Page_Home_Search"));
    const JourneyStep page = step("expect-event 2001 Search");
    EXPECT_EQ(device::describeExpected(page), "an analytics record of event 2001 on Search");
    EXPECT_EQ(device::describeReceived(page, record, {}),
              "the last analytics records received: 2001 on Page_Home; 2101 on Page_Home (Page_Home_Search)");
    EXPECT_EQ(device::describeReceived(page, {}, {}), "the collector received no analytics record");

    EXPECT_EQ(device::describeUnexpected(step("expect-no-request sys.login"), record, {2}),
              "gateway sys.login {password=(hidden)}");
}

TEST(JourneyRecordTest, RepeatedCallsAreThoseOfTheServerWithTheSameNameAndFields) {
    const std::vector<RecordedCall> record = {
        call(1, "images", "mug.jpg"),
        call(2, "images", "mug.jpg_b.jpg"),
        call(3, "content", "home.json", {{"city", "1"}}),
        call(4, "images", "shoe.jpg"),
        call(5, "content", "home.json", {{"city", "2"}}),
        call(6, "images", "mug.jpg"),
        call(7, "images", "shoe.jpg"),
        call(8, "images", "mug.jpg"),
        call(9, "gateway", "mug.jpg"),
    };
    EXPECT_EQ(device::repeatedCalls("images", record),
              (std::vector<std::string>{"mug.jpg (3 times)", "shoe.jpg (2 times)"}));
    EXPECT_TRUE(device::repeatedCalls("content", record).empty());
    EXPECT_TRUE(device::repeatedCalls("gateway", record).empty());

    const JourneyStep s = step("expect-no-repeated-request images");
    EXPECT_EQ(s.kind, device::StepKind::ExpectNoRepeatedRequest);
    EXPECT_EQ(s.text, "images");
    EXPECT_TRUE(std::holds_alternative<std::string>(device::parseJourneyLine("expect-no-repeated-request", 1)));
}

}  // namespace
