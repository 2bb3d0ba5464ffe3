// Asks the gateway for a new check code ("com.virivo.client.sys.checkcode", the API the login
// library uses for new codes). It adds no business parameters and no version of its own.
//
// Contract: as ZOZERequest (create, configure and send on the main thread).
#pragma once

#include <memory>

#include "SDK/Gateway/ZOZERequest.h"

class KVCheckCode;

class ZOZEGetCheckCodeRequestEX : public ZOZERequest {
public:
    static constexpr char kApiName[] = "com.virivo.client.sys.checkcode";

    static std::shared_ptr<ZOZEGetCheckCodeRequestEX> create();

    // The code of the reply's "data"; null when the reply has none.
    std::shared_ptr<KVCheckCode> getCheckCode() const;

protected:
    ZOZEGetCheckCodeRequestEX() = default;
};
