// The base of the app's gateway-protocol request classes. A request class makes itself with
// its own factory (protected constructor, then initWithMethod with its API name and, when it
// needs the user's session, setNeedEcode(true)), keeps its business fields, overrides
// sendRequest to add them (addDataParam, and addParam for a "v" other than "*") before
// calling ZOZERequest::sendRequest, and builds its results from responseJSON().
//
// Contract: as KVSDKGWAPServer (create, configure and start on the main thread).
#pragma once

#include <optional>

#include "SDK/Gateway/KVSDKGWAPServer.h"
#include "base/Json.h"

class ZOZERequest : public KVSDKGWAPServer {
public:
    bool needEcode() const { return needEcodeSign; }
    // Turns on signing with the user's session whatever the argument: needEcodeSign, the
    // account store's current ecode copied into eCode, and one automatic login and resend
    // on a session error.
    void setNeedEcode(bool on);

    // The reply's "data" member; nullopt without one.
    std::optional<base::Json> responseJSON() const override;

protected:
    ZOZERequest() = default;
};
