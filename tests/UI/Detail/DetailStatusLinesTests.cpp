// The detail top view's text sections: the status lines (not for sale, presale deposit,
// countdown, steps and buyers, sale start, group buy, periodic offers) and the promotion lines,
// measured and drawn by one routine; countdowns past their event show zero time or the ended
// text.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Engine/ZDDetail.h"
#include "UI/Detail/DetailOtherInfoView.h"
#include "UI/Detail/DetailPromotionView.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/Snapshot.h"
#include "ui/Window.h"

namespace {

class DetailStatusLinesTest : public testing::Test {
protected:
    void SetUp() override { env.advanceClock(std::ceil(base::Clock::now()) - base::Clock::now()); }

    // Milliseconds since 1970 of `seconds` from now.
    static long long at(long long seconds) { return (static_cast<long long>(base::Clock::now()) + seconds) * 1000; }
    std::shared_ptr<DetailOtherInfoView> statusOf(const std::string& json) {
        auto view = DetailOtherInfoView::create({0, 200, 320, 1});
        view->configWithData(KVModel::modelWithJSON<ZDDetail>(base::Json::parse(json)));
        return view;
    }
    static std::vector<std::string> linesOf(const ui::View& view) {
        std::vector<std::string> lines;
        const std::string text = view.dumpText().value_or("");
        size_t from = 0;
        while (from < text.size()) {
            size_t end = text.find('\n', from);
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(from, end - from));
            from = end + 1;
        }
        return lines;
    }

    test::TestEnvironment env;
    const std::string coin = base::Bundle::localizedString("common_coin_type");
};

TEST_F(DetailStatusLinesTest, AnItemNotForSaleShowsOnlyItsStatusTitle) {
    auto silent = statusOf(R"({"item": {"status": -1}, "trade": {"itemMask": 33554432}, "presale": {"status": 2}})");
    EXPECT_EQ(silent->frame().height(), 0);
    EXPECT_TRUE(linesOf(*silent).empty());
    auto titled = statusOf(R"({"item": {"status": -1, "statusTitle": "已下架"}, "trade": {"itemMask": 33554432},
                             "presale": {"status": 2, "price": 9900}})");
    EXPECT_EQ(titled->frame().height(), 32);
    EXPECT_EQ(titled->frame().y(), 200);  // only the height changes
    EXPECT_EQ(linesOf(*titled), std::vector<std::string>{"已下架"});
    EXPECT_EQ(statusOf("{}")->frame().height(), 0);
}

TEST_F(DetailStatusLinesTest, PresaleLinesFollowItsState) {
    const auto step = [&](long long count, double price) {
        char text[128];
        std::snprintf(text, sizeof text, "%lld", count);
        std::string line = base::Bundle::localizedString("detail_presell_price_step");
        line.replace(line.find("%d"), 2, text);
        std::snprintf(text, sizeof text, "%.2f", price);
        line.replace(line.find("%@"), 2, coin);
        line.replace(line.find("%.2f"), 4, text);
        return line;
    };
    const auto buyers = [&](const std::string& count) {
        std::string line = base::Bundle::localizedString("detail_presell_count");
        return line.replace(line.find("%@"), 2, count);
    };
    const std::string running = R"({"trade": {"itemMask": 33554432}, "presale": {"status": 2, "price": 9900,
        "endTime": )" + std::to_string(at(50 * 3600 + 61)) + R"(, "currentUserAmount": "12",
        "phaseCounts": [1, 100], "phasePrices": [19900, 17900]}})";
    auto view = statusOf(running);
    EXPECT_EQ(linesOf(*view), (std::vector<std::string>{"预付定金：" + coin + "99.00",
                                                         "剩余时间：50小时1分1秒", step(1, 199), step(100, 179),
                                                         buyers("12")}));
    EXPECT_EQ(view->frame().height(), 10 + 5 * 20 + 2);

    // Steps with three thresholds and two prices are left out; a full payment names its deposit so.
    auto uneven = statusOf(R"({"trade": {"itemMask": 33554432}, "presale": {"status": 2, "isFullPayment": true,
        "price": 100, "endTime": 0, "phaseCounts": [1, 2, 3], "phasePrices": [1, 2]}})");
    EXPECT_EQ(linesOf(*uneven), (std::vector<std::string>{"含定金：" + coin + "1.00", "剩余时间：0小时0分0秒",
                                                           buyers("")}));
    // Ended: no deposit, no countdown, no steps, still the buyers.
    auto ended = statusOf(R"({"trade": {"itemMask": 33554432}, "presale": {"status": 3, "currentUserAmount": "5",
        "phaseCounts": [1], "phasePrices": [100]}})");
    EXPECT_EQ(linesOf(*ended), std::vector<std::string>{buyers("5")});
    // Not begun, though its start has passed: zero time, never a negative one.
    auto late = statusOf(R"({"trade": {"itemMask": 33554432}, "presale": {"status": 1, "startTime": )" +
                         std::to_string(at(-100)) + "}}");
    EXPECT_EQ(linesOf(*late).front(), "距离预售开始还有0小时0分0秒");
    // Without the item's presell bit there are no presale lines.
    EXPECT_EQ(statusOf(R"({"presale": {"status": 2, "price": 100}})")->frame().height(), 0);
}

