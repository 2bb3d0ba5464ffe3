#include "SDK/Analytics/UTExecProxy.h"

#include <algorithm>
#include <cstdio>

#include "SDK/Analytics/UTExec.h"
#include "SDK/Analytics/UTLogger.h"
#include "SDK/Analytics/UTModuleManager.h"
#include "SDK/Analytics/UTNavigationDelegateHelper.h"
#include "SDK/Analytics/UTRuntime.h"
#include "SDK/Analytics/UTSoftConfig.h"
#include "SDK/Analytics/UTUtils.h"

namespace {

enum MethodId : int32_t {
    kCommitEvent = 0,
    kCommitEventDict = 1,
    kCommitEventBegin = 2,
    kCommitEventEnd = 3,
    kUpdateUserAccount = 4,
    kUpdateGPSInfo = 5,
    kUserRegister = 6,
    kTrade = 7,
    kCtrlClicked = 8,
    kItemSelected = 10,
    kPageEnter = 11,
    kPageLeave = 12,
    kPushArrive = 13,
    kPushDisplay = 14,
    kPushView = 15,
    kSearchKeyword = 16,
    kShare = 18,
    kForceUpload = 19,
};

base::Json textSlot(const std::optional<std::string>& text) {
    return text ? base::Json(*text) : base::Json(nullptr);
}

std::optional<std::string> slotText(const base::Json& slot) {
    if (!slot.is_string()) return std::nullopt;
    return slot.get<std::string>();
}

std::string slotString(const base::Json& slot) { return slotText(slot).value_or(""); }

// Sets a record's text, reusing the room the slot's text has.
void assignText(std::optional<std::string>& slot, const std::optional<std::string>& text) {
    if (!text)
        slot.reset();
    else if (slot)
        slot->assign(*text);
    else
        slot.emplace(*text);
}

UTMethodItem itemOf(int32_t methodId, base::Json o1, base::Json o2 = nullptr, base::Json o3 = nullptr,
                    base::Json o4 = nullptr, base::Json o5 = nullptr) {
    UTMethodItem item;
    item.mTimestamp = UTUtils::millseconds();
    item.mMethodId = methodId;
    item.mO1 = std::move(o1);
    item.mO2 = std::move(o2);
    item.mO3 = std::move(o3);
    item.mO4 = std::move(o4);
    item.mO5 = std::move(o5);
    return item;
}

}  // namespace

std::shared_ptr<UTMethodItem> UTExecProxy::methodItem() {
    auto item = std::make_shared<UTMethodItem>();
    item->mTimestamp = UTUtils::millseconds();
    return item;
}

std::shared_ptr<UTExec> UTExecProxy::mExec() const {
    std::lock_guard guard(lock_);
    return mExec_;
}

std::shared_ptr<UTHshaQueue> UTExecProxy::mHshaQueue() const {
    std::lock_guard guard(lock_);
    return mHshaQueue_;
}

void UTExecProxy::onPreStart() {
    auto exec = std::make_shared<UTExec>();
    exec->setMRuntime(mRuntime());
    exec->preStart();
    auto queue = std::make_shared<UTHshaQueue>();
    queue->setMDelegate(std::weak_ptr<UTHshaQueueDelegate>(
        std::static_pointer_cast<UTExecProxy>(shared_from_this())));
    queue->start();
    std::lock_guard guard(lock_);
    mExec_ = std::move(exec);
    mHshaQueue_ = std::move(queue);
}

void UTExecProxy::onStart() {
    if (auto exec = mExec()) exec->start();
}

void UTExecProxy::onPreStop() {
    if (auto exec = mExec()) exec->preStop();
}

void UTExecProxy::onStop() {
    if (auto exec = mExec()) exec->stop();
    if (auto queue = mHshaQueue()) queue->shutdown();
}

void UTExecProxy::turnOnExecDispatch() {
    auto queue = mHshaQueue();
    if (!queue) return;
    queue->setMDispatchSwitch(true);
    queue->add(nullptr);
}

