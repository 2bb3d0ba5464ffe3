#include "UI/Activity/ZDRechargeApi.h"

#include "UI/Login/MyDarevLoginViewController.h"
#include "ui/NavigationController.h"

namespace {

// Answers the login screen and closes it; it keeps itself alive through the screen's owner
// until the answer.
class RechargeLogin final : public MyDarevLoginViewControllerDelegate,
                            public std::enable_shared_from_this<RechargeLogin> {
public:
    void myDarevLoginViewControllerLoginSuccess(MyDarevLoginViewController&) override { finish(true); }
    void myDarevLoginViewControllerLoginCancelled(MyDarevLoginViewController&) override { finish(false); }

    std::weak_ptr<ui::ViewController> presenting;
    ZDRechargeApi::Completion block;
    std::shared_ptr<RechargeLogin> keepAlive;

private:
    void finish(bool loggedIn) {
        auto self = shared_from_this();
        keepAlive.reset();
        auto done = std::move(block);
        if (auto screen = presenting.lock()) {
            screen->dismissViewController(true, [done, loggedIn] {
                if (done) done(loggedIn);
            });
        } else if (done) {
            done(loggedIn);
        }
    }
};

}  // namespace

void ZDRechargeApi::loginDarevControllerWithPresentingController(const std::shared_ptr<ui::ViewController>& presenting,
                                                                 Completion block) {
    if (!presenting) return;
    auto login = std::make_shared<RechargeLogin>();
    login->presenting = presenting;
    login->block = std::move(block);
    login->keepAlive = login;
    auto screen = MyDarevLoginViewController::create();
    screen->setDelegate(login);
    presenting->presentViewController(ui::NavigationController::withRootViewController(screen), true);
}
