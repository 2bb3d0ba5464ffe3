// Turns the application's life-cycle notifications into the SDK's switches: becoming active
// is enterForeground, resigning active is enterBackground, both on the runtime's exec proxy.
// Finishing the launch is heard and changes nothing.
//
// Contract: the runtime makes it at pre-init and adds it to its modules. The subscriptions
// (on base::NotificationCenter::defaultCenter()) last from start to pre-stop; the handlers
// run on the posting thread, the main thread.
#pragma once

#include "SDK/Analytics/UTModule.h"
#include "base/NotificationCenter.h"

class UTSystemHooks : public UTRuntimeModule {
public:
    void appDidFinishLaunching(const base::Notification& notification);
    void appBecameActive(const base::Notification& notification);
    void appResignActive(const base::Notification& notification);

protected:
    void onStart() override;
    void onPreStop() override;
};
