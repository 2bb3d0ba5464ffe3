#include "Logic/Gateway/KVImageUtilEX.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <vector>

#include "Assist/NSStringEX.h"
#include "SDK/Gateway/KVSDKEX.h"
#include "base/Utf16.h"

namespace {

struct ImageSize {
    int width;
    int height;
    const char* suffix;
};

// The sizes the image servers offer, by ascending width; the lookup depends on this order.
constexpr std::array<ImageSize, 27> kSizes = {{
    {24, 24, "_24x24.jpg"},       {30, 30, "_30x30.jpg"},       {40, 40, "_40x40.jpg"},
    {60, 30, "_60x30.jpg"},       {60, 60, "_60x60.jpg"},       {70, 70, "_70x70.jpg"},
    {80, 40, "_80x40.jpg"},       {80, 80, "_sum.jpg"},         {81, 65, "_81x65.jpg"},
    {100, 100, "_100x100.jpg"},   {110, 90, "_110x90.jpg"},     {110, 110, "_110x110.jpg"},
    {120, 120, "_m.jpg"},         {130, 130, "_130x130.jpg"},   {160, 160, "_160x160.jpg"},
    {170, 170, "_170x170.jpg"},   {190, 190, "_190x190.jpg"},   {200, 200, "_200x200.jpg"},
    {210, 1000, "_210x1000.jpg"}, {220, 220, "_b.jpg"},         {250, 250, "_250x250.jpg"},
    {300, 300, "_300x300.jpg"},   {310, 310, "_310x310.jpg"},   {350, 350, "_350x350.jpg"},
    {450, 10000, "_450x10000.jpg"}, {620, 10000, "_620x10000.jpg"}, {670, 670, "_670x670.jpg"},
}};

KVImageUtilEX::Url appended(const KVImageUtilEX::Url& url, const char* suffix) {
    if (!url)
        return std::nullopt;
    return *url + suffix;
}

// The URL without the size suffix it ends with, if any.
std::string withoutSizeSuffix(const std::string& url) {
    auto range = NSStringEX::rangeOfKFSSuffix(url);
    if (!range)
        return url;
    base::Utf16Range bytes = base::utf16RangeToUtf8(url, *range);
    return url.substr(0, bytes.location) + url.substr(bytes.end());
}

}  // namespace

KVImageUtilEX::Url KVImageUtilEX::getImageUrl60(const Url& url) { return appended(url, "_60x60.jpg"); }
KVImageUtilEX::Url KVImageUtilEX::getImageUrl120(const Url& url) { return appended(url, "_120x120.jpg"); }
KVImageUtilEX::Url KVImageUtilEX::getImageUrl170(const Url& url) { return appended(url, "_170x170.jpg"); }
KVImageUtilEX::Url KVImageUtilEX::getImageUrl250(const Url& url) { return appended(url, "_250x250.jpg"); }
KVImageUtilEX::Url KVImageUtilEX::getImageUrl310(const Url& url) { return appended(url, "_310x310.jpg"); }
KVImageUtilEX::Url KVImageUtilEX::getThumbnail(const Url& url) { return getImageUrl120(url); }

KVImageUtilEX::Url KVImageUtilEX::getCabinetImageUrl(const Url& url) {
    return isHighResolutionMode() ? getImageUrl250(url) : getImageUrl170(url);
}

std::string KVImageUtilEX::getSlideImageUrl(const std::string& url) {
    return isHighResolutionMode() ? url : getImageUrl310(url);
}

std::string KVImageUtilEX::getImageUrl(const std::string& url, int width, int height,
                                       bool removeExistedSuffix) {
    const std::string base = removeExistedSuffix ? withoutSizeSuffix(url) : url;
    for (const ImageSize& size : kSizes)
        if (size.width == width && size.height == height)
            return base + size.suffix;
    // Nearest width: the smallest excess wins, a later row on a tie; the walk ends at the
    // first row strictly wider.
    const ImageSize* best = nullptr;
    for (const ImageSize& size : kSizes) {
        if (size.width < width)
            continue;
        if (!best || size.width - width <= best->width - width)
            best = &size;
        if (size.width > width)
            break;
    }
    return best ? base + best->suffix : url;
}

std::string KVImageUtilEX::hDownPixRelation() {
    std::vector<ImageSize> byHeight(kSizes.begin(), kSizes.end());
    std::stable_sort(byHeight.begin(), byHeight.end(),
                     [](const ImageSize& a, const ImageSize& b) { return a.height < b.height; });
    std::string lines;
    for (const ImageSize& size : byHeight) {
        lines += '{';
        lines += std::to_string(size.width);
        lines += ", ";
        lines += std::to_string(size.height);
        lines += ", \"";
        lines += size.suffix;
        lines += "\"},\n";
    }
    std::cout << lines;
    return lines;
}

bool KVImageUtilEX::isHighResolutionMode() { return KVSDKEX::isHighResolutionMode(); }

void KVImageUtilEX::setHighResolutionMode(bool on) { KVSDKEX::setHighResolutionMode(on); }
