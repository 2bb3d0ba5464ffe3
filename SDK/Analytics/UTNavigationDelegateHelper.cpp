#include "SDK/Analytics/UTNavigationDelegateHelper.h"

#include <algorithm>

#include "SDK/Analytics/UTExecProxy.h"
#include "SDK/Analytics/UTRuntime.h"
#include "SDK/TestingReset.h"
#include "base/SharedInstance.h"

namespace {

// What the platform calls for every navigation controller's show: handed to the helper
// while tracking is on.
class NavigationShowRelay final : public ui::NavigationShowObserver {
public:
    explicit NavigationShowRelay(std::weak_ptr<UTNavigationDelegateHelper> helper)
        : helper_(std::move(helper)) {}

    void navigationControllerWillShow(ui::NavigationController& navigationController,
                                      ui::ViewController& viewController, bool animated) override {
        if (auto helper = helper_.lock(); helper && helper->enabled())
            helper->navigationControllerWillShowViewController(navigationController, viewController,
                                                               animated);
    }
    void navigationControllerDidShow(ui::NavigationController& navigationController,
                                     ui::ViewController& viewController, bool animated) override {
        if (auto helper = helper_.lock(); helper && helper->enabled())
            helper->navigationControllerDidShowViewController(navigationController, viewController,
                                                              animated);
    }

private:
    std::weak_ptr<UTNavigationDelegateHelper> helper_;
};

}  // namespace

namespace {
base::SharedInstance<UTNavigationDelegateHelper>& sharedUTNavigationDelegateHelper() {
    static auto* slot = new base::SharedInstance<UTNavigationDelegateHelper>();
    return *slot;
}
}  // namespace

std::shared_ptr<UTNavigationDelegateHelper> UTNavigationDelegateHelper::sharedHelper() {
    return sharedUTNavigationDelegateHelper().get([] {
        auto made = std::make_shared<UTNavigationDelegateHelper>();
        ui::NavigationController::setShowObserver(std::make_shared<NavigationShowRelay>(made));
        return made;
    });
}

void resetUTNavigationDelegateHelperForTesting() { sharedUTNavigationDelegateHelper().resetForTesting(); }

void UTNavigationDelegateHelper::registerDelegate(
    const std::shared_ptr<ui::NavigationControllerDelegate>& listener) {
    if (!listener) return;
    std::lock_guard guard(listLock_);
    std::erase_if(delegates_, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : delegates_)
        if (weak.lock() == listener) return;
    delegates_.push_back(listener);
}

void UTNavigationDelegateHelper::unregisterDelegate(
    const std::shared_ptr<ui::NavigationControllerDelegate>& listener) {
    std::lock_guard guard(listLock_);
    std::erase_if(delegates_, [&](const auto& weak) {
        auto held = weak.lock();
        return !held || held == listener;
    });
}

std::vector<std::shared_ptr<ui::NavigationControllerDelegate>> UTNavigationDelegateHelper::delegates() const {
    std::lock_guard guard(listLock_);
    std::vector<std::shared_ptr<ui::NavigationControllerDelegate>> live;
    for (const auto& weak : delegates_)
        if (auto listener = weak.lock()) live.push_back(std::move(listener));
    return live;
}

void UTNavigationDelegateHelper::navigationControllerWillShowViewController(
    ui::NavigationController& navigationController, ui::ViewController& viewController,
    bool animated) {
    for (const auto& listener : delegates())
        listener->navigationControllerWillShowViewController(navigationController, viewController,
                                                             animated);
}

void UTNavigationDelegateHelper::navigationControllerDidShowViewController(
    ui::NavigationController& navigationController, ui::ViewController& viewController,
    bool animated) {
    for (const auto& listener : delegates())
        listener->navigationControllerDidShowViewController(navigationController, viewController,
                                                            animated);
}

void UTNavigationDelegateHelper::onStart() {
    if (isRegisted_.load()) return;
    auto runtime = mRuntime();
    registerDelegate(runtime ? runtime->mExecProxy() : nullptr);
    enabled_.store(true);
    isRegisted_.store(true);
}

void UTNavigationDelegateHelper::onStop() {
    enabled_.store(false);
    auto runtime = mRuntime();
    if (auto proxy = runtime ? runtime->mExecProxy() : nullptr) unregisterDelegate(proxy);
    isRegisted_.store(false);
}
