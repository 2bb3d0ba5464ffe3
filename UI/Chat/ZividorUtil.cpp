#include "UI/Chat/ZividorUtil.h"

#include <utility>

#include "Assist/ZDTipsManager.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Chat/ZDZividorPortableLogin.h"
#include "UI/Chat/ZividorLogic.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Login/LoginWrapper.h"
#include "UI/TestingReset.h"
#include "base/Bundle.h"
#include "base/Closure.h"
#include "base/NotificationCenter.h"
#include "ui/Window.h"

namespace zividor_util {

std::shared_ptr<ZividorUtil>& sharedGate() {
    static auto* slot = new std::shared_ptr<ZividorUtil>();
    return *slot;
}

}  // namespace zividor_util

std::shared_ptr<ZividorUtil> ZividorUtil::shared() {
    auto& gate = zividor_util::sharedGate();
    if (!gate) {
        gate = std::make_shared<ZividorUtil>();
        gate->observe();
    }
    return gate;
}

void ZividorUtil::observe() {
    auto& center = base::NotificationCenter::defaultCenter();
    center.addObserver(shared_from_this(), ZDZividorLoginSuccessNotification, nullptr,
                       base::bindWeak(weak_from_this(),
                                      [](ZividorUtil& self, const base::Notification&) { self.doderedLoginSuccess(); }));
    // The bridge's own boxes cancelled: no login is coming for the block that waits.
    center.addObserver(shared_from_this(), ZDZividorLoginCancelledNotification, nullptr,
                       base::bindWeak(weak_from_this(), [](ZividorUtil& self, const base::Notification&) {
                           if (!self.isLoginWndShowing) self.decideOpenZividor(false);
                       }));
}

void ZividorUtil::ensureZividorLoginedWithHandler(std::function<void()> handler) {
    auto gate = shared();
    if (gate->needOpenZividorIM) return;
    gate->ensureZividorLoginedWithHandlerOnInstance(std::move(handler));
}

bool ZividorUtil::isPending() {
    auto& gate = zividor_util::sharedGate();
    return gate && gate->hasExistRequest();
}

void ZividorUtil::ensureZividorLoginedWithHandlerOnInstance(std::function<void()> handler) {
    auto keep = shared_from_this();
    handler_ = std::move(handler);
    if (!ZAPI::isLoggedIn()) {
        needOpenZividorIM = true;
        isLoginWndShowing = true;
        std::weak_ptr<ZividorUtil> weak = weak_from_this();
        // The marketplace login starts the messenger login itself; the block waits for that.
        LoginWrapper::loginWithSucceedHandler(
            [weak](ZDPortableLogin&) {
                if (auto self = weak.lock()) self->isLoginWndShowing = false;
            },
            [weak](ZDPortableLogin&) {
                if (auto self = weak.lock()) self->clear();
            });
        return;
    }
    auto bridge = ZDShellServices::shared().messengerLogic();
    const int state = bridge ? bridge->zividorHasLogined() : 0;
    if (state == 2) {
        callHandler();
        clear();
        return;
    }
    if (state == 1) {
        ZDTipsManager::sharedManager()->postMessage(kBusyText, 1);
        return;
    }
    needOpenZividorIM = true;
    if (bridge && bridge->zividorAutoLoginV2()) {
        ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("PZ_LOGINNING"));
        return;
    }
    zividorLogin_ = ZDZividorPortableLogin::create();
    zividorLogin_->delegate = std::static_pointer_cast<ZDZividorPortableLoginDelegate>(shared_from_this());
    zividorLogin_->showLoginBox();
}

void ZividorUtil::doderedLoginSuccess() {
    auto tips = ZDTipsManager::sharedManager();
    if (tips->maskWindow && !tips->maskWindow->isHidden()) tips->cleanUp(true);
    decideOpenZividor(true);
}

void ZividorUtil::decideOpenZividor(bool open) {
    if (!needOpenZividorIM || isLoginWndShowing) return;
    auto keep = shared_from_this();
    needOpenZividorIM = false;
    if (open) callHandler();
    clear();
}

void ZividorUtil::callHandler() {
    if (!handler_) return;
    auto handler = handler_;  // the block may start the gate again
    handler();
}

void ZividorUtil::clear() {
    if (zividorLogin_) {
        zividorLogin_->delegate.reset();
        // The login came in while the box still asked for it (the automatic login of a
        // marketplace login under way, say): the box has nothing left to ask and goes too.
        if (auto box = zividorLogin_->loginAlertView(); box && box->isVisible()) {
            box->setDelegate(nullptr);
            box->dismissWithClickedButtonIndex(box->cancelButtonIndex(), true);
        }
    }
    zividorLogin_.reset();
    needOpenZividorIM = false;
    isLoginWndShowing = false;
    handler_ = nullptr;
}

void ZividorUtil::zdZividorPortableLoginCanceled(ZDZividorPortableLogin&) { clear(); }

void resetZividorUtilForTesting() {
    auto& gate = zividor_util::sharedGate();
    if (gate) base::NotificationCenter::defaultCenter().removeObserver(gate.get());
    gate.reset();
}
