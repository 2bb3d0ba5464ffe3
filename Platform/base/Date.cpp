#include "base/Date.h"

#include "base/Clock.h"

namespace base {

Date Date::now() { return Date(Clock::now()); }

double Date::timeIntervalSinceNow() const { return seconds - Clock::now(); }

}  // namespace base
