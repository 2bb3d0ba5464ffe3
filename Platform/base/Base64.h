// Base64 (RFC 4648): the standard alphabet and the URL-safe one.
//
// Contract: pure functions, callable from any thread. Decoders skip whitespace (space, tab,
// CR, LF, FF, VT) anywhere in the text and answer std::nullopt for any other character
// outside the alphabet, for misplaced or missing "=" padding, and for a length no encoder
// could have produced.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/Data.h"

namespace base {

// Optional line breaks: CR LF between lines of 64 or 76 characters (none after the last).
enum class Base64Lines { None, Every64, Every76 };

// Standard alphabet (A-Z a-z 0-9 + /), always "=" padded.
std::string base64Encode(const Data& data, Base64Lines lines = Base64Lines::None);
std::string base64Encode(std::string_view bytes, Base64Lines lines = Base64Lines::None);
// Standard alphabet; the padding is required.
std::optional<Data> base64Decode(std::string_view text);

// URL-safe alphabet ("-" and "_" for "+" and "/"), padded only when asked.
std::string base64UrlEncode(const Data& data, bool padded = false);
std::string base64UrlEncode(std::string_view bytes, bool padded = false);
// URL-safe alphabet; the padding is optional, but when present it must be right.
std::optional<Data> base64UrlDecode(std::string_view text);

}  // namespace base
