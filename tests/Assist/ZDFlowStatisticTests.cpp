#include "Assist/ZDFlowStatistic.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

#include "Assist/ZDProjectConfiguration.h"
#include "base/Calendar.h"
#include "base/Clock.h"
#include "base/Plist.h"
#include "net/HttpRequest.h"
#include "net/Reachability.h"

namespace {

// Each test runs in its own process, so the one counter of the process is made after the
// test has set the clock and the file.
class FlowStatisticTest : public testing::Test {
protected:
    void setLocalTime(int year, int month, int day, int hour, int minute, int second = 0) {
        base::Clock::setWall(base::dateFromFields({.year = year, .month = month, .day = day, .hour = hour,
                                                   .minute = minute, .second = second})
                                 .seconds);
    }
    static void writeFile(const base::Json& contents) {
        ASSERT_TRUE(base::Plist::writeFile(ZDFlowStatistic::filePath(), contents));
    }
    static base::Json readFile() { return base::Plist::readFile(ZDFlowStatistic::filePath()).value_or(nullptr); }
    static base::Json entry(int64_t a, int64_t b, int64_t c, int64_t d) {
        return base::Json::array({std::to_string(a), std::to_string(b), std::to_string(c), std::to_string(d)});
    }

    test::TestEnvironment env;
};

TEST_F(FlowStatisticTest, CountsByNetworkAndSaves) {
    setLocalTime(2014, 6, 15, 12, 0);
    auto flow = ZDFlowStatistic::shareInstance();
    EXPECT_EQ(flow, ZDFlowStatistic::shareInstance());
    EXPECT_EQ(ZDFlowStatistic::filePath(), ZDProjectConfiguration::docDir() + "/flow_statistic.txt");
    EXPECT_EQ(flow->getTodayFlowInWIFI(), 0);
    EXPECT_FALSE(flow->inWIFI());

    flow->addApiAccessFlow(100);  // mobile
    flow->addPictureAccessFlow(20);
    flow->setInWIFI(true);
    flow->addApiAccessFlow(5000);
    flow->addPictureAccessFlow(7000000000);  // beyond 32 bits
    EXPECT_EQ(flow->apiAccessFlowInWWAN(), 100);
    EXPECT_EQ(flow->pictureAccessFlowInWWAN(), 20);
    EXPECT_EQ(flow->apiAccessFlowInWIFI(), 5000);
    EXPECT_EQ(flow->pictureAccessFlowInWIFI(), 7000000000);
    EXPECT_EQ(flow->getTodayFlowInWIFI(), 7000005000);
    EXPECT_EQ(flow->getTodayFlowInWWAN(), 120);

    flow->save();
    EXPECT_EQ(readFile(), (base::Json{{"2014-06-15", entry(5000, 100, 7000000000, 20)}}));
}

TEST_F(FlowStatisticTest, TodaysEntryNeedsFourValues) {
    setLocalTime(2014, 6, 15, 12, 0);
    writeFile({{"2014-06-15", base::Json::array({"1", "2", "3"})}});
    auto flow = ZDFlowStatistic::shareInstance();
    EXPECT_EQ(flow->getTodayFlowInWIFI(), 0);
    EXPECT_EQ(flow->getTodayFlowInWWAN(), 0);
    flow->setApiAccessFlowInWIFI(10);
    flow->save();
    EXPECT_EQ(readFile(), (base::Json{{"2014-06-15", entry(10, 0, 0, 0)}}));
}

TEST_F(FlowStatisticTest, LoadsTodayAndCountsTheMonthOnce) {
    setLocalTime(2014, 6, 15, 12, 0);
    writeFile({{"2014-05-31", entry(1000, 1000, 1000, 1000)},
               {"2014-06-01", entry(1, 2, 3, 4)},
               {"2014-06-14", entry(10, 20, 30, 40)},
               {"2014-06-15", entry(100, 200, 300, 400)}});
    auto flow = ZDFlowStatistic::shareInstance();
    EXPECT_EQ(flow->apiAccessFlowInWIFI(), 100);
    EXPECT_EQ(flow->pictureAccessFlowInWWAN(), 400);
    EXPECT_EQ(flow->getTodayFlowInWIFI(), 400);
    EXPECT_EQ(flow->getTodayFlowInWWAN(), 600);
    // Other days of June from the file, today from the counters only; May not at all.
    EXPECT_EQ(flow->getThisMonthFlowInWIFI(), (1 + 3) + (10 + 30) + 400);
    EXPECT_EQ(flow->getThisMonthFlowInWWAN(), (2 + 4) + (20 + 40) + 600);
    flow->addApiAccessFlow(5);
    EXPECT_EQ(flow->getThisMonthFlowInWWAN(), 66 + 605);
}

TEST_F(FlowStatisticTest, SavingOnTheFirstDropsLastMonth) {
    setLocalTime(2014, 7, 1, 8, 0);
    writeFile({{"2014-06-29", entry(1, 1, 1, 1)}, {"2014-06-30", entry(2, 2, 2, 2)}, {"2013-07-30", entry(3, 3, 3, 3)}});
    auto flow = ZDFlowStatistic::shareInstance();
    EXPECT_EQ(flow->getThisMonthFlowInWIFI(), 0);
    flow->addApiAccessFlow(7);
    flow->save();
    EXPECT_EQ(readFile(), (base::Json{{"2014-07-01", entry(0, 7, 0, 0)}}));
    EXPECT_EQ(flow->flowData(), readFile());
}

TEST_F(FlowStatisticTest, MidnightStartsANewDay) {
    setLocalTime(2014, 6, 15, 23, 59, 50);
    auto flow = ZDFlowStatistic::shareInstance();
    flow->setInWIFI(true);
    flow->addApiAccessFlow(300);
    flow->addPictureAccessFlow(200);

    env.advanceClock(20);  // 00:00:10 on the 16th
    flow->addApiAccessFlow(40);
    EXPECT_EQ(flow->getTodayFlowInWIFI(), 40) << "yesterday's bytes are not today's";
    EXPECT_EQ(flow->getThisMonthFlowInWIFI(), 540);
    // Yesterday's bytes were stored under yesterday when the day changed.
    EXPECT_EQ(readFile(), (base::Json{{"2014-06-15", entry(300, 0, 200, 0)}}));

    flow->save();
    EXPECT_EQ(readFile(), (base::Json{{"2014-06-15", entry(300, 0, 200, 0)}, {"2014-06-16", entry(40, 0, 0, 0)}}));
    EXPECT_EQ(flow->getThisMonthFlowInWIFI(), 540) << "saved days are not counted twice";
}

TEST_F(FlowStatisticTest, MonthChangeWhileRunning) {
    setLocalTime(2014, 6, 30, 23, 0);
    writeFile({{"2014-06-29", entry(1, 1, 1, 1)}});
    auto flow = ZDFlowStatistic::shareInstance();
    flow->addPictureAccessFlow(900);
    EXPECT_EQ(flow->getThisMonthFlowInWWAN(), 2 + 900);

    env.advanceClock(2 * 3600);  // 01:00 on 1 July
    EXPECT_EQ(flow->getTodayFlowInWWAN(), 0);
    EXPECT_EQ(flow->getThisMonthFlowInWWAN(), 0);
    flow->addPictureAccessFlow(11);
    flow->save();
    EXPECT_EQ(readFile(), (base::Json{{"2014-07-01", entry(0, 0, 0, 11)}}));
}

TEST_F(FlowStatisticTest, CountsFromManyThreads) {
    setLocalTime(2014, 6, 15, 12, 0);
    auto flow = ZDFlowStatistic::shareInstance();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([flow, t] {
            for (int i = 0; i < 2000; ++i) {
                if (t % 2)
                    flow->addApiAccessFlow(1);
                else
                    flow->addPictureAccessFlow(2);
                flow->getThisMonthFlowInWWAN();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(flow->getTodayFlowInWWAN(), 2 * 2000 * 1 + 2 * 2000 * 2);
}

TEST(FlowStatisticHelperTest, ClearLastMonthData) {
    base::Json data = {{"2014-05-31", 1}, {"2014-06-01", 2}, {"2014-06", 3}, {"x", 4}};
    ZDFlowStatistic::clearLastMonthData("2014-06", data);
    EXPECT_EQ(data, (base::Json{{"2014-06-01", 2}, {"2014-06", 3}}));
}

}  // namespace

namespace {

// Every transfer that ends is counted once: an image reply as picture traffic, any other as
// API traffic, over the network the phone is on; bytes sent count too.
TEST_F(FlowStatisticTest, EveryTransferIsCountedByKindAndNetwork) {
    setLocalTime(2014, 6, 15, 12, 0);
    test::LoopbackServer server;
    server.route("GET", "/api", test::Reply{.contentType = "application/json", .body = std::string(1000, 'a')});
    server.route("POST", "/api", test::Reply{.contentType = "application/json", .body = "{}"});
    server.route("GET", "/picture", test::Reply{.contentType = "image/jpeg", .body = std::string(3000, 'p')});
    auto flow = ZDFlowStatistic::shareInstance();
    flow->countEveryTransfer();
    flow->countEveryTransfer();  // once is enough

    const auto fetch = [&](const std::string& path, std::string body = {}) {
        auto request = net::HttpRequest::create(server.url(path));
        if (!body.empty()) {
            request->requestMethod = "POST";
            request->postBody = base::Data(body.begin(), body.end());
        }
        bool done = false;
        request->completionBlock = [&](net::HttpRequest&) { done = true; };
        request->startAsynchronous();
        ASSERT_TRUE(env.runUntil([&] { return done; }));
    };
    net::Reachability::setSimulatedNetwork(net::NetworkStatus::ReachableViaWiFi);
    ASSERT_NO_FATAL_FAILURE(fetch("/api"));
    ASSERT_NO_FATAL_FAILURE(fetch("/picture"));
    EXPECT_GE(flow->apiAccessFlowInWIFI(), 1000);
    EXPECT_LT(flow->apiAccessFlowInWIFI(), 3000);
    EXPECT_GE(flow->pictureAccessFlowInWIFI(), 3000);
    EXPECT_EQ(flow->apiAccessFlowInWWAN() + flow->pictureAccessFlowInWWAN(), 0);

    net::Reachability::setSimulatedNetwork(net::NetworkStatus::ReachableViaWWAN);
    ASSERT_NO_FATAL_FAILURE(fetch("/api", std::string(500, 'b')));
    EXPECT_GE(flow->apiAccessFlowInWWAN(), 502);
    EXPECT_EQ(flow->pictureAccessFlowInWWAN(), 0);
    net::Reachability::setSimulatedNetwork(net::NetworkStatus::ReachableViaWiFi);
}

}  // namespace
