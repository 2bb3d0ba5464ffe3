#include "SDK/Analytics/UT.h"

#include "SDK/Analytics/UTEngine.h"
#include "SDK/Analytics/UTExecProxy.h"
#include "SDK/Analytics/UTLogger.h"
#include "SDK/Analytics/UTPersistentConf.h"
#include "SDK/Analytics/UTRuntime.h"
#include "SDK/Analytics/UTStringUtils.h"
#include "SDK/Analytics/UTUTDID.h"
#include "base/Base64.h"
#include "base/DispatchQueue.h"
#include "base/Lock.h"
#include "ui/Responder.h"

namespace {

base::RecursiveLock& callInterfaceLock() {
    static base::RecursiveLock& lock = base::namedLock("callInterfaceLock");
    return lock;
}

std::shared_ptr<UTEngine>& engineSlot() {
    static std::shared_ptr<UTEngine> engine;
    return engine;
}

std::shared_ptr<UTExecProxy>& installedProxySlot() {
    static std::shared_ptr<UTExecProxy> proxy;
    return proxy;
}

// The exec proxy of the engine's runtime, kept from preInit to uninit: the runtime and its
// proxy live exactly that long, and every tracked call needs it.
std::shared_ptr<UTExecProxy>& engineProxySlot() {
    static std::shared_ptr<UTExecProxy> proxy;
    return proxy;
}

// Through the SDK's logger at error level: shown only while debug logging is on.
void reject(const char* tag, const std::string& text) { UTLogger::e(1, tag, "%s", text.c_str()); }

bool isEmpty(const std::optional<std::string>& text) { return UTStringUtils::isEmpty(text); }

constexpr const char* kContentWithLineBreaks = "Content can't contain '\\n',\"||\"";

// Runs `call` with the exec proxy under the interface lock; nothing without a proxy.
template <typename Call>
void withProxy(Call&& call) {
    std::lock_guard guard(callInterfaceLock());
    if (auto proxy = UT::getExecProxy()) call(*proxy);
}

}  // namespace

UTPage::UTPage(const ui::Responder& object) : present_(true), value_(object.className()) {}

bool UT::isFieldFormatOK(const Text& text) {
    return !text || (text->find('\n') == std::string::npos && text->find("||") == std::string::npos);
}

std::shared_ptr<UTExecProxy> UT::getExecProxy() {
    std::lock_guard guard(callInterfaceLock());
    if (auto installed = installedProxySlot()) return installed;
    return engineProxySlot();
}

void UT::setExecProxy(std::shared_ptr<UTExecProxy> proxy) {
    std::lock_guard guard(callInterfaceLock());
    installedProxySlot() = std::move(proxy);
}

// Life cycle.

void UT::preInit() {
    std::lock_guard guard(callInterfaceLock());
    if (engineSlot()) return;
    auto engine = std::make_shared<UTEngine>();
    engine->preStart();
    engineSlot() = engine;
    auto runtime = engine->mRuntime();
    engineProxySlot() = runtime ? runtime->mExecProxy() : nullptr;
}

void UT::init() {
    base::DispatchQueue::global()->async([] {
        std::lock_guard guard(callInterfaceLock());
        if (auto engine = engineSlot()) engine->start();
    });
}

void UT::uninit() {
    std::lock_guard guard(callInterfaceLock());
    auto engine = engineSlot();
    if (!engine) return;
    engine->stop();
    engineSlot().reset();
    engineProxySlot().reset();
}

// Settings.

void UT::setKey(const Text& appKey, const Text& appSecret) {
    if (isEmpty(appKey)) return reject("SetKey", "Content can't be empty.");
    if (!isFieldFormatOK(appKey)) return reject("SetKey", kContentWithLineBreaks);
    withProxy([&](UTExecProxy& proxy) { proxy.setKey(*appKey, appSecret); });
}

void UT::setChannel(const Text& channel) {
    if (isEmpty(channel)) return reject("SetChannel", "Content can't be empty.(We use '-' instead)");
    if (!isFieldFormatOK(channel))
        return reject("SetChannel", std::string(kContentWithLineBreaks) + ".");
    withProxy([&](UTExecProxy& proxy) { proxy.setChannel(*channel); });
}

void UT::turnOffLogFriendly() {
    withProxy([](UTExecProxy& proxy) { proxy.turnOffLogFriendly(); });
}

void UT::turnOnDebug() {
    withProxy([](UTExecProxy& proxy) { proxy.turnOnDebug(); });
}

void UT::turnOnSecuritySDKSupport() {
    withProxy([](UTExecProxy& proxy) { proxy.turnOnSecuritySDKSupport(); });
}

