#include "UI/Activity/ZDRechargeApi.h"

#include <mutex>

#include "SDK/Analytics/UT.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Gateway/VADODLoginEngine.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Payment/QuixPayResult.h"
#include "SDK/Payment/QuixPaylib.h"
#include "UI/MyCenter/MyDarevCacheMgr.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/Order/VureroManager.h"
#include "UI/TestingReset.h"
#include "base/NotificationCenter.h"
#include "ui/NavigationController.h"

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kNeedCheckCode = 2;
constexpr int kNewCheckCode = 3;
constexpr int kCheckCodeFailed = 4;
constexpr int kCancelled = 5;

std::mutex gRechargeMutex;
// Lives for the whole process and is never destroyed: at exit the screens and engines it
// holds may already be gone.
std::shared_ptr<ZDRechargeApi>& gRechargeApi = *new std::shared_ptr<ZDRechargeApi>();

base::Json errorJson(const std::shared_ptr<VADODErrorResponse>& error) {
    return base::Json{{"errCode", error && error->errorCode ? *error->errorCode : std::string()},
                      {"errMsg", error && error->msg ? *error->msg : std::string()}};
}

// Calls a callback taken out of its slot first, so a callback that starts another call
// cannot be answered twice.
void deliver(RechargeBlock& slot, int state, const base::Json& response) {
    auto block = std::move(slot);
    slot = nullptr;
    if (block) block(state, response);
}

}  // namespace

std::shared_ptr<ZDRechargeApi> ZDRechargeApi::sharedInstance() {
    std::lock_guard guard(gRechargeMutex);
    if (!gRechargeApi) gRechargeApi = std::make_shared<ZDRechargeApi>();
    return gRechargeApi;
}

void resetZDRechargeApiForTesting() {
    std::lock_guard guard(gRechargeMutex);
    gRechargeApi.reset();
}

bool ZDRechargeApi::isLoggedIn() { return ZAPI::isLoggedIn(); }

void ZDRechargeApi::loginWithUserName(const std::string& userName, const std::string& password, RechargeBlock block) {
    sharedInstance()->loginApi->loginWithUserName(userName, password, std::move(block));
}

void ZDRechargeApi::autoLoginWithUserName(const std::string& userName, const std::string& token, RechargeBlock block) {
    sharedInstance()->loginApi->autoLoginWithUserName(userName, token, std::move(block));
}

void ZDRechargeApi::refreshCheckCode(RechargeBlock block) { sharedInstance()->loginApi->refreshCheckCode(std::move(block)); }

void ZDRechargeApi::loginDarevControllerWithPresentingController(const std::shared_ptr<ui::ViewController>& presenting,
                                                                 RechargeBlock block) {
    sharedInstance()->loginApi->loginDarevControllerWithPresentingController(presenting, std::move(block));
}

void ZDRechargeApi::loginUsingDarevAlertWithBlock(RechargeBlock block) {
    sharedInstance()->loginApi->loginUsingDarevAlertWithBlock(std::move(block));
}

std::optional<ZDRechargeLoginData> ZDRechargeApi::getDarevLoginData() {
    if (!isLoggedIn()) return std::nullopt;
    auto account = VADODAccountInfo::shareInstance();
    ZDRechargeLoginData data;
    data.userNick = account->nick().value_or("");
    data.zapiSid = account->sid().value_or("");
    data.userId = account->userId().value_or("");
    data.loginTime = account->logintime().value_or("");
    return data;
}

void ZDRechargeApi::logout() { KVLoginEngine::sharedInstance()->logout(); }

void ZDRechargeApi::vureroWithTradeNo(const std::string& tradeNo, RechargeBlock block) {
    sharedInstance()->vureroApi->vureroWithTradeNo(tradeNo, std::move(block));
}

void ZDRechargeApi::loadDarevWebControllerURL(const std::string& url,
                                              const std::shared_ptr<ui::NavigationController>& navigation,
                                              RechargeBlock block) {
    sharedInstance()->webviewApi->loadDarevWebControllerURL(url, navigation, std::move(block));
}

// Logins.

uint64_t ZDRechargeLoginApi::wait(RechargeBlock block) {
    deliver(loginBlock_, kCancelled, nullptr);
    loginBlock_ = std::move(block);
    return ++call_;
}

