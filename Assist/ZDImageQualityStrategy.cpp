#include "Assist/ZDImageQualityStrategy.h"

#include <string_view>

namespace {

constexpr char kWebPSuffix[] = "_.webp";

bool endsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::string ZDWebPImageQualityStrategy::decideURL(const std::string& url) const {
    return endsWith(url, "jpg") ? url + kWebPSuffix : url;
}

std::string ZDWebPImageQualityStrategy::getBaseURL(const std::string& url) const {
    std::string_view suffix = kWebPSuffix;
    return endsWith(url, suffix) ? url.substr(0, url.size() - suffix.size()) : url;
}
