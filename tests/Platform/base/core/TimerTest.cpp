#include "base/Timer.h"

#include <memory>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "support/TestEnvironment.h"

namespace {

using base::Timer;

class TimerTest : public testing::Test {
protected:
    test::TestEnvironment env;
    int fired = 0;
};

TEST_F(TimerTest, RepeatingTimerFiresEveryInterval) {
    auto timer = Timer::scheduled(0.5, true, [&](Timer&) { ++fired; });
    env.fastForwardBy(2.0);
    EXPECT_EQ(fired, 4);
    timer->invalidate();
    env.fastForwardBy(2.0);
    EXPECT_EQ(fired, 4);
    EXPECT_EQ(env.pendingTaskCount(), 0u);
}

TEST_F(TimerTest, LoopKeepsAScheduledTimerAliveUntilAOneShotFires) {
    std::weak_ptr<Timer> weak = Timer::scheduled(1, false, [&](Timer&) { ++fired; });
    EXPECT_FALSE(weak.expired());
    env.fastForwardBy(1);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(weak.expired());
}

TEST_F(TimerTest, InvalidateFromItsOwnCallbackStopsIt) {
    Timer::scheduled(1, true, [&](Timer& t) {
        if (++fired == 3)
            t.invalidate();
    });
    env.fastForwardBy(10);
    EXPECT_EQ(fired, 3);
}

TEST_F(TimerTest, TimerOfAGoneReceiverInvalidatesWithoutFiring) {
    auto owner = std::make_shared<int>(0);
    auto timer = Timer::scheduled(1, true, [&](Timer&) { ++fired; }, owner);
    env.fastForwardBy(1);
    owner.reset();
    env.fastForwardBy(5);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer->isValid());
}

TEST_F(TimerTest, TimerThatFellBehindFiresOnceThenKeepsItsInterval) {
    Timer::scheduled(1, true, [&](Timer&) { ++fired; });
    env.advanceClock(10);  // the loop was busy for ten intervals
    env.runUntilIdle();
    EXPECT_EQ(fired, 1);
    env.fastForwardBy(0.999);
    EXPECT_EQ(fired, 1);
    env.fastForwardBy(0.001);
    EXPECT_EQ(fired, 2);
}

TEST_F(TimerTest, SetFireDateAndFireNow) {
    auto timer = Timer::scheduled(60, false, [&](Timer&) { ++fired; });
    timer->setFireDate(base::Date::now().addingSeconds(5));
    EXPECT_NEAR(timer->fireDate().timeIntervalSinceNow(), 5, 1e-9);
    env.fastForwardBy(5);
    EXPECT_EQ(fired, 1);

    auto repeating = Timer::scheduled(60, true, [&](Timer&) { ++fired; });
    repeating->fire();
    EXPECT_EQ(fired, 2);
    EXPECT_TRUE(repeating->isValid());
    repeating->invalidate();
}

}  // namespace
