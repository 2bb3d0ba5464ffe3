#include "ui/AlertView.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "base/Bundle.h"
#include "base/TestingReset.h"
#include "base/WeakList.h"
#include "ui/Button.h"
#include "ui/ButtonPanel.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace ui {

namespace {

constexpr double kWidth = 270;
constexpr double kTextInset = 16;     // left and right of the texts
constexpr double kTextMargin = 20;    // above and below the texts
constexpr double kTextGap = 4;        // between title and message
constexpr double kButtonHeight = 44;
constexpr double kFieldGap = 12;      // above the text fields
constexpr double kFieldHeight = 30;

// The alert on screen and those waiting behind it, oldest first.
struct AlertQueue {
    std::shared_ptr<AlertView> current;
    std::deque<std::shared_ptr<AlertView>> waiting;
};

AlertQueue& alertQueue() {
    static AlertQueue queue;
    return queue;
}

Color buttonBlue() { return Color::rgba(0, 122 / 255.0, 1); }

// The alert's text fields' delegate: the return key moves on or answers (the field keeps the
// keyboard either way).
class FieldReturn final : public TextFieldDelegate {
public:
    explicit FieldReturn(std::weak_ptr<AlertView> alert) : alert_(std::move(alert)) {}
    std::optional<bool> textFieldShouldReturn(TextField& field) override {
        if (auto alert = alert_.lock())
            alert->returnPressedIn(field);
        return false;
    }

private:
    std::weak_ptr<AlertView> alert_;
};

// An alert's text field: its text and placeholder kept a few points in from the thin border,
// as the platform's alert fields draw them.
class AlertTextField final : public TextField {
public:
    static std::shared_ptr<TextField> create() {
        auto field = std::shared_ptr<AlertTextField>(new AlertTextField());
        field->initWithFrame({});
        return field;
    }
    Rect textRectForBounds(const Rect& bounds) const override {
        constexpr double kTextPadding = 6;
        Rect rect = TextField::textRectForBounds(bounds);
        const double left = std::max(rect.x(), bounds.x() + kTextPadding);
        const double right = std::min(rect.maxX(), bounds.maxX() - kTextPadding);
        return {left, rect.y(), std::max(0.0, right - left), rect.height()};
    }

private:
    AlertTextField() = default;
};

// Every alert made and not yet destroyed, oldest first (gone ones are dropped as new ones come).
base::WeakList<AlertView>& liveAlertList() {
    static base::WeakList<AlertView> list;
    return list;
}

}  // namespace

std::shared_ptr<AlertView> AlertView::create(const std::string& title, const std::string& message,
                                             const std::shared_ptr<AlertViewDelegate>& delegate,
                                             const std::optional<std::string>& cancelButtonTitle,
                                             const std::vector<std::string>& otherButtonTitles) {
    auto alert = std::shared_ptr<AlertView>(new AlertView());
    alert->initWithFrame({});
    alert->initWithTitle(title, message, delegate, cancelButtonTitle, otherButtonTitles);
    return alert;
}

void AlertView::initWithFrame(const Rect& frame) {
    View::initWithFrame(frame);
    liveAlertList().add(std::static_pointer_cast<AlertView>(shared_from_this()));
    setBackgroundColor(Color::white(0.97, 0.98));
    layer()->setCornerRadius(7);
    setClipsToBounds(true);
    titleLabel_ = Label::create();
    titleLabel_->setFont(Font::boldSystemFont(17));
    messageLabel_ = Label::create();
    messageLabel_->setFont(Font::systemFont(13));
    for (const auto& label : {titleLabel_, messageLabel_}) {
        label->setTextAlignment(TextAlignment::Center);
        label->setNumberOfLines(0);
        label->setBackgroundColor(Color::clear());
        label->setHidden(true);
        addSubview(label);
    }
}

