#include "Logic/Gateway/JsonCellData.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>

#include "base/JsonRead.h"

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
    // Picture URLs are kept as the document gives them.
    node->image = base::jsonString(object, "image");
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
