// The messenger login box: an alert titled "帕乐登录" that asks for the messenger account name
// (filled with the marketplace nick) and password, hands them to the messenger bridge, shows
// the loading tip while the login runs, and tells its delegate of the messenger's login success
// or of the user's cancel.
//
// Contract: main thread only. The owner keeps the box while it shows; the delegate is held
// weakly. The box listens for the core's login success only after showLoginBox, and stops when
// it goes. Before major version 5 the box is the fixed-user login alert for the nick.
#pragma once

#include <memory>
#include <string>

#include "UI/Login/ZDLogInAlertView.h"
#include "ui/AlertView.h"

namespace base {
struct Notification;
}
class ZDZividorPortableLoginDelegate;

class ZDZividorPortableLogin final : public ui::AlertViewDelegate,
                                     public ZDLogInAlertViewDelegate,
                                     public std::enable_shared_from_this<ZDZividorPortableLogin> {
public:
    static std::shared_ptr<ZDZividorPortableLogin> create();
    ~ZDZividorPortableLogin() override;
    ZDZividorPortableLogin(const ZDZividorPortableLogin&) = delete;
    ZDZividorPortableLogin& operator=(const ZDZividorPortableLogin&) = delete;

    void showLoginBox();
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    void logInAlertViewLogInWithUserID(const std::string& userID, const std::string& password);
    void logInAlertViewLogInWithUserIDPassword(ui::AlertView* alert, const std::string& userID,
                                               const std::string& password) override;
    void logInCancelled() override;
    void onZividorLoginSuccess(const base::Notification&);

    const std::shared_ptr<ui::AlertView>& loginAlertView() const { return loginAlertView_; }
    std::weak_ptr<ZDZividorPortableLoginDelegate> delegate;
    std::shared_ptr<void> userInfo;
    int infoTag = 0;

    ZDZividorPortableLogin() = default;  // use create()

private:
    std::shared_ptr<ui::AlertView> loginAlertView_;
};
