// Global navigation tracking: reports every screen that any navigation controller of the
// app shows, so that page views are tracked even for screens that never call the SDK.
//
// The one process-wide helper hears the shows of every navigation controller but image
// pickers through the platform's show observer, installed when the helper is first made.
// While `enabled`, it passes will-show and did-show to each listener in list order (a
// listener that does not override an operation ignores it). The delegate each navigation
// controller's app set is neither replaced nor bypassed: it keeps hearing every delegate
// call, tracking on or off.
//
// Module hooks: start registers the runtime's exec proxy as a listener (once, until a stop)
// and sets `enabled`; stop clears `enabled` and unregisters it. The exec proxy's
// turnOnGlobalNavigationTrack adds the helper to the runtime's module manager and starts it.
//
// Contract: listeners are held weakly and change under the helper's lock; the callbacks come
// on the main thread and walk a copy of the list taken under that lock.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "SDK/Analytics/UTModule.h"
#include "ui/NavigationController.h"

class UTNavigationDelegateHelper : public UTRuntimeModule, public ui::NavigationControllerDelegate {
public:
    static std::shared_ptr<UTNavigationDelegateHelper> sharedHelper();

    // Adds a listener unless it is listed already.
    void registerDelegate(const std::shared_ptr<ui::NavigationControllerDelegate>& listener);
    void unregisterDelegate(const std::shared_ptr<ui::NavigationControllerDelegate>& listener);
    std::vector<std::shared_ptr<ui::NavigationControllerDelegate>> delegates() const;

    bool enabled() const { return enabled_.load(); }
    void setEnabled(bool on) { enabled_.store(on); }
    bool isRegisted() const { return isRegisted_.load(); }

    void navigationControllerWillShowViewController(ui::NavigationController& navigationController,
                                                    ui::ViewController& viewController,
                                                    bool animated) override;
    void navigationControllerDidShowViewController(ui::NavigationController& navigationController,
                                                   ui::ViewController& viewController,
                                                   bool animated) override;

protected:
    void onStart() override;
    void onStop() override;

private:
    mutable std::mutex listLock_;
    std::vector<std::weak_ptr<ui::NavigationControllerDelegate>> delegates_;
    std::atomic<bool> enabled_{false};
    std::atomic<bool> isRegisted_{false};
};
