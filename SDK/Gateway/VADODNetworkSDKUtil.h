// The gateway client library's reach into the analytics SDK (the durable device id) and the
// open platform's user token.
//
// Contract: any thread; no state of its own.
#pragma once

#include <optional>
#include <string>

class VADODNetworkSDKUtil final {
public:
    // The analytics SDK's durable device id (UTDevice::utdid()).
    static std::optional<std::string> utdid();
    // The open platform's token of a user at a time: in safe-secret mode the outside secret
    // manager's answer (nullopt without one); otherwise the lower-case MD5 of the GB 18030
    // bytes of appKey + md5(lower(appSecret)) + nick + time.
    static std::optional<std::string> getZapiTokenWithNick(const std::string& nick,
                                                           const std::string& timeStamp);
};
