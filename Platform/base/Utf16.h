// Text measured the way the platform measures it: in UTF-16 code units.
//
// Text is UTF-8 everywhere; lengths, offsets and ranges that the app counts or cuts by are
// UTF-16 unit counts (an emoji outside the BMP is 2 units, a CJK character 1).
// Ill-formed UTF-8 counts as U+FFFD per maximal ill-formed subsequence (1 unit each), the
// same as the conversions below produce.
//
// Cutting inside a surrogate pair: a character is kept only when both of its units lie in
// the requested range, so a cut through a pair drops that half-character (never emits
// invalid UTF-8). The same holds for every range mapping below: a range keeps the characters
// wholly inside it. A single offset that falls inside a character moves forward to its end.
// All functions are pure and may be called from any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// A range of UTF-16 units (or of bytes, where a function says so), like the platform's.
struct Utf16Range {
    std::size_t location = 0;
    std::size_t length = 0;

    constexpr std::size_t end() const { return location + length; }
    constexpr bool operator==(const Utf16Range&) const = default;
};

std::size_t utf16Length(std::string_view utf8);

// The characters that lie wholly in [location, location + length) units; clamped to the text.
std::string utf16Substring(std::string_view utf8, std::size_t location, std::size_t length);

// Byte offset of UTF-16 offset `units` (clamped to the text's size).
std::size_t utf16ToUtf8Offset(std::string_view utf8, std::size_t units);
// UTF-16 offset of byte offset `bytes` (clamped to the text's length).
std::size_t utf8ToUtf16Offset(std::string_view utf8, std::size_t bytes);

// Range mapping between UTF-16 units and bytes: the characters wholly inside the range.
Utf16Range utf16RangeToUtf8(std::string_view utf8, Utf16Range units);
Utf16Range utf8RangeToUtf16(std::string_view utf8, Utf16Range bytes);

// Many UTF-16 ranges of one text mapped to bytes, each exactly as utf16RangeToUtf8 maps it,
// in constant time after one walk of the text (for the matches of a whole text, where a walk
// from the start for each would take time growing with the square of the text). It holds a
// view of the text, which must outlive it, and about 9 bytes per UTF-16 unit.
class Utf16Index final {
public:
    explicit Utf16Index(std::string_view utf8);
    Utf16Range toUtf8(Utf16Range units) const;

private:
    std::size_t size_ = 0;              // bytes of the text
    std::vector<std::size_t> starts_;   // per unit (and one past the last): its character's first byte
    std::vector<bool> secondHalf_;      // per unit: the second unit of a surrogate pair
};

// The longest start of the text of at most `maxBytes` bytes that does not split a character.
std::string_view utf8Prefix(std::string_view utf8, std::size_t maxBytes);

// Conversions; ill-formed input becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace base