TEST_F(DetailStatusLinesTest, GroupBuyCountdownsShowTheTimeLeftOrThatItHasEnded) {
    auto text = [](const char* key, const std::vector<std::string>& numbers) {
        std::string line = base::Bundle::localizedString(key);
        for (const std::string& number : numbers) {
            const size_t at = line.find('%');
            const size_t end = line.find_first_of("d", at);
            line.replace(at, end - at + 1, number);
        }
        return line;
    };
    auto running = statusOf(R"({"fkb": {"status": 1, "limitNum": 2, "soldCount": 350, "onlineEndTime": )" +
                            std::to_string(at(3661)) + "}}");
    EXPECT_EQ(linesOf(*running), (std::vector<std::string>{text("detail_limit_buy_fmt", {"2"}),
                                                           text("detail_sold_count_fmt", {"350"}),
                                                           text("detail_rest_time_fmt", {"1", "1", "1"})}));
    EXPECT_GT(running->frame().height(), 10 + 3 * 8);
    auto over = statusOf(R"({"fkb": {"status": 2, "onlineEndTime": )" + std::to_string(at(-5)) + "}}");
    EXPECT_EQ(linesOf(*over).back(), base::Bundle::localizedString("detail_rest_time_invalid"));
    auto late = statusOf(R"({"fkb": {"status": 0, "onlineStartTime": )" + std::to_string(at(-3600)) + "}}");
    EXPECT_EQ(linesOf(*late).back(), text("detail_start_time_fmt", {"0", "0", "0"}));
    auto soon = statusOf(R"({"fkb": {"status": 0, "onlineStartTime": )" + std::to_string(at(7200 + 120 + 3)) + "}}");
    EXPECT_EQ(linesOf(*soon).back(), text("detail_start_time_fmt", {"2", "2", "3"}));
    EXPECT_EQ(statusOf(R"({"fkb": {"status": 3}})")->frame().height(), 0);
}

// An item waiting for its group buy counts down to one start on two lines: at a moment between
// two whole seconds too, both show the same time left.
TEST_F(DetailStatusLinesTest, TwoCountdownsToOneStartAgree) {
    const std::string start = std::to_string(at(3 * 60));
    env.advanceClock(0.4);
    auto view = statusOf(R"({"item": {"isWaitForStart": true, "startTime": )" + start +
                         R"(}, "fkb": {"status": 0, "limitNum": 5, "soldCount": 0, "onlineStartTime": )" + start + "}}");
    const auto lines = linesOf(*view);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "距离开售还有0小时3分0秒");
    EXPECT_EQ(lines[3], "距离开团还有0小时3分0秒");
}

