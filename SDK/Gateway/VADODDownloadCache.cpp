#include "SDK/Gateway/VADODDownloadCache.h"

#include <mutex>
#include <vector>

#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODCacheKey.h"
#include "SDK/Gateway/VADODDebugLog.h"
#include "SDK/TestingReset.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "base/SharedInstance.h"
#include "base/StringUtil.h"

namespace {

constexpr char kStoreFolder[] = "VADODDownloadCache";

std::mutex& classLock() {
    static std::mutex lock;
    return lock;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at = text.find(separator); at != std::string::npos;
         at = text.find(separator, start)) {
        pieces.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

std::string sessionStoreFolder() {
    return VADODDownloadCache::sharedCache()->storeFolder(net::CacheStoragePolicy::SessionDuration);
}

}  // namespace

namespace {
base::SharedInstance<VADODDownloadCache>& sharedVADODDownloadCache() {
    static auto* slot = new base::SharedInstance<VADODDownloadCache>();
    return *slot;
}
}  // namespace

std::shared_ptr<VADODDownloadCache> VADODDownloadCache::sharedCache() {
    return sharedVADODDownloadCache().get([] {
        auto made = std::shared_ptr<VADODDownloadCache>(new VADODDownloadCache());
        made->setStoragePath(base::appendPath(base::Sandbox::caches(), kStoreFolder));
        return made;
    });
}

void resetVADODDownloadCacheForTesting() { sharedVADODDownloadCache().resetForTesting(); }

// A gateway call with its parameters in the query ("data=", "api=" and "appkey=" all present)
// is filed under its endpoint and parameters less "t" and "sign", so calls that differ only in
// time and signature share an entry; a non-empty "httpCacheKey" parameter is the key itself.
// Any other URL is filed under its lower-cased text. The key is the upper-case MD5 of the
// chosen text less one trailing "/".
std::optional<std::string> VADODDownloadCache::entryKeyForURL(const std::string& url) {
    std::string text = base::asciiLowercase(url);
    if (text.empty())
        return std::nullopt;
    if (openSDKLogIsOn())
        openSDKNSLog("%s %d: %s", __func__, __LINE__, vadodRedactedURL(text).c_str());
    if (contains(text, "data=") && contains(text, "api=") && contains(text, "appkey=")) {
        std::string parameters;
        for (const std::string& piece : split(url, '&')) {
            std::vector<std::string> parts = split(piece, '=');
            if (parts.size() != 2 || parts[0] == "t" || parts[0] == "sign")
                continue;
            if (base::equalsIgnoringAsciiCase(parts[0], "httpCacheKey") && !parts[1].empty())
                return parts[1];
            parameters += piece;
        }
        if (contains(parameters, "api") && contains(parameters, "data"))
            text = parameters;
    }
    if (!text.empty() && text.back() == '/')
        text.pop_back();
    return base::md5Hex(text, base::HexCase::Upper);
}

std::string VADODDownloadCache::keyForURL(const std::string& url) const {
    std::optional<std::string> key = entryKeyForURL(url);
    return key ? vadodFileNameForCacheKey(*key) : "";
}

void VADODDownloadCache::clearCache() {
    std::lock_guard guard(classLock());
    std::string folder = sessionStoreFolder();
    if (folder.empty())
        return;
    for (const std::string& name : base::contentsOfDirectory(folder))
        base::removeItem(base::appendPath(folder, name));
}

void VADODDownloadCache::clearCacheByKey(const std::string& key) {
    std::lock_guard guard(classLock());
    std::string fullKey = key;
    std::optional<std::string> sid = VADODAccountInfo::shareInstance()->sid();
    if (sid && !sid->empty())
        fullKey += *sid;
    std::string wanted = base::asciiLowercase(vadodFileNameForCacheKey(fullKey));
    std::string folder = sessionStoreFolder();
    if (folder.empty())
        return;
    // File names carry the session id: the log gets counts only.
    size_t removed = 0;
    for (const std::string& name : base::contentsOfDirectory(folder)) {
        if (base::asciiLowercase(base::deletingPathExtension(name)) != wanted)
            continue;
        base::removeItem(base::appendPath(folder, name));
        ++removed;
    }
    openSDKNSLog("%s %d: 清理缓存：%zu", __func__, __LINE__, removed);
}
