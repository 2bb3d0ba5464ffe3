#include "SDK/Gateway/VADODCacheFile.h"

#include "SDK/Gateway/VADODCacheKey.h"
#include "base/Clock.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "base/TextEncoding.h"

namespace {

constexpr char kCachePrefix[] = "VADODNetworkSDK_Cache_";
constexpr std::string_view kFileNameCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.";

// The key's file path; "" when the name could not be made into one.
std::string pathForKey(const std::string& key) {
    return VADODCacheFile::cacheFilePath(VADODCacheFile::fileNameByKey(key));
}

}  // namespace

std::string vadodFileNameForCacheKey(std::string_view key) {
    std::string encoded = base::percentEncode(key, kFileNameCharacters);
    if (!encoded.empty() && encoded.front() == '.')
        encoded.replace(0, 1, "%2E");
    return encoded;
}

bool VADODCacheFile::cacheFileSet(const std::string& key, const std::string& contents) {
    return cacheFileSetNsdata(key, base::Data(contents.begin(), contents.end()));
}

bool VADODCacheFile::cacheFileSetNsdata(const std::string& key, const base::Data& contents) {
    std::string path = pathForKey(key);
    if (path.empty())
        return false;
    base::createDirectories(base::deletingLastPathComponent(path));
    if (base::writeFileAtomically(path, contents)) {
        // The entry's age is read against the app's clock, so it is stamped with that clock
        // too; the file system's own time can differ from it (a corrected or virtual clock).
        base::setModificationDate(path, base::Date(base::Clock::now()));
        return true;
    }
    base::removeItem(path);  // never leave an older reply in place of the new one
    return false;
}

std::string VADODCacheFile::cacheFileGet(const std::string& key) {
    std::optional<base::Data> bytes = cacheFileGetNSdata(key);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

std::optional<base::Data> VADODCacheFile::cacheFileGetNSdata(const std::string& key) {
    std::string path = pathForKey(key);
    if (path.empty() || base::isDirectory(path))
        return std::nullopt;
    return base::readFile(path);
}

bool VADODCacheFile::cacheFileExpired(const std::string& key, int32_t seconds) {
    std::string path = pathForKey(key);
    if (path.empty() || !base::fileExists(path))
        return true;
    std::optional<base::Date> modified = base::modificationDate(path);
    if (!modified)
        return true;
    return base::Clock::now() - modified->timeIntervalSince1970() > static_cast<double>(seconds);
}

bool VADODCacheFile::cacheFileExists(const std::string& key) {
    std::string path = pathForKey(key);
    return !path.empty() && base::fileExists(path);
}

bool VADODCacheFile::cacheFileDelete(const std::string& key) {
    std::string path = pathForKey(key);
    if (path.empty() || !base::fileExists(path))
        return true;
    return base::removeItem(path);
}

std::string VADODCacheFile::cacheFilePath(const std::string& name) {
    // Names come from fileNameByKey; anything that could step out of the folder is refused.
    if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos)
        return "";
    return base::Sandbox::caches() + "/" + kCachePrefix + name;
}

std::string VADODCacheFile::fileNameByKey(const std::string& key) {
    return kCachePrefix + vadodFileNameForCacheKey(key);
}
