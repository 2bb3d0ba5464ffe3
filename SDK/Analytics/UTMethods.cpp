#include "SDK/Analytics/UTMethods.h"

#include "SDK/Analytics/UTExecProxy.h"
#include "SDK/Analytics/UTRuntime.h"
#include "SDK/Analytics/UTSession.h"

base::RecursiveLock& UTMethods::mHshaQueueSwitchLock() {
    static base::RecursiveLock& lock = base::namedLock("mHshaQueueSwitchLock");
    return lock;
}

void UTMethods::turnOnHashQueue() {
    std::lock_guard guard(mHshaQueueSwitchLock());
    auto runtime = mRuntime();
    if (!runtime) return;
    auto session = runtime->mSession();
    if (!session || !session->mIsSessionCreated()) return;
    if (auto proxy = runtime->mExecProxy()) proxy->turnOnExecDispatch();
}
