// The HTTP client's download cache: replies stored as files, answered again without a
// transfer while fresh, revalidated with the server when stale.
//
// Layout under storagePath(): "PermanentStore/" for requests with the permanent storage
// policy, "SessionStore/" for the others (cleared by clearCachedResponsesForStoragePolicy).
// Each reply is a body file <key>.<extension of the URL path, or "html"> and a header file
// <key>.cachedheaders: a property list of the reply's headers plus "X-Darev-Cache-Expires"
// (seconds since 1970, when known) and "X-Darev-Cache-Status" (the status, 304 kept as 200).
// The key is keyForURL(): the upper-case hexadecimal MD5 of the URL less one trailing "/", so
// no outside text reaches a file name.
//
// Subclasses override keyForURL and the four path operations to file replies under keys of
// their own, and storeResponseForRequest to change what is stored; every look-up goes
// through those virtuals.
//
// Rules:
// - A request's policy of UseDefault is the cache's default (AskServerIfModifiedWhenStale
//   unless set); a policy naming no read mode (4, 8, 16, 32) and not DoNotRead takes the
//   default's read mode, so FallbackToCacheIfLoadFails alone keeps revalidating when stale.
// - An entry whose reply gave no expiry (and no age was asked for) is stale at once: it is
//   revalidated (or refetched), except under OnlyLoadIfNotCached, which uses any entry.
// - An unreadable Expires counts as already past. Revalidation sends If-None-Match from a
//   stored ETag and If-Modified-Since from a stored Last-Modified; a 304 also refreshes the
//   stored validators and freshness headers.
// - Replies are filed under the request's url, which is the final URL after redirects.
// - The request method is not part of the key: requests opt in by naming a cache. HEAD
//   replies are never stored or answered. A body a delegate took over is not stored.
// - A compressed reply is stored inflated, without Content-Encoding and with Content-Length
//   set to the inflated size. A URL path extension that is not a plain word (letters,
//   digits, "-", "_", at most 16) is stored as "html".
//
// Thread-safety: every operation takes accessLock() (recursive), so the network thread, the
// main thread and subclasses may call in any order.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/Data.h"
#include "base/Date.h"
#include "base/Json.h"
#include "net/HttpTypes.h"

namespace net {

class HttpRequest;

class DownloadCache : public std::enable_shared_from_this<DownloadCache> {
public:
    static std::shared_ptr<DownloadCache> sharedCache();  // in Library/Caches/DownloadCache
    static std::shared_ptr<DownloadCache> create();
    virtual ~DownloadCache();

    void setStoragePath(std::string path);
    std::string storagePath() const;
    unsigned defaultCachePolicy() const;
    void setDefaultCachePolicy(unsigned policy);
    bool shouldRespectCacheControlHeaders() const;
    void setShouldRespectCacheControlHeaders(bool respect);
    std::recursive_mutex& accessLock() const { return lock_; }

    // --- keys and files ------------------------------------------------------------------
    virtual std::string keyForURL(const std::string& url) const;
    // Paths of a stored reply; "" when nothing is stored.
    virtual std::string pathToCachedResponseDataForURL(const std::string& url) const;
    virtual std::string pathToCachedResponseHeadersForURL(const std::string& url) const;
    // Where to store a request's reply; "" when the cache has no storage path.
    virtual std::string pathToStoreCachedResponseDataForRequest(const HttpRequest& request) const;
    virtual std::string pathToStoreCachedResponseHeadersForRequest(const HttpRequest& request) const;
    // The path of a stored file by name, looked up in both stores; "" when none.
    std::string pathToFile(const std::string& fileName) const;
    // The folder of one store ("" when the cache has no storage path); it may not exist yet.
    std::string storeFolder(CacheStoragePolicy policy) const;

    // --- storing and reading ---------------------------------------------------------------
    virtual void storeResponseForRequest(HttpRequest& request, double maxAge);
    // The stored body; nullopt as well for a body left empty under headers that announce
    // more (what a power failure can leave, entries being written without waiting for the disk).
    std::optional<base::Data> cachedResponseDataForURL(const std::string& url) const;
    std::optional<Headers> cachedResponseHeadersForURL(const std::string& url) const;
    void removeCachedDataForURL(const std::string& url);
    void clearCachedResponsesForStoragePolicy(CacheStoragePolicy policy);

    // --- rules -----------------------------------------------------------------------------
    // Whether the server's headers allow storing the reply (no "no-store"/"no-cache"/
    // "private" Cache-Control, no "Pragma: no-cache").
    static bool serverAllowsResponseCachingForRequest(const HttpRequest& request);
    // From "Cache-Control: max-age" (s-maxage ignored), else "Expires", else maxAge, else the
    // request's secondsToCache (when > 0) after now; nullopt when none applies.
    static std::optional<base::Date> expiryDateForRequest(const HttpRequest& request,
                                                          double maxAge);
    // A stored reply exists for the request's URL and its policy allows reading it.
    bool canUseCachedDataForRequest(const HttpRequest& request) const;
    // The stored reply has not expired (or the policy does not care).
    bool isCachedDataCurrentForRequest(const HttpRequest& request) const;

    // --- what the HTTP client calls ----------------------------------------------------------
    struct Plan {
        bool answerFromCache = false;  // no transfer: adopt the stored reply
        Headers conditionalHeaders;    // If-None-Match / If-Modified-Since to send
    };
    // Before a transfer: answer from the cache, revalidate, or just send.
    Plan planForRequest(const HttpRequest& request) const;
    // Makes the stored reply the request's result (its stored status, normally 200); false
    // when none is stored.
    bool answerRequestFromCache(HttpRequest& request) const;
    // The stored reply answerRequestFromCache would adopt, read without touching the request's
    // results (so any thread may read it for a request in flight); nullopt when none is stored.
    struct StoredReply {
        int statusCode = 200;
        Headers headers;
        base::Data body;
    };
    std::optional<StoredReply> storedReplyForRequest(const HttpRequest& request) const;
    // After a transfer: a 304 to a revalidation answers from the cache (and renews its
    // expiry); a failure may fall back to the cache; a success is stored. Returns true when
    // the request now holds the cached reply.
    bool requestDidComplete(HttpRequest& request);

protected:
    DownloadCache();

private:
    // The request's policy with UseDefault, and a missing read mode, taken from the default.
    unsigned effectivePolicy(const HttpRequest& request) const;
    // The stored header list of a URL (as written: names to texts, plus the cache's entries).
    std::optional<base::Json> storedHeaderList(const std::string& url) const;
    bool hasStoredEntry(const std::string& url) const;
    // Whether an empty stored body is the URL's whole reply: false when its headers announce
    // more or cannot be read.
    bool emptyBodyIsWhole(const std::string& url) const;
    // Reads the stored reply of the request's URL; the 304 that confirmed it, when given,
    // refreshes the stored validators and expiry first.
    std::optional<StoredReply> readStoredEntry(const HttpRequest& request,
                                               const Headers* notModified) const;
    // Makes the stored reply of the request's URL its result (readStoredEntry).
    bool adoptStoredEntry(HttpRequest& request, const Headers* notModified) const;

    mutable std::recursive_mutex lock_;
    std::string storagePath_;
    unsigned defaultCachePolicy_;
    bool respectCacheControl_ = true;
};

}  // namespace net