void UTExecProxy::waitingForDispatchComplete() {
    if (auto queue = mHshaQueue()) queue->waitingForDispatchComplete();
}

void UTExecProxy::forceUpload() {
    waitingForDispatchComplete();
    UTMethodItem item;
    item.mTimestamp = UTUtils::millseconds();
    item.mMethodId = kForceUpload;
    enqueue(std::move(item));
}

void UTExecProxy::enqueue(UTMethodItem&& item) {
    if (auto queue = mHshaQueue()) queue->add(std::move(item));
}

void UTExecProxy::onObjectDispatch(const std::shared_ptr<UTMethodItem>& item) {
    if (!item) return;
    if (auto exec = mExec()) dispatchTo(*exec, *item);
}

void UTExecProxy::onObjectsDispatch(std::span<const UTMethodItem> items) {
    auto exec = mExec();  // once for the run
    if (!exec) return;
    for (const auto& item : items) dispatchTo(*exec, item);
}

void UTExecProxy::dispatchTo(UTExec& execRef, const UTMethodItem& r) {
    UTExec* exec = &execRef;
    const int64_t t = r.mTimestamp;
    switch (r.mMethodId) {
        case kCommitEvent:
            if (r.mIsCrashOfLastRun)
                exec->commitCrashEvent(r.mPage, r.mArg1, r.mArg2, r.mProperties, t);
            else
                exec->commitEvent(r.mPage, r.mEventId, r.mArg1, r.mArg2, r.mArg3, r.mProperties, t);
            break;
        case kCommitEventDict: exec->commitEventDict(slotString(r.mO1), r.mO2, t); break;
        case kCommitEventBegin: exec->commitEventBegin(slotString(r.mO1), r.mO2, t); break;
        case kCommitEventEnd: exec->commitEventEnd(slotString(r.mO1), r.mO2, t); break;
        case kCtrlClicked: exec->ctrlClicked(slotString(r.mO1), r.mO2, slotText(r.mO3), t); break;
        case kItemSelected:
            exec->itemSelected(slotString(r.mO1), slotString(r.mO2), r.mO3, slotText(r.mO4), t);
            break;
        case kPageEnter: exec->pageEnter(slotString(r.mO1), r.mO2, t); break;
        case kPageLeave: exec->pageLeave(slotString(r.mO1), r.mO2, t); break;
        case kUpdateUserAccount: exec->updateUserAccount(slotString(r.mO1), r.mO2, t); break;
        case kUpdateGPSInfo:
            exec->updateGPSInfo(slotString(r.mO1), slotString(r.mO2), slotString(r.mO3), r.mO4, t);
            break;
        case kUserRegister: exec->userRegister(slotString(r.mO1), r.mO2, t); break;
        case kTrade: exec->trade(slotString(r.mO1), r.mO2, t); break;
        case kPushArrive: exec->pushArrive(slotString(r.mO1), r.mO2, t); break;
        case kPushDisplay: exec->pushDisplay(slotString(r.mO1), r.mO2, t); break;
        case kPushView: exec->pushView(slotString(r.mO1), r.mO2, t); break;
        case kSearchKeyword:
            exec->searchKeyword(slotString(r.mO1), slotString(r.mO2), r.mO3, t);
            break;
        case kShare: exec->share(slotText(r.mO1), slotString(r.mO2), r.mO3, t); break;
        case kForceUpload: exec->forceUpload(); break;
        default: break;
    }
}

void UTExecProxy::setKey(const std::string& appKey, const Text& appSecret) {
    if (auto exec = mExec()) exec->setKey(appKey, appSecret);
}

void UTExecProxy::setChannel(const std::string& channel) {
    if (auto exec = mExec()) exec->setChannel(channel);
}

void UTExecProxy::turnOffLogFriendly() {
    if (auto exec = mExec()) exec->turnOffLogFriendly();
}

void UTExecProxy::turnOnDebug() {
    if (auto exec = mExec()) exec->turnOnDebug();
}

