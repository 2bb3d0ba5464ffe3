#include "Assist/ZDDownloadCache.h"

#include <algorithm>
#include <cctype>

#include "Assist/NSURLEX.h"
#include "Assist/ZDImageQualityStrategy.h"
#include "Assist/ZDWebPImageHelper.h"
#include "base/DispatchQueue.h"
#include "base/FileManager.h"
#include "base/StringUtil.h"
#include "net/HttpRequest.h"
#include "net/UrlParts.h"
#include "ui/Image.h"

namespace {

constexpr char kHeadersExtension[] = "cachedheaders";

// The extension of a body file: the URL path's when it is a plain word, else "html", as the
// base cache names its bodies.
std::string bodyExtension(const std::string& url) {
    std::string extension = base::pathExtension(base::lastPathComponent(net::splitUrl(url).path));
    bool plain = !extension.empty() && extension.size() <= 16 &&
                 std::all_of(extension.begin(), extension.end(), [](unsigned char c) {
                     return std::isalnum(c) || c == '_' || c == '-';
                 });
    return plain ? extension : "html";
}

bool isStorableStatus(int status) {
    return status == 200 || status == 301 || status == 302 || status == 303 || status == 307;
}

}  // namespace

std::shared_ptr<ZDDownloadCache> ZDDownloadCache::create() {
    return std::shared_ptr<ZDDownloadCache>(new ZDDownloadCache());
}

std::shared_ptr<ZDImageQualityStrategy> ZDDownloadCache::imageStrategy() const {
    std::lock_guard guard(accessLock());
    return imageStrategy_.lock();
}

void ZDDownloadCache::setImageStrategy(const std::shared_ptr<ZDImageQualityStrategy>& strategy) {
    std::lock_guard guard(accessLock());
    imageStrategy_ = strategy;
}

// --- paths ---------------------------------------------------------------------------------

std::string ZDDownloadCache::baseURLForURL(const std::string& url) const {
    std::string text = url;
    if (auto strategy = imageStrategy())
        text = strategy->getBaseURL(text);
    return NSURLEX::URLWithStringAddingPercentEscapes(text).value_or("");
}

std::string ZDDownloadCache::fileNameForURL(const std::string& url, bool headers) const {
    std::string base = baseURLForURL(url);
    return base.empty() ? "" : fileNameForBaseURL(base, keyForURL(base), headers);
}

std::string ZDDownloadCache::fileNameForBaseURL(const std::string& base, const std::string& key,
                                                bool headers) {
    if (key.empty())
        return "";
    return key + "." + (headers ? std::string(kHeadersExtension) : bodyExtension(base));
}

std::string ZDDownloadCache::entryKeyForURL(const std::string& url) const {
    std::string base = baseURLForURL(url);
    return base.empty() ? "" : keyForURL(base);
}

std::string ZDDownloadCache::pathToCachedResponseDataForURL(const std::string& url) const {
    return cachedPathForURL(url, false);
}

std::string ZDDownloadCache::pathToCachedResponseHeadersForURL(const std::string& url) const {
    return cachedPathForURL(url, true);
}

// The URL's base and key are made once for the file name and the waiting writes: a look-up
// of the URL cache asks both disk caches for each picture, on the main loop for some pages.
std::string ZDDownloadCache::cachedPathForURL(const std::string& url, bool headers) const {
    std::lock_guard guard(accessLock());
    const std::string base = baseURLForURL(url);
    if (base.empty())
        return "";
    const std::string key = keyForURL(base);
    const std::string name = fileNameForBaseURL(base, key, headers);
    if (name.empty())
        return "";
    writePendingLocked(key);
    return pathToFile(name);
}

std::string ZDDownloadCache::storePathForRequest(const net::HttpRequest& request,
                                                 bool headers) const {
    std::lock_guard guard(accessLock());
    std::string folder = storeFolder(request.cacheStoragePolicy);
    if (folder.empty())
        return "";
    std::string name = fileNameForURL(request.url, headers);
    return name.empty() ? "" : base::appendPath(folder, name);
}

std::string ZDDownloadCache::pathToStoreCachedResponseDataForRequest(
    const net::HttpRequest& request) const {
    return storePathForRequest(request, false);
}

std::string ZDDownloadCache::pathToStoreCachedResponseHeadersForRequest(
    const net::HttpRequest& request) const {
    return storePathForRequest(request, true);
}

// --- storing -------------------------------------------------------------------------------

void ZDDownloadCache::writePendingLocked(const std::string& key) const {
    if (pending_.empty())
        return;
    auto* self = const_cast<ZDDownloadCache*>(this);
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (!key.empty() && it->key != key) {
            ++it;
            continue;
        }
        // Out of the list before it is written: the write looks nothing up again.
        PendingEntry waiting = std::move(*it);
        it = pending_.erase(it);
        self->net::DownloadCache::storeResponseForRequest(*waiting.entry, waiting.maxAge);
    }
}

