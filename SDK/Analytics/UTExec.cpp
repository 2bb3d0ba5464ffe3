#include "SDK/Analytics/UTExec.h"

#include <algorithm>

#include "SDK/Analytics/UTCookieHelper.h"
#include "SDK/Analytics/UTCrashHandler.h"
#include "SDK/Analytics/UTDataUploader.h"
#include "SDK/Analytics/UTDictionaryUtils.h"
#include "SDK/Analytics/UTLogger.h"
#include "SDK/Analytics/UTProtocol.h"
#include "SDK/Analytics/UTRuntime.h"
#include "SDK/Analytics/UTSession.h"
#include "SDK/Analytics/UTSoftConfig.h"
#include "SDK/Analytics/UTStringUtils.h"
#include "SDK/Analytics/UTTraceUtils.h"
#include "SDK/Analytics/UTTracer.h"
#include "SDK/Analytics/UTUtils.h"
#include "base/Lock.h"

namespace {

base::RecursiveLock& commitEventLock() {
    static base::RecursiveLock& lock = base::namedLock("COMMIT_EVENT_LOCK");
    return lock;
}

}  // namespace

UTExec::Text UTExec::currentPageName() {
    auto runtime = mRuntime();
    auto session = runtime ? runtime->mSession() : nullptr;
    if (!session) return std::nullopt;
    auto name = session->mCurrentPageName();
    if (name.empty()) return std::nullopt;
    return name;
}

bool UTExec::commitEvent(const Text& page, int32_t eventId, const Text& arg1, const Text& arg2,
                         const Text& arg3, const base::Json& args, int64_t timestamp) {
    return commitEvent(page, eventId, arg1, arg2, arg3, UTEventProperties(args), timestamp);
}

bool UTExec::commitEvent(const Text& page, int32_t eventId, const Text& arg1, const Text& arg2,
                         const Text& arg3, const UTEventProperties& properties, int64_t timestamp) {
    std::lock_guard guard(commitEventLock());
    // A crash event names the page the shopper was on.
    if (eventId == 1) {
        commitOnPage(currentPageName(), eventId, arg1, arg2, arg3, properties, timestamp);
        return true;
    }
    if (!UTStringUtils::isEmpty(page)) {
        commitOnPage(page, eventId, arg1, arg2, arg3, properties, timestamp);
        return true;
    }
    Text resolved = page ? page : currentPageName();
    if (UTStringUtils::isEmpty(resolved)) resolved = std::string("Page_Undefined");
    commitOnPage(resolved, eventId, arg1, arg2, arg3, properties, timestamp);
    return true;
}

void UTExec::commitCrashEvent(const Text& pageAtCrash, const Text& arg1, const Text& arg2,
                              const base::Json& args, int64_t timestamp) {
    commitCrashEvent(pageAtCrash, arg1, arg2, UTEventProperties(args), timestamp);
}

void UTExec::commitCrashEvent(const Text& pageAtCrash, const Text& arg1, const Text& arg2,
                              const UTEventProperties& properties, int64_t timestamp) {
    std::lock_guard guard(commitEventLock());
    Text page = pageAtCrash;
    if (UTStringUtils::isEmpty(page)) page = std::nullopt;
    commitOnPage(page, 1, arg1, arg2, std::nullopt, properties, timestamp, CurrentPage::NotTaken);
}

void UTExec::commitOnPage(const Text& resolved, int32_t eventId, const Text& arg1, const Text& arg2,
                          const Text& arg3, const UTEventProperties& properties, int64_t timestamp,
                          CurrentPage fallback) {
    auto currentPage = [&]() -> Text {
        return fallback == CurrentPage::NotTaken ? std::nullopt : currentPageName();
    };
    if (!UTTraceUtils::isTraceOKDescribed(resolved, arg1, arg2, arg3, properties)) {
        // The fields themselves stay out of the log line: they may carry user data.
        UTLogger::e(1, "Trace Format is invalid",
                    "Content can't contain ([arg1-arg3]:'\\n',\"||\"),(args:'\\n',\"||\",'dep','_cp','idx')."
                    "(eventId:%d)",
                    eventId);
    }
    if (resolved) {
        trace(*resolved, eventId, arg1, arg2, arg3, properties, timestamp);
    } else if (auto again = currentPage()) {
        trace(*again, eventId, arg1, arg2, arg3, properties, timestamp);
    } else {
        UTLogger::e(1, "CommitEvent", "The pageName can not be empty.Please call pageEnter method first.");
    }
    urgentUpload(eventId);
}

