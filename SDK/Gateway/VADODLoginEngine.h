// The login component the gateway client asks for an automatic login when the gateway says
// the session has expired. It is optional: the login library installs one; without it the
// session errors simply reach the requests' delegates.
//
// Contract: install() and shareInstance() on any thread. autoLoginForZozeServer() is called on
// the automatic-login coordinator's own thread, never on the main thread, and may block
// there for the whole login round trip. checkSessionAdjectiveWithUsername() is called on the
// main thread; with needMainThreadCallBack its block runs on the main queue.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class VADODErrorResponse;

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

    // The answer of a session check: an error (null on success) and whether the gateway says
    // the user is logged in (false with an error).
    using SessionCheckBlock =
        std::function<void(std::shared_ptr<VADODErrorResponse> error, bool isLogin)>;
    // Asks the gateway whether the nick's session is still valid; `syn` waits for the answer
    // on the calling thread. False: not answered (the block is never called).
    virtual bool checkSessionAdjectiveWithUsername(const std::string& /*nick*/,
                                                   const std::string& /*sid*/, bool /*syn*/,
                                                   bool /*needMainThreadCallBack*/,
                                                   SessionCheckBlock /*block*/) {
        return false;
    }
};