void ZDDownloadCache::writePendingEntries() {
    std::lock_guard guard(accessLock());
    writePendingLocked("");
}

size_t ZDDownloadCache::pendingEntryCount() const {
    std::lock_guard guard(accessLock());
    return pending_.size();
}

void ZDDownloadCache::storeResponseForRequest(net::HttpRequest& request, double maxAge) {
    std::unique_lock guard(accessLock());
    if (!request.downloadDestinationPath.empty()) {
        // A body on disk already: copied into the store at once, after what waits for its URL.
        writePendingLocked(entryKeyForURL(request.url));
        net::DownloadCache::storeResponseForRequest(request, maxAge);
        return;
    }
    unsigned policy = request.cachePolicy == net::UseDefaultCachePolicy ? defaultCachePolicy()
                                                                        : request.cachePolicy;
    if (request.error() || request.responseHeaders().empty() ||
        (policy & net::DoNotWriteToCacheCachePolicy) ||
        base::equalsIgnoringAsciiCase(request.requestMethod, "HEAD"))
        return;
    if (!isStorableStatus(request.responseStatusCode()))
        return;
    if (shouldRespectCacheControlHeaders() && !serverAllowsResponseCachingForRequest(request))
        return;
    // A delegate that took the body over leaves nothing to store.
    if (request.rawResponseData().empty() && request.totalBytesRead() > 0)
        return;

    // What the stored entry will be, taken now: the request may be reused once this returns.
    // It is filed under the base URL known now, whatever strategy is installed later.
    std::shared_ptr<ZDImageQualityStrategy> strategy = imageStrategy();
    auto entry = net::HttpRequest::create(strategy ? strategy->getBaseURL(request.url)
                                                   : request.url);
    entry->cachePolicy = request.cachePolicy;
    entry->cacheStoragePolicy = request.cacheStoragePolicy;
    entry->secondsToCache = request.secondsToCache;

    // Only a body in a format a helper decodes (WebP) is re-encoded; every other reply is
    // stored as it came (still compressed here: the worker inflates it as it writes).
    std::shared_ptr<ZDImageHelper> helper;
    if (!request.rawResponseData().empty())
        helper = ZDImageHelperFactory::getHelperForURL(request.url, request.rawResponseData());
    std::weak_ptr<ZDDownloadCache> weakSelf =
        std::static_pointer_cast<ZDDownloadCache>(shared_from_this());
    if (!helper) {
        entry->adoptCachedResponse(request.responseStatusCode(), request.responseHeaders(),
                                   request.rawResponseData());
        pending_.push_back({entryKeyForURL(entry->url), std::move(entry), maxAge});
        // One task per reply; a task that finds its reply written by a look-up writes the
        // next one waiting, or nothing.
        base::DispatchQueue::named("com.darev.download-cache")->async([weakSelf] {
            auto self = weakSelf.lock();
            if (!self)
                return;
            std::lock_guard guard(self->accessLock());
            if (self->pending_.empty())
                return;
            PendingEntry waiting = std::move(self->pending_.front());
            self->pending_.pop_front();
            self->net::DownloadCache::storeResponseForRequest(*waiting.entry, waiting.maxAge);
        });
        return;
    }

    net::Headers headers = request.responseHeaders();
    if (request.isResponseCompressed())
        headers.remove("Content-Encoding");
    int status = request.responseStatusCode();
    base::Data body = request.responseData();
    guard.unlock();

    // Decoded off the lock; the JPEG body is then written atomically and the header file
    // after it, so an entry is never seen without its whole body. A body that does not
    // decode leaves no entry. No screen's processor touches what is stored.
    helper->convertData2Image(
        std::move(body),
        [weakSelf, entry, headers = std::move(headers), status,
         maxAge](std::shared_ptr<ui::Image> image) mutable {
            auto self = weakSelf.lock();
            if (!self || !image)
                return;
            std::optional<base::Data> jpeg = image->jpegData(1.0);
            if (!jpeg)
                return;
            if (headers.has("Content-Length"))
                headers.set("Content-Length", std::to_string(jpeg->size()));
            if (headers.has("Content-Type"))
                headers.set("Content-Type", "image/jpeg");
            entry->adoptCachedResponse(status, std::move(headers), std::move(*jpeg));
            std::lock_guard guard(self->accessLock());
            self->writePendingLocked(self->entryKeyForURL(entry->url));
            self->net::DownloadCache::storeResponseForRequest(*entry, maxAge);
        },
        base::DispatchQueue::global(), ZDImageProcesser{});
}
