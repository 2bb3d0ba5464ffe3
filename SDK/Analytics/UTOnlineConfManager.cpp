#include "SDK/Analytics/UTOnlineConfManager.h"

#include "SDK/Analytics/UTHttpHelper.h"
#include "SDK/Analytics/UTLogger.h"
#include "SDK/Analytics/UTNetworkTimeHelper.h"
#include "SDK/Analytics/UTNumberUtils.h"
#include "SDK/Analytics/UTOnlineConfBusiness.h"
#include "SDK/Analytics/UTPersistentFile.h"
#include "SDK/Analytics/UTRuntime.h"
#include "SDK/Analytics/UTUrlWrapper.h"
#include "base/DispatchQueue.h"
#include "base/KeyedArchive.h"
#include "base/UserDefaults.h"

DAREV_REGISTER(UTConfEntry);

void UTConfEntry::encodeWithCoder(base::Coder& coder) const {
    coder.encodeJson("content", mContent);
    coder.encodeInt("t", mT);
}

bool UTConfEntry::initWithCoder(const base::Coder& coder) {
    mContent = coder.decodeJson("content");
    mT = coder.decodeInt("t");
    return true;
}

std::shared_ptr<UTOnlineConfManager> UTOnlineConfBusiness::mConfManager() const {
    std::lock_guard guard(managerLock_);
    return manager_.lock();
}

void UTOnlineConfBusiness::setMConfManager(const std::shared_ptr<UTOnlineConfManager>& manager) {
    std::lock_guard guard(managerLock_);
    manager_ = manager;
}

namespace {

std::shared_ptr<UTConfEntry> entryOf(const base::Json& stored) {
    auto bytes = base::dataFromJson(stored);
    if (!bytes)
        return nullptr;
    return std::dynamic_pointer_cast<UTConfEntry>(
        base::KeyedArchive::unarchive(*bytes, base::ClassList{"UTConfEntry"}));
}

std::vector<std::string> namesOf(const UTOnlineConfBusiness& business) {
    return business.requiredConfNameList().value_or(std::vector<std::string>{});
}

void storeSyncTime() {
    auto defaults = base::UserDefaults::standard();
    defaults->setInteger(UTNetworkTimeHelper::localMillis(), UTOnlineConfManager::kSyncTimeKey);
    defaults->synchronize();
}

}  // namespace

std::shared_ptr<UTOnlineConfManager> UTOnlineConfManager::self() {
    return std::static_pointer_cast<UTOnlineConfManager>(shared_from_this());
}

void UTOnlineConfManager::addConfBusiness(const std::shared_ptr<UTOnlineConfBusiness>& business) {
    if (!business)
        return;
    std::lock_guard guard(mOptLock);
    mConfBusinessList.push_back(business);
}

void UTOnlineConfManager::removeConfBusiness(const std::shared_ptr<UTOnlineConfBusiness>& business) {
    std::lock_guard guard(mOptLock);
    for (auto it = mConfBusinessList.begin(); it != mConfBusinessList.end(); ++it)
        if (*it == business) {
            mConfBusinessList.erase(it);
            return;
        }
}

std::vector<std::shared_ptr<UTOnlineConfBusiness>> UTOnlineConfManager::businesses() const {
    std::lock_guard guard(mOptLock);
    return mConfBusinessList;
}

std::shared_ptr<UTPersistentFile> UTOnlineConfManager::cache() const {
    std::lock_guard guard(mOptLock);
    return mConfCache;
}

std::shared_ptr<UTConfEntry> UTOnlineConfManager::localConfCacheForKey(const std::string& name) const {
    std::lock_guard guard(mOptLock);
    auto file = cache();
    auto stored = file ? file->objectForKey(name) : std::nullopt;
    return stored ? entryOf(*stored) : nullptr;
}

void UTOnlineConfManager::updateConfEntryToCache(const std::string& name,
                                                 const std::shared_ptr<UTConfEntry>& entry) {
    std::lock_guard guard(mOptLock);
    auto file = cache();
    if (!file || !entry || name.empty())
        return;
    if (auto archived = base::KeyedArchive::archivedData(*entry))
        file->setObject(base::jsonFromData(*archived), name);
}

void UTOnlineConfManager::saveAllConfigEntry() {
    std::lock_guard guard(mOptLock);
    if (auto file = cache())
        file->save();
}

std::string UTOnlineConfManager::ogLocalCacheEntryForRequest() const {
    std::lock_guard guard(mOptLock);
    base::Json versions = base::Json::object();
    if (auto file = cache())
        for (const auto& name : file->allKeys())
            if (auto entry = localConfCacheForKey(name))
                versions[name] = base::Json{{"t", entry->mT}};
    return base::dumpJson(versions);
}

void UTOnlineConfManager::onPreStart() {
    storeSyncTime();
    {
        std::lock_guard guard(mOptLock);
        mConfCache = UTPersistentFile::createWithFile(".UTSystemConfig", "UTConfCache");
    }
    auto runtime = mRuntime();
    for (const auto& business : businesses()) {
        business->setMRuntime(runtime);
        business->setMConfManager(self());
        business->preStart();
    }
    std::lock_guard guard(mOptLock);
    for (const auto& business : businesses())
        for (const auto& name : namesOf(*business)) {
            if (name == UTOnlineConfBusiness::kServerTime)
                continue;
            if (auto entry = localConfCacheForKey(name))
                business->onPreLoad(name, entry->mContent);
        }
}

