// The pop-up of a surprise egg: its title and text with two buttons, the egg's action on the
// right (index 1) and its cancel button on the left (index 0).
//
// Contract: main thread only. The delegate is held weakly; the alert lives from show() until
// a button closes it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/AlertView.h"

class EggAlertView;

class EggAlertViewDelegate {
public:
    virtual ~EggAlertViewDelegate() = default;
    // 1 for the right button, 0 for the left one.
    virtual void eggAlertClickedButtonAtIndex(EggAlertView& alert, int index) = 0;
};

class EggAlertView : public ui::AlertViewDelegate, public std::enable_shared_from_this<EggAlertView> {
public:
    // initWithStyle:title:message:buttons:delegate:; buttons: the right button's title, then
    // the left one's. A style other than 1 acts as 2; both show the same box here.
    static std::shared_ptr<EggAlertView> create(int style, const std::string& title, const std::string& message,
                                                const std::vector<std::string>& buttons,
                                                const std::shared_ptr<EggAlertViewDelegate>& delegate);
    void show();

    int style() const { return style_; }
    const std::shared_ptr<ui::AlertView>& alert() const { return alert_; }

    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
    // A box closed without a tap (dismissed by the program) lets itself go as well.
    void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int index) override;

private:
    EggAlertView() = default;

    int style_ = 2;
    std::shared_ptr<ui::AlertView> alert_;
    std::weak_ptr<EggAlertViewDelegate> delegate_;
    std::shared_ptr<EggAlertView> keepAlive_;  // from show() until a button is tapped or the box is gone
};
