// Runs a block once the shopper is logged in: at once when a session exists, else after a
// successful login through a portable login box that the wrapper raises and keeps.
//
// Contract:
// - Main thread only. Class operations; one hidden process-wide instance is the delegate of
//   every box the wrapper raises. The wrapper keeps the box it raised last in a process-wide
//   slot: a new call replaces (and so ends) the one before, whose alert is taken down and
//   whose handlers never run.
// - The box's success calls its succeedHandler, a cancellation its canceledHandler (either may
//   be empty); after that callback the slot is emptied, whichever it was.
#pragma once

#include <functional>
#include <memory>

class ZDPortableLogin;

// The handlers attached to a wrapper box (under "wrapper_handlers").
class LoginWrapperData final {
public:
    using Handler = std::function<void(ZDPortableLogin& box)>;
    Handler succeedHandler;
    Handler canceledHandler;
};

class LoginWrapper final {
public:
    LoginWrapper() = delete;

    static constexpr char kHandlersKey[] = "wrapper_handlers";

    // Calls `handler` at once when logged in; else after a successful login (never after a
    // cancellation). A null handler is allowed.
    static void ensureLoginedWithHandler(std::function<void()> handler);
    static void loginWithSucceedHandler(LoginWrapperData::Handler succeedHandler);
    static void loginWithSucceedHandler(LoginWrapperData::Handler succeedHandler,
                                        LoginWrapperData::Handler canceledHandler);

    // The box in the slot; null when none.
    static std::shared_ptr<ZDPortableLogin> currentLoginBox();
};
