// The messenger login gate: a screen that opens a chat (or the list of chats) hands it a block,
// and the gate runs the block once both the marketplace session and the messenger are logged
// in: at once when they are, else after leading the shopper through the marketplace login box,
// the messenger's login with the token the bridge saved, or the messenger login box
// (ZDZividorPortableLogin).
//
// Contract:
// - Main thread only. One shared instance; the class operation passes a block to it unless a
//   block already waits for a login there (that block wins, the new one is dropped).
// - Gate states: idle; waiting for the marketplace login (its box shows); waiting for the
//   messenger login. The block runs on "ZDZividorLoginSuccessNotification" once the marketplace
//   box is gone; a cancelled marketplace box, a cancelled messenger login box, and a cancelled
//   re-login or check-code box of the bridge (ZDZividorLoginCancelledNotification) return the
//   gate to idle and drop the block, so the next tap starts again.
// - State 1 of the bridge (disconnected while inactive) answers "正在登录中，请稍后再试" for a
//   second and starts nothing.
#pragma once

#include <functional>
#include <memory>

class ZDZividorPortableLogin;

// Both optional: told once the box's login succeeded or the box was cancelled.
class ZDZividorPortableLoginDelegate {
public:
    virtual ~ZDZividorPortableLoginDelegate() = default;
    virtual void zdZividorPortableLoginSuccess(ZDZividorPortableLogin& /*box*/) {}
    virtual void zdZividorPortableLoginCanceled(ZDZividorPortableLogin& /*box*/) {}
};

class ZividorUtil final : public ZDZividorPortableLoginDelegate, public std::enable_shared_from_this<ZividorUtil> {
public:
    static constexpr char kBusyText[] = "正在登录中，请稍后再试";

    static std::shared_ptr<ZividorUtil> shared();
    static void ensureZividorLoginedWithHandler(std::function<void()> handler);
    // Whether a block waits for a login (hasExistRequest of the shared gate).
    static bool isPending();

    void ensureZividorLoginedWithHandlerOnInstance(std::function<void()> handler);
    bool hasExistRequest() const { return needOpenZividorIM; }
    // Settles a waiting block: runs it (YES) or drops it; either way the gate goes idle.
    void decideOpenZividor(bool open);
    void callHandler();
    void clear();
    void doderedLoginSuccess();
    void zdZividorPortableLoginCanceled(ZDZividorPortableLogin& box) override;

    // The messenger login box while it shows.
    const std::shared_ptr<ZDZividorPortableLogin>& zividorLogin() const { return zividorLogin_; }
    bool needOpenZividorIM = false;
    bool isLoginWndShowing = false;

    ZividorUtil() = default;  // use shared()

private:
    void observe();

    std::shared_ptr<ZDZividorPortableLogin> zividorLogin_;
    std::function<void()> handler_;
};
