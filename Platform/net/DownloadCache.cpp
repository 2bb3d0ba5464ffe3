#include "net/DownloadCache.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>

#include "base/SharedInstance.h"
#include "base/StringUtil.h"
#include "base/DateFormatter.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Plist.h"
#include "base/Sandbox.h"
#include "base/TestingReset.h"
#include "net/HttpRequest.h"
#include "net/UrlParts.h"

namespace net {

namespace {

constexpr char kExpiresKey[] = "X-Darev-Cache-Expires";
constexpr char kStatusKey[] = "X-Darev-Cache-Status";
constexpr char kPermanentFolder[] = "PermanentStore";
constexpr char kSessionFolder[] = "SessionStore";
constexpr char kHeadersExtension[] = "cachedheaders";

// The bits that say how an entry is read; a policy without any of them takes the default's.
constexpr unsigned kReadModeBits = ReloadIfDifferentCachePolicy | OnlyLoadIfNotCachedCachePolicy |
                                   AskServerIfModifiedWhenStaleCachePolicy |
                                   AskServerIfModifiedCachePolicy;

bool isStorableStatus(int status) {
    return status == 200 || status == 301 || status == 302 || status == 303 || status == 307;
}

// The value of a Cache-Control directive ("" for a bare one), nullopt when it is absent.
std::optional<std::string> cacheControlDirective(const Headers& headers, std::string_view name) {
    for (const std::string& field : headers.getAll("Cache-Control")) {
        std::string_view rest = field;
        while (!rest.empty()) {
            size_t comma = rest.find(',');
            std::string_view item = base::trimWhitespace(rest.substr(0, comma));
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            size_t equals = item.find('=');
            if (!base::equalsIgnoringAsciiCase(base::trimWhitespace(item.substr(0, equals)), name))
                continue;
            if (equals == std::string_view::npos)
                return std::string();
            std::string_view value = base::trimWhitespace(item.substr(equals + 1));
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            return std::string(value);
        }
    }
    return std::nullopt;
}

std::optional<double> maxAgeDirective(const Headers& headers) {
    auto value = cacheControlDirective(headers, "max-age");
    if (!value || value->empty() || value->size() > 12 ||
        !std::all_of(value->begin(), value->end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    return std::stod(*value);
}

// Cache-Control max-age, else Expires (an unreadable date counts as already past), else the
// first positive of the given ages, counted from now.
std::optional<base::Date> expiryFromHeaders(const Headers& headers, double maxAge,
                                            double secondsToCache) {
    base::Date now = base::Date::now();
    if (auto age = maxAgeDirective(headers))
        return now.addingSeconds(*age);
    if (headers.has("Expires")) {
        std::string text(base::trimWhitespace(headers.get("Expires")));
        if (auto date = base::parseDate(text, base::kHttpDatePattern, base::TimeZone::utc()))
            return date;
        if (auto date = base::parseDate(text, base::kCookieDatePattern, base::TimeZone::utc()))
            return date;
        return now;
    }
    if (maxAge > 0)
        return now.addingSeconds(maxAge);
    if (secondsToCache > 0)
        return now.addingSeconds(secondsToCache);
    return std::nullopt;
}

// The extension of a body file: the URL path's, when it is a plain word, else "html".
std::string bodyExtension(const std::string& url) {
    std::string extension = base::pathExtension(base::lastPathComponent(splitUrl(url).path));
    bool plain = !extension.empty() && extension.size() <= 16 &&
                 std::all_of(extension.begin(), extension.end(), [](unsigned char c) {
                     return std::isalnum(c) || c == '_' || c == '-';
                 });
    return plain ? extension : "html";
}

bool isSafeFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

Headers headersFromList(const base::Json& list, bool withCacheEntries) {
    Headers headers;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (!withCacheEntries && (it.key() == kExpiresKey || it.key() == kStatusKey))
            continue;
        if (it->is_string())
            headers.add(it.key(), it->get<std::string>());
        else if (it->is_number())
            headers.add(it.key(), it->dump());
    }
    return headers;
}

// Sets a header in a stored list, replacing a field of the same name in any case.
void setListField(base::Json& list, const std::string& name, const std::string& value) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (base::equalsIgnoringAsciiCase(it.key(), name)) {
            if (it.key() == name) {
                *it = value;
                return;
            }
            list.erase(it.key());
            break;
        }
    }
    list[name] = value;
}

// A cache's files are replaced atomically without waiting for the disk: a lost entry is a
// miss, and waiting would hold up every reply that is stored.
bool writeHeaderList(const std::string& path, const base::Json& list) {
    std::optional<base::Data> data = base::Plist::writeXml(list);
    return data && base::writeCacheFileAtomically(path, *data);
}

// Writes a file atomically as a copy of another (a download destination kept as the body).
bool copyFileAtomically(const std::string& from, const std::string& to) {
    std::string temporary = to + ".partial";
    base::removeItem(temporary);
    if (!base::createDirectories(base::deletingLastPathComponent(to)) ||
        !base::copyItem(from, temporary))
        return false;
    std::error_code error;
    std::filesystem::rename(temporary, to, error);
    if (error) {
        base::removeItem(temporary);
        return false;
    }
    return true;
}

}  // namespace

