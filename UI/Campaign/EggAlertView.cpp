#include "UI/Campaign/EggAlertView.h"

std::shared_ptr<EggAlertView> EggAlertView::create(int style, const std::string& title, const std::string& message,
                                                   const std::vector<std::string>& buttons,
                                                   const std::shared_ptr<EggAlertViewDelegate>& delegate) {
    std::shared_ptr<EggAlertView> box(new EggAlertView());
    box->style_ = style == 1 ? 1 : 2;
    box->delegate_ = delegate;
    const std::string right = !buttons.empty() ? buttons[0] : "";
    const std::string left = buttons.size() > 1 ? buttons[1] : "";
    // The left button is the alert's cancel button (index 0), the right one follows (index 1).
    box->alert_ = ui::AlertView::create(title, message, box, left, {right});
    return box;
}

void EggAlertView::show() {
    keepAlive_ = shared_from_this();
    alert_->show();
}

void EggAlertView::alertViewClickedButtonAtIndex(ui::AlertView&, int index) {
    auto keep = shared_from_this();
    keepAlive_.reset();
    if (auto listener = delegate_.lock()) listener->eggAlertClickedButtonAtIndex(*this, index == 1 ? 1 : 0);
}

void EggAlertView::alertViewDidDismissWithButtonIndex(ui::AlertView&, int) { keepAlive_.reset(); }
