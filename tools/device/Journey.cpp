#include "device/Journey.h"

#include <cstdio>

namespace device {

// Replaced by the journey runner.
int runJourney(const JourneyOptions& options, const AppFactory&) {
    std::fprintf(stderr, "journey %s: the journey runner is not built yet\n", options.path.c_str());
    return 1;
}

}  // namespace device
