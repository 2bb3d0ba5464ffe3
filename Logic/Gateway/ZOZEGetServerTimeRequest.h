// The gateway call that asks for the server's clock: "zoze.common.getTimestamp".
//
// Contract: as ZOZERequest (create, configure and send on the main thread). The reply's
// "data"."t" is the server time in milliseconds, as a number or as decimal text.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "SDK/Gateway/ZOZERequest.h"

class ZOZEGetServerTimeRequest : public ZOZERequest {
public:
    static constexpr char kApiName[] = "zoze.common.getTimestamp";

    static std::shared_ptr<ZOZEGetServerTimeRequest> create();

    // The server time in whole seconds ("t" divided by 1000); nullopt when the reply has no
    // "t" or one that is not a whole number: such a reply tells nothing about the clock.
    std::optional<int64_t> buildSince1970() const;

protected:
    ZOZEGetServerTimeRequest() = default;
};