// On screen a countdown moves each second until its end, where it stays (or turns into the
// ended text) and the refresh stops; off screen, or once the view has gone, nothing ticks.
TEST_F(DetailStatusLinesTest, CountdownsOnScreenMoveEachSecondAndStopAtTheirEnd) {
    auto window = ui::Window::create();
    window->makeKeyAndVisible();
    auto sale = statusOf(R"({"item": {"isWaitForStart": true, "startTime": )" + std::to_string(at(2 * 60 + 2)) + "}}");
    const auto saleLine = [&] { return linesOf(*sale).back(); };
    EXPECT_EQ(saleLine(), "距离开售还有0小时2分2秒");
    EXPECT_FALSE(sale->isCounting());  // not on screen yet
    window->addSubview(sale);
    EXPECT_TRUE(sale->isCounting());
    env.fastForwardBy(1);
    EXPECT_EQ(saleLine(), "距离开售还有0小时2分1秒");
    env.fastForwardBy(2);
    EXPECT_EQ(saleLine(), "距离开售还有0小时1分59秒");
    // Off screen it stands still; back on screen it shows the time left then and moves again.
    sale->removeFromSuperview();
    EXPECT_FALSE(sale->isCounting());
    env.fastForwardBy(10);
    EXPECT_EQ(saleLine(), "距离开售还有0小时1分59秒");
    window->addSubview(sale);
    EXPECT_EQ(saleLine(), "距离开售还有0小时1分49秒");
    env.fastForwardBy(109);
    EXPECT_EQ(saleLine(), "距离开售还有0小时0分0秒");
    EXPECT_FALSE(sale->isCounting());
    env.fastForwardBy(5);
    EXPECT_EQ(saleLine(), "距离开售还有0小时0分0秒");

    // A running group buy counts down to its end, then says it has ended.
    auto group = statusOf(R"({"fkb": {"status": 1, "limitNum": 2, "soldCount": 3, "onlineEndTime": )" +
                          std::to_string(at(2)) + "}}");
    window->addSubview(group);
    env.fastForwardBy(1);
    EXPECT_EQ(linesOf(*group).back(), "剩余时间：0小时0分1秒");
    env.fastForwardBy(2);
    EXPECT_EQ(linesOf(*group).back(), base::Bundle::localizedString("detail_rest_time_invalid"));
    EXPECT_FALSE(group->isCounting());

    // A view that goes leaves no timer behind.
    auto gone = statusOf(R"({"item": {"isWaitForStart": true, "startTime": )" + std::to_string(at(3600)) + "}}");
    window->addSubview(gone);
    ASSERT_TRUE(gone->isCounting());
    const size_t pending = env.pendingTaskCount();
    gone->removeFromSuperview();
    gone.reset();
    EXPECT_LT(env.pendingTaskCount(), pending);
    // Nothing without a countdown ticks.
    auto still = statusOf(R"({"fkb": {"status": 1, "limitNum": 2, "soldCount": 3, "onlineEndTime": )" +
                          std::to_string(at(-5)) + "}}");
    window->addSubview(still);
    EXPECT_FALSE(still->isCounting());
}

TEST_F(DetailStatusLinesTest, ACountdownReachingItsEndTellsThePageOnceAndOnlyOnScreen) {
    auto window = ui::Window::create();
    window->makeKeyAndVisible();
    int told = 0;
    // A group buy opening in 2 s: told once when the count reaches zero, not again after.
    auto opening = statusOf(R"({"fkb": {"status": 0, "limitNum": 2, "soldCount": 0, "onlineStartTime": )" +
                            std::to_string(at(2)) + "}}");
    opening->onCountdownEnded = [&told] { ++told; };
    window->addSubview(opening);
    env.fastForwardBy(1);
    EXPECT_EQ(told, 0);
    env.fastForwardBy(1);
    EXPECT_EQ(linesOf(*opening).back(), "距离开团还有0小时0分0秒");
    EXPECT_EQ(told, 1);
    EXPECT_EQ(opening->passedCountdowns(), 1);
    env.fastForwardBy(5);
    EXPECT_EQ(told, 1);

    // Of two countdowns, the first to end tells, while the other still runs.
    told = 0;
    auto both = statusOf(R"({"trade": {"itemMask": 33554432}, "presale": {"status": 2, "endTime": )" + std::to_string(at(1)) +
                         R"(}, "item": {"isWaitForStart": true, "startTime": )" + std::to_string(at(60)) + "}}");
    both->onCountdownEnded = [&told] { ++told; };
    window->addSubview(both);
    env.fastForwardBy(1);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(both->isCounting());

    // An end passed off screen tells when the view is back; one passed before the view was
    // configured never does.
    told = 0;
    auto away = statusOf(R"({"fkb": {"status": 1, "limitNum": 2, "soldCount": 3, "onlineEndTime": )" +
                         std::to_string(at(3)) + "}}");
    away->onCountdownEnded = [&told] { ++told; };
    env.fastForwardBy(10);
    EXPECT_EQ(told, 0);
    window->addSubview(away);
    env.runUntilIdle();
    EXPECT_EQ(told, 1);
    told = 0;
    auto passed = statusOf(R"({"fkb": {"status": 0, "limitNum": 2, "soldCount": 0, "onlineStartTime": )" +
                           std::to_string(at(-3)) + "}}");
    passed->onCountdownEnded = [&told] { ++told; };
    window->addSubview(passed);
    env.fastForwardBy(3);
    EXPECT_EQ(told, 0);
    EXPECT_EQ(passed->passedCountdowns(), 1);
}

