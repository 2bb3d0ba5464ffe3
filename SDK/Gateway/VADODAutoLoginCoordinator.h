// The one place where an expired session turns into an automatic login. Every request road
// that meets a session error (the gateway requests, the app-server requests) asks here, so
// concurrent expiries cause one login, and every waiting request learns its outcome once.
//
// Contract:
// - The login (VADODLoginEngine::autoLoginForZozeServer) runs on a thread of the
//   coordinator's own, never on the main thread and never on a dispatch-queue worker.
// - requestLogin() is called on the main thread; it joins the login in flight or starts one.
//   Its completion runs once, on the main queue.
// - loginAndWait() may be called on any thread except while the caller holds something the
//   login needs; it joins the login in flight or starts one and blocks until its result.
// - Without an installed login component, or when it does not answer, no login happens and
//   the result is false with no notification. A login that the server refused posts
//   kVADODNetworkSDKAutoLoginIsFail on the default notification centre (the shell then logs
//   out and asks for a password), once, on the main thread, before the completions of that
//   login run. A login that did not reach the server is false too but posts nothing: the
//   stored session and token stay for the next try.
// - The coordinator joins its thread when it goes (at process exit for the shared one).
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

inline constexpr char kVADODNetworkSDKAutoLoginIsFail[] = "kVADODNetworkSDKAutoLoginIsFail";

class VADODAutoLoginCoordinator final {
public:
    static std::shared_ptr<VADODAutoLoginCoordinator> shared();

    VADODAutoLoginCoordinator() = default;
    ~VADODAutoLoginCoordinator();
    VADODAutoLoginCoordinator(const VADODAutoLoginCoordinator&) = delete;
    VADODAutoLoginCoordinator& operator=(const VADODAutoLoginCoordinator&) = delete;

    void requestLogin(std::function<void(bool succeeded)> completion);
    bool loginAndWait();

    // How many logins were run (answered or not); for diagnosis.
    int loginCount() const;

private:
    struct Attempt {
        bool done = false;
        bool succeeded = false;
        std::vector<std::function<void(bool)>> completions;
    };
    // Starts a login unless one is in flight; returns the attempt to wait for. Lock held.
    std::shared_ptr<Attempt> joinOrStartLocked();
    void run(std::shared_ptr<Attempt> attempt);

    mutable std::mutex lock_;
    std::condition_variable finished_;
    std::shared_ptr<Attempt> current_;  // the login in flight, null when none
    int running_ = 0;  // login threads not yet done with this coordinator
    int loginCount_ = 0;
};