void UT::turnOffCrashHandler() {
    withProxy([](UTExecProxy& proxy) { proxy.turnOffCrashHandler(); });
}

void UT::forceUpload() {
    withProxy([](UTExecProxy& proxy) { proxy.forceUpload(); });
}

void UT::useSimplePageName() {
    withProxy([](UTExecProxy& proxy) { proxy.useSimplePageName(); });
}

void UT::bindPageName(const base::Json& dict) {
    if (!dict.is_object() || dict.empty()) return reject("BindPageName", "Dict can't be empty.");
    withProxy([&](UTExecProxy& proxy) { proxy.bindPageName(dict); });
}

void UT::turnOnGlobalNavigationTrack(const std::vector<std::string>& excludePages) {
    withProxy([&](UTExecProxy& proxy) { proxy.turnOnGlobalNavigationTrack(excludePages); });
}

void UT::updateUTSIDToCookie(const Text& url) {
    if (isEmpty(url)) return reject("UpdateUTSIDToCookie", "Url can't be empty.");
    withProxy([&](UTExecProxy& proxy) { proxy.updateUTSIDToCookie(*url); });
}

void UT::updateUTCookie(const Text& url, const base::Json& dict) {
    if (isEmpty(url) || !dict.is_object() || dict.empty())
        return reject("updateUTCookie", "Url and dict can't be empty.");
    withProxy([&](UTExecProxy& proxy) { proxy.updateUTCookie(*url, dict); });
}

void UT::updatePageProperties(const UTPage& page, const base::Json& properties) {
    if (!page.isPresent() || properties.is_null() || page.value().empty()) return;
    withProxy([&](UTExecProxy& proxy) { proxy.updatePageProperties(page.value(), properties); });
}

void UT::enterBackground() {
    withProxy([](UTExecProxy& proxy) { proxy.enterBackground(); });
}

void UT::enterForeground() {
    withProxy([](UTExecProxy& proxy) { proxy.enterForeground(); });
}

// Tracked events.

void UT::commitEventBegin(const Text& eventId, const base::Json& dict) {
    if (isEmpty(eventId)) return;
    withProxy([&](UTExecProxy& proxy) { proxy.commitEventBegin(*eventId, dict); });
}

void UT::commitEventEnd(const Text& eventId, const base::Json& dict) {
    if (isEmpty(eventId)) return;
    withProxy([&](UTExecProxy& proxy) { proxy.commitEventEnd(*eventId, dict); });
}

void UT::pageEnter(const UTPage& page, const base::Json& args) {
    if (!page.isPresent()) return reject("PageEnter", "PageName can't be empty.");
    if (page.value().empty()) return;
    withProxy([&](UTExecProxy& proxy) { proxy.pageEnter(page.value(), args); });
}

void UT::pageLeave(const UTPage& page, const base::Json& args) {
    if (!page.isPresent()) return reject("PageLeave", "PageName can't be empty.");
    if (page.value().empty()) return;
    withProxy([&](UTExecProxy& proxy) { proxy.pageLeave(page.value(), args); });
}

void UT::ctrlClicked(const Text& controlName, const base::Json& args) {
    if (isEmpty(controlName)) return reject("CtrlClicked", "ControlName can't be empty.");
    withProxy([&](UTExecProxy& proxy) { proxy.ctrlClicked(*controlName, args, std::nullopt); });
}

void UT::ctrlClickedOnPage(const Text& controlName, const UTPage& page, const base::Json& args) {
    if (isEmpty(controlName) || !page.isPresent())
        return reject("CtrlClicked[onPage]", "PageName or ControlName can't be empty.");
    withProxy([&](UTExecProxy& proxy) { proxy.ctrlClicked(*controlName, args, page.value()); });
}

void UT::itemSelected(const Text& controlName, int32_t index, const base::Json& args) {
    if (index < 0 || isEmpty(controlName))
        return reject("ItemSelected", "ControlName can't be empty and index can't be less than 0.");
    withProxy([&](UTExecProxy& proxy) { proxy.itemSelected(*controlName, index, args, std::nullopt); });
}

void UT::itemSelectedOnPage(const Text& controlName, const UTPage& page, int32_t index,
                            const base::Json& args) {
    if (index < 0 || !page.isPresent() || isEmpty(controlName))
        return reject("ItemSelected[onPage]",
                      "PageName or ControlName can't be empty and index can't be less than 0.");
    withProxy([&](UTExecProxy& proxy) { proxy.itemSelected(*controlName, index, args, page.value()); });
}