void AlertView::initWithTitle(const std::string& title, const std::string& message,
                              const std::shared_ptr<AlertViewDelegate>& delegate,
                              const std::optional<std::string>& cancelButtonTitle,
                              const std::vector<std::string>& otherButtonTitles) {
    delegate_ = delegate;
    setTitle(title);
    setMessage(message);
    if (cancelButtonTitle)
        cancelButtonIndex_ = addButtonWithTitle(*cancelButtonTitle);
    for (const auto& other : otherButtonTitles) {
        int index = addButtonWithTitle(other);
        if (firstOtherButtonIndex_ < 0)
            firstOtherButtonIndex_ = index;
    }
    updateButtonStyles();
}

void AlertView::setTitle(const std::string& title) {
    title_ = title;
    titleLabel_->setText(title);
    titleLabel_->setHidden(title.empty());
    sizeToContent();
}

void AlertView::setMessage(const std::string& message) {
    message_ = message;
    messageLabel_->setText(message);
    messageLabel_->setHidden(message.empty());
    sizeToContent();
}

int AlertView::addButtonWithTitle(const std::string& title) {
    int index = numberOfButtons();
    std::weak_ptr<AlertView> weak = std::static_pointer_cast<AlertView>(shared_from_this());
    auto button = panel::makeButton(title, [weak, index] {
        if (auto alert = weak.lock())
            alert->buttonTapped(index);
    });
    button->setTitleColor(buttonBlue(), ControlStateNormal);
    button->titleLabel()->setFont(Font::systemFont(17));
    buttons_.push_back(button);
    addSubview(button);
    updateButtonStyles();
    sizeToContent();
    return index;
}

std::string AlertView::buttonTitleAtIndex(int index) const {
    return panel::titleAt(buttons_, index);
}

void AlertView::setCancelButtonIndex(int index) {
    cancelButtonIndex_ = index;
    updateButtonStyles();
    setNeedsLayout();
}

std::shared_ptr<Button> AlertView::buttonAtIndex(int index) const {
    return panel::buttonAt(buttons_, index);
}

// The cancel button's title is bold; the delegate may disable the first other button.
void AlertView::updateButtonStyles() {
    for (int i = 0; i < numberOfButtons(); ++i)
        buttons_[i]->titleLabel()->setFont(i == cancelButtonIndex_ ? Font::boldSystemFont(17)
                                                                   : Font::systemFont(17));
}

void AlertView::setAlertViewStyle(AlertViewStyle style) {
    style_ = style;
    size_t count = style == AlertViewStyle::Default ? 0 : style == AlertViewStyle::LoginAndPasswordInput ? 2 : 1;
    while (textFields_.size() > count) {
        textFields_.back()->removeFromSuperview();
        textFields_.pop_back();
    }
    while (textFields_.size() < count) {
        auto field = AlertTextField::create();
        field->setBorderStyle(TextBorderStyle::Line);
        field->setFont(Font::systemFont(13));
        field->setBackgroundColor(Color::whiteColor());
        std::weak_ptr<AlertView> weak = std::static_pointer_cast<AlertView>(shared_from_this());
        field->addTarget(nullptr, [weak](Control&, unsigned) {
            if (auto alert = weak.lock())
                alert->updateFirstOtherButton();
        }, ControlEventEditingChanged);
        if (!fieldDelegate_)
            fieldDelegate_ = std::make_shared<FieldReturn>(weak);
        field->setDelegate(fieldDelegate_);
        textFields_.push_back(field);
        addSubview(field);
    }
    for (size_t i = 0; i < textFields_.size(); ++i) {
        bool password = style == AlertViewStyle::SecureTextInput || i == 1;
        textFields_[i]->setSecureTextEntry(password);
        // The return key moves on to the next field, and on the last one answers as the
        // first other button.
        textFields_[i]->returnKeyType = i + 1 < textFields_.size() ? ReturnKeyType::Next : ReturnKeyType::Done;
        if (style == AlertViewStyle::LoginAndPasswordInput) {
            // The system's own placeholders, in the phone's language.
            const bool chinese = base::Bundle::language().rfind("zh", 0) == 0;
            textFields_[i]->setPlaceholder(i == 0 ? (chinese ? "用户名" : "Login") : (chinese ? "密码" : "Password"));
        }
    }
    sizeToContent();
}

std::shared_ptr<TextField> AlertView::textFieldAtIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(textFields_.size()))
        return nullptr;
    return textFields_[index];
}