TEST_F(DetailStatusLinesTest, PeriodicOffersListTheirPlansAndState) {
    auto view = statusOf(R"({"periodicOrder": {"fixedPrice": 1990, "state": 2, "itemList": [
        {"id": 3, "name": "3期", "price": 1800, "deliveryTimes": 3}, {"id": 6, "name": "6期", "price": 1700, "deliveryTimes": 6}]}})");
    const auto lines = linesOf(*view);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].find("3期"), 0u);
    EXPECT_NE(lines[0].find(coin + "5.70"), std::string::npos);  // 3 x 19.90 - 3 x 18.00
    EXPECT_NE(lines[0].find(coin + "18.00"), std::string::npos);
    EXPECT_NE(lines[1].find(coin + "17.40"), std::string::npos);
    EXPECT_EQ(lines[2], "该商品已下架");
    EXPECT_EQ(view->frame().height(), 10 + 3 * 20 + 2);

    auto waiting = statusOf(R"({"periodicOrder": {"state": 0, "startTime": )" + std::to_string(at(3 * 3600 + 5)) + "}}");
    EXPECT_EQ(linesOf(*waiting), std::vector<std::string>{"当前已有0人订购，3小时0分5秒后开始"});
    // An offer without plans lists none and crashes nothing.
    auto open = statusOf(R"({"periodicOrder": {"state": 1, "buyerAmount": 8, "itemList": []}})");
    EXPECT_EQ(linesOf(*open).size(), 1u);

    // Drawing lays out the same lines as measuring.
    auto drawn = ui::snapshotView(*view, 1);
    EXPECT_TRUE(drawn);
    EXPECT_EQ(linesOf(*view), lines);
}

TEST_F(DetailStatusLinesTest, PromotionLinesListCampaignsAndTheirPlans) {
    auto promotions = [](const std::string& json) {
        auto view = DetailPromotionView::create({0, 0, 320, 1});
        view->configWithData(KVModel::modelWithJSON<ZDDetail>(base::Json::parse(json)));
        return view;
    };
    auto empty = promotions(R"({"price": {"campaignInfos": [{"name": "", "promotionPlan": ["  "]}]}})");
    EXPECT_EQ(empty->frame().height(), 20);
    EXPECT_TRUE(linesOf(*empty).empty());
    EXPECT_EQ(promotions(R"({"price": {}})")->frame().height(), 0);
    auto listed = promotions(R"({"price": {"campaignInfos": [{"name": "店铺活动", "promotionPlan": ["满199减20", "", "包邮"]},
                                                             {"name": "满就送", "promotionPlan": ["送收纳袋"]}]}})");
    EXPECT_EQ(linesOf(*listed), (std::vector<std::string>{"店铺活动:", "  满199减20", "  包邮", "满就送:", "  送收纳袋"}));
    EXPECT_GT(listed->frame().height(), 20 + 5 * 10);
    EXPECT_EQ(listed->frame().height(), std::floor(listed->frame().height()));
}

}  // namespace