void UTExecProxy::turnOffCrashHandler() {
    if (auto exec = mExec()) exec->turnOffCrashHandler();
}

void UTExecProxy::reset() {
    if (auto exec = mExec()) exec->reset();
}

void UTExecProxy::turnOnSecuritySDKSupport() {
    if (auto exec = mExec()) exec->turnOnSecuritySDKSupport();
}

UTExecProxy::Text UTExecProxy::utsid() {
    auto exec = mExec();
    return exec ? exec->utsid() : std::nullopt;
}

void UTExecProxy::useSimplePageName() {
    if (auto exec = mExec()) exec->useSimplePageName();
}

void UTExecProxy::bindPageName(const base::Json& dict) {
    if (auto exec = mExec()) exec->bindPageName(dict);
}

void UTExecProxy::updatePageProperties(const std::string& pageName, const base::Json& properties) {
    if (auto exec = mExec()) exec->updatePageProperties(pageName, properties);
}

void UTExecProxy::turnOnGlobalNavigationTrack(const std::vector<std::string>& excludePages) {
    {
        std::lock_guard guard(lock_);
        mExcludePages_ = excludePages;
    }
    auto runtime = mRuntime();
    if (!runtime) return;
    if (auto config = runtime->mSoftConfig()) config->setMIsGlobalNavigationTrack(true);
    auto helper = UTNavigationDelegateHelper::sharedHelper();
    if (auto manager = runtime->mModuleManager()) {
        const auto modules = manager->mModuleList();
        if (std::find(modules.begin(), modules.end(), helper) == modules.end())
            manager->addModule(helper);
    }
    helper->start();
}

std::vector<std::string> UTExecProxy::mExcludePages() const {
    std::lock_guard guard(lock_);
    return mExcludePages_;
}

void UTExecProxy::updateUTSIDToCookie(const std::string& url) {
    if (auto exec = mExec()) exec->updateUTSIDToCookie(url);
}

void UTExecProxy::updateUTCookie(const std::string& url, const base::Json& dict) {
    if (auto exec = mExec()) exec->updateUTCookie(url, dict);
}

void UTExecProxy::navigationControllerDidShowViewController(ui::NavigationController&,
                                                            ui::ViewController& viewController,
                                                            bool) {
    const std::string name = viewController.className();
    const auto excluded = mExcludePages();
    if (std::find(excluded.begin(), excluded.end(), name) != excluded.end()) {
        UTLogger::i(1, "AavigationController", "Skip:%s", name.c_str());
        return;
    }
    // A screen shown while the SDK is still starting (no session yet) waits in the API queue
    // with the calls kept for the start, stamped with the time it was shown.
    auto runtime = mRuntime();
    if (!runtime || !runtime->mSession()) return pageEnter(name, nullptr);
    if (auto exec = mExec()) exec->pageEnter(name, nullptr, UTUtils::millseconds());
}

void UTExecProxy::enterBackground() {
    if (auto exec = mExec()) {
        exec->preEnterBackground();
        exec->enterBackground();
    }
}

void UTExecProxy::enterForeground() {
    if (auto exec = mExec()) {
        exec->preEnterForeground();
        exec->enterForeground();
    }
}

void UTExecProxy::commitEventBegin(const std::string& eventId, const base::Json& dict) {
    auto item = itemOf(kCommitEventBegin, eventId, dict);
    item.mEventId = 19999;
    enqueue(std::move(item));
}

void UTExecProxy::commitEventEnd(const std::string& eventId, const base::Json& dict) {
    auto item = itemOf(kCommitEventEnd, eventId, dict);
    item.mEventId = 19999;
    enqueue(std::move(item));
}

void UTExecProxy::pageEnter(const std::string& pageName, const base::Json& args) {
    enqueue(itemOf(kPageEnter, pageName, args));
}

void UTExecProxy::pageLeave(const std::string& pageName, const base::Json& args) {
    enqueue(itemOf(kPageLeave, pageName, args));
}

