// Test-only: drops the shared services of the assist layer, so that the next use makes them afresh
// as in a new process (the test environment calls these between tests; the app never does).
// Each is defined next to the service it drops. Main thread only, between tests.
#pragma once

void resetZDAudioManagerForTesting();
void resetZDFlowStatisticForTesting();
void resetZDImageManagerForTesting();
void resetZDProjectConfigurationForTesting();  // folders looked up afresh (the current sandbox's)
void resetZDTipsManagerForTesting();
void resetZDURLCacheForTesting();
void resetUIDeviceEXForTesting();  // the system version is read again
