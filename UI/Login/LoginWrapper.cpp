#include "UI/Login/LoginWrapper.h"

#include "SDK/Gateway/ZAPI.h"
#include "UI/Login/ZDPortableLogin.h"
#include "UI/TestingReset.h"

namespace {

// The hidden instance: the delegate of every wrapper box.
class WrapperDelegate final : public ZDPortableLoginDelegate {
public:
    void zdPortableLoginSuccess(ZDPortableLogin& box) override { finish(box, true); }
    void zdPortableLoginCancelled(ZDPortableLogin& box) override { finish(box, false); }

private:
    static void finish(ZDPortableLogin& box, bool succeeded);
};

// Made once and never destroyed, so a box in the slot is not freed during process exit.
std::shared_ptr<ZDPortableLogin>& slot() {
    static auto* box = new std::shared_ptr<ZDPortableLogin>();
    return *box;
}

const std::shared_ptr<WrapperDelegate>& hiddenInstance() {
    static auto* instance = new std::shared_ptr<WrapperDelegate>(std::make_shared<WrapperDelegate>());
    return *instance;
}

void WrapperDelegate::finish(ZDPortableLogin& box, bool succeeded) {
    auto keep = box.shared_from_this();  // the slot lets go of it below
    auto data = std::static_pointer_cast<LoginWrapperData>(box.associatedObject(LoginWrapper::kHandlersKey));
    if (data) {
        const auto& handler = succeeded ? data->succeedHandler : data->canceledHandler;
        if (handler)
            handler(box);
    }
    if (slot().get() == &box)
        slot().reset();
}

}  // namespace

void resetLoginWrapperForTesting() { slot().reset(); }

void LoginWrapper::ensureLoginedWithHandler(std::function<void()> handler) {
    if (ZAPI::isLoggedIn()) {
        if (handler)
            handler();
        return;
    }
    loginWithSucceedHandler([handler = std::move(handler)](ZDPortableLogin&) {
        if (handler)
            handler();
    });
}

void LoginWrapper::loginWithSucceedHandler(LoginWrapperData::Handler succeedHandler) {
    loginWithSucceedHandler(std::move(succeedHandler), nullptr);
}

void LoginWrapper::loginWithSucceedHandler(LoginWrapperData::Handler succeedHandler,
                                           LoginWrapperData::Handler canceledHandler) {
    auto box = ZDPortableLogin::create();
    slot() = box;  // ends the box raised before, if any
    box->delegate = hiddenInstance();
    auto data = std::make_shared<LoginWrapperData>();
    data->succeedHandler = std::move(succeedHandler);
    data->canceledHandler = std::move(canceledHandler);
    box->setAssociatedObject(kHandlersKey, data);
    box->showLoginBox();
}

std::shared_ptr<ZDPortableLogin> LoginWrapper::currentLoginBox() {
    return slot();
}
