// The base of the app's open-platform request classes. A request class makes itself with its
// own factory (protected constructor, then initWithMethod with its method name), keeps its
// business fields, overrides sendRequest to add them with addParam before calling
// ZAPIRequest::sendRequest, and builds its results from responseJSON().
//
// Contract: as KVSDKZAPIServer (create, configure and start on the main thread).
#pragma once

#include <optional>
#include <string>

#include "SDK/Gateway/KVSDKZAPIServer.h"
#include "base/Json.h"

class ZAPIRequest : public KVSDKZAPIServer {
public:
    // The reply member holding the method's result: the method name with every "virivo."
    // removed and the dots turned into "_", followed by "_response". nullopt without one
    // (an error reply).
    std::optional<base::Json> responseJSON() const override;

    // The name of that member for a method name.
    static std::string responseMemberName(const std::string& method);

protected:
    ZAPIRequest() = default;
};
