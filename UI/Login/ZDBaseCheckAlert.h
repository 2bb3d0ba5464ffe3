// What the check-code alerts share with their owners.
//
// ZDBaseCheckAlert: what every check-code alert does for its owner (the portable login box,
// the order form, the messenger): keep the code model, load a code picture, show itself, and
// take its extra views off the screen when the owner's button handler runs.
// ZDCheckCodeAlertViewDelegate: what the owner of an alert hears. An alert never closes by
// itself without telling its owner: a code, a login, or a cancellation.
//
// Contract: main thread only. Alerts hold their owners weakly.
#pragma once

#include <memory>
#include <string>

class KVCheckCode;
namespace ui {
class AlertView;
}

class ZDBaseCheckAlert {
public:
    virtual ~ZDBaseCheckAlert() = default;
    // Loads the picture of a code URL (server text, escaped into a URL first).
    virtual void refreshCheckCode(const std::string& url) = 0;
    virtual std::shared_ptr<KVCheckCode> checkCode() const = 0;
    virtual void setCheckCode(std::shared_ptr<KVCheckCode> checkCode) = 0;
    // Shows the alert (with whatever it adds on screen around it).
    virtual void show() = 0;
    // Optional: takes what the alert added to the window away again.
    virtual void postDismiss() {}
    // The alert itself, for its buttons and text fields.
    virtual ui::AlertView& alertView() = 0;
};

class ZDCheckCodeAlertViewDelegate {
public:
    virtual ~ZDCheckCodeAlertViewDelegate() = default;
    // checkCodeAlertView:checkcode: the shopper submitted a code (`checkCode` carries it).
    virtual void checkCodeAlertViewCheckcode(ui::AlertView* alert,
                                             const std::shared_ptr<KVCheckCode>& checkCode) = 0;
    // checkCodeAlertView:loginWithUserId:password:checkCode: (the login alert).
    virtual void checkCodeAlertViewLoginWithUserId(ui::AlertView& /*alert*/,
                                                   const std::string& /*userId*/,
                                                   const std::string& /*password*/,
                                                   const std::string& /*checkCode*/) {}
    // The shopper cancelled the alert (it is closing).
    virtual void checkCodeAlertViewCancelled(ui::AlertView& /*alert*/) {}
};

namespace check_code_alert {
// Moves the alert as the older systems placed it (before 4.0: 100 points down; before 5.0:
// 10 points up) and answers whether its fields get a white background (5.0 and later).
bool placeForSystem(ui::AlertView& alert);
}  // namespace check_code_alert
