// Splitting text for display (by drawn width) and for transport (by UTF-8 bytes).
#include "Assist/NSStringEX.h"

#include <algorithm>
#include <cmath>

#include "Assist/Utf8Chars.h"
#include "base/Regex.h"
#include "ui/TextLayout.h"

namespace NSStringEX {
namespace {

// Byte offsets where characters start, plus the text's end.
std::vector<size_t> characterBoundaries(std::string_view text) {
    std::vector<size_t> bounds;
    size_t at = 0;
    while (at < text.size()) {
        bounds.push_back(at);
        at = std::min(text.size(), at + assist_detail::utf8CharacterLength(static_cast<unsigned char>(text[at])));
    }
    bounds.push_back(text.size());
    return bounds;
}

// The width the text takes on one line in the font, unrounded.
double drawnWidth(std::string_view text, const ui::Font& font) {
    ui::TextAttributes attributes;
    attributes.font = font;
    return ui::TextLayout(ui::AttributedString(std::string(text), attributes)).size().width;
}

// Spaces and tabs at both ends (line ends stay).
std::string trimBlanks(std::string_view text) {
    // Never destroyed: threads still at work during exit may match.
    static const base::Regex& pattern = *new base::Regex("^[\\t\\p{Zs}]+|[\\t\\p{Zs}]+$");
    return pattern.replaceAll(text, "");
}

}  // namespace

std::optional<std::vector<std::string>> splitStringForWidthUseFont(std::string_view text, int width,
                                                                   const ui::Font& font) {
    if (width <= 0)
        return std::nullopt;
    const double limit = width;
    std::vector<std::string> lines;
    std::string rest(text);
    while (!rest.empty()) {
        if (drawnWidth(rest, font) <= limit) {
            lines.push_back(rest);
            break;
        }
        // The longest prefix that fits, found by halving: widths grow with the prefix.
        std::vector<size_t> bounds = characterBoundaries(rest);
        size_t low = 0;                  // characters known to fit
        size_t high = bounds.size() - 2; // the whole rest does not fit: at most one less
        while (low < high) {
            size_t middle = (low + high + 1) / 2;
            if (drawnWidth(std::string_view(rest).substr(0, bounds[middle]), font) <= limit)
                low = middle;
            else
                high = middle - 1;
        }
        // Not even the first character fits: it goes on a line of its own, so the split
        // always advances.
        if (low == 0)
            low = 1;
        lines.push_back(rest.substr(0, bounds[low]));
        rest = trimBlanks(std::string_view(rest).substr(bounds[low]));
    }
    return lines;
}

std::vector<std::string> splitStringForLength(std::string_view text, int limit) {
    std::vector<std::string> pieces;
    const size_t max = limit > 0 ? static_cast<size_t>(limit) : 0;
    size_t start = 0;  // where the current piece begins
    size_t at = 0;     // where the next character begins
    while (at < text.size()) {
        size_t next = std::min(text.size(), at + assist_detail::utf8CharacterLength(static_cast<unsigned char>(text[at])));
        size_t grown = next - start;
        if (grown > max && at > start) {
            pieces.emplace_back(text.substr(start, at - start));
            start = at;  // the new character begins the next piece
            continue;
        }
        at = next;
        if (grown >= max) {
            pieces.emplace_back(text.substr(start, at - start));
            start = at;
        }
    }
    if (start < text.size())
        pieces.emplace_back(text.substr(start));
    return pieces;
}

std::string spacesForFont(const ui::Font& font, double width) {
    double space = drawnWidth(" ", font);
    if (!(space > 0) || !(width >= space))
        return {};
    return std::string(static_cast<size_t>(std::floor(width / space)), ' ');
}

}  // namespace NSStringEX
