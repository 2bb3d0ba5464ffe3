// Page and control tracking of the event executor, with the background and foreground
// switches. See UTExec.h for the locking rules.
#include <memory>
#include <mutex>
#include <utility>

#include "SDK/Analytics/UTDictionaryUtils.h"
#include "SDK/Analytics/UTExec.h"
#include "SDK/Analytics/UTExecProxy.h"
#include "SDK/Analytics/UTLogger.h"
#include "SDK/Analytics/UTRuntime.h"
#include "SDK/Analytics/UTSession.h"
#include "SDK/Analytics/UTUtils.h"
#include "SDK/Analytics/UTVariables.h"
#include "base/Application.h"
#include "base/DispatchQueue.h"
#include "base/RunLoop.h"

namespace {

constexpr int32_t kPageStateLeft = 1;
// How long the app keeps running after the background upload has started.
constexpr double kBackgroundUploadGraceSeconds = 3.0;

bool hasPagePrefix(const std::string& name) {
    return name.starts_with("Page_") || name.starts_with("page_");
}

std::optional<std::string> nonEmpty(std::string text) {
    if (text.empty()) return std::nullopt;
    return text;
}

// Later entries replace earlier ones with the same key; a missing one counts as empty.
base::Json mergeAll(const base::Json& first, const base::Json& second, const base::Json& third) {
    return UTDictionaryUtils::mergeDictionary(UTDictionaryUtils::mergeDictionary(first, second), third);
}

}  // namespace

// Page names.

std::string UTExec::fullPageName(const Text& name) {
    if (!name) return "-";
    if (hasPagePrefix(*name)) return *name;
    return "Page_" + *name;
}

std::string UTExec::simplePageName(const Text& name) {
    if (!name) return "-";
    if (hasPagePrefix(*name)) return name->substr(5);
    return *name;
}

std::string UTExec::resolvedPageName(const std::string& name) {
    std::string resolved = name;
    {
        std::lock_guard guard(mPageEventCacheOptLock_);
        if (mPageNameDict_.is_object()) {
            auto bound = mPageNameDict_.find(name);
            if (bound != mPageNameDict_.end() && bound->is_string() && !bound->get<std::string>().empty())
                resolved = bound->get<std::string>();
        }
    }
    if (mIsUseSimplePageName_.load()) {
        const auto at = resolved.find("Controller");
        if (at != std::string::npos && at != 0) resolved.resize(at);
    }
    return resolved;
}

void UTExec::useSimplePageName() { mIsUseSimplePageName_.store(true); }

void UTExec::bindPageName(const base::Json& dict) {
    std::lock_guard guard(mPageEventCacheOptLock_);
    mPageNameDict_ = dict;
}

// Pages.

void UTExec::pageEnter(const std::string& pageName, const base::Json& args, int64_t timestamp) {
    auto runtime = mRuntime();
    auto session = runtime ? runtime->mSession() : nullptr;
    if (!session) return;
    if (pageName.empty()) UTLogger::e(1, "PageEnter", "The pageName can not be empty.");
    std::lock_guard guard(mPageEventCacheOptLock_);
    const std::string full = fullPageName(resolvedPageName(pageName));
    const std::string current = session->mCurrentPageName();
    const bool left = session->mPageState() == kPageStateLeft;
    if (!left && full == current) {
        UTLogger::i(1, "PageEnter", "Page has entered.(%s)", full.c_str());
        return;
    }
    if (!left && !current.empty()) pageLeave(current, nullptr, timestamp);

    const bool background = runtime->mVariables() && runtime->mVariables()->mIsRunningBackground();
    UTPageEventDelayItem& item = mPageEventCache_[full];
    item.mTimestamp = timestamp;
    item.mPrePage = background ? std::optional<std::string>("Page_Background") : nonEmpty(current);
    item.mPreControlName = nonEmpty(session->mCurrentControlName());
    item.mArgs = args;

    session->currentPageName(full);
    session->pageEnter();
    session->setMPageState(0);
}

void UTExec::pageLeave(const std::string& pageName, const base::Json& args, int64_t) {
    auto runtime = mRuntime();
    auto session = runtime ? runtime->mSession() : nullptr;
    if (!session) return;
    std::lock_guard guard(mPageEventCacheOptLock_);
    if (session->mPageState() == kPageStateLeft) {
        UTLogger::i(1, "PageLeave", "Page had already left.(%s)", pageName.c_str());
        return;
    }
    if (pageName.empty()) UTLogger::e(1, "pageLeave", "The pageName can not be empty.");
    const std::string full = fullPageName(resolvedPageName(pageName));
    const std::string current = session->mCurrentPageName();
    if (full != current) {
        UTLogger::i(1, "PageLeave", "Page name is inconsistent(P:%s,C:%s)", full.c_str(),
                    current.c_str());
        mPageEventCache_.erase(full);
        return;
    }
    session->pageLeave();
    const int64_t resident = session->mPreForegroundResident();
    auto found = mPageEventCache_.find(full);
    if (found == mPageEventCache_.end()) return;
    const UTPageEventDelayItem item = std::move(found->second);
    mPageEventCache_.erase(found);
    commitEvent(full, 2001, item.mPrePage, item.mPreControlName, std::to_string(resident),
                mergeAll(item.mArgs, args, item.mProperties), item.mTimestamp);
    session->setMPageState(kPageStateLeft);
}

