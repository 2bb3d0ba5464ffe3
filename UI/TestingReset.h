// Test-only: drops the shared services of the screens, so that the next use makes them afresh
// as in a new process (the test environment calls these between tests; the app never does).
// Each is defined next to the service it drops. Main thread only, between tests.
#pragma once

void resetBagViewControllerForTesting();  // no cart snapshot
void resetCustomModalStyleForTesting();
void resetEmoticonFactoryForTesting();  // nothing loaded
void resetFrontPageModulesForTesting();  // the app's own home modules again
void resetLoginWrapperForTesting();
void resetHistoryManagerForTesting();  // no records
void resetTradeManagerForTesting();  // back on the main database
void resetMyFolloweeCacheForTesting();  // no records
void resetMyDarevCacheMgrForTesting();
void resetOpenSchemeServicesForTesting();
void resetSinaWeiboForTesting();
void resetTXWeiboForTesting();  // reads the stored login again
void resetUserTrackManagerV2ForTesting();
void resetUIAlertViewAUTOHIDEForTesting();  // the scheme rule is installed again
void resetUIViewHUDForTesting();  // no icon set, the forbidden texts read again
void resetZDPopTipForTesting();
void resetZDRechargeApiForTesting();  // no callbacks waiting
void resetZDUIKitsForTesting();
void resetZividorUtilForTesting();  // no login waiting  // no message box or busy box remembered
void resetBrowserCacheForTesting();  // no packages in memory
