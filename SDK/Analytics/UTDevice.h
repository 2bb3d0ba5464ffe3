// The analytics SDK's device class, through which the other libraries of the app read the
// durable device id (utdid).
//
// Contract: any thread (UTUTDID takes its own lock).
#pragma once

#include <optional>
#include <string>

class UTDevice final {
public:
    // The durable device id text (24 characters of Base64), made and stored on first use:
    // the same answer as UT::utdid(), including its fallback to the device configuration's
    // packed copy when no id can be read or made; nullopt when there is none.
    static std::optional<std::string> utdid();
};
