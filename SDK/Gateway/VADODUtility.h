// Small routines of the gateway client used across the app: hexadecimal digests, the MD5
// signature of a parameter dictionary, the full URL of an item picture and the login's RSA
// password encryption.
//
// Contract: pure functions, any thread, no state. The picture host's domain is the app
// package setting "imageDomain" (read once per call through base::AppSettings).
#pragma once

#include <optional>
#include <string>

#include "base/Data.h"
#include "base/Json.h"

class VADODUtility final {
public:
    VADODUtility() = delete;

    // 40 lower-case hexadecimal digits; nullopt for empty data.
    static std::optional<std::string> sha1ForData(const base::Data& data);
    // 32 lower-case hexadecimal digits; nullopt for empty data.
    static std::optional<std::string> md5ForData(const base::Data& data);
    // 32 upper-case hexadecimal digits of the text's bytes up to its first zero byte.
    static std::string stringWithMD5(const std::string& text);
    // Upper-case MD5 of the secret, each key (in ascending byte order) directly followed by
    // its value's text, then the secret again. A non-object dictionary signs as empty.
    static std::string dictionaryToMD5String(const base::Json& dictionary, const std::string& appSecret);
    // "http://img0<c>.<image domain>/tps/<path>", c being the path's second character;
    // nullopt for a path shorter than two characters (it names no shard).
    static std::optional<std::string> fullUrlForShortAuctionPicPath(const std::string& path);
    // As VADODLoginUtil::rsaEncrypt.
    static std::optional<std::string> rsaEncrypt(const std::string& message, const std::string& pubKey);
};
