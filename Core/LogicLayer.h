// The shell's logic layer: it owns the messenger bridge (pnLogic) and raises the relogin box
// when the gateway client's automatic login has failed.
//
// Contract:
// - Main thread only. One instance for the process (sharedInstance, the application
//   delegate's objLogicLayer), made on first use and never destroyed.
// - Making it registers it for "kVADODNetworkSDKAutoLoginIsFail" (any sender). On that notice,
//   when no box of its own is showing: logout through the login engine, tips muted for
//   3 seconds, then a ZDPortableLogin with the layer as its delegate is shown. Further notices
//   are ignored while that box is up; its success or cancellation forgets it.
#pragma once

#include <memory>

#include "UI/Login/ZDPortableLogin.h"

namespace base {
struct Notification;
}

class ZividorLogic;

class LogicLayer final : public ZDPortableLoginDelegate,
                         public std::enable_shared_from_this<LogicLayer> {
public:
    static std::shared_ptr<LogicLayer> sharedInstance();
    ~LogicLayer() override;

    void handleNeedRelogin(const base::Notification& notification);

    void zdPortableLoginSuccess(ZDPortableLogin& box) override;
    void zdPortableLoginCancelled(ZDPortableLogin& box) override;

    // The relogin box while it is showing; null otherwise.
    const std::shared_ptr<ZDPortableLogin>& reloginBox() const { return loginBox_; }

    // The messenger bridge.
    std::shared_ptr<ZividorLogic> pnLogic;

    static constexpr double kTipsMuteSeconds = 3;

private:
    LogicLayer() = default;
    void init();
    void forget(ZDPortableLogin& box);

    std::shared_ptr<ZDPortableLogin> loginBox_;
};
