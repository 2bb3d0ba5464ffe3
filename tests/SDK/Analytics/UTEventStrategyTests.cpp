#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDK/Analytics/UTEventIDStrategier.h"
#include "base/Random.h"

namespace {

constexpr int kDraws = 4000;

struct Tally {
    int passed = 0;
    int notExist = 0;
    std::vector<int32_t> cps;  // distinct percentages of passing results
};

Tally draw(const UTSimpleEventIDStrategier& strategy, int32_t eventId) {
    Tally tally;
    for (int i = 0; i < kDraws; ++i) {
        UTStrategyResult result = strategy.isOK(eventId);
        if (result.mISNotExist)
            ++tally.notExist;
        if (!result.mIsOK) {
            EXPECT_EQ(result.mCP, 0);
            continue;
        }
        ++tally.passed;
        if (std::find(tally.cps.begin(), tally.cps.end(), result.mCP) == tally.cps.end())
            tally.cps.push_back(result.mCP);
    }
    return tally;
}

TEST(UTSamplingStrategyTest, RulesAreLookedUpByIdBlockAndWildcard) {
    base::Random::seed(7);
    struct Case {
        const char* list;
        int32_t eventId;
        int expectedPercent;  // share of draws that pass
        int32_t cp;           // percentage carried by passing results (0: none pass)
        bool noRule;
    } cases[] = {
        {R"([{"eid": 2101, "cp": 10}])", 2101, 10, 10, false},
        {R"([{"eid": 2101, "cp": 10}])", 2001, 100, 100, true},
        {R"([{"eid": -1, "cp": 50}, {"eid": 2001, "cp": 100}])", 2001, 100, 100, false},
        {R"([{"eid": -1, "cp": 50}, {"eid": 2001, "cp": 100}])", 5000, 50, 50, false},
        {R"([{"eid": 2000, "cp": 0}])", 2500, 0, 0, false},
        {R"([{"eid": 2000, "cp": 0}])", 3000, 100, 100, true},
        {R"([{"eid": 19999}])", 19999, 0, 0, false},
        {R"([{"eid": 12000, "cp": 30}, {"eid": -2, "cp": 0}])", 12500, 30, 30, false},
        {R"([{"eid": 12000, "cp": 30}, {"eid": -2, "cp": 0}])", 15000, 0, 0, false},
        {R"([{"eid": 12000, "cp": 30}, {"eid": -2, "cp": 0}])", 10000, 100, 100, true},
        {R"([{"eid": -3, "cp": 100}, {"eid": -1, "cp": 0}])", 20001, 100, 100, false},
        {R"([{"eid": -3, "cp": 100}, {"eid": -1, "cp": 0}])", 20000, 0, 0, false},
        {R"([{"eid": -1, "cp": 100}])", -5, 0, 0, false},
        {R"([{"eid": 2101, "cp": 101}])", 2101, 0, 0, false},
        // A later element replaces an earlier one; a negative "cp" adds nothing.
        {R"([{"eid": 2101, "cp": 0}, {"eid": 2101, "cp": 100}, {"eid": 2101, "cp": -4}])", 2101, 100, 100, false},
        // Elements that are not objects or lack "eid" are skipped.
        {R"([7, {"cp": 0}, {"eid": "2201", "cp": "0"}])", 2201, 0, 0, false},
    };
    for (const auto& c : cases) {
        auto strategy = UTSimpleEventIDStrategier::fromSamplingList(*base::parseJson(c.list));
        Tally tally = draw(*strategy, c.eventId);
        double percent = 100.0 * tally.passed / kDraws;
        EXPECT_NEAR(percent, c.expectedPercent, 4) << c.list << " id " << c.eventId;
        if (c.cp == 0)
            EXPECT_TRUE(tally.cps.empty()) << c.list << " id " << c.eventId;
        else
            EXPECT_EQ(tally.cps, std::vector<int32_t>{c.cp}) << c.list << " id " << c.eventId;
        EXPECT_EQ(tally.notExist, c.noRule ? kDraws : 0) << c.list << " id " << c.eventId;
    }
}

TEST(UTSamplingStrategyTest, WhiteListPassesBeforeAnyRule) {
    UTSimpleEventIDStrategier strategy;
    strategy.addEventIDStrategy(-1, 0);
    strategy.updateWhiteList(std::vector<std::string>{"2001"});
    strategy.updateWhiteList(std::nullopt);  // absent: kept
    EXPECT_TRUE(strategy.isOK(2001).mIsOK);
    EXPECT_EQ(strategy.isOK(2001).mCP, 100);
    EXPECT_FALSE(strategy.isOK(2002).mIsOK);
}

TEST(UTDelayStrategyTest, ListedIdsAreDelayedAndWildcardsExemptTheirNeighbours) {
    struct Case {
        const char* list;
        std::vector<int32_t> delayed;
        std::vector<int32_t> notDelayed;
    } cases[] = {
        {"[-1, 1002, 1003]", {2001, 19999, 65001, 0}, {1002, 1003, -7}},
        {"[2001]", {2001}, {2101, 1002, 19999}},
        {"[2000]", {2000, 2500}, {3000, 1999}},  // a thousand block covers ids without a rule
        {"[-3]", {20001, 65001}, {20000, 19999}},
        {"[-2, 12000, 30000]", {10001, 25000}, {12000, 12001, 30000, 10000}},
        {"[-3, -2, 25000]", {26001, 10001}, {25000, 25001, 10000}},
        {"[]", {}, {2001, 19999, 1002}},
        {R"(["2101", 2101])", {2101}, {2001}},
    };
    for (const auto& c : cases) {
        UTDelayEventIDStrategier strategy;
        strategy.addEventIDStrategy(*base::parseJson(c.list));
        for (int32_t id : c.delayed)
            EXPECT_TRUE(strategy.isOK(id).mIsOK) << c.list << " id " << id;
        for (int32_t id : c.notDelayed)
            EXPECT_FALSE(strategy.isOK(id).mIsOK) << c.list << " id " << id;
    }
}

}  // namespace
