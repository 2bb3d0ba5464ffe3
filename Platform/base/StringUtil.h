// Small text helpers for protocol text (header names, hosts, attributes): ASCII only, so they
// never change UTF-8 bytes.
#pragma once

#include <cstdarg>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

std::string asciiLowercase(std::string_view text);
bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b);
// Without leading and trailing blanks (space, tab, CR, LF, FF, VT).
std::string_view trimWhitespace(std::string_view text);

// printf-style formatting of a va_list (the list is used once); nullopt when the format
// cannot be applied.
std::optional<std::string> formatv(const char* format, va_list args);

// The pieces of `text` between occurrences of `separator` (non-empty), empty pieces
// included: "a||b||" gives "a", "b", "".
std::vector<std::string> split(std::string_view text, std::string_view separator);

// Appends one code point as UTF-8; a surrogate or a value past U+10FFFF, which no UTF-8 text
// holds, is appended as U+FFFD.
void appendUtf8(std::string& out, char32_t code);

// `text` with every occurrence of `from` replaced by `to`, left to right, never looking
// inside what was put in; an empty `from` changes nothing.
std::string replaceAll(std::string text, std::string_view from, std::string_view to);

}  // namespace base
