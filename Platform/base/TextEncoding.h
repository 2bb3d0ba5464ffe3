// Text encodings other than UTF-8, and URL percent-encoding.
//
// Encoded bytes travel in std::string (use dataFromString / stringFromData for base::Data).
// Strict conversions give nullopt when the input is ill-formed or holds a character the
// target cannot express; Conversion::Lossy substitutes instead (U+FFFD when decoding, the
// encoding's substitution byte(s) when encoding) and fails only for an unknown encoding.
// Encoding names are ICU converter names or aliases ("GB18030", "GB2312", "Shift_JIS", ...).
// All functions are pure and may be called from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace base {

enum class Conversion { Strict, Lossy };

// UTF-8 text -> bytes in `encoding`.
std::optional<std::string> encodeText(std::string_view utf8, std::string_view encoding,
                                      Conversion mode = Conversion::Strict);
// Bytes in `encoding` -> UTF-8 text.
std::optional<std::string> decodeText(std::string_view bytes, std::string_view encoding,
                                      Conversion mode = Conversion::Strict);

inline std::optional<std::string> utf8ToGB18030(std::string_view utf8, Conversion mode = Conversion::Strict) {
    return encodeText(utf8, "GB18030", mode);
}
inline std::optional<std::string> gb18030ToUtf8(std::string_view bytes, Conversion mode = Conversion::Strict) {
    return decodeText(bytes, "GB18030", mode);
}
inline std::optional<std::string> utf8ToGB2312(std::string_view utf8, Conversion mode = Conversion::Strict) {
    return encodeText(utf8, "GB2312", mode);
}
inline std::optional<std::string> gb2312ToUtf8(std::string_view bytes, Conversion mode = Conversion::Strict) {
    return decodeText(bytes, "GB2312", mode);
}

// RFC 3986 unreserved characters: the default set left unescaped.
inline constexpr std::string_view kUrlUnreservedCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~";

// Escapes every byte not in `allowed` (ASCII characters) as %XX with upper-case hex.
// Bytes >= 0x80 are always escaped, so UTF-8 text becomes its escaped UTF-8 bytes.
std::string percentEncode(std::string_view text, std::string_view allowed = kUrlUnreservedCharacters);
// The same, appended to `out`: a query or a form is written in one buffer.
void appendPercentEncoded(std::string& out, std::string_view text,
                          std::string_view allowed = kUrlUnreservedCharacters);
// Undoes %XX escapes ('+' stays '+'). nullopt on a malformed escape or when the result is
// not valid UTF-8.
std::optional<std::string> percentDecode(std::string_view text);

}  // namespace base