// --- creation and settings -------------------------------------------------------------------

DownloadCache::DownloadCache() : defaultCachePolicy_(AskServerIfModifiedWhenStaleCachePolicy) {}

DownloadCache::~DownloadCache() = default;

std::shared_ptr<DownloadCache> DownloadCache::create() {
    return std::shared_ptr<DownloadCache>(new DownloadCache());
}

namespace {
base::SharedInstance<DownloadCache>& sharedDownloadCache() {
    static auto* slot = new base::SharedInstance<DownloadCache>();
    return *slot;
}
}  // namespace

std::shared_ptr<DownloadCache> DownloadCache::sharedCache() {
    return sharedDownloadCache().get([] {
        auto made = create();
        made->setStoragePath(base::appendPath(base::Sandbox::caches(), "DownloadCache"));
        return made;
    });
}

void resetDownloadCacheForTesting() { sharedDownloadCache().resetForTesting(); }

void DownloadCache::setStoragePath(std::string path) {
    std::lock_guard guard(lock_);
    storagePath_ = std::move(path);
}

std::string DownloadCache::storagePath() const {
    std::lock_guard guard(lock_);
    return storagePath_;
}

unsigned DownloadCache::defaultCachePolicy() const {
    std::lock_guard guard(lock_);
    return defaultCachePolicy_;
}

void DownloadCache::setDefaultCachePolicy(unsigned policy) {
    std::lock_guard guard(lock_);
    defaultCachePolicy_ =
        policy == UseDefaultCachePolicy ? AskServerIfModifiedWhenStaleCachePolicy : policy;
}

bool DownloadCache::shouldRespectCacheControlHeaders() const {
    std::lock_guard guard(lock_);
    return respectCacheControl_;
}

void DownloadCache::setShouldRespectCacheControlHeaders(bool respect) {
    std::lock_guard guard(lock_);
    respectCacheControl_ = respect;
}

unsigned DownloadCache::effectivePolicy(const HttpRequest& request) const {
    unsigned fallback = defaultCachePolicy();
    unsigned policy = request.cachePolicy;
    if (policy == UseDefaultCachePolicy)
        return fallback;
    if (!(policy & (kReadModeBits | DoNotReadFromCacheCachePolicy)))
        policy |= fallback & kReadModeBits;
    return policy;
}

// --- keys and files --------------------------------------------------------------------------

std::string DownloadCache::keyForURL(const std::string& url) const {
    if (url.empty())
        return "";
    std::string_view text = url;
    if (text.back() == '/')
        text.remove_suffix(1);
    return base::md5Hex(text, base::HexCase::Upper);
}

std::string DownloadCache::storeFolder(CacheStoragePolicy policy) const {
    std::lock_guard guard(lock_);
    if (storagePath_.empty())
        return "";
    return base::appendPath(storagePath_, policy == CacheStoragePolicy::Permanently
                                              ? kPermanentFolder
                                              : kSessionFolder);
}