void UT::commitEvent(const UTPage& page, int32_t eventId, const Text& arg1, const Text& arg2,
                     const Text& arg3, const base::Json& args) {
    if (eventId < 1)
        return reject("CommitEvent", "EventId can't be less than 1.(" + std::to_string(eventId) + ")");
    if (page.value().empty()) return;
    withProxy([&](UTExecProxy& proxy) {
        proxy.commitEvent(page.value(), eventId, arg1, arg2, arg3, args);
    });
}

void UT::commitEvent(int32_t eventId, const Text& arg1, const Text& arg2, const Text& arg3,
                     const base::Json& args) {
    commitEvent(UTPage("Page_Extend"), eventId, arg1, arg2, arg3, args);
}

void UT::commitEvent(const Text& eventId, const base::Json& dict) {
    if (isEmpty(eventId)) return;
    withProxy([&](UTExecProxy& proxy) { proxy.commitEventDict(*eventId, dict); });
}

void UT::searchKeyword(const Text& keyword, const Text& category, const base::Json& args) {
    if (isEmpty(keyword) || isEmpty(category))
        return reject("SearchKeyword", "Keyword and category can't be empty.");
    withProxy([&](UTExecProxy& proxy) { proxy.searchKeyword(*keyword, *category, args); });
}

void UT::share(const Text& content, const Text& category, const base::Json& args) {
    if (isEmpty(category)) return reject("Share", "Category can't be empty.");
    withProxy([&](UTExecProxy& proxy) { proxy.share(content, *category, args); });
}

void UT::trade(const Text& orderId, const base::Json& args) {
    if (isEmpty(orderId)) return reject("Trade", "OrderID can't be empty.");
    withProxy([&](UTExecProxy& proxy) { proxy.trade(*orderId, args); });
}

void UT::pushArrive(const Text& pushName, const base::Json& args) {
    if (isEmpty(pushName)) return reject("pushArrive", "PushName can't be empty.");
    withProxy([&](UTExecProxy& proxy) { proxy.pushArrive(*pushName, args); });
}

void UT::pushDisplay(const Text& pushName, const base::Json& args) {
    if (isEmpty(pushName)) return reject("PushDisplay", "PushName can't be empty.");
    withProxy([&](UTExecProxy& proxy) { proxy.pushDisplay(*pushName, args); });
}

void UT::pushView(const Text& pushName, const base::Json& args) {
    if (isEmpty(pushName)) return reject("PushView", "PushName can't be empty.");
    withProxy([&](UTExecProxy& proxy) { proxy.pushView(*pushName, args); });
}

void UT::userRegister(const Text& nick, const base::Json& args) {
    if (isEmpty(nick)) return reject("UserRegister", "Usernick can't be empty.");
    withProxy([&](UTExecProxy& proxy) { proxy.userRegister(*nick, args); });
}

void UT::updateUserAccount(const Text& nick, const base::Json& args) {
    if (!nick) return reject("updateUserAccount", "Usernick can't be nil.");
    if (!isFieldFormatOK(nick)) return reject("UpdateUserAccount", kContentWithLineBreaks);
    withProxy([&](UTExecProxy& proxy) { proxy.updateUserAccount(*nick, args); });
}

void UT::updateGPSInfo(const Text& pageName, double longitude, double latitude,
                       const base::Json& args) {
    if (isEmpty(pageName) || longitude < 0 || latitude < 0)
        return reject("updateGPSInfo",
                      "PageName can't be empty and (longitude or latitude) can't be less than 0.");
    withProxy([&](UTExecProxy& proxy) { proxy.updateGPSInfo(*pageName, longitude, latitude, args); });
}

// Identifiers.

UT::Text UT::utsid() {
    std::lock_guard guard(callInterfaceLock());
    auto proxy = getExecProxy();
    return proxy ? proxy->utsid() : std::nullopt;
}

UT::Text UT::utdid() {
    std::lock_guard guard(callInterfaceLock());
    UTUTDID store;
    if (auto value = store.value(); !isEmpty(value)) return value;
    auto conf = UTPersistentConf::initWithIdentifier("Pelmo");
    if (!conf) return std::nullopt;
    auto packed = conf->objectForKey("c");
    auto bytes = packed ? base::dataFromJson(*packed) : std::nullopt;
    if (!bytes) return std::nullopt;
    auto record = store.dePackUtdid(*bytes);
    if (!record) return std::nullopt;
    const std::string text = base::base64Encode(*record);
    if (text.empty()) return std::nullopt;
    store.checkAndSave(text);
    return text;
}
