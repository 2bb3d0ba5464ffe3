#include "sandbox/ImageRoad.h"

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

}  // namespace

ImageRoad::ImageRoad(const std::string& dataFolder) : folder_(base::appendPath(dataFolder, "img")) {}

bool ImageRoad::prepare() { return makePictures(folder_, PictureWrite::MissingOnly); }

std::optional<base::Data> ImageRoad::webpVariant(const std::string& path, double modified, const base::Data& jpeg) {
    {
        std::lock_guard lock(mutex_);
        auto found = variants_.find(path);
        if (found != variants_.end() && found->second.modified == modified && found->second.size == jpeg.size())
            return found->second.webp;
    }
    // Encoded outside the lock; two threads racing on a new variant both encode, harmlessly.
    std::optional<ui::Bitmap> bitmap = ui::decodeJPEG(jpeg);
    if (!bitmap)
        return std::nullopt;
    std::optional<base::Data> webp = ui::encodeWebP(*bitmap, kWebPQuality);
    if (!webp)
        return std::nullopt;
    std::lock_guard lock(mutex_);
    variants_[path] = Variant{.modified = modified, .size = jpeg.size(), .webp = *webp};
    return webp;
}

void ImageRoad::install(httplib::Server& server) {
    // `this` outlives the server (see Road.h).
    server.Get(R"(/img/([^/]+))", [this](const httplib::Request& request, httplib::Response& response) {
        auto missing = [&] {
            response.status = 404;
            response.set_content("no such picture\n", "text/plain");
        };
        std::string name = request.matches[1];
        bool variant = endsWith(name, kWebPSuffix);
        std::string fileName = variant ? name.substr(0, name.size() - kWebPSuffix.size()) : name;
        std::string extension = base::pathExtension(fileName);
        bool served = variant ? extension == "jpg"
                              : extension == "jpg" || extension == "png" || extension == "webp";
        if (!isSafeFileName(fileName) || !served)
            return missing();
        std::string path = base::appendPath(folder_, fileName);
        std::optional<base::Data> bytes = base::readFile(path);
        std::optional<base::Date> modified = base::modificationDate(path);
        if (!bytes || !modified)
            return missing();
        if (variant) {
            bytes = webpVariant(path, modified->seconds, *bytes);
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
    });
}

}  // namespace sandbox
