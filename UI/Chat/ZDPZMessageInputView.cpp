#include "UI/Chat/ZDPZMessageInputView.h"

#include "base/JsonRead.h"
#include "ui/Keyboard.h"

ZDPZMessageInputView::~ZDPZMessageInputView() {
    for (auto token : keyboardTokens_) base::NotificationCenter::defaultCenter().removeObserver(token);
}

void ZDPZMessageInputView::start() {
    createTextInputView();
    auto& center = base::NotificationCenter::defaultCenter();
    std::weak_ptr<ZDPZMessageInputView> weak = std::static_pointer_cast<ZDPZMessageInputView>(sharedFromThis());
    keyboardTokens_.push_back(center.addObserver(sharedFromThis(), ui::KeyboardWillShowNotification, nullptr,
                                                 [weak](const base::Notification& notice) {
                                                     if (auto bar = weak.lock()) bar->keyboardWillShow(notice.userInfo);
                                                 }));
    keyboardTokens_.push_back(center.addObserver(sharedFromThis(), ui::KeyboardWillHideNotification, nullptr,
                                                 [weak](const base::Notification& notice) {
                                                     if (auto bar = weak.lock()) bar->keyboardWillHide(notice.userInfo);
                                                 }));
}

void ZDPZMessageInputView::keyboardWillShow(const base::Json& userInfo) {
    handleKeyboardShow();
    auto parent = superview();
    if (!parent) return;
    const double keyboard = ui::keyboardFrameFromUserInfo(userInfo).size.height;
    const double y = parent->bounds().size.height - frame().size.height - keyboard;
    slideTo(y, userInfo);
    if (auto target = delegate.lock()) target->inputViewWillExpand(*this, keyboard);
}

// Moves the bar to `y` in step with the keyboard's own animation.
void ZDPZMessageInputView::slideTo(double y, const base::Json& userInfo) {
    auto bar = std::static_pointer_cast<ZDPZMessageInputView>(sharedFromThis());
    ui::View::animateWithDuration(
        base::jsonDouble(userInfo, ui::KeyboardAnimationDurationUserInfoKey, ui::Keyboard::kAnimationDuration), [bar, y] {
            ui::Rect moved = bar->frame();
            moved.origin.y = y;
            bar->setFrame(moved);
        });
}

void ZDPZMessageInputView::keyboardWillHide(const base::Json& userInfo) {
    handleKeyboardHide();
    auto parent = superview();
    if (!parent) return;
    const double y = parent->bounds().size.height - frame().size.height;
    slideTo(y, userInfo);
    if (auto target = delegate.lock()) target->inputViewWillUnexpand(*this, y);
}

void ZDPZMessageInputView::textViewWillChangeHeight(double oldHeight, double newHeight) {
    const double difference = oldHeight - newHeight;
    ui::Rect grown = frame();
    grown.size.height -= difference;
    grown.origin.y += difference;
    setFrame(grown);
    if (auto target = delegate.lock()) target->inputViewWillChangeHeight(*this, difference);
}