bool UTExec::trace(const std::string& page, int32_t eventId, const Text& arg1, const Text& arg2,
                   const Text& arg3, const UTEventProperties& properties, int64_t timestamp) {
    auto runtime = mRuntime();
    auto tracer = runtime ? runtime->mTracer() : nullptr;
    if (!tracer) return false;
    static const std::string kNone;
    if (!tracer->doTrace(runtime, traceIndex_.load(), page, eventId, arg1 ? *arg1 : kNone,
                         arg2 ? *arg2 : kNone, arg3 ? *arg3 : kNone, properties, timestamp))
        return false;
    traceIndex_.fetch_add(1);
    return true;
}

bool UTExec::eventIDValid(const std::string& eventId) {
    if (eventId.empty()) return false;
    for (unsigned char c : eventId) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        c == '_';
        if (!ok) return false;
    }
    return true;
}

void UTExec::commitEventDict(const std::string& eventId, const base::Json& dict, int64_t timestamp) {
    if (!eventIDValid(eventId)) return;
    commitEvent(std::string("Page_Extend"), 19999, eventId, std::nullopt, std::string("0"),
                UTDictionaryUtils::convertUrlEncodeFormat(dict), timestamp);
}

void UTExec::commitEventBegin(const std::string& eventId, const base::Json& dict, int64_t timestamp) {
    if (!eventIDValid(eventId)) return;
    if (mDurationEvents_.size() > 2000) mDurationEvents_.clear();
    mDurationEvents_[eventId] = UTDurationEventItem{eventId, dict, timestamp};
}

void UTExec::commitEventEnd(const std::string& eventId, const base::Json& dict, int64_t timestamp) {
    if (!eventIDValid(eventId)) return;
    auto found = mDurationEvents_.find(eventId);
    if (found == mDurationEvents_.end()) {
        UTLogger::w(1, "commitEventEnd", "(%s)No matching commitEventBegin", eventId.c_str());
        return;
    }
    const UTDurationEventItem item = std::move(found->second);
    mDurationEvents_.erase(found);
    const base::Json merged =
        UTDictionaryUtils::convertUrlEncodeFormat(UTDictionaryUtils::mergeDictionary(item.mDict, dict));
    const int64_t duration = std::max<int64_t>(0, timestamp - item.mTimestamp);
    commitEvent(std::string("Page_Extend"), 19999, eventId, std::nullopt, std::to_string(duration),
                merged, timestamp);
}

void UTExec::updateGPSInfo(const std::string& pageName, const std::string& longitude,
                           const std::string& latitude, const base::Json& args, int64_t timestamp) {
    commitEvent(pageName, 1005, longitude, latitude, std::nullopt, args, timestamp);
}

void UTExec::userRegister(const std::string& nick, const base::Json& args, int64_t timestamp) {
    commitEvent(std::string("Page_UT"), 1006, nick, std::nullopt, std::nullopt, args, timestamp);
}

void UTExec::trade(const std::string& orderId, const base::Json& args, int64_t timestamp) {
    commitEvent(std::string("Page_Trade"), 8001, orderId, std::nullopt, std::nullopt, args, timestamp);
}

void UTExec::pushArrive(const std::string& pushName, const base::Json& args, int64_t timestamp) {
    commitEvent(std::string("Page_UT"), 4002, pushName, std::nullopt, std::nullopt, args, timestamp);
}

void UTExec::pushDisplay(const std::string& pushName, const base::Json& args, int64_t timestamp) {
    commitEvent(std::string("Page_UT"), 4003, pushName, std::nullopt, std::nullopt, args, timestamp);
}

void UTExec::pushView(const std::string& pushName, const base::Json& args, int64_t timestamp) {
    commitEvent(std::string("Page_UT"), 4004, pushName, std::nullopt, std::nullopt, args, timestamp);
}

void UTExec::searchKeyword(const std::string& keyword, const std::string& category,
                           const base::Json& args, int64_t timestamp) {
    commitEvent(std::string("Page_UT"), 4005, category, UTURLUtils::encodeURL(keyword), std::nullopt,
                args, timestamp);
}

void UTExec::share(const Text& content, const std::string& category, const base::Json& args,
                   int64_t timestamp) {
    commitEvent(std::string("Page_UT"), 5001, category, UTURLUtils::encodeURL(content.value_or("")),
                std::nullopt, args, timestamp);
}

