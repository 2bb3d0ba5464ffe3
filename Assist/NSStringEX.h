// Text helpers every subsystem calls: formatting, trimming, digests, URL escapes, version
// texts, splitting for display and for transport.
//
// Contract: pure functions on UTF-8 text, callable from any thread (the measuring ones go
// through the text engine's lock). Offsets and ranges are in UTF-16 units, as the platform
// counts them. "nil" results are std::nullopt. The stored-secret routines of this family are
// in NSStringEXSecret.h, the HTML entity decoder in NSStringHTMLEntities.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Utf16.h"
#include "ui/Font.h"

namespace NSStringEX {

// "%d".
std::string stringWithInt(int value);
// A new random UUID: 36 upper-case characters with hyphens.
std::string UUID();

// Lines that each fit `width` points when drawn in `font`: the longest prefix that fits,
// then the rest without leading and trailing spaces and tabs, and so on. A character that
// does not fit on its own makes a line of its own, so every line advances. nullopt when
// `width` is not positive. Never cuts inside a character.
std::optional<std::vector<std::string>> splitStringForWidthUseFont(std::string_view text, int width,
                                                                   const ui::Font& font);
// Consecutive pieces of at most `limit` UTF-8 bytes that never cut a character and together
// are the text; each piece but the last ends as late as the limit allows. A character longer
// than the limit makes a piece of its own. No pieces for the empty text.
std::vector<std::string> splitStringForLength(std::string_view text, int limit);

// "yyyy-MM-dd HH:mm:ss" rewritten as "yyyy-MM-dd"; nullopt when it does not parse.
std::optional<std::string> zdDateString(std::string_view self);
// The current time as "yyyy-MM-dd HH:mm:ss" (local zone).
std::string normalDateString();
// As many spaces as fit in `width` points in `font`; "" when not even one fits.
std::string spacesForFont(const ui::Font& font, double width);

// MD5 of the UTF-8 bytes up to the first zero byte, as 32 lower-case hexadecimal digits.
std::string md5Value(std::string_view self);
// Without leading and trailing white space and line ends.
std::string trim(std::string_view self);
// Every decimal reference "&#<digits>;" replaced by its character; a number that names no
// character (0, a surrogate, above U+10FFFF) is left as it stands.
std::string decodeHtmlUnicodeCharacters(std::string_view self);
// The text between the first "vv_" and the next "_"; nullopt when either is missing.
std::optional<std::string> formatVaziri(std::string_view self);
// True when the text begins with `prefix`, ignoring case; false for an empty prefix.
bool hasPrefixCaseInsensitive(std::string_view self, std::string_view prefix);
// Range of the image service's size suffix at the end of an image URL ("_310x310.jpg",
// else "_sum.jpg"); nullopt when there is none.
std::optional<base::Utf16Range> rangeOfKFSSuffix(std::string_view self);

// Space, "#", "%", "/", ":", ";", "@" and every byte from 0x80 up written as "%XX"; every
// other byte copied.
std::string escapedURLString(std::string_view self);
// Every "%" followed by two hexadecimal digits becomes that byte; anything else is copied
// (a "%" near the end too). nullopt when the bytes are not UTF-8.
std::optional<std::string> originalURLString(std::string_view self);

// For "a.b.c": "a" and "b.c"; "" for any other number of parts.
std::string majorVersion(std::string_view self);
std::string minorVersion(std::string_view self);

// True when "\d+\.*\d*" matches anywhere in the text, that is, when it holds a digit
// ("abc1" and "1." are true).
bool isPureNumber(std::string_view self);
// The first number-like run ("\d+\.?\d*") as text; nullopt when there is none.
std::optional<std::string> floatValueExceptChar(std::string_view self);
// "%.3f" without trailing zeros of the fraction, nor a trailing point: 1.5 → "1.5", 10 → "10".
std::string graceWeightValue(double value);
// The text without control and format characters (Unicode Cc and Cf).
std::string stringByRemovingControlCharacters(std::string_view self);
// True when `other` occurs in the text; false for an empty `other`.
bool containsString(std::string_view self, std::string_view other);

}  // namespace NSStringEX
