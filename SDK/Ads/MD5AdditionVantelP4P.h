// The ad SDK's text helpers: digests, URL escaping, query parsing and the field encoders of
// the device fingerprint. Pure functions, any thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "base/Data.h"

class MD5AdditionVantelP4P final {
public:
    MD5AdditionVantelP4P() = delete;

    using Query = std::map<std::string, std::string>;

    // Lower-case hexadecimal MD5 of the UTF-8 bytes; nullopt for an empty text.
    static std::optional<std::string> stringFromMD5(const std::string& text);
    // Lower-case hexadecimal SHA-1 of the UTF-8 bytes.
    static std::string stringFromSHA1(const std::string& text);
    // Bytes 0, 5, 10 and 15 of the SHA-1 of the data; nullopt for absent data.
    static std::optional<base::Data> stringFromSHA1SN(const std::optional<base::Data>& data);

    // Percent-escapes every byte but letters, digits and "-", "_", ".", "~" (upper-case hex).
    static std::string urlEncode(const std::string& text);
    // Replaces every "%XX" escape by its byte; a "%" without two hex digits stays.
    static std::string urlDeCode(const std::string& text);

    // The pairs after the first "?", split on "&" and at each piece's first "="; pieces with
    // an empty name or value are dropped, a later name replaces an earlier one, values stay
    // escaped. nullopt without "?" or with nothing after it.
    static std::optional<Query> VPQueryDictionaryUsingEncoding(const std::string& url);
    // The URL up to and with its "?", then "name=value&" for each pair, "e" unescaped.
    static std::string VPMakeEUrlUsingEncoding(const std::string& url);
    // The value of the first "&"-separated piece beginning "oru_trackid"; "" when none.
    static std::string queryOrutrackId(const std::string& text);

    // One byte with the UTF-8 length (texts are cut to 255 bytes), then the bytes; absent or
    // empty text is the single byte 0x00.
    static base::Data repairLength(const std::optional<std::string>& text);
    // Exactly `width` bytes: the text's bytes up to its first NUL (at most width of them),
    // then 0xFF bytes.
    static base::Data repairChar(const std::string& bytes, size_t width);
    // Exactly `length` bytes: the text's UTF-8 bytes padded with spaces, or cut.
    static base::Data repairSpace(const std::string& text, size_t length);
};