std::string DownloadCache::pathToFile(const std::string& fileName) const {
    std::lock_guard guard(lock_);
    if (!isSafeFileName(fileName))
        return "";
    for (CacheStoragePolicy policy :
         {CacheStoragePolicy::SessionDuration, CacheStoragePolicy::Permanently}) {
        std::string folder = storeFolder(policy);
        if (folder.empty())
            return "";
        std::string path = base::appendPath(folder, fileName);
        if (base::fileExists(path) && !base::isDirectory(path))
            return path;
    }
    return "";
}

std::string DownloadCache::pathToCachedResponseDataForURL(const std::string& url) const {
    std::lock_guard guard(lock_);
    std::string key = keyForURL(url);
    return key.empty() ? "" : pathToFile(key + "." + bodyExtension(url));
}

std::string DownloadCache::pathToCachedResponseHeadersForURL(const std::string& url) const {
    std::lock_guard guard(lock_);
    std::string key = keyForURL(url);
    return key.empty() ? "" : pathToFile(key + "." + kHeadersExtension);
}

std::string DownloadCache::pathToStoreCachedResponseDataForRequest(const HttpRequest& request) const {
    std::lock_guard guard(lock_);
    std::string folder = storeFolder(request.cacheStoragePolicy);
    std::string key = keyForURL(request.url);
    if (folder.empty() || key.empty())
        return "";
    return base::appendPath(folder, key + "." + bodyExtension(request.url));
}

std::string DownloadCache::pathToStoreCachedResponseHeadersForRequest(
    const HttpRequest& request) const {
    std::lock_guard guard(lock_);
    std::string folder = storeFolder(request.cacheStoragePolicy);
    std::string key = keyForURL(request.url);
    if (folder.empty() || key.empty())
        return "";
    return base::appendPath(folder, key + "." + kHeadersExtension);
}

// --- storing and reading -----------------------------------------------------------------------

void DownloadCache::storeResponseForRequest(HttpRequest& request, double maxAge) {
    std::lock_guard guard(lock_);
    if (request.error() || request.responseHeaders().empty() ||
        (effectivePolicy(request) & DoNotWriteToCacheCachePolicy) ||
        base::equalsIgnoringAsciiCase(request.requestMethod, "HEAD"))
        return;
    if (!isStorableStatus(request.responseStatusCode()))
        return;
    if (shouldRespectCacheControlHeaders() && !serverAllowsResponseCachingForRequest(request))
        return;
    // A delegate that took the body over leaves nothing to store.
    bool toFile = !request.downloadDestinationPath.empty();
    if (!toFile && request.rawResponseData().empty() && request.totalBytesRead() > 0)
        return;

    std::string bodyPath = pathToStoreCachedResponseDataForRequest(request);
    std::string headersPath = pathToStoreCachedResponseHeadersForRequest(request);
    if (bodyPath.empty() || headersPath.empty())
        return;

    // The stored body is the inflated one, so its headers must not claim an encoding.
    bool compressed = request.isResponseCompressed();
    base::Data body;
    if (!toFile)
        body = request.responseData();
    base::Json list = base::Json::object();
    for (const auto& [name, value] : request.responseHeaders().fields()) {
        if (name == kExpiresKey || name == kStatusKey)
            continue;
        if (compressed && base::equalsIgnoringAsciiCase(name, "Content-Encoding"))
            continue;
        bool merged = false;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (base::equalsIgnoringAsciiCase(it.key(), name)) {
                *it = it->get<std::string>() + ", " + value;
                merged = true;
                break;
            }
        }
        if (!merged)
            list[name] = value;
    }
    if (compressed && !toFile && request.responseHeaders().has("Content-Length"))
        setListField(list, "Content-Length", std::to_string(body.size()));
    if (auto expiry = expiryFromHeaders(request.responseHeaders(), maxAge, request.secondsToCache))
        list[kExpiresKey] = expiry->timeIntervalSince1970();
    int status = request.responseStatusCode();
    list[kStatusKey] = status == 304 ? 200 : status;

    bool written = false;
    if (toFile) {
        written = request.downloadDestinationPath == bodyPath ||
                  (base::fileExists(request.downloadDestinationPath) &&
                   copyFileAtomically(request.downloadDestinationPath, bodyPath));
    } else {
        written = base::writeCacheFileAtomically(bodyPath, body);
    }
    // The header file goes last: it is what marks a complete entry.
    if (!written || !writeHeaderList(headersPath, list)) {
        base::removeItem(headersPath);
        if (!toFile || request.downloadDestinationPath != bodyPath)
            base::removeItem(bodyPath);
    }
}

