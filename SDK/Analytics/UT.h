// The analytics SDK's public entry point: class operations only. Each checks its arguments on
// the caller's thread (bad ones are dropped with an error line "<tag>: <text>" in the app log,
// never raised), then, under the recursive interface lock, hands the call to the exec proxy
// of the running engine. Without a running engine the call is dropped.
//
// Contract: any thread. The engine installs its exec proxy when it starts and removes it
// when it stops; the proxy is called with the interface lock held.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/Json.h"

// What the facade hands its calls to (the engine's exec proxy).
class UTExecProxy {
public:
    virtual ~UTExecProxy() = default;
    virtual void updateUserAccount(const std::string& nick, const base::Json& args) = 0;
};

class UT final {
public:
    UT() = delete;

    // Tells the SDK who the current user is; an empty nick means logged out. A missing nick,
    // or one holding a line feed or "||", is rejected.
    static void updateUserAccount(const std::optional<std::string>& nick,
                                  const base::Json& args = nullptr);

    // The exec proxy of the running engine; null when none runs.
    static std::shared_ptr<UTExecProxy> getExecProxy();
    static void setExecProxy(std::shared_ptr<UTExecProxy> proxy);

    // Absent, or holding neither a line feed nor "||" (the record field separator).
    static bool isFieldFormatOK(const std::optional<std::string>& text);
};
