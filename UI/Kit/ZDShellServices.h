// What screens ask of the app's shell, which sits above them: routing an action string to the
// page it names (the action engine), the messenger bridge and the state of the channel
// configuration (the logic layer), and sending a web page to the chat app (the application
// delegate). Screens reach the shell only through this interface; the shell installs its
// implementation at launch (AppShellServices).
//
// Contract: main thread only. Before an implementation is installed, the services answer as
// an app without a shell would: no action routes (false), there is no messenger bridge, the
// channel configuration counts as not loaded, and nothing is sent.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "ui/AttributedString.h"
#include "ui/Geometry.h"

class CountNotification;
class ZDLocationService;
class ZividorLogic;
namespace ui {
class Image;
class NavigationController;
class ViewController;
}

// What a screen that routes an action hears of the push. Every operation optional.
class ActionProcessDelegate {
public:
    virtual ~ActionProcessDelegate() = default;
    // Just before the push.
    virtual void processBeforePush(const std::shared_ptr<ui::ViewController>& /*screen*/,
                                   const base::Json& /*context*/) {}
    // Just after the push.
    virtual void processAfterPush(const std::shared_ptr<ui::ViewController>& /*screen*/,
                                  const base::Json& /*context*/) {}
    // A navigation was cancelled (login refused or failed, user mismatch); no screen.
    virtual void processCancelPush(const std::shared_ptr<ui::ViewController>& /*screen*/,
                                   const base::Json& /*context*/) {}
};

class ZDShellServices {
public:
    virtual ~ZDShellServices() = default;

    // The installed services, else the shell-less answers above.
    static ZDShellServices& shared();
    // Replaces the installed services (null: back to the shell-less answers).
    static void install(std::shared_ptr<ZDShellServices> services);

    // The action engine's routing of an app string (never one from outside the app):
    // `delegate` becomes the engine's delegate, then the action's page is pushed on
    // `navigation`. True when a page was pushed or handed to the internal navigator.
    virtual bool doAction(const std::shared_ptr<ActionProcessDelegate>& /*delegate*/,
                          const std::string& /*action*/,
                          const std::shared_ptr<ui::NavigationController>& /*navigation*/,
                          const base::Json& /*context*/) {
        return false;
    }
    // The same for a string that came from outside the app (a scanned code): only the action
    // words outside strings may use, and web pages only on the marketplace's hosts.
    virtual bool doOutsideAction(const std::shared_ptr<ActionProcessDelegate>& /*delegate*/,
                                 const std::string& /*action*/,
                                 const std::shared_ptr<ui::NavigationController>& /*navigation*/,
                                 const base::Json& /*context*/) {
        return false;
    }
    // Whether a web page from outside the app (a scanned code) may open in the in-app web
    // page: http or https on one of the marketplace's hosts, as the action engine allows them.
    // None may without a shell.
    virtual bool isMarketplaceWebPage(const std::string& /*url*/) { return false; }
    // The logic layer's messenger bridge.
    virtual std::shared_ptr<ZividorLogic> messengerLogic() { return nullptr; }
    // The screen the microblog's answers to a sharing or an account binding go to.
    virtual void setCurShareController(const std::shared_ptr<ui::ViewController>& /*screen*/) {}
    // Whether the logic layer has the channel configuration of this run.
    virtual bool channelConfigLoaded() { return false; }
    virtual void setChannelConfigLoaded(bool /*loaded*/) {}
    // The application delegate's web page message to the chat app (title, description,
    // thumbnail, link).
    virtual void sendWebPageToWeiXin(const std::string& /*title*/, const std::string& /*desc*/,
                                     const ui::Image* /*image*/, const std::string& /*url*/) {}
    // The server's clock as whole seconds since 1970 (the assist layer's); the device clock
    // without a shell.
    virtual int64_t serverTimeSince1970();
    // Gives the item detail's flying-picture transition its start (a point of the app window)
    // and picture, for the next push from an item list to the detail; nothing without a shell.
    virtual void prepareDetailTransition(const ui::Point& /*start*/, std::shared_ptr<ui::Image> /*picture*/) {}
    // Whether a seller id is one of the supermarket shops the logic layer keeps; no shop is
    // without a shell.
    virtual bool isSupermarket(const std::string& /*sellerId*/) { return false; }
    // The shop ids of the logic layer's supermarket list, in list order; none without a shell.
    virtual std::vector<std::string> supermarketShopIds() { return {}; }
    // The supermarket's delivery hint for a weight (kilograms) and a price, attributed; none
    // when it has none, and without a shell.
    virtual std::optional<ui::AttributedString> supermarketLogisticHint(const std::string& /*shopId*/,
                                                                      double /*weight*/, double /*price*/) {
        return std::nullopt;
    }
    // Switches the main tab bar to the home page behind a fade; nothing without a shell.
    virtual void showHomeTab() {}
    // The logic layer's badge counts; none without a shell.
    virtual std::shared_ptr<CountNotification> countNotification() { return nullptr; }
    // The logic layer's location service; none without a shell.
    virtual std::shared_ptr<ZDLocationService> locationManager() { return nullptr; }
};
