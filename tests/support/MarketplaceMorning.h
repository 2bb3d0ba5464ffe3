// The sample marketplace's group buys open and close at fixed times of day: a test that meets
// them pins the process's clock to the morning every journey starts at, 2026-06-10 10:00 China
// time, so it finds each in the same round on every date and at every hour. The clock is
// virtual from then on, standing until the test moves it; the test's end puts it back.
#pragma once

#include "base/Clock.h"

namespace test {

// 2026-06-10 10:00 China time, in seconds since 1970.
inline constexpr double kMarketplaceMorning = 1781056800;

inline void startAtMarketplaceMorning() {
    base::Clock::setVirtual(true);
    base::Clock::setWall(kMarketplaceMorning);
}

}  // namespace test
