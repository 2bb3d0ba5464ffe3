#include "SDK/Gateway/VADODUtility.h"

#include <algorithm>
#include <vector>

#include "base/AppSettings.h"
#include "SDK/Gateway/VADODLoginUtil.h"
#include "base/Digest.h"
#include "base/JsonRead.h"

namespace {

// Used when the package names no picture domain.
constexpr char kDefaultImageDomain[] = "darev.example";

// The text a value contributes to the signature: strings as they are, numbers and flags as
// the tolerant readers print them, null as "<null>", containers as compact JSON.
std::string signatureText(const base::Json& value) {
    if (value.is_null()) return "<null>";
    if (value.is_object() || value.is_array()) return value.dump();
    return base::stringValue(value);
}

std::string imageDomain() {
    const base::Json configured = base::AppSettings::value("imageDomain");
    if (configured.is_string() && !configured.get<std::string>().empty()) return configured.get<std::string>();
    return kDefaultImageDomain;
}

}  // namespace

std::optional<std::string> VADODUtility::sha1ForData(const base::Data& data) {
    if (data.empty()) return std::nullopt;
    return base::sha1Hex(data, base::HexCase::Lower);
}

std::optional<std::string> VADODUtility::md5ForData(const base::Data& data) {
    if (data.empty()) return std::nullopt;
    return base::md5Hex(data, base::HexCase::Lower);
}

std::string VADODUtility::stringWithMD5(const std::string& text) {
    const std::string_view bytes(text.c_str());  // up to the first zero byte
    return base::md5Hex(bytes, base::HexCase::Upper);
}

std::string VADODUtility::dictionaryToMD5String(const base::Json& dictionary, const std::string& appSecret) {
    std::vector<std::string> keys;
    if (dictionary.is_object())
        for (const auto& item : dictionary.items()) keys.push_back(item.key());
    std::sort(keys.begin(), keys.end());
    std::string text = appSecret;
    for (const std::string& key : keys) {
        text += key;
        text += signatureText(dictionary[key]);
    }
    text += appSecret;
    return stringWithMD5(text);
}

std::optional<std::string> VADODUtility::fullUrlForShortAuctionPicPath(const std::string& path) {
    if (path.size() < 2) return std::nullopt;
    return "http://img0" + std::string(1, path[1]) + "." + imageDomain() + "/tps/" + path;
}

std::optional<std::string> VADODUtility::rsaEncrypt(const std::string& message, const std::string& pubKey) {
    return VADODLoginUtil::rsaEncrypt(message, pubKey);
}
