#include "UI/Chat/ZividorUtil.h"

#include <memory>
#include <utility>

#include "SDK/Gateway/ZAPI.h"
#include "UI/Login/ZDPortableLogin.h"
#include "UI/TestingReset.h"

namespace zividor_util {

// The open login and the handler waiting for it.
class PendingLogin : public ZDPortableLoginDelegate, public std::enable_shared_from_this<PendingLogin> {
public:
    explicit PendingLogin(std::function<void()> handler) : handler_(std::move(handler)) {}
    void start() {
        box_ = ZDPortableLogin::create();
        box_->delegate = shared_from_this();
        box_->showLoginBox();
    }
    void zdPortableLoginSuccess(ZDPortableLogin&) override { finish(true); }
    void zdPortableLoginCancelled(ZDPortableLogin&) override { finish(false); }

private:
    void finish(bool loggedIn);

    std::function<void()> handler_;
    std::shared_ptr<ZDPortableLogin> box_;
};

std::shared_ptr<PendingLogin>& pending() {
    static auto* slot = new std::shared_ptr<PendingLogin>();
    return *slot;
}

void PendingLogin::finish(bool loggedIn) {
    auto keep = shared_from_this();
    auto handler = std::move(handler_);
    if (pending().get() == this) pending().reset();
    if (loggedIn && handler) handler();
}

}  // namespace zividor_util

void ZividorUtil::ensureZividorLoginedWithHandler(std::function<void()> handler) {
    if (!handler || isPending()) return;
    if (ZAPI::isLoggedIn()) {
        handler();
        return;
    }
    auto login = std::make_shared<zividor_util::PendingLogin>(std::move(handler));
    zividor_util::pending() = login;
    login->start();
}

bool ZividorUtil::isPending() { return zividor_util::pending() != nullptr; }

void resetZividorUtilForTesting() { zividor_util::pending().reset(); }