void ZDRechargeLoginApi::respond(int state, const base::Json& response, bool successNotify, bool failNotify) {
    auto& center = base::NotificationCenter::defaultCenter();
    if (successNotify) {
        UT::updateUserAccount(ZAPI::userNick());
        center.postNotificationName(KV_NOTIFICATION_USER_LOGGED_IN);
    }
    if (failNotify) center.postNotificationName(KV_NOTIFICATION_USER_LOGGED_OUT);
    deliver(loginBlock_, state, response);
}

void ZDRechargeLoginApi::loginWithUserName(const std::string& userName, const std::string& password,
                                           RechargeBlock block) {
    const uint64_t call = wait(std::move(block));
    std::weak_ptr<ZDRechargeLoginApi> weak = weak_from_this();
    auto current = [weak, call]() -> std::shared_ptr<ZDRechargeLoginApi> {
        auto self = weak.lock();
        return self && self->call_ == call ? self : nullptr;
    };
    VADODLoginEngine::shareInstance()->loginWithUsername(
        userName, password, "", "", false, nullptr, true,
        [current](VADODLoginEngine&, const std::string&) {
            if (auto self = current()) self->respond(kSuccess, nullptr, true, false);
        },
        [current](VADODLoginEngine&, std::shared_ptr<VADODErrorResponse> error, const std::string&) {
            if (auto self = current()) self->respond(kFailure, errorJson(error), false, false);
        },
        [current](VADODLoginEngine&, const std::string& id, const std::string& url, std::shared_ptr<VADODErrorResponse>) {
            if (auto self = current())
                self->respond(kNeedCheckCode, base::Json{{"checkCodeId", id}, {"checkCodeURL", url}}, false, false);
        });
}

void ZDRechargeLoginApi::autoLoginWithUserName(const std::string& userName, const std::string& token,
                                               RechargeBlock block) {
    const uint64_t call = wait(std::move(block));
    std::weak_ptr<ZDRechargeLoginApi> weak = weak_from_this();
    auto current = [weak, call]() -> std::shared_ptr<ZDRechargeLoginApi> {
        auto self = weak.lock();
        return self && self->call_ == call ? self : nullptr;
    };
    VADODLoginEngine::shareInstance()->autoLoginWithUsername(
        userName, token, false, nullptr, true,
        [current](VADODLoginEngine&, const std::string&) {
            if (auto self = current()) self->respond(kSuccess, nullptr, true, false);
        },
        [current](VADODLoginEngine&, std::shared_ptr<VADODErrorResponse> error, const std::string&) {
            if (auto self = current()) self->respond(kFailure, errorJson(error), false, true);
        });
}

void ZDRechargeLoginApi::refreshCheckCode(RechargeBlock block) {
    const uint64_t call = wait(std::move(block));
    std::weak_ptr<ZDRechargeLoginApi> weak = weak_from_this();
    auto current = [weak, call]() -> std::shared_ptr<ZDRechargeLoginApi> {
        auto self = weak.lock();
        return self && self->call_ == call ? self : nullptr;
    };
    VADODLoginEngine::shareInstance()->refreshCheckCodeSyn(
        false, nullptr, true,
        [current](VADODLoginEngine& engine, const std::string&) {
            if (auto self = current())
                self->respond(kNewCheckCode,
                              base::Json{{"checkCodeId", engine.checkCodeId()}, {"checkCodeURL", engine.checkCodeURL()}},
                              false, false);
        },
        [current](VADODLoginEngine&, std::shared_ptr<VADODErrorResponse> error, const std::string&) {
            if (auto self = current()) self->respond(kCheckCodeFailed, errorJson(error), false, false);
        });
}

void ZDRechargeLoginApi::loginDarevControllerWithPresentingController(
    const std::shared_ptr<ui::ViewController>& presenting, RechargeBlock block) {
    wait(std::move(block));
    if (!presenting) {
        deliver(loginBlock_, kCancelled, nullptr);
        return;
    }
    presenting_ = presenting;
    loginController = MyDarevLoginViewController::create();
    loginController->setDelegate(shared_from_this());
    // The app's own navigation: its bar (red, with a white title), as every login box of the app.
    auto navigation = ZDNavigationController::withNavigationBarClass(nullptr, nullptr);
    navigation->setViewControllers({loginController});
    presenting->presentViewController(navigation, true);
}