void UTExecProxy::ctrlClicked(const std::string& controlName, const base::Json& args,
                              const Text& pageName) {
    enqueue(itemOf(kCtrlClicked, controlName, args, textSlot(pageName)));
}

void UTExecProxy::itemSelected(const std::string& controlName, int32_t index, const base::Json& args,
                               const Text& pageName) {
    enqueue(itemOf(kItemSelected, controlName, std::to_string(index), args, textSlot(pageName)));
}

void UTExecProxy::enqueueCommit(const Text& page, int32_t eventId, const Text& arg1,
                                const Text& arg2, const Text& arg3, const base::Json& args,
                                int64_t timestamp, bool isCrashOfLastRun) {
    auto queue = mHshaQueue();
    if (!queue) return;
    // Written over a spent record where there is one: its texts keep their room.
    queue->addFilled([&](UTMethodItem& r) {
        for (base::Json* slot : {&r.mO1, &r.mO2, &r.mO3, &r.mO4, &r.mO5, &r.mO6, &r.mO7, &r.mO8})
            if (!slot->is_null()) *slot = nullptr;
        assignText(r.mPage, page);
        assignText(r.mArg1, arg1);
        assignText(r.mArg2, arg2);
        assignText(r.mArg3, arg3);
        r.mProperties.assign(args);
        r.mMethodId = kCommitEvent;
        r.mEventId = eventId;
        r.mTimestamp = timestamp;
        r.mIsCrashOfLastRun = isCrashOfLastRun;
    });
}

void UTExecProxy::commitEvent(const Text& page, int32_t eventId, const Text& arg1, const Text& arg2,
                              const Text& arg3, const base::Json& args) {
    enqueueCommit(page, eventId, arg1, arg2, arg3, args, UTUtils::millseconds(), false);
}

void UTExecProxy::commitPendingCrashEvent(const Text& pageAtCrash, const Text& arg1,
                                          const Text& arg2, const base::Json& args,
                                          int64_t crashMillis) {
    enqueueCommit(pageAtCrash, 1, arg1, arg2, std::nullopt, args,
                  crashMillis > 0 ? crashMillis : UTUtils::millseconds(), true);
}

void UTExecProxy::commitEventDict(const std::string& eventId, const base::Json& dict) {
    auto item = itemOf(kCommitEventDict, eventId, dict);
    item.mEventId = 19999;
    enqueue(std::move(item));
}

void UTExecProxy::updateUserAccount(const std::string& nick, const base::Json& args) {
    enqueue(itemOf(kUpdateUserAccount, nick, args));
}

void UTExecProxy::updateGPSInfo(const std::string& pageName, double longitude, double latitude,
                                const base::Json& args) {
    char lon[64];
    char lat[64];
    std::snprintf(lon, sizeof lon, "%f", longitude);
    std::snprintf(lat, sizeof lat, "%f", latitude);
    enqueue(itemOf(kUpdateGPSInfo, pageName, std::string(lon), std::string(lat), args));
}

void UTExecProxy::userRegister(const std::string& nick, const base::Json& args) {
    enqueue(itemOf(kUserRegister, nick, args));
}

void UTExecProxy::trade(const std::string& orderId, const base::Json& args) {
    enqueue(itemOf(kTrade, orderId, args));
}

void UTExecProxy::pushArrive(const std::string& pushName, const base::Json& args) {
    enqueue(itemOf(kPushArrive, pushName, args));
}

void UTExecProxy::pushDisplay(const std::string& pushName, const base::Json& args) {
    enqueue(itemOf(kPushDisplay, pushName, args));
}

void UTExecProxy::pushView(const std::string& pushName, const base::Json& args) {
    enqueue(itemOf(kPushView, pushName, args));
}

void UTExecProxy::searchKeyword(const std::string& keyword, const std::string& category,
                                const base::Json& args) {
    enqueue(itemOf(kSearchKeyword, keyword, category, args));
}

void UTExecProxy::share(const Text& content, const std::string& category, const base::Json& args) {
    enqueue(itemOf(kShare, textSlot(content), category, args));
}