void UTExec::pageLeaveToBackgroundProxy(const std::string& pageName, const base::Json& args,
                                        int64_t timestamp) {
    std::lock_guard guard(mPageEventCacheOptLock_);
    std::optional<UTPageEventDelayItem> kept;
    if (auto found = mPageEventCache_.find(pageName); found != mPageEventCache_.end())
        kept = found->second;
    pageLeave(pageName, args, timestamp);
    // A later enter under the same name (the return to the foreground) finds it again.
    if (kept) mPageEventCache_[pageName] = std::move(*kept);
}

void UTExec::updatePageProperties(const std::string& pageName, const base::Json& properties) {
    std::lock_guard guard(mPageEventCacheOptLock_);
    const std::string full = fullPageName(resolvedPageName(pageName));
    auto found = mPageEventCache_.find(full);
    if (found != mPageEventCache_.end()) {
        found->second.mProperties = UTDictionaryUtils::mergeDictionary(found->second.mProperties, properties);
    } else {
        mPageEventCache_[full].mProperties = properties;
    }
}

// Controls.

void UTExec::controlEvent(const char* tag, int32_t eventId, const std::string& controlName,
                          const Text& arg3, const base::Json& args, const Text& pageName,
                          int64_t timestamp) {
    auto runtime = mRuntime();
    auto session = runtime ? runtime->mSession() : nullptr;
    if (!session) return;
    std::lock_guard guard(mPageEventCacheOptLock_);
    const bool named = pageName && !pageName->empty();
    if (session->mPageState() == kPageStateLeft && !named) return;
    const std::string page =
        named ? fullPageName(resolvedPageName(*pageName)) : session->mCurrentPageName();
    if (page.empty()) {
        UTLogger::e(1, tag, "The pageName can not be empty.Please call pageEnter method first.");
        return;
    }
    const std::string control = page + "_" + controlName;
    commitEvent(page, eventId, control, nonEmpty(session->mCurrentControlName()), arg3, args,
                timestamp);
    session->currentControlName(control);
}

void UTExec::ctrlClicked(const std::string& controlName, const base::Json& args,
                         const Text& pageName, int64_t timestamp) {
    controlEvent("CtrlClicked", 2101, controlName, std::nullopt, args, pageName, timestamp);
}

void UTExec::itemSelected(const std::string& controlName, const std::string& index,
                          const base::Json& args, const Text& pageName, int64_t timestamp) {
    controlEvent("ItemSelected", 2102, controlName, index, args, pageName, timestamp);
}

// Background and foreground.

void UTExec::preEnterBackground() {
    auto runtime = mRuntime();
    auto session = runtime ? runtime->mSession() : nullptr;
    auto variables = runtime ? runtime->mVariables() : nullptr;
    if (!session || !variables || variables->mIsRunningBackground()) return;
    {
        std::lock_guard guard(mPageEventCacheOptLock_);
        const std::string current = session->mCurrentPageName();
        const int64_t now = UTUtils::millseconds();
        if (!current.empty()) pageLeaveToBackgroundProxy(current, nullptr, now);
        const int64_t total = session->getAndResetTotalForegroundResident();
        commitEvent(current.empty() ? std::string("Page_UT") : current, 1010, std::to_string(total),
                    std::nullopt, std::nullopt, nullptr, now);
    }
    runtime->switchBackground();
}

void UTExec::enterBackground() {
    auto runtime = mRuntime();
    auto variables = runtime ? runtime->mVariables() : nullptr;
    if (!variables) return;
    variables->setMIsRunningBackground(true);
    auto application = base::Application::shared();
    if (!application->multitaskingSupported) return;
    // The expiry handler and the normal end share the id; whichever comes first ends it.
    auto taskId = std::make_shared<base::BackgroundTaskId>(base::kInvalidBackgroundTask);
    auto endTask = [taskId] {
        if (*taskId == base::kInvalidBackgroundTask) return;
        base::Application::shared()->endBackgroundTask(std::exchange(*taskId, base::kInvalidBackgroundTask));
    };
    *taskId = application->beginBackgroundTask(endTask);
    std::weak_ptr<UTExec> weakSelf = std::static_pointer_cast<UTExec>(shared_from_this());
    base::DispatchQueue::global()->async([weakSelf, endTask] {
        if (auto self = weakSelf.lock()) {
            auto runtime = self->mRuntime();
            if (auto proxy = runtime ? runtime->mExecProxy() : nullptr) proxy->waitingForDispatchComplete();
            self->normalUpload();
        }
        base::dispatchMainAfter(kBackgroundUploadGraceSeconds, endTask);
    });
}

void UTExec::preEnterForeground() {
    auto runtime = mRuntime();
    auto session = runtime ? runtime->mSession() : nullptr;
    auto variables = runtime ? runtime->mVariables() : nullptr;
    if (!session || !variables || !variables->mIsRunningBackground()) return;
    runtime->switchForeground();
    std::lock_guard guard(mPageEventCacheOptLock_);
    const std::string current = session->mCurrentPageName();
    const int64_t now = UTUtils::millseconds();
    commitEvent(current.empty() ? std::string("Page_UT") : current, 1009, std::nullopt, std::nullopt,
                std::nullopt, nullptr, now);
    if (!current.empty()) pageEnter(current, nullptr, now);
}

void UTExec::enterForeground() {
    auto runtime = mRuntime();
    if (auto variables = runtime ? runtime->mVariables() : nullptr)
        variables->setMIsRunningBackground(false);
}
