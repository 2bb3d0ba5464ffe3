#include "SDK/Analytics/UT.h"

#include <mutex>

#include "Core/AppLog.h"

namespace {

std::recursive_mutex& callInterfaceLock() {
    static std::recursive_mutex lock;
    return lock;
}

std::shared_ptr<UTExecProxy>& execProxySlot() {
    static std::shared_ptr<UTExecProxy> proxy;
    return proxy;
}

void reject(const char* tag, const char* text) { appLogf("%s: %s", tag, text); }

}  // namespace

bool UT::isFieldFormatOK(const std::optional<std::string>& text) {
    return !text || (text->find('\n') == std::string::npos && text->find("||") == std::string::npos);
}

std::shared_ptr<UTExecProxy> UT::getExecProxy() {
    std::lock_guard guard(callInterfaceLock());
    return execProxySlot();
}

void UT::setExecProxy(std::shared_ptr<UTExecProxy> proxy) {
    std::lock_guard guard(callInterfaceLock());
    execProxySlot() = std::move(proxy);
}

void UT::updateUserAccount(const std::optional<std::string>& nick, const base::Json& args) {
    if (!nick) {
        reject("updateUserAccount", "Usernick can't be nil.");
        return;
    }
    if (!isFieldFormatOK(nick)) {
        reject("UpdateUserAccount", "Content can't contain '\\n',\"||\"");
        return;
    }
    std::lock_guard guard(callInterfaceLock());
    if (auto proxy = execProxySlot()) proxy->updateUserAccount(*nick, args);
}