std::optional<base::Json> DownloadCache::storedHeaderList(const std::string& url) const {
    std::lock_guard guard(lock_);
    std::string path = pathToCachedResponseHeadersForURL(url);
    if (path.empty())
        return std::nullopt;
    auto list = base::Plist::readFile(path);
    if (!list || !list->is_object())
        return std::nullopt;
    return list;
}

bool DownloadCache::hasStoredEntry(const std::string& url) const {
    std::lock_guard guard(lock_);
    const std::string bodyPath = pathToCachedResponseDataForURL(url);
    if (pathToCachedResponseHeadersForURL(url).empty() || bodyPath.empty())
        return false;
    return base::fileSize(bodyPath).value_or(0) > 0 || emptyBodyIsWhole(url);
}

// Entries are written without waiting for the disk, so after a power failure a body may be
// left empty: one whose headers announce more is no entry.
bool DownloadCache::emptyBodyIsWhole(const std::string& url) const {
    auto list = storedHeaderList(url);
    if (!list)
        return false;
    const std::string announced = headersFromList(*list, false).get("Content-Length");
    return announced.empty() || announced.find_first_not_of('0') == std::string::npos;
}

std::optional<base::Data> DownloadCache::cachedResponseDataForURL(const std::string& url) const {
    std::lock_guard guard(lock_);
    std::string path = pathToCachedResponseDataForURL(url);
    if (path.empty())
        return std::nullopt;
    auto body = base::readFile(path);
    if (body && body->empty() && !emptyBodyIsWhole(url))
        return std::nullopt;
    return body;
}

std::optional<Headers> DownloadCache::cachedResponseHeadersForURL(const std::string& url) const {
    std::lock_guard guard(lock_);
    auto list = storedHeaderList(url);
    if (!list)
        return std::nullopt;
    return headersFromList(*list, true);
}

void DownloadCache::removeCachedDataForURL(const std::string& url) {
    std::lock_guard guard(lock_);
    // Each look-up finds one store's file; a URL may be filed in both.
    for (int store = 0; store < 2; ++store) {
        std::string body = pathToCachedResponseDataForURL(url);
        std::string headers = pathToCachedResponseHeadersForURL(url);
        if (body.empty() && headers.empty())
            break;
        base::removeItem(body);
        base::removeItem(headers);
    }
}

void DownloadCache::clearCachedResponsesForStoragePolicy(CacheStoragePolicy policy) {
    std::lock_guard guard(lock_);
    std::string folder = storeFolder(policy);
    if (folder.empty())
        return;
    for (const std::string& name : base::contentsOfDirectory(folder))
        base::removeItem(base::appendPath(folder, name));
}

// --- rules -----------------------------------------------------------------------------------

bool DownloadCache::serverAllowsResponseCachingForRequest(const HttpRequest& request) {
    const Headers& headers = request.responseHeaders();
    for (const char* directive : {"no-store", "no-cache", "private"}) {
        if (cacheControlDirective(headers, directive))
            return false;
    }
    for (const std::string& pragma : headers.getAll("Pragma")) {
        if (base::asciiLowercase(pragma).find("no-cache") != std::string::npos)
            return false;
    }
    return true;
}

std::optional<base::Date> DownloadCache::expiryDateForRequest(const HttpRequest& request,
                                                              double maxAge) {
    return expiryFromHeaders(request.responseHeaders(), maxAge, request.secondsToCache);
}

bool DownloadCache::canUseCachedDataForRequest(const HttpRequest& request) const {
    std::lock_guard guard(lock_);
    if ((effectivePolicy(request) & DoNotReadFromCacheCachePolicy) ||
        base::equalsIgnoringAsciiCase(request.requestMethod, "HEAD"))
        return false;
    return hasStoredEntry(request.url);
}

bool DownloadCache::isCachedDataCurrentForRequest(const HttpRequest& request) const {
    std::lock_guard guard(lock_);
    auto list = storedHeaderList(request.url);
    if (!list)
        return false;
    if (effectivePolicy(request) & OnlyLoadIfNotCachedCachePolicy)
        return true;
    // An entry without a known expiry is stale at once.
    auto expires = list->find(kExpiresKey);
    if (expires == list->end() || !expires->is_number())
        return false;
    return base::Date::now().timeIntervalSince1970() < expires->get<double>();
}

