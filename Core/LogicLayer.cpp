#include "Core/LogicLayer.h"

#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Gateway/VADODAutoLoginCoordinator.h"
#include "UI/Chat/ZividorLogic.h"
#include "UI/Detail/DetailController.h"
#include "UI/MyCenter/CountNotification.h"
#include "UI/Web/ZDWebViewController.h"
#include "UI/Kit/ZDTipsManager.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "ui/NavigationController.h"

std::shared_ptr<LogicLayer> LogicLayer::sharedInstance() {
    // Never destroyed: a box still up at exit must not outlive what it talks to.
    static auto* instance = [] {
        auto layer = std::shared_ptr<LogicLayer>(new LogicLayer());
        layer->init();
        return new std::shared_ptr<LogicLayer>(std::move(layer));
    }();
    return *instance;
}

LogicLayer::~LogicLayer() {
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void LogicLayer::init() {
    pnLogic = std::make_shared<ZividorLogic>();
    countNotification = CountNotification::create();
    base::NotificationCenter::defaultCenter().addObserver(
        shared_from_this(), kVADODNetworkSDKAutoLoginIsFail, nullptr,
        base::bindWeak(weak_from_this(), [](LogicLayer& self, const base::Notification& notification) {
            self.handleNeedRelogin(notification);
        }));
}

void LogicLayer::handleNeedRelogin(const base::Notification&) {
    if (loginBox_)
        return;  // our box is up: one is enough
    KVLoginEngine::sharedInstance()->logout();
    auto tips = ZDTipsManager::sharedManager();
    tips->mute = true;
    base::RunLoop::main().postDelayed(kTipsMuteSeconds, std::weak_ptr<ZDTipsManager>(tips),
                                      [weak = std::weak_ptr<ZDTipsManager>(tips)] {
                                          if (auto manager = weak.lock())
                                              manager->mute = false;
                                      });
    loginBox_ = ZDPortableLogin::create();
    loginBox_->delegate = shared_from_this();
    loginBox_->showLoginBox();
}

void LogicLayer::zdPortableLoginSuccess(ZDPortableLogin& box) { forget(box); }

void LogicLayer::zdPortableLoginCancelled(ZDPortableLogin& box) { forget(box); }

void LogicLayer::forget(ZDPortableLogin& box) {
    // The box keeps itself alive until its callback has returned.
    if (loginBox_.get() == &box)
        loginBox_.reset();
}

void LogicLayer::jumpToDetail(const std::string& itemId, const std::shared_ptr<ui::NavigationController>& navigation) {
    if (!navigation)
        return;
    auto detail = DetailController::create();
    detail->setItemID(itemId);
    navigation->pushViewController(detail, true);
}

void LogicLayer::jumpToWebView(const std::string&, const std::string&, const std::string&, const std::string& url,
                               const std::shared_ptr<ui::NavigationController>& navigation) {
    if (navigation)
        navigation->pushViewController(ZDWebViewController::initWithSecurityUrl(url, false), true);
}

void LogicLayer::jumpToGiftView(const std::shared_ptr<ui::NavigationController>& navigation, const std::string& url) {
    if (navigation)
        navigation->pushViewController(ZDWebViewController::initWithSecurityUrl(url, true), true);
}
