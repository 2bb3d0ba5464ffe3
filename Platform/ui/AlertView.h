// Alert views: a title, a message and buttons in a box over everything else, which the user
// closes by tapping a button.
//
// Contract:
// - Main thread only. The delegate is held weakly (a gone delegate is not called).
// - show() presents the alert in an alert-level window of its own, made key while the alert
//   is up (the previous key window is made key again afterwards). While an alert is up (or
//   going away) a newly shown alert waits in a queue and is presented, oldest first, once the
//   one before it has been dismissed. The process keeps an alert alive from show() until it
//   has been dismissed.
// - Presenting: willPresentAlertView, the alert fades in over kAlertAnimationDuration (on the
//   run loop's clock), then didPresentAlertView. The alert is visible from presentation until
//   it has been dismissed.
// - A tap on a button: alertViewClickedButtonAtIndex, then the animated dismissal with that
//   index. Dismissing (dismissWithClickedButtonIndex, by the program): alertViewWillDismiss-
//   WithButtonIndex at once; alertViewDidDismissWithButtonIndex once the fade-out has run (at
//   once when not animated). Dismissing a queued alert takes it out of the queue and tells the
//   delegate both at once, so whoever waits for it is released.
// - Registry: every alert joins the process's list of live alerts (liveAlerts) when it is
//   made (initWithFrame, which every factory runs) and leaves it when it is destroyed, so a
//   process-wide rule can reach alerts made anywhere.
// - Button indexes: the cancel button (when the alert is made with one) is 0, the other titles
//   follow in order, addButtonWithTitle appends. -1 means "none".
// - Layout follows the platform: 270 points wide, centred in the window (in the part above the
//   keyboard when it has text fields); two buttons sit side by side (the cancel button left),
//   other counts stack with the cancel button last.
// - Text input styles put one text field (plain or secure) or two (login, then a secure
//   password) under the texts; the first becomes first responder when the alert is presented.
//   The alert is its fields' delegate: a field's return key reads "next" and moves the focus
//   on, the last field's "done" and taps the first other button (when enabled).
//   alertViewShouldEnableFirstOtherButton is asked when the alert is presented and after each
//   change the user makes to a field's text.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

class AlertView;
class Button;
class Label;
class TextField;
class TextFieldDelegate;
class Window;

inline constexpr double kAlertAnimationDuration = 0.2;

enum class AlertViewStyle { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

// Every method is optional.
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView&, int /*buttonIndex*/) {}
    // The system cancelled the alert. Answer true when handled; otherwise the alert acts as if
    // its cancel button had been tapped. Either way it is then dismissed with the cancel index.
    virtual bool alertViewCancel(AlertView&) { return false; }
    virtual void willPresentAlertView(AlertView&) {}
    virtual void didPresentAlertView(AlertView&) {}
    virtual void alertViewWillDismissWithButtonIndex(AlertView&, int /*buttonIndex*/) {}
    virtual void alertViewDidDismissWithButtonIndex(AlertView&, int /*buttonIndex*/) {}
    // Whether the first other button is enabled (asked when the alert is presented).
    virtual std::optional<bool> alertViewShouldEnableFirstOtherButton(AlertView&) { return std::nullopt; }
};

class AlertView : public View {
public:
    // An empty title or message shows none; no cancel title: no cancel button.
    static std::shared_ptr<AlertView> create(const std::string& title, const std::string& message,
                                             const std::shared_ptr<AlertViewDelegate>& delegate = nullptr,
                                             const std::optional<std::string>& cancelButtonTitle = std::nullopt,
                                             const std::vector<std::string>& otherButtonTitles = {});
    std::string className() const override { return "AlertView"; }

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    const std::string& message() const { return message_; }
    void setMessage(const std::string& message);
    std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<AlertViewDelegate>& delegate) { delegate_ = delegate; }

    // Buttons.
    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
    // The title of a button; empty for an index out of range.
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return cancelButtonIndex_; }
    void setCancelButtonIndex(int index);
    // The first of the other titles given to create(); -1 when none were.
    int firstOtherButtonIndex() const { return firstOtherButtonIndex_; }
    AlertViewStyle alertViewStyle() const { return style_; }
    // Makes or drops the text fields of the style (fields already there are kept).
    void setAlertViewStyle(AlertViewStyle style);
    // The text field at an index of the style; null when the style has none there.
    std::shared_ptr<TextField> textFieldAtIndex(int index) const;

    bool isVisible() const { return state_ == State::Presented || state_ == State::Dismissing; }
    // Whether the alert waits behind another one.
    bool isQueued() const { return state_ == State::Queued; }
    void show();
    // A button tap comes here too (after alertViewClickedButtonAtIndex): a subclass that
    // overrides it may keep the alert open by not calling the base.
    virtual void dismissWithClickedButtonIndex(int buttonIndex, bool animated);

    // The system's side: cancels the alert as the system would (see alertViewCancel).
    void systemCancel();
    // The return key in one of the alert's text fields (their delegate's answer): the next
    // field takes the focus; from the last one the first other button is tapped, when enabled.
    void returnPressedIn(TextField& field);

    // For tests and the local run: the alert on screen (null when none), its button views, and a
    // real touch on a button through the window (answers whether the button took the tap).
    static std::shared_ptr<AlertView> visibleAlert();
    static size_t queuedAlertCount();
    // Every alert of the process that has been made and not yet destroyed, however it was made
    // (create() or a subclass's factory), oldest first. Held weakly: the list keeps none alive.
    static std::vector<std::shared_ptr<AlertView>> liveAlerts();
    std::shared_ptr<Button> buttonAtIndex(int index) const;
    bool tapButtonAtIndex(int index);
    bool tapButtonWithTitle(const std::string& title);
    // The window the alert is shown in (null while not presented).
    const std::shared_ptr<Window>& alertWindow() const { return window_; }

    void layoutSubviews() override;
    void initWithFrame(const Rect& frame) override;

protected:
    AlertView() = default;
    // Set-up after construction: the texts, the delegate and the buttons.
    void initWithTitle(const std::string& title, const std::string& message,
                       const std::shared_ptr<AlertViewDelegate>& delegate,
                       const std::optional<std::string>& cancelButtonTitle,
                       const std::vector<std::string>& otherButtonTitles);

private:
    enum class State { Idle, Queued, Presented, Dismissing };
    void present();
    void finishDismissal(int buttonIndex);
    void buttonTapped(int index);
    void updateButtonStyles();
    void updateFirstOtherButton();
    // Places the subviews for a width (when `apply`); answers the height they need.
    double arrange(double width, bool apply);
    void sizeToContent();

    std::string title_;
    std::string message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::vector<std::shared_ptr<TextField>> textFields_;
    std::shared_ptr<TextFieldDelegate> fieldDelegate_;  // the fields' return key
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    int cancelButtonIndex_ = -1;
    int firstOtherButtonIndex_ = -1;
    AlertViewStyle style_ = AlertViewStyle::Default;
    State state_ = State::Idle;
    bool didPresent_ = false;
    int tappedIndex_ = -1;  // the last button whose tap reached the alert
    std::shared_ptr<Window> window_;
    std::weak_ptr<Window> previousKeyWindow_;
};

}  // namespace ui
