#include "SDK/Gateway/VADODNetworkSDKUtil.h"

#include <cctype>

#include "SDK/Analytics/UTDevice.h"
#include "SDK/Gateway/KVSecretMgr.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODJSON.h"
#include "base/Digest.h"
#include "base/TextEncoding.h"

namespace {

std::string lowerCased(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// The analytics SDK is linked into every build of this program, so its device class is always
// there: there is no "SDK missing" path that would end the process.
std::optional<std::string> VADODNetworkSDKUtil::utdid() { return UTDevice::utdid(); }

std::optional<std::string> VADODNetworkSDKUtil::getZapiTokenWithNick(const std::string& nick,
                                                                     const std::string& timeStamp) {
    auto configuration = VADODConfiguration::shareInstance();
    if (configuration->safeSecret()) {
        auto manager = KVSecretMgr::sharedInstance();
        if (!manager) return std::nullopt;
        return manager->getZapiTokenWithUser(nick, timeStamp);
    }
    const std::string secretDigest = lowerCased(vadodMd5(lowerCased(configuration->appSecret())));
    const std::string text =
        configuration->appKey().value_or(std::string()) + secretDigest + nick + timeStamp;
    // Every character has a GB 18030 form; only ill-formed UTF-8 needs the lossy road.
    auto bytes = base::utf8ToGB18030(text);
    if (!bytes) bytes = base::utf8ToGB18030(text, base::Conversion::Lossy);
    if (!bytes) return std::nullopt;
    return base::md5Hex(*bytes, base::HexCase::Lower);
}
