// Test-only: puts the platform's process-wide state back as a fresh process has it.
//
// A test program runs all its tests in one process (and ctest one test per process); the
// test environment calls these after every test so that no test sees what an earlier one
// left behind. Each is defined next to the state it resets. Main thread only, between tests,
// with no run loop level running. The app never calls them.
#pragma once

namespace base {
void resetApplicationForTesting();         // a new, unlaunched Application::shared()
void resetNotificationCenterForTesting();  // no observers
void resetMainRunLoopForTesting();         // no tasks, no auto-advance, no idle handler
void resetDispatchQueuesForTesting();      // no named queues (nor their waiting tasks)
void resetKeychainForTesting();            // Keychain::shared() opens the current sandbox's
void resetSystemSoundsForTesting();        // no sounds played
}  // namespace base

namespace net {
void resetCookieStorageForTesting();   // the shared jar reads the current sandbox's file
void resetDownloadCacheForTesting();   // the shared cache stores in the current sandbox
void resetNetworkQueueForTesting();    // a new shared queue (requests in flight go on)
}  // namespace net

namespace ui {
void resetWindowsForTesting();          // no key window, interaction events not ignored
void resetKeyboardForTesting();         // hidden, no pending notifications
void resetAlertViewsForTesting();       // no alert shown or waiting
void resetAlertsForTesting();           // the alert views', and no action sheet
void resetModalTransitionsForTesting();  // no transition running or waiting
void resetGesturesForTesting();         // no recognizer active
void resetFirstRespondersForTesting();  // no first responder
void resetTouchesForTesting();          // no earlier tap to count
void resetViewAnimationsForTesting();   // no animation block running or recorded
void resetLayoutForTesting();           // no layout pass waiting
void resetPhotoAlbumForTesting();       // an empty album
void resetMenuControllerForTesting();   // a new shared menu
}  // namespace ui
