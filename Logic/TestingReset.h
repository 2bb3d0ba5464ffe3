// Test-only: drops the shared services of the logic layer, so that the next use makes them afresh
// as in a new process (the test environment calls these between tests; the app never does).
// Each is defined next to the service it drops. Main thread only, between tests.
#pragma once

void resetDatabaseHelperForTesting();
void resetKVLocalStoreEXForTesting();
void resetZDLocalAdvertisementManagerForTesting();
void resetZDLocalBagManagerForTesting();
void resetZDLocalCardManagerForTesting();
void resetZDLocalEggManagerForTesting();
void resetZDLocalLikeManagerForTesting();
void resetZDLogicEnginesForTesting();
void resetZDURLNetworkQueueForTesting();
void resetZOZEUploadManagerForTesting();
// Logic/Checkin/WHTLogicEngine.cpp: the check-in road's engines and queue.
void resetWHTCheckinForTesting();
