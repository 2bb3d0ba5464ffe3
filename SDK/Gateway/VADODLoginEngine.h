// The login component the gateway client asks for an automatic login when the gateway says
// the session has expired. It is optional: the login library installs one; without it the
// session errors simply reach the requests' delegates.
//
// Contract: install() and shareInstance() on any thread. autoLoginForZozeServer() is called on
// the automatic-login coordinator's own thread, never on the main thread, and may block
// there for the whole login round trip.
#pragma once

#include <memory>
#include <optional>

class VADODLoginEngine {
public:
    virtual ~VADODLoginEngine() = default;

    // The installed component, or null when none is installed.
    static std::shared_ptr<VADODLoginEngine> shareInstance();
    // Installs (or, with null, removes) the component.
    static void install(std::shared_ptr<VADODLoginEngine> engine);

    // Logs in again with the stored nick and auto-login token, refreshing the account store
    // (session id and ecode) on success. nullopt: not answered, no login was made.
    virtual std::optional<bool> autoLoginForZozeServer() { return std::nullopt; }
};
