// Test-only: drops the shared services of the screens, so that the next use makes them afresh
// as in a new process (the test environment calls these between tests; the app never does).
// Each is defined next to the service it drops. Main thread only, between tests.
#pragma once

void resetCustomModalStyleForTesting();
void resetLoginWrapperForTesting();
void resetMyDarevCacheMgrForTesting();
void resetOpenSchemeServicesForTesting();
void resetUserTrackManagerV2ForTesting();
void resetZDPopTipForTesting();
