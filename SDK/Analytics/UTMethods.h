// The module that opens the API queue once the analytics session exists: the session's
// start hook calls turnOnHashQueue, which switches the exec proxy's dispatching on when the
// runtime's session reports itself created.
//
// Contract: turnOnHashQueue runs under the process-wide recursive lock
// "mHshaQueueSwitchLock"; any thread.
#pragma once

#include "SDK/Analytics/UTModule.h"

class UTMethods final : public UTRuntimeModule {
public:
    void turnOnHashQueue();

    // The process-wide recursive lock "mHshaQueueSwitchLock".
    static base::RecursiveLock& mHshaQueueSwitchLock();
};