void AlertView::returnPressedIn(TextField& field) {
    if (state_ != State::Presented)
        return;
    auto at = std::find_if(textFields_.begin(), textFields_.end(), [&](const auto& f) { return f.get() == &field; });
    if (at == textFields_.end())
        return;
    if (std::next(at) != textFields_.end()) {
        (*std::next(at))->becomeFirstResponder();
        return;
    }
    if (firstOtherButtonIndex_ >= 0 && buttons_[firstOtherButtonIndex_]->isEnabled())
        buttonTapped(firstOtherButtonIndex_);
}

void AlertView::updateFirstOtherButton() {
    if (firstOtherButtonIndex_ < 0 || state_ != State::Presented)
        return;
    if (auto delegate = delegate_.lock()) {
        if (auto enable = delegate->alertViewShouldEnableFirstOtherButton(*this))
            buttons_[firstOtherButtonIndex_]->setEnabled(*enable);
    }
}

// An alert on screen grows or shrinks about its centre when its content changes.
void AlertView::sizeToContent() {
    if (window_)
        setBounds({bounds().origin, {kWidth, arrange(kWidth, false)}});
    setNeedsLayout();
}

double AlertView::arrange(double width, bool apply) {
    double textWidth = width - 2 * kTextInset;
    double y = kTextMargin;
    auto place = [&](const std::shared_ptr<View>& view, double height) {
        if (apply)
            view->setFrame({kTextInset, y, textWidth, height});
        y += height;
    };
    if (!title_.empty())
        place(titleLabel_, std::ceil(titleLabel_->sizeThatFits({textWidth, 1e6}).height));
    if (!message_.empty()) {
        if (!title_.empty())
            y += kTextGap;
        place(messageLabel_, std::ceil(messageLabel_->sizeThatFits({textWidth, 1e6}).height));
    }
    if (!textFields_.empty())
        y += kFieldGap;
    for (const auto& field : textFields_)
        place(field, kFieldHeight);
    y += kTextMargin;

    int count = numberOfButtons();
    if (count == 2) {
        // Side by side, the cancel button on the left.
        int left = cancelButtonIndex_ == 1 ? 1 : 0;
        if (apply) {
            buttons_[left]->setFrame({0, y, width / 2, kButtonHeight});
            buttons_[1 - left]->setFrame({width / 2, y, width / 2, kButtonHeight});
        }
        return y + kButtonHeight;
    }
    for (int i = 0; i < count; ++i) {
        if (i == cancelButtonIndex_)
            continue;
        if (apply)
            buttons_[i]->setFrame({0, y, width, kButtonHeight});
        y += kButtonHeight;
    }
    if (cancelButtonIndex_ >= 0 && cancelButtonIndex_ < count) {
        if (apply)
            buttons_[cancelButtonIndex_]->setFrame({0, y, width, kButtonHeight});
        y += kButtonHeight;
    }
    return y;
}

void AlertView::layoutSubviews() {
    arrange(bounds().width(), true);
}

void AlertView::show() {
    if (state_ != State::Idle)
        return;
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    auto& queue = alertQueue();
    if (queue.current) {
        state_ = State::Queued;
        queue.waiting.push_back(self);
        return;
    }
    present();
}

void AlertView::present() {
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    alertQueue().current = self;
    state_ = State::Presented;
    didPresent_ = false;

    window_ = panel::makeDimmedWindow(self);
    auto dim = window_->subviews().front();
    setBounds({0, 0, kWidth, arrange(kWidth, false)});
    Rect area = window_->bounds();
    if (!textFields_.empty())  // the keyboard will cover the bottom of the screen
        area.size.height -= Keyboard::shownFrame().height();
    setCenter(area.center());
    layoutIfNeeded();

    if (auto delegate = delegate_.lock())
        delegate->willPresentAlertView(*this);
    if (state_ != State::Presented)
        return;  // the delegate dismissed it
    updateFirstOtherButton();

    previousKeyWindow_ = Window::keyWindow();
    window_->makeKeyAndVisible();
    if (!textFields_.empty())
        textFields_.front()->becomeFirstResponder();
    setAlpha(0);
    dim->setAlpha(0);
    std::weak_ptr<AlertView> weak = self;
    View::animateWithDuration(kAlertAnimationDuration, [this, dim] {
        setAlpha(1);
        dim->setAlpha(1);
    }, [weak](bool) {
        auto alert = weak.lock();
        if (!alert || alert->state_ != State::Presented || alert->didPresent_)
            return;
        alert->didPresent_ = true;
        if (auto delegate = alert->delegate_.lock())
            delegate->didPresentAlertView(*alert);
    });
}

