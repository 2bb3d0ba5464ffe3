// The shell's logic layer: it owns the messenger bridge (pnLogic) and the badge-count service
// (countNotification), raises the relogin box when the gateway client's automatic login has
// failed, and opens the item and web pages that pushes name.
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
#include <string>

#include "UI/Login/ZDPortableLogin.h"

namespace base {
struct Notification;
}

class CountNotification;
class ZividorLogic;
namespace ui {
class NavigationController;
}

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

    // Push the page, animated, on `navigation` (nothing without one): the item's detail page;
    // a web page the app server approves first (the id, title and description are not used);
    // the same with the my-gifts button.
    static void jumpToDetail(const std::string& itemId, const std::shared_ptr<ui::NavigationController>& navigation);
    static void jumpToWebView(const std::string& id, const std::string& title, const std::string& desc,
                              const std::string& url, const std::shared_ptr<ui::NavigationController>& navigation);
    static void jumpToGiftView(const std::shared_ptr<ui::NavigationController>& navigation, const std::string& url);

    // The messenger bridge.
    std::shared_ptr<ZividorLogic> pnLogic;
    // The badge-count service the tab bar and the account pages read.
    std::shared_ptr<CountNotification> countNotification;
    // Set once the channel grid's configuration has been fetched in this run.
    bool isRequestDarevChannelCellSuccess = false;

    static constexpr double kTipsMuteSeconds = 3;

private:
    LogicLayer() = default;
    void init();
    void forget(ZDPortableLogin& box);

    std::shared_ptr<ZDPortableLogin> loginBox_;
};
