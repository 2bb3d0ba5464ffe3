#include "Logic/Gateway/JsonCellData.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>

#include "Assist/NSStringEX.h"
#include "Assist/UIDeviceEX.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "base/JsonRead.h"
#include "base/StringUtil.h"
#include "base/Utf16.h"

namespace {

// Documents give lengths in half-points.
constexpr double kHalfPoint = 0.5;
// A node without a width spans the phone's screen.
constexpr double kDefaultWidth = 320;

bool hasValue(const base::Json& object, std::string_view key) {
    if (!object.is_object())
        return false;
    auto found = object.find(key);
    return found != object.end() && !found->is_null();
}

// An opaque colour from the leading hexadecimal digits of the text ("f6f1ea", "0xF6F1EA");
// none for text that does not begin with a hexadecimal digit after blanks and the "0x".
std::optional<ui::Color> colorFromHexText(const base::Json& value) {
    if (!value.is_string())
        return std::nullopt;
    std::string_view text = value.get_ref<const std::string&>();
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    if (text.size() - at > 2 && text[at] == '0' && (text[at + 1] == 'x' || text[at + 1] == 'X') &&
        std::isxdigit(static_cast<unsigned char>(text[at + 2])))
        at += 2;
    uint64_t number = 0;
    size_t digits = 0;
    for (; at < text.size() && std::isxdigit(static_cast<unsigned char>(text[at])); ++at, ++digits) {
        char c = text[at];
        int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
        number = std::min<uint64_t>((number << 4) | static_cast<uint64_t>(digit), UINT32_MAX);
    }
    if (digits == 0)
        return std::nullopt;
    return ui::Color::hex(static_cast<uint32_t>(number) & 0xFFFFFF);
}

bool isWebURL(std::string_view text) {
    auto startsWith = [&](std::string_view scheme) {
        return base::equalsIgnoringAsciiCase(text.substr(0, scheme.size()), scheme);
    };
    return startsWith("http://") || startsWith("https://");
}

// The URL without the image-size suffix it carries, if any.
std::string cutSizeSuffix(const std::string& url) {
    auto range = NSStringEX::rangeOfKFSSuffix(url);
    if (!range)
        return url;
    base::Utf16Range bytes = base::utf16RangeToUtf8(url, *range);
    return url.substr(0, bytes.location) + url.substr(bytes.end());
}

// The picture URL of a node, asked from the image server at the node's pixel size: the full
// size when the picture is already on disk under the document's URL or high-resolution
// pictures are wanted, else two thirds of it with the URL's old size suffix replaced. Only
// web URLs have server sizes: a package resource name (or anything else) is kept as it is,
// and so is an empty value.
std::string sizedImage(const std::string& url, double width, double height) {
    if (url.empty() || !isWebURL(url))
        return url;
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    const double scale = UIDeviceEX::screenScale();
    if (ZDURLCache::sharedCache()->cacheExistWithUrl(url, ZDURLCache::kCacheTypeDisk) ||
        KVImageUtilEX::isHighResolutionMode())
        return KVImageUtilEX::getImageUrl(url, static_cast<int>(w * scale), static_cast<int>(h * scale));
    // The old suffix goes first, so a node wider than every server size asks for the picture
    // without one rather than at the size the document named.
    const std::string cut = cutSizeSuffix(url);
    return KVImageUtilEX::getImageUrl(cut, static_cast<int>(w * scale / 1.5),
                                      static_cast<int>(h * scale / 1.5));
}

int horizonAlignFrom(const base::Json& value) {
    if (!value.is_string())
        return JsonCellData::AlignLeft;
    const std::string& text = value.get_ref<const std::string&>();
    if (text == "center")
        return JsonCellData::AlignCenter;
    if (text == "right")
        return JsonCellData::AlignRight;
    return JsonCellData::AlignLeft;
}

}  // namespace

std::shared_ptr<JsonCellData> JsonCellData::jsonCellFromJSONObject(const base::Json& object,
                                                                   double left, double top) {
    auto node = std::make_shared<JsonCellData>();
    static const base::Json none;
    auto value = [&](std::string_view key) -> const base::Json& {
        if (!object.is_object())
            return none;
        auto found = object.find(key);
        return found == object.end() ? none : *found;
    };

    node->width = hasValue(object, "width") ? base::jsonDouble(object, "width") * kHalfPoint
                                            : kDefaultWidth;
    node->height = base::jsonDouble(object, "height") * kHalfPoint;
    node->top = top + base::jsonDouble(object, "top") * kHalfPoint;
    node->left = left + base::jsonDouble(object, "left") * kHalfPoint;
    node->text = base::jsonString(object, "text");
    // Sized for the node; the background picture is kept as the document gives it.
    node->image = sizedImage(base::jsonString(object, "image"), node->width, node->height);
    node->bgImage = base::jsonString(object, "bgImage");
    node->index = base::jsonDouble(object, "id");
    node->unid = base::jsonString(object, "unid");
    node->vaziri = base::jsonString(object, "vaziri");
    node->bgColor = colorFromHexText(value("bgColor"));
    node->bgAlpha = hasValue(object, "bgAlpha") ? base::jsonDouble(object, "bgAlpha") / 100 : 1.0;
    node->fontSize = base::jsonDouble(object, "fontSize") * kHalfPoint;
    node->fontMargin = base::jsonDouble(object, "fontMargin") * kHalfPoint;
    node->fontColor = colorFromHexText(value("fontColor"));
    node->action = base::jsonString(object, "action");
    node->horizonAlign = horizonAlignFrom(value("fontAlign"));
    // Text is always centred vertically, whatever the document says.
    node->verticalAlign = AlignMiddle;

    // Children are placed from this node's absolute origin: "cells", then "images", then
    // "label". A value that is not a list adds nothing, nor does an entry that is not an
    // object.
    for (std::string_view key : {"cells", "images", "label"}) {
        const base::Json& children = value(key);
        if (!children.is_array())
            continue;
        for (const auto& child : children)
            if (child.is_object())
                node->cells.push_back(jsonCellFromJSONObject(child, node->left, node->top));
    }
    return node;
}

std::shared_ptr<JsonCellData> JsonCellData::withFrame(double top, double left, double width, double height) {
    auto node = std::make_shared<JsonCellData>();
    node->top = top;
    node->left = left;
    node->width = width;
    node->height = height;
    return node;
}
