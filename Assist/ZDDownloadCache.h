// The disk download cache of the URL cache and the download queue. It files every reply
// under the base URL of the installed image strategy (so ".../a.jpg_.webp" and ".../a.jpg"
// share one entry) and stores a reply in a format a helper decodes (WebP) re-encoded as JPEG
// at quality 1.0, so the cache holds one JPEG file per image whichever variant came.
//
// Contract:
// - Path building and storing hold the base cache's access lock. The JPEG of a decoded WebP
//   reply is written later, outside the lock, when the helper's decoding finishes; a reply
//   that does not decode leaves no body file.
// - Any other reply held in memory is taken as it stands (its filtering done at once) and
//   written by the download caches' worker queue, in the order stored, so the thread that
//   finished the request does not wait for the disk. Until then the reply waits in memory:
//   a look-up of its URL's stored paths (every read of the cache goes through one) writes
//   the replies still waiting for that URL first, so a read never misses a reply stored
//   before it. A reply downloaded to a file is stored at once. The expiry of a reply written
//   later counts from when it is written.
// - The strategy is held without owning it (the URL cache owns it); with none, or once it is
//   gone, URLs map to themselves.
// - Every URL is made a URL with URLWithStringAddingPercentEscapes before its key is taken;
//   a text from which no URL can be made has no path.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "net/DownloadCache.h"

class ZDImageQualityStrategy;

class ZDDownloadCache : public net::DownloadCache {
public:
    static std::shared_ptr<ZDDownloadCache> create();

    std::string pathToCachedResponseDataForURL(const std::string& url) const override;
    std::string pathToCachedResponseHeadersForURL(const std::string& url) const override;
    std::string pathToStoreCachedResponseDataForRequest(
        const net::HttpRequest& request) const override;
    std::string pathToStoreCachedResponseHeadersForRequest(
        const net::HttpRequest& request) const override;
    void storeResponseForRequest(net::HttpRequest& request, double maxAge) override;

    std::shared_ptr<ZDImageQualityStrategy> imageStrategy() const;
    void setImageStrategy(const std::shared_ptr<ZDImageQualityStrategy>& strategy);

    // The URL under which `url` is filed: the strategy's base URL, percent-escaped; "" when
    // no URL can be made of it.
    std::string baseURLForURL(const std::string& url) const;

    // Writes every reply still waiting for the worker now, on the calling thread (before the
    // stores are cleared, say).
    void writePendingEntries();
    // The replies stored and not yet written.
    size_t pendingEntryCount() const;

protected:
    ZDDownloadCache() = default;

private:
    // "<key>.<extension>" of a URL, "" when no URL can be made of it.
    std::string fileNameForURL(const std::string& url, bool headers) const;
    // The same of a URL's base URL and its key ("" when the key is).
    static std::string fileNameForBaseURL(const std::string& base, const std::string& key, bool headers);
    // The stored body's or headers' path of a URL, after its waiting replies are written.
    std::string cachedPathForURL(const std::string& url, bool headers) const;
    std::string storePathForRequest(const net::HttpRequest& request, bool headers) const;
    // The key of the files `url` is filed under, "" when no URL can be made of it.
    std::string entryKeyForURL(const std::string& url) const;
    // Writes the waiting replies filed under `key` (every one for "") in the order stored;
    // the caller holds the access lock. A look-up is const, but completes the writes it
    // must see.
    void writePendingLocked(const std::string& key) const;

    struct PendingEntry {
        std::string key;
        std::shared_ptr<net::HttpRequest> entry;  // the reply as the base cache stores it
        double maxAge = 0;
    };

    std::weak_ptr<ZDImageQualityStrategy> imageStrategy_;
    mutable std::deque<PendingEntry> pending_;  // under the access lock
};
