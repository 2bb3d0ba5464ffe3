#include "SDK/Analytics/UTSession.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "SDK/Analytics/UTBuiltInSettings.h"
#include "SDK/Analytics/UTCrashHandler.h"
#include "SDK/Analytics/UTDeviceInfo.h"
#include "SDK/Analytics/UTExecProxy.h"
#include "SDK/Analytics/UTHardConfig.h"
#include "SDK/Analytics/UTMethods.h"
#include "SDK/Analytics/UTNetworkTimeHelper.h"
#include "SDK/Analytics/UTPersistentConf.h"
#include "SDK/Analytics/UTProtocol.h"
#include "SDK/Analytics/UTRuntime.h"
#include "SDK/Analytics/UTSoftConfig.h"
#include "base/Clock.h"

namespace {

std::string textOfBytes(const std::optional<base::Json>& value) {
    if (!value)
        return {};
    if (value->is_string())
        return value->get<std::string>();
    auto bytes = base::dataFromJson(*value);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace

UTSession::UTSession() : mWhiteList_(UTBuiltInSettings::longLoginWhiteList()) {}

std::string UTSession::generateSessionId() const {
    auto runtime = mRuntime();
    auto device = runtime ? runtime->mDeviceInfo() : nullptr;
    auto softConfig = runtime ? runtime->mSoftConfig() : nullptr;
    std::string utdid = device ? device->mUtdid().value_or("") : "";
    std::string appKey = softConfig ? softConfig->mAppKey().value_or("") : "";
    long long seconds = static_cast<long long>(std::floor(base::Clock::now()));
    return utdid + "_" + appKey + "_" + std::to_string(seconds);
}

std::string UTSession::mSessionId() const {
    std::lock_guard guard(lock_);
    return mSessionId_;
}

std::string UTSession::mUsernick() const {
    std::lock_guard guard(lock_);
    return mUsernick_;
}

std::string UTSession::mLongLoginUsernick() const {
    std::lock_guard guard(lock_);
    return mLongLoginUsernick_;
}

std::string UTSession::mCurrentPageName() const {
    std::lock_guard guard(lock_);
    return mCurrentPageName_;
}

void UTSession::currentPageName(const std::string& name) {
    std::lock_guard guard(lock_);
    mCurrentPageName_ = name;
    // A crash is recorded under this page.
    UTCrashHandler::setCurrentPage(name);
}

std::string UTSession::mCurrentControlName() const {
    std::lock_guard guard(lock_);
    return mCurrentControlName_;
}

void UTSession::currentControlName(const std::string& name) {
    if (name.empty())
        return;
    std::lock_guard guard(lock_);
    mCurrentControlName_ = name;
}

int64_t UTSession::mPageEnterTimestamp() const {
    std::lock_guard guard(lock_);
    return mPageEnterTimestamp_;
}

void UTSession::pageEnter() {
    std::lock_guard guard(lock_);
    mPageEnterTimestamp_ = UTNetworkTimeHelper::localMillis();
}

void UTSession::pageLeave() {
    std::lock_guard guard(lock_);
    int64_t resident = UTNetworkTimeHelper::localMillis() - mPageEnterTimestamp_;
    preForegroundResident_.store(resident);
    if (resident > 0) {
        mTotalApplicationResident_ += resident;
        mTotalForegroundResident_ += resident;
    }
}

int64_t UTSession::getAndResetTotalForegroundResident() {
    std::lock_guard guard(lock_);
    return std::exchange(mTotalForegroundResident_, 0);
}

int64_t UTSession::getAndResetTotalApplicationResident() {
    std::lock_guard guard(lock_);
    return std::exchange(mTotalApplicationResident_, 0);
}

void UTSession::reset() {
    std::lock_guard guard(lock_);
    mCurrentPageName_.clear();
    UTCrashHandler::setCurrentPage("");
    mCurrentControlName_.clear();
    mTotalApplicationResident_ = 0;
    mTotalForegroundResident_ = 0;
    mPageEnterTimestamp_ = 0;
    preForegroundResident_.store(0);
}

void UTSession::updateUserAccount(const std::string& nick, const base::Json& args) {
    std::string old = mUsernick();
    if (nick == old)
        return;
    if (!nick.empty()) {
        if (!old.empty())
            commitAccountEvent(1008, old, args);
        commitAccountEvent(1007, nick, args);
        if (saveLongLoginUsernick(nick)) {
            std::lock_guard guard(lock_);
            mLongLoginUsernick_ = nick;
        }
    } else {
        commitAccountEvent(1008, old, args);
    }
    {
        std::lock_guard guard(lock_);
        mUsernick_ = nick;
    }
    refreshSessionData();
}

bool UTSession::saveLongLoginUsernick(const std::string& nick) {
    auto runtime = mRuntime();
    auto softConfig = runtime ? runtime->mSoftConfig() : nullptr;
    auto hardConfig = runtime ? runtime->mHardConfig() : nullptr;
    auto appKey = softConfig ? softConfig->mAppKey() : std::nullopt;
    if (!appKey || std::find(mWhiteList_.begin(), mWhiteList_.end(), *appKey) == mWhiteList_.end())
        return false;
    auto common = hardConfig ? hardConfig->mCommonPersistentConfig() : nullptr;
    if (!common)
        return false;
    common->setObject(base::jsonFromData(base::Data(nick.begin(), nick.end())), "NK");
    common->commit();
    return true;
}

void UTSession::onPreStart() {
    auto runtime = mRuntime();
    auto hardConfig = runtime ? runtime->mHardConfig() : nullptr;
    auto common = hardConfig ? hardConfig->mCommonPersistentConfig() : nullptr;
    std::string nick = common ? textOfBytes(common->objectForKey("NK")) : std::string();
    if (!nick.empty()) {
        std::lock_guard guard(lock_);
        mLongLoginUsernick_ = nick;
    }
}

void UTSession::onStart() {
    std::string id = generateSessionId();
    {
        std::lock_guard guard(lock_);
        mSessionId_ = id;
    }
    setMIsSessionCreated(true);
    refreshSessionData();
    auto runtime = mRuntime();
    if (auto methods = runtime ? runtime->mMethods() : nullptr)
        methods->turnOnHashQueue();
}

void UTSession::onPreStop() {
    std::string nick = mUsernick();
    if (!nick.empty())
        commitAccountEvent(1008, nick, nullptr);
}

void UTSession::commitAccountEvent(int32_t eventId, const std::string& nick,
                                   const base::Json& args) {
    auto runtime = mRuntime();
    if (auto proxy = runtime ? runtime->mExecProxy() : nullptr)
        proxy->commitEvent(std::string("Page_UT"), eventId, nick, std::nullopt, std::nullopt, args);
}

void UTSession::refreshSessionData() {
    auto runtime = mRuntime();
    if (auto protocol = runtime ? runtime->mProtocol() : nullptr)
        protocol->refreshSessionData();
}
