// Test-only: drops the shared services of the app's shell, so that the next use makes them afresh
// as in a new process (the test environment calls these between tests; the app never does).
// Each is defined next to the service it drops. Main thread only, between tests.
#pragma once

void resetActionEngineForTesting();
void resetInternalNavigatorForTesting();
void resetLogicLayerForTesting();
void resetStatisticManagerForTesting();  // nothing sent in this launch
void resetZDContentFactoryForTesting();
void resetZDContextForTesting();
void resetZDHTTPHeaderConfigForTesting();
void resetZDMonitorForTesting();