void UTOnlineConfManager::onStart() {
    for (const auto& business : businesses())
        business->start();
    syncOnlineconf();
}

void UTOnlineConfManager::onSwitchForeground() {
    base::Json stored = base::UserDefaults::standard()->objectForKey(kSyncTimeKey);
    const std::optional<int64_t> last = stored.is_number() ? UTNumberUtils::int64Of(stored) : std::nullopt;
    int64_t now = UTNetworkTimeHelper::localMillis();
    // Compared without a subtraction that a stored value far in the past could overflow.
    if (last && *last < now - kResyncMillis) {
        syncOnlineconf();
        storeSyncTime();
        return;
    }
    for (const auto& business : businesses())
        business->switchForeground();
}

void UTOnlineConfManager::onSwitchBackground() {
    for (const auto& business : businesses())
        business->switchBackground();
}

void UTOnlineConfManager::onPreStop() {
    for (const auto& business : businesses())
        business->preStop();
}

void UTOnlineConfManager::onStop() {
    for (const auto& business : businesses())
        business->stop();
    stopped_.store(true);
}

void UTOnlineConfManager::syncOnlineconf() {
    started_.fetch_add(1);
    base::DispatchQueue::global()->async([manager = self()] { manager->requestNow(); });
}

void UTOnlineConfManager::requestNow() {
    auto runtime = mRuntime();
    auto wrapper = runtime ? runtime->mUrlWrapper() : nullptr;
    std::optional<std::string> reply;
    if (wrapper) {
        std::string url = wrapper->signedConfUrl();
        UTLogger::i(1, "OnlineConfUrl", "%s", UTUrlWrapper::redactedUrl(url).c_str());
        reply = UTHttpHelper::post(2, url, base::Json{{"cf", ogLocalCacheEntryForRequest()}});
    }
    handleReply(reply);
    finished_.fetch_add(1);
}

bool UTOnlineConfManager::handleReply(const std::optional<std::string>& body) {
    auto parsed = body ? base::parseJson(*body) : std::nullopt;
    // Only whether a reply came is logged: its content steers endpoints and stays out of logs.
    UTLogger::i(1, "SyncOnlineconf", "reply of %zu bytes", body ? body->size() : size_t{0});
    if (!parsed || !parsed->is_object() || !parsed->contains("success") ||
        (*parsed)["success"] != "success") {
        dispatchSyncFailNotify();
        return false;
    }
    base::Json arrived = base::Json::object();
    if (parsed->contains("t"))
        arrived[UTOnlineConfBusiness::kServerTime] = (*parsed)["t"];
    if (parsed->contains("data") && (*parsed)["data"].is_object())
        for (const auto& [name, value] : (*parsed)["data"].items()) {
            if (!value.is_object() || !value.contains("content"))
                continue;
            // A version that is not a number, or one out of range, counts as missing.
            int32_t version = 0;
            if (value.contains("t") && value["t"].is_number())
                version = UTNumberUtils::int32Of(value["t"]).value_or(0);
            arrived[name] = base::Json{{"content", value["content"]}, {"t", version}};
        }
    dispatchSuccessConfs(std::move(arrived));
    return true;
}

void UTOnlineConfManager::dispatchSuccessConfs(std::optional<base::Json> arrived) {
    if (!arrived || !arrived->is_object() || stopped_.load())
        return;
    std::lock_guard guard(mOptLock);
    const std::string serverTime = UTOnlineConfBusiness::kServerTime;
    for (auto& [name, entry] : arrived->items()) {
        if (name == serverTime || !entry.is_object() || !entry.contains("content"))
            continue;
        const base::Json& content = entry["content"];
        if (!content.is_string() || content.get_ref<const std::string&>() != kUnchanged)
            continue;
        if (auto cached = localConfCacheForKey(name)) {
            entry["content"] = cached->mContent;
            entry["t"] = cached->mT;
        }
    }
    if (auto file = cache()) {
        file->clear();
        for (const auto& [name, value] : arrived->items()) {
            if (name == serverTime)
                continue;
            auto entry = std::make_shared<UTConfEntry>();
            entry->mContent = value["content"];
            entry->mT = UTNumberUtils::int32Of(value["t"]).value_or(0);
            updateConfEntryToCache(name, entry);
        }
        file->save();
    }
    if (stopped_.load())
        return;
    for (const auto& business : businesses())
        for (const auto& name : namesOf(*business)) {
            if (name == serverTime) {
                // A server time that is not a number, or one out of range, counts as missing.
                std::string text = "0";
                if (arrived->contains(serverTime) && (*arrived)[serverTime].is_number())
                    if (auto millis = UTNumberUtils::int64Of((*arrived)[serverTime]))
                        text = std::to_string(*millis);
                business->onArrived(name, text);
            } else if (arrived->contains(name)) {
                business->onArrived(name, (*arrived)[name]["content"]);
            } else {
                business->onNoConfArrived(name);
            }
        }
}

void UTOnlineConfManager::dispatchSyncFailNotify() {
    if (stopped_.load())
        return;
    std::lock_guard guard(mOptLock);
    for (const auto& business : businesses())
        business->onFail(nullptr);
}