void UTExec::updateUserAccount(const std::string& nick, const base::Json& args, int64_t) {
    auto runtime = mRuntime();
    if (auto session = runtime ? runtime->mSession() : nullptr) session->updateUserAccount(nick, args);
}

void UTExec::setKey(const std::string& appKey, const Text& appSecret) {
    auto runtime = mRuntime();
    if (auto config = runtime ? runtime->mSoftConfig() : nullptr) {
        config->setMAppKey(appKey);
        config->setMAppSecret(appSecret);
    }
}

void UTExec::setChannel(const std::string& channel) {
    auto runtime = mRuntime();
    if (auto config = runtime ? runtime->mSoftConfig() : nullptr) config->setMChannel(channel);
}

void UTExec::turnOffLogFriendly() {
    auto runtime = mRuntime();
    if (auto config = runtime ? runtime->mSoftConfig() : nullptr) config->setMIsLogFriendly(false);
}

void UTExec::turnOnDebug() {
    auto runtime = mRuntime();
    if (auto config = runtime ? runtime->mSoftConfig() : nullptr) config->setMIsDebug(true);
    UTLogger::setDebug(true);
}

void UTExec::turnOffCrashHandler() { UTCrashHandler::enableCrashHandler(false); }

void UTExec::turnOnSecuritySDKSupport() {
    auto runtime = mRuntime();
    if (auto config = runtime ? runtime->mSoftConfig() : nullptr) config->setMIsSecuritySDKSupport(true);
}

UTExec::Text UTExec::utsid() {
    auto runtime = mRuntime();
    auto session = runtime ? runtime->mSession() : nullptr;
    if (!session) return std::nullopt;
    auto id = session->mSessionId();
    if (id.empty()) return std::nullopt;
    return id;
}

void UTExec::onPreStart() {
    auto helper = std::make_shared<UTCookieHelper>();
    helper->setMRuntime(mRuntime());
    helper->preStart();
    std::lock_guard guard(cookieHelperLock_);
    mCookieHelper_ = std::move(helper);
}

void UTExec::onStart() {
    if (auto helper = mCookieHelper()) helper->start();
}

std::shared_ptr<UTCookieHelper> UTExec::mCookieHelper() const {
    std::lock_guard guard(cookieHelperLock_);
    return mCookieHelper_;
}

void UTExec::updateUTSIDToCookie(const std::string& url) {
    if (auto helper = mCookieHelper()) helper->updateUTSIDToCookie(url);
}

void UTExec::updateUTCookie(const std::string& url, const base::Json& dict) {
    if (auto helper = mCookieHelper()) helper->updateUTCookie(url, dict);
}

void UTExec::reset() {
    auto runtime = mRuntime();
    if (auto session = runtime ? runtime->mSession() : nullptr) session->reset();
}

void UTExec::urgentUpload(int32_t eventId) {
    if (mPageUrgentUploadState_ && mUvEventUrgentUploadState_) return;
    if (eventId == 2001) {
        if (!mUvEventUrgentUploadState_) return;
        UTLogger::i(1, "UrgentUpload", "Type-Page");
        urgentUpload();
        mPageUrgentUploadState_ = true;
    } else if (eventId == 1002 || eventId == 1003) {
        UTLogger::i(1, "UrgentUpload", "Type-UV");
        urgentUpload();
        UTLogger::i(1, "UrgentUpload", "Type-Normal");
        auto runtime = mRuntime();
        if (auto uploader = runtime ? runtime->mDataUploader() : nullptr) uploader->upload();
        mUvEventUrgentUploadState_ = true;
    }
}

void UTExec::urgentUpload() {
    auto runtime = mRuntime();
    auto protocol = runtime ? runtime->mProtocol() : nullptr;
    if (!protocol) return;
    auto key = protocol->flush(9);
    if (!key) return;
    if (auto uploader = runtime->mDataUploader()) uploader->upload(*key);
}

void UTExec::normalUpload() {
    auto runtime = mRuntime();
    if (!runtime) return;
    if (auto protocol = runtime->mProtocol()) protocol->flush(5);
    if (auto uploader = runtime->mDataUploader()) uploader->upload();
}

void UTExec::forceUpload() {
    auto runtime = mRuntime();
    auto protocol = runtime ? runtime->mProtocol() : nullptr;
    if (!protocol) return;
    auto key = protocol->flush(7);
    if (!key) return;
    UTLogger::i(1, "ForceUpload", "%s", key->c_str());
    if (auto uploader = runtime->mDataUploader()) uploader->upload(*key);
}