void ZDRechargeLoginApi::closeLoginScreen(int state) {
    // The screen's own login has announced itself: nothing is posted here.
    auto presenting = presenting_.lock();
    presenting_.reset();
    if (!presenting) {
        respond(state, nullptr, false, false);
        return;
    }
    std::weak_ptr<ZDRechargeLoginApi> weak = weak_from_this();
    const uint64_t call = call_;
    presenting->dismissViewController(true, [weak, state, call] {
        auto self = weak.lock();
        if (self && self->call_ == call) self->respond(state, nullptr, false, false);
    });
}

void ZDRechargeLoginApi::myDarevLoginViewControllerLoginSuccess(MyDarevLoginViewController&) { closeLoginScreen(kSuccess); }

void ZDRechargeLoginApi::myDarevLoginViewControllerLoginCancelled(MyDarevLoginViewController&) {
    closeLoginScreen(kCancelled);
}

void ZDRechargeLoginApi::loginUsingDarevAlertWithBlock(RechargeBlock block) {
    wait(std::move(block));
    portableLogin = ZDPortableLogin::create();
    portableLogin->delegate = shared_from_this();
    portableLogin->showLoginBox();
}

void ZDRechargeLoginApi::zdPortableLoginSuccess(ZDPortableLogin&) { respond(kSuccess, nullptr, false, false); }

void ZDRechargeLoginApi::zdPortableLoginCancelled(ZDPortableLogin&) { respond(kCancelled, nullptr, false, false); }

// Payment.

void ZDRechargeVureroApi::vureroWithTradeNo(const std::string& tradeNo, RechargeBlock block) {
    // A payment still waiting is not answered by another's result.
    deliver(vureroBlock_, kFailure, nullptr);
    if (tradeNo.empty()) {
        if (block) block(kFailure, nullptr);
        return;
    }
    vureroBlock_ = std::move(block);
    order_ = VureroManager::orderText({tradeNo}, std::nullopt);
    std::weak_ptr<ZDRechargeVureroApi> weak = weak_from_this();
    if (!observesPaymentApp_) {
        observesPaymentApp_ = true;
        VureroManager::observePaymentAppAnswers(
            shared_from_this(),
            [weak] {
                auto self = weak.lock();
                return self && self->awaitsPaymentApp();
            },
            [weak](bool success) {
                if (auto self = weak.lock()) deliver(self->vureroBlock_, success ? kSuccess : kFailure, nullptr);
            });
    }
    VureroManager::vaultorWithTradeId(
        tradeNo, ZAPI::wapSID(), std::nullopt,
        [weak](const std::string& result) {
            if (auto self = weak.lock()) self->vureroResultSelector(result);
        },
        weak_from_this());
}

bool ZDRechargeVureroApi::awaitsPaymentApp() const {
    // The library keeps a payment while it asks its gateway or shows the web cashier (whose
    // result comes to vureroResultSelector); once handed to the app it is no longer its own.
    const auto library = QuixPaylib::shareLib();
    return vureroBlock_ && !library->isPaying() && library->handedOffOrder() == order_;
}

void ZDRechargeVureroApi::vureroResultSelector(const std::string& result) {
    const bool paid = QuixPayResult(result).statusCode() == QuixPayResult::kPaid;
    // Taken out first: the announcement below is not an answer of the payment app.
    RechargeBlock block = std::move(vureroBlock_);
    vureroBlock_ = nullptr;
    base::NotificationCenter::defaultCenter().postNotificationName(paid ? _ZDVureroSuccessNotification_
                                                                        : _ZDVureroFailNotification_);
    deliver(block, paid ? kSuccess : kFailure, nullptr);
}

// The web page.

void ZDRechargeWebViewApi::loadDarevWebControllerURL(const std::string& url,
                                                     const std::shared_ptr<ui::NavigationController>& navigation,
                                                     RechargeBlock block) {
    deliver(webviewBlock_, kCancelled, nullptr);
    if (!navigation) return;
    webviewBlock_ = std::move(block);
    auto page = ZDWebViewController::initWithURL(url);
    page->hidesBottomBarWhenPushed = true;
    page->delegate = shared_from_this();
    navigation->pushViewController(page, true);
}

bool ZDRechargeWebViewApi::zdWebViewControllerBack(ZDWebViewController& page) {
    deliver(webviewBlock_, kSuccess, base::Json{{"webURL", page.webURL()}});
    if (auto navigation = page.navigationController()) navigation->popViewControllerAnimated(true);
    return true;
}
