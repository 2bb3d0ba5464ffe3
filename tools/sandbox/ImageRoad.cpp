#include "sandbox/ImageRoad.h"

#include <algorithm>
#include <cmath>

#include <httplib.h>

#include "base/DateFormatter.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "sandbox/Pictures.h"
#include "ui/ImageCodec.h"

namespace sandbox {

namespace {

constexpr std::string_view kWebPSuffix = "_.webp";
constexpr double kWebPQuality = 0.75;

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::string mimeType(ui::ImageFormat format) {
    switch (format) {
    case ui::ImageFormat::JPEG: return "image/jpeg";
    case ui::ImageFormat::PNG: return "image/png";
    case ui::ImageFormat::WebP: return "image/webp";
    case ui::ImageFormat::Unknown: break;
    }
    return "application/octet-stream";
}

std::string trimmed(std::string_view text) {
    size_t begin = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    return begin == std::string_view::npos ? "" : std::string(text.substr(begin, end - begin + 1));
}

// If-None-Match holds "*" or a comma-separated list of tags, weak ones prefixed "W/".
bool etagMatches(const std::string& header, const std::string& etag) {
    size_t start = 0;
    while (start <= header.size()) {
        size_t comma = header.find(',', start);
        std::string tag = trimmed(std::string_view(header).substr(start, comma - start));
        if (tag.rfind("W/", 0) == 0)
            tag.erase(0, 2);
        if (tag == "*" || tag == etag)
            return true;
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return false;
}

bool notModified(const httplib::Request& request, const std::string& etag, double modified) {
    if (request.has_header("If-None-Match"))
        return etagMatches(request.get_header_value("If-None-Match"), etag);
    if (request.has_header("If-Modified-Since")) {
        auto since = base::parseDate(request.get_header_value("If-Modified-Since"), base::kHttpDatePattern,
                                     base::TimeZone::utc());
        return since && std::floor(modified) <= since->seconds;
    }
    return false;
}

// The sizes the image server offers, by the suffix that asks for them.
struct SizeSuffix {
    const char* suffix;
    int width;
    int height;
};
constexpr SizeSuffix kSizeSuffixes[] = {
    {"_24x24.jpg", 24, 24},     {"_30x30.jpg", 30, 30},       {"_40x40.jpg", 40, 40},
    {"_60x30.jpg", 60, 30},     {"_60x60.jpg", 60, 60},       {"_70x70.jpg", 70, 70},
    {"_80x40.jpg", 80, 40},     {"_sum.jpg", 80, 80},         {"_81x65.jpg", 81, 65},
    {"_100x100.jpg", 100, 100}, {"_110x90.jpg", 110, 90},     {"_110x110.jpg", 110, 110},
    {"_m.jpg", 120, 120},       {"_120x120.jpg", 120, 120},   {"_130x130.jpg", 130, 130},
    {"_160x160.jpg", 160, 160},
    {"_170x170.jpg", 170, 170}, {"_190x190.jpg", 190, 190},   {"_200x200.jpg", 200, 200},
    {"_210x1000.jpg", 210, 1000}, {"_b.jpg", 220, 220},       {"_250x250.jpg", 250, 250},
    {"_300x300.jpg", 300, 300}, {"_310x310.jpg", 310, 310},   {"_350x350.jpg", 350, 350},
    {"_450x10000.jpg", 450, 10000}, {"_620x10000.jpg", 620, 10000}, {"_670x670.jpg", 670, 670},
};

const SizeSuffix* sizeSuffixOf(std::string_view name) {
    for (const SizeSuffix& size : kSizeSuffixes)
        if (endsWith(name, size.suffix)) return &size;
    return nullptr;
}

// The bitmap scaled down (never up) to fit width by height, each pixel the average of the
// pixels it covers, laid on white.
ui::Bitmap fittedOnWhite(const ui::Bitmap& source, int width, int height) {
    const double scale = std::min({1.0, static_cast<double>(width) / source.width,
                                   static_cast<double>(height) / source.height});
    const int w = std::max(1, static_cast<int>(std::lround(source.width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(source.height * scale)));
    ui::Bitmap fitted(w, h);
    for (int y = 0; y < h; ++y) {
        const int y0 = y * source.height / h, y1 = std::max(y0 + 1, (y + 1) * source.height / h);
        for (int x = 0; x < w; ++x) {
            const int x0 = x * source.width / w, x1 = std::max(x0 + 1, (x + 1) * source.width / w);
            double sum[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const ui::Rgba p = source.pixel(sx, sy);
                    const double a = p.a / 255.0;
                    sum[0] += p.r * a + 255 * (1 - a);
                    sum[1] += p.g * a + 255 * (1 - a);
                    sum[2] += p.b * a + 255 * (1 - a);
                }
            const double count = static_cast<double>((y1 - y0) * (x1 - x0));
            fitted.setPixel(x, y, {static_cast<uint8_t>(std::lround(sum[0] / count)),
                                   static_cast<uint8_t>(std::lround(sum[1] / count)),
                                   static_cast<uint8_t>(std::lround(sum[2] / count)), 255});
        }
    }
    return fitted;
}

}  // namespace

ImageRoad::ImageRoad(const std::string& dataFolder) : folder_(base::appendPath(dataFolder, "img")) {}

bool ImageRoad::prepare() { return makePictures(folder_, PictureWrite::MissingOnly); }

std::optional<base::Data> ImageRoad::cachedVariant(
    std::map<std::string, Variant>& cache, const std::string& key, double modified, const base::Data& source,
    const std::function<std::optional<base::Data>(const base::Data&)>& make) {
    {
        std::lock_guard lock(mutex_);
        auto found = cache.find(key);
        if (found != cache.end() && found->second.modified == modified && found->second.size == source.size())
            return found->second.bytes;
    }
    std::optional<base::Data> made = make(source);
    if (!made)
        return std::nullopt;
    std::lock_guard lock(mutex_);
    cache[key] = Variant{.modified = modified, .size = source.size(), .bytes = *made};
    return made;
}

std::optional<base::Data> ImageRoad::sizedVariant(const std::string& key, double modified,
                                                  const base::Data& picture, int width, int height) {
    return cachedVariant(sized_, key, modified, picture, [&](const base::Data& bytes) -> std::optional<base::Data> {
        std::optional<ui::Bitmap> bitmap = ui::decodeImage(bytes);
        if (!bitmap || bitmap->empty())
            return std::nullopt;
        return ui::encodeJPEG(fittedOnWhite(*bitmap, width, height), 0.85);
    });
}

std::optional<base::Data> ImageRoad::webpVariant(const std::string& path, double modified, const base::Data& jpeg) {
    return cachedVariant(variants_, path, modified, jpeg, [](const base::Data& bytes) -> std::optional<base::Data> {
        std::optional<ui::Bitmap> bitmap = ui::decodeJPEG(bytes);
        if (!bitmap)
            return std::nullopt;
        return ui::encodeWebP(*bitmap, kWebPQuality);
    });
}

void ImageRoad::install(httplib::Server& server) {
    // `this` outlives the server (see Road.h).
    auto answer = [this](const httplib::Request& request, httplib::Response& response) {
        auto missing = [&] {
            response.status = 404;
            response.set_content("no such picture\n", "text/plain");
        };
        std::string name = request.matches[1];
        noteCall(name, std::map<std::string, std::string>{});
        bool variant = endsWith(name, kWebPSuffix);
        std::string fileName = variant ? name.substr(0, name.size() - kWebPSuffix.size()) : name;
        const std::string sizedName = fileName;
        const SizeSuffix* size = sizeSuffixOf(fileName);
        if (size) {
            const std::string picture = fileName.substr(0, fileName.size() - std::string_view(size->suffix).size());
            const std::string pictureExtension = base::pathExtension(picture);
            // Only a picture that is there has sizes ("mug.jpg_sum.jpg"); else the name is
            // taken as a file of its own.
            if ((pictureExtension == "jpg" || pictureExtension == "png") && isSafeFileName(picture) &&
                base::fileExists(base::appendPath(folder_, picture)))
                fileName = picture;
            else
                size = nullptr;
        }
        std::string extension = base::pathExtension(fileName);
        bool served = variant ? extension == "jpg" || size
                              : extension == "jpg" || extension == "png" || extension == "webp";
        if (!isSafeFileName(fileName) || !served)
            return missing();
        std::string path = base::appendPath(folder_, fileName);
        std::optional<base::Data> bytes = base::readFile(path);
        std::optional<base::Date> modified = base::modificationDate(path);
        if (!bytes || !modified)
            return missing();
        if (size) {
            bytes = sizedVariant(base::appendPath(folder_, sizedName), modified->seconds, *bytes, size->width,
                                 size->height);
            if (!bytes) {
                response.status = 500;
                response.set_content("picture could not be scaled\n", "text/plain");
                return;
            }
        }
        if (variant) {
            bytes = webpVariant(base::appendPath(folder_, sizedName), modified->seconds, *bytes);
            if (!bytes) {
                response.status = 500;
                response.set_content("picture could not be converted\n", "text/plain");
                return;
            }
        }

        std::string etag = "\"" + base::md5Hex(*bytes) + "\"";
        response.set_header("ETag", etag);
        response.set_header("Last-Modified",
                            base::formatDate(base::Date(std::floor(modified->seconds)), base::kHttpDatePattern,
                                             base::TimeZone::utc()));
        if (notModified(request, etag, modified->seconds)) {
            response.status = 304;
            return;
        }
        std::string type = mimeType(ui::sniffImageFormat(*bytes));
        response.set_content(reinterpret_cast<const char*>(bytes->data()), bytes->size(), type);
    };
    server.Get(R"(/img/([^/]+))", answer);
    // The favourites service gives picture paths below the image server's upload folder.
    server.Get(R"(/img/uploaded/i3/([^/]+))", answer);
}

}  // namespace sandbox