void AlertView::dismissWithClickedButtonIndex(int buttonIndex, bool animated) {
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    if (state_ == State::Queued) {
        auto& waiting = alertQueue().waiting;
        std::erase(waiting, self);
        state_ = State::Idle;
        if (auto delegate = delegate_.lock())
            delegate->alertViewWillDismissWithButtonIndex(*this, buttonIndex);
        if (auto delegate = delegate_.lock())
            delegate->alertViewDidDismissWithButtonIndex(*this, buttonIndex);
        return;
    }
    if (state_ != State::Presented)
        return;
    state_ = State::Dismissing;
    if (auto delegate = delegate_.lock())
        delegate->alertViewWillDismissWithButtonIndex(*this, buttonIndex);
    if (!animated || !window_) {
        finishDismissal(buttonIndex);
        return;
    }
    auto dim = window_->subviews().empty() ? nullptr : window_->subviews().front();
    View::animateWithDuration(kAlertAnimationDuration, [this, dim] {
        setAlpha(0);
        if (dim && dim.get() != this)
            dim->setAlpha(0);
    }, [self, buttonIndex](bool) { self->finishDismissal(buttonIndex); });
}

void AlertView::finishDismissal(int buttonIndex) {
    if (state_ != State::Dismissing)
        return;
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    panel::closeWindow(window_, previousKeyWindow_, *this);
    setAlpha(1);
    state_ = State::Idle;
    auto& queue = alertQueue();
    if (queue.current == self)
        queue.current.reset();
    if (auto delegate = delegate_.lock())
        delegate->alertViewDidDismissWithButtonIndex(*this, buttonIndex);
    if (!queue.current && !queue.waiting.empty()) {
        auto next = queue.waiting.front();
        queue.waiting.pop_front();
        next->present();
    }
}

void AlertView::buttonTapped(int index) {
    tappedIndex_ = index;
    if (state_ != State::Presented)
        return;
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    if (auto delegate = delegate_.lock())
        delegate->alertViewClickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

void AlertView::systemCancel() {
    if (state_ != State::Presented && state_ != State::Queued)
        return;
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    auto delegate = delegate_.lock();
    bool handled = delegate && delegate->alertViewCancel(*this);
    if (!handled && delegate && cancelButtonIndex_ >= 0)
        delegate->alertViewClickedButtonAtIndex(*this, cancelButtonIndex_);
    dismissWithClickedButtonIndex(cancelButtonIndex_, false);
}

std::shared_ptr<AlertView> AlertView::visibleAlert() {
    return alertQueue().current;
}

std::vector<std::shared_ptr<AlertView>> AlertView::liveAlerts() {
    return liveAlertList().live();
}

size_t AlertView::queuedAlertCount() {
    return alertQueue().waiting.size();
}

bool AlertView::tapButtonAtIndex(int index) {
    auto button = buttonAtIndex(index);
    if (state_ != State::Presented || !button || !window_)
        return false;
    return panel::tapThroughWindow(*this, *button, *window_, tappedIndex_, index);
}

bool AlertView::tapButtonWithTitle(const std::string& title) {
    int index = panel::indexOfTitle(buttons_, title);
    return index >= 0 && tapButtonAtIndex(index);
}


// The action sheets' part is in ActionSheet.cpp.
void resetAlertViewsForTesting() {
    // An alert left shown is held by its window, which it holds: taken out of the window, with
    // no delegate call, it goes with the last hold on it from outside.
    for (const auto& alert : liveAlertList().live())
        panel::takeOutOfWindow(*alert);
    AlertQueue old = std::exchange(alertQueue(), AlertQueue{});
    liveAlertList() = base::WeakList<AlertView>();
}

}  // namespace ui
