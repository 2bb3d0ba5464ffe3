#include "SDK/Analytics/UTSystemHooks.h"

#include "SDK/Analytics/UTExecProxy.h"
#include "SDK/Analytics/UTRuntime.h"
#include "base/Application.h"

void UTSystemHooks::onStart() {
    auto self = std::static_pointer_cast<UTSystemHooks>(shared_from_this());
    std::weak_ptr<UTSystemHooks> weakSelf = self;
    auto& center = base::NotificationCenter::defaultCenter();
    // Registering twice would double every switch.
    center.removeObserver(this);
    const auto subscribe = [&](const char* name, void (UTSystemHooks::*handler)(const base::Notification&)) {
        center.addObserver(self, name, nullptr, [weakSelf, handler](const base::Notification& n) {
            if (auto hooks = weakSelf.lock()) ((*hooks).*handler)(n);
        });
    };
    subscribe(base::kApplicationDidFinishLaunchingNotification, &UTSystemHooks::appDidFinishLaunching);
    subscribe(base::kApplicationDidBecomeActiveNotification, &UTSystemHooks::appBecameActive);
    subscribe(base::kApplicationWillResignActiveNotification, &UTSystemHooks::appResignActive);
}

void UTSystemHooks::onPreStop() { base::NotificationCenter::defaultCenter().removeObserver(this); }

void UTSystemHooks::appDidFinishLaunching(const base::Notification&) {}

void UTSystemHooks::appBecameActive(const base::Notification&) {
    auto runtime = mRuntime();
    if (auto proxy = runtime ? runtime->mExecProxy() : nullptr) proxy->enterForeground();
}

void UTSystemHooks::appResignActive(const base::Notification&) {
    auto runtime = mRuntime();
    if (auto proxy = runtime ? runtime->mExecProxy() : nullptr) proxy->enterBackground();
}