// --- what the HTTP client calls ------------------------------------------------------------------

DownloadCache::Plan DownloadCache::planForRequest(const HttpRequest& request) const {
    std::lock_guard guard(lock_);
    Plan plan;
    if (!canUseCachedDataForRequest(request))
        return plan;
    unsigned policy = effectivePolicy(request);
    if (policy & OnlyLoadIfNotCachedCachePolicy) {
        plan.answerFromCache = true;
        return plan;
    }
    bool alwaysAsk = policy & (AskServerIfModifiedCachePolicy | ReloadIfDifferentCachePolicy);
    bool askWhenStale = policy & AskServerIfModifiedWhenStaleCachePolicy;
    if (!alwaysAsk && askWhenStale && isCachedDataCurrentForRequest(request)) {
        plan.answerFromCache = true;
        return plan;
    }
    if (!alwaysAsk && !askWhenStale)
        return plan;
    auto list = storedHeaderList(request.url);
    if (!list)
        return plan;
    Headers stored = headersFromList(*list, false);
    if (std::string etag = stored.get("ETag"); !etag.empty())
        plan.conditionalHeaders.set("If-None-Match", etag);
    if (std::string modified = stored.get("Last-Modified"); !modified.empty())
        plan.conditionalHeaders.set("If-Modified-Since", modified);
    return plan;
}

std::optional<DownloadCache::StoredReply> DownloadCache::readStoredEntry(
    const HttpRequest& request, const Headers* notModified) const {
    std::lock_guard guard(lock_);
    auto list = storedHeaderList(request.url);
    auto body = cachedResponseDataForURL(request.url);
    if (!list || !body)
        return std::nullopt;
    if (notModified) {
        // The 304 confirms the entry: its validators and freshness replace the stored ones.
        for (const char* name :
             {"Cache-Control", "Expires", "ETag", "Last-Modified", "Date", "Pragma"}) {
            if (notModified->has(name))
                setListField(*list, name, notModified->get(name));
        }
        Headers merged = headersFromList(*list, false);
        list->erase(kExpiresKey);
        if (auto expiry = expiryFromHeaders(merged, request.secondsToCache, 0))
            (*list)[kExpiresKey] = expiry->timeIntervalSince1970();
        writeHeaderList(pathToCachedResponseHeadersForURL(request.url), *list);
    }
    int status = 200;
    if (auto stored = list->find(kStatusKey); stored != list->end() && stored->is_number_integer())
        status = stored->get<int>();
    if (status == 304 || status <= 0)
        status = 200;
    return StoredReply{status, headersFromList(*list, false), std::move(*body)};
}

bool DownloadCache::adoptStoredEntry(HttpRequest& request, const Headers* notModified) const {
    auto reply = readStoredEntry(request, notModified);
    if (!reply)
        return false;
    request.adoptCachedResponse(reply->statusCode, std::move(reply->headers), std::move(reply->body));
    return true;
}

bool DownloadCache::answerRequestFromCache(HttpRequest& request) const {
    return adoptStoredEntry(request, nullptr);
}

std::optional<DownloadCache::StoredReply> DownloadCache::storedReplyForRequest(
    const HttpRequest& request) const {
    return readStoredEntry(request, nullptr);
}

bool DownloadCache::requestDidComplete(HttpRequest& request) {
    std::lock_guard guard(lock_);
    if (request.isCancelled())
        return false;
    unsigned policy = effectivePolicy(request);
    if (request.error()) {
        if ((policy & FallbackToCacheIfLoadFailsCachePolicy) && hasStoredEntry(request.url))
            return adoptStoredEntry(request, nullptr);
        return false;
    }
    if (request.responseStatusCode() == 304) {
        if (!canUseCachedDataForRequest(request))
            return false;
        Headers notModified = request.responseHeaders();
        return adoptStoredEntry(request, &notModified);
    }
    storeResponseForRequest(request, request.secondsToCache);
    return false;
}

}  // namespace net
