// The messenger kit's client type and what follows from it: the site prefix put before the
// account name at login, the application and device type codes the transport carries, and
// the client version used when none is configured.
//
// Contract: one process-wide type, 0 until initConfigWithType sets it (the messenger core sets
// 4 at start-up); any thread.
#pragma once

#include <string>

namespace messenger {

class ZividorKitConfig final {
public:
    static void initConfigWithType(int type);
    static int configType();
    static std::string accountDomainPrefix();
    static int appIdType();
    static int deviceType();
    static std::string defalutClientVersion();
};

}  // namespace messenger
