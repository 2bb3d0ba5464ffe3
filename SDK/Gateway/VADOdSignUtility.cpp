#include "SDK/Gateway/VADOdSignUtility.h"

#include "base/AppLog.h"
#include "SDK/Gateway/KVSecretMgr.h"
#include "SDK/Gateway/VADODJSON.h"
#include "base/Digest.h"

namespace {

// The app key's digest, made again only when the key changes (it is the same for every call).
const std::string& appKeyDigest(const std::string& appKey) {
    thread_local std::string key, digest = base::md5Hex(std::string_view());
    if (appKey != key) {
        digest = base::md5Hex(appKey);
        key = appKey;
    }
    return digest;
}

}  // namespace

std::string VADOdSignUtility::dataJSONText(const base::Json& data) {
    // The same writer that puts "data" on the wire, so the sign covers the bytes sent.
    if (data.is_null()) return "{}";
    return kvJSONString(data);
}

std::optional<std::string> VADOdSignUtility::getZozeSignWithParm(
    const base::Json& data, const std::string& api, const std::string& version,
    const std::optional<std::string>& ecode, const std::string& imei, const std::string& imsi,
    const std::string& timeStamp, const std::string& appKey, const std::string& appSecret,
    bool safeSecret) {
    return getZozeSignWithDataText(dataJSONText(data), api, version, ecode, imei, imsi, timeStamp,
                                   appKey, appSecret, safeSecret);
}

std::optional<std::string> VADOdSignUtility::getZozeSignWithDataText(
    const std::string& dataText, const std::string& api, const std::string& version,
    const std::optional<std::string>& ecode, const std::string& imei, const std::string& imsi,
    const std::string& timeStamp, const std::string& appKey, const std::string& appSecret,
    bool safeSecret) {
    if (safeSecret) {
        base::appLog("gateway sign: asked the outside secret manager");
        auto manager = KVSecretMgr::sharedInstance();
        if (!manager) return std::nullopt;
        return manager->getZozeSignWithParm(dataText, api, version, ecode, imei, imsi, timeStamp);
    }
    const std::string& keyDigest = appKeyDigest(appKey);
    const std::string dataDigest = base::md5Hex(dataText);
    const bool withEcode = ecode && !ecode->empty();
    // Written in one buffer of the right size, part after part.
    std::string text;
    text.reserve((withEcode ? ecode->size() + 1 : 0) + appSecret.size() + keyDigest.size() +
                 api.size() + version.size() + imei.size() + imsi.size() + dataDigest.size() +
                 timeStamp.size() + 7);
    if (withEcode) {
        text += *ecode;
        text += '&';
    }
    for (const std::string* part :
         {&appSecret, &keyDigest, &api, &version, &imei, &imsi, &dataDigest}) {
        text += *part;
        text += '&';
    }
    text += timeStamp;
    return base::md5Hex(text);
}
