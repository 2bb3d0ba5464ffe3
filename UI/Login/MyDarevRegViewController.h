// The registration page reached from the login form's Register button. Registration is done
// by text message: the page explains it and its button opens the messaging app addressed to
// the registration number ("sms://" + the localised "MyDarev_reg_photonum"). The page stays
// open.
//
// Contract: main thread only. Made with create(); holds no state.
#pragma once

#include <memory>
#include <string>

#include "ui/ViewController.h"

namespace ui {
class Button;
}

class MyDarevRegViewController : public ui::ViewController {
public:
    static constexpr double kButtonGap = 15;  // below the page's texts

    static std::shared_ptr<MyDarevRegViewController> create();
    // The title from "MyDarev_Login_reg"; extended layout under the bars turned off.
    void init() override;
    std::string className() const override { return "MyDarevRegViewController"; }

    void loadView() override;
    // Opens the messaging app addressed to the registration number.
    void actionSendMessage();

    // The send button (null before the view is loaded).
    const std::shared_ptr<ui::Button>& sendButton() const { return sendButton_; }

protected:
    MyDarevRegViewController() = default;

private:
    std::shared_ptr<ui::Button> sendButton_;
};
