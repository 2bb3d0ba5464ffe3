// The disk download cache of the URL cache and the download queue. It files every reply
// under the base URL of the installed image strategy (so ".../a.jpg_.webp" and ".../a.jpg"
// share one entry) and stores a reply in a format a helper decodes (WebP) re-encoded as JPEG
// at quality 1.0, so the cache holds one JPEG file per image whichever variant came.
//
// Contract:
// - Path building and storing hold the base cache's access lock. The JPEG of a decoded WebP
//   reply is written later, outside the lock, when the helper's decoding finishes; a reply
//   that does not decode leaves no body file.
// - The strategy is held without owning it (the URL cache owns it); with none, or once it is
//   gone, URLs map to themselves.
// - Every URL is made a URL with URLWithStringAddingPercentEscapes before its key is taken;
//   a text from which no URL can be made has no path.
#pragma once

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

protected:
    ZDDownloadCache() = default;

private:
    // "<key>.<extension>" of a URL, "" when no URL can be made of it.
    std::string fileNameForURL(const std::string& url, bool headers) const;
    std::string storePathForRequest(const net::HttpRequest& request, bool headers) const;

    std::weak_ptr<ZDImageQualityStrategy> imageStrategy_;
};
