#include "base/Utf16.h"

#include <algorithm>

#include <unicode/ustring.h>
#include <unicode/utf8.h>

namespace base {

namespace {

// Walks UTF-8 text one character at a time, tracking byte and UTF-16 offsets.
class Walker {
public:
    explicit Walker(std::string_view text) : text_(text) {}

    bool atEnd() const { return bytes_ >= text_.size(); }
    std::size_t bytes() const { return bytes_; }
    std::size_t units() const { return units_; }

    // Byte and unit offsets after the next character, without moving.
    void peek(std::size_t& nextBytes, std::size_t& nextUnits) const {
        int32_t index = int32_t(bytes_);
        UChar32 c = 0;
        U8_NEXT(text_.data(), index, int32_t(text_.size()), c);
        nextBytes = std::size_t(index);
        nextUnits = units_ + ((c >= 0 && U_IS_SUPPLEMENTARY(c)) ? 2 : 1);
    }
    void advance() { peek(bytes_, units_); }

private:
    std::string_view text_;
    std::size_t bytes_ = 0;
    std::size_t units_ = 0;
};

// First offset of a character start at or after unit offset `units`.
Walker walkToUnitsRoundingUp(std::string_view text, std::size_t units) {
    Walker walker(text);
    while (!walker.atEnd() && walker.units() < units)
        walker.advance();
    return walker;
}

// Last character end at or before unit offset `units`, starting from `walker`.
Walker walkToUnitsRoundingDown(Walker walker, std::size_t units) {
    std::size_t nextBytes = 0, nextUnits = 0;
    while (!walker.atEnd()) {
        walker.peek(nextBytes, nextUnits);
        if (nextUnits > units)
            break;
        walker.advance();
    }
    return walker;
}

Walker walkToBytesRoundingUp(std::string_view text, std::size_t bytes) {
    Walker walker(text);
    while (!walker.atEnd() && walker.bytes() < bytes)
        walker.advance();
    return walker;
}

Walker walkToBytesRoundingDown(Walker walker, std::size_t bytes) {
    std::size_t nextBytes = 0, nextUnits = 0;
    while (!walker.atEnd()) {
        walker.peek(nextBytes, nextUnits);
        if (nextBytes > bytes)
            break;
        walker.advance();
    }
    return walker;
}

std::size_t saturatingEnd(std::size_t location, std::size_t length) {
    return length > SIZE_MAX - location ? SIZE_MAX : location + length;
}

}  // namespace

std::size_t utf16Length(std::string_view utf8) {
    return walkToUnitsRoundingUp(utf8, SIZE_MAX).units();
}

std::string utf16Substring(std::string_view utf8, std::size_t location, std::size_t length) {
    Utf16Range bytes = utf16RangeToUtf8(utf8, {location, length});
    return std::string(utf8.substr(bytes.location, bytes.length));
}

std::size_t utf16ToUtf8Offset(std::string_view utf8, std::size_t units) {
    return walkToUnitsRoundingUp(utf8, units).bytes();
}

std::size_t utf8ToUtf16Offset(std::string_view utf8, std::size_t bytes) {
    return walkToBytesRoundingUp(utf8, bytes).units();
}

Utf16Range utf16RangeToUtf8(std::string_view utf8, Utf16Range units) {
    Walker start = walkToUnitsRoundingUp(utf8, units.location);
    Walker end = walkToUnitsRoundingDown(start, saturatingEnd(units.location, units.length));
    return {start.bytes(), end.bytes() - start.bytes()};
}

Utf16Range utf8RangeToUtf16(std::string_view utf8, Utf16Range bytes) {
    Walker start = walkToBytesRoundingUp(utf8, bytes.location);
    Walker end = walkToBytesRoundingDown(start, saturatingEnd(bytes.location, bytes.length));
    return {start.units(), end.units() - start.units()};
}

Utf16Index::Utf16Index(std::string_view utf8) : size_(utf8.size()) {
    Walker walker(utf8);
    std::size_t nextBytes = 0, nextUnits = 0;
    while (!walker.atEnd()) {
        walker.peek(nextBytes, nextUnits);
        for (std::size_t unit = walker.units(); unit < nextUnits; ++unit) {
            starts_.push_back(walker.bytes());
            secondHalf_.push_back(unit > walker.units());
        }
        walker.advance();
    }
    starts_.push_back(size_);
    secondHalf_.push_back(false);
}

Utf16Range Utf16Index::toUtf8(Utf16Range units) const {
    const std::size_t total = starts_.size() - 1;
    // The start rounds up to a character's start, the end down to a character's end.
    const std::size_t location = std::min(units.location, total);
    const std::size_t start = secondHalf_[location] ? starts_[location + 1] : starts_[location];
    const std::size_t end = std::max(start, starts_[std::min(saturatingEnd(units.location, units.length), total)]);
    return {start, end - start};
}

std::u16string utf8ToUtf16(std::string_view utf8) {
    if (utf8.empty())
        return {};
    std::u16string result(utf8.size(), u'\0');  // never more units than bytes
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(result.data(), int32_t(result.size()), &written, utf8.data(),
                         int32_t(utf8.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        return {};
    result.resize(std::size_t(written));
    return result;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    if (utf16.empty())
        return {};
    std::string result(utf16.size() * 3, '\0');  // at most 3 bytes per unit
    int32_t written = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8WithSub(result.data(), int32_t(result.size()), &written, utf16.data(),
                       int32_t(utf16.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        return {};
    result.resize(std::size_t(written));
    return result;
}

std::string_view utf8Prefix(std::string_view utf8, std::size_t maxBytes) {
    if (utf8.size() <= maxBytes)
        return utf8;
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
        --end;
    return utf8.substr(0, end);
}

}  // namespace base
