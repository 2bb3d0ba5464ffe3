// The image server: GET /img/<name>.jpg, .png (and stored .webp) answer the file below
// <data>/img/; GET /img/<name>.jpg_.webp answers the WebP re-encoding of that JPEG, made on
// first request and kept in memory while the JPEG is unchanged. Every picture carries
// Content-Type, Last-Modified (the file's time) and an ETag (digest of the bytes sent); a
// matching If-None-Match, or failing that an If-Modified-Since not older than the file,
// gets 304. Missing pictures are 404; a JPEG that cannot be re-encoded is 500.
// GET /img/<name>.<jpg|png><size suffix> answers the picture scaled down to fit the size, as a
// JPEG (on white where the picture is transparent): the suffixes are the image server's sizes,
// "_<w>x<h>.jpg" of its table and the named "_sum.jpg" (80), "_m.jpg" (120) and "_b.jpg"
// (220); a picture smaller than the size keeps its own. A sized name may also take "_.webp".
// The sample pictures (Pictures.h) are written where missing before the server starts.
// The same pictures answer below /img/uploaded/i3/ (the favourites' picture paths).
// Each request is noted in the call record under the name asked for ("mug.jpg_b.jpg"), without
// fields, whatever it was answered.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "base/Data.h"
#include "sandbox/Road.h"

namespace sandbox {

class ImageRoad final : public Road {
public:
    explicit ImageRoad(const std::string& dataFolder);

    std::string name() const override { return "images"; }
    std::string basePath() const override { return "/img/"; }
    bool prepare() override;
    void install(httplib::Server& server) override;

private:
    struct Variant {
        double modified = 0;  // of the bytes it was made from
        uint64_t size = 0;
        base::Data bytes;
    };
    // The variant kept in `cache` under `key` while the bytes it was made from (`source`,
    // modified at `modified`) stay the same; else `make(source)`, kept for the next time.
    // `make` runs outside the lock: two threads racing on a new variant both make it, harmlessly.
    std::optional<base::Data> cachedVariant(std::map<std::string, Variant>& cache, const std::string& key,
                                            double modified, const base::Data& source,
                                            const std::function<std::optional<base::Data>(const base::Data&)>& make);
    // The WebP re-encoding of `jpeg` (the bytes kept under `key`); nullopt when it does not
    // decode.
    std::optional<base::Data> webpVariant(const std::string& key, double modified, const base::Data& jpeg);
    // The picture (the file's bytes) scaled to fit width by height, as a JPEG, kept under
    // `key`; nullopt when it does not decode.
    std::optional<base::Data> sizedVariant(const std::string& key, double modified, const base::Data& picture,
                                           int width, int height);

    std::string folder_;  // <data>/img
    std::mutex mutex_;    // guards variants_ and sized_: handlers run on several threads
    std::map<std::string, Variant> variants_;
    std::map<std::string, Variant> sized_;
};

}  // namespace sandbox
