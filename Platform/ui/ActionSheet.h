// Action sheets: a choice of buttons that slides up from the bottom of a view.
//
// Contract:
// - Main thread only. The delegate is held weakly (a gone delegate is not called).
// - showInView() (and the toolbar, tab bar and rect forms, which on a phone all show at the
//   bottom of the given view) puts the sheet, as wide as the view, at the view's bottom edge
//   in an alert-level window of its own over a dimming view; the window is made key while the
//   sheet is up and the previous key window is made key again afterwards. The process keeps a
//   sheet alive from show until it has been dismissed. Showing a sheet that is up does nothing.
// - Presenting: willPresentActionSheet, the sheet slides up over kActionSheetAnimationDuration
//   (on the run loop's clock), then didPresentActionSheet. A tap on a button:
//   actionSheetClickedButtonAtIndex, then the animated dismissal with that index. Dismissing:
//   actionSheetWillDismissWithButtonIndex at once; actionSheetDidDismissWithButtonIndex once
//   the sheet has slid down (at once when not animated).
// - Registry: every sheet joins the process's list of live sheets (liveSheets) when it is made
//   (initWithFrame, which every factory runs) and leaves it when it is destroyed.
// - Button indexes follow the platform: the destructive button (when made with one) is 0, the
//   other titles follow, the cancel button comes last; addButtonWithTitle appends. -1 means
//   "none". The sheet stacks its buttons top down in index order with the cancel button at the
//   bottom; with no title and no buttons it is 27 points high.
// - Views the caller adds to the sheet are shown and take touches like any subview; the
//   caller may change the sheet's bounds after showing it (it grows about its centre), the
//   buttons keep their places from the top.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {

class ActionSheet;
class Button;
class Label;
class Window;

inline constexpr double kActionSheetAnimationDuration = 0.3;

enum class ActionSheetStyle { Automatic = -1, Default = 0, BlackOpaque = 1, BlackTranslucent = 2 };

// Every method is optional.
class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet&, int /*buttonIndex*/) {}
    // The system cancelled the sheet. Answer true when handled; otherwise the sheet acts as if
    // its cancel button had been tapped. Either way it is then dismissed with the cancel index.
    virtual bool actionSheetCancel(ActionSheet&) { return false; }
    virtual void willPresentActionSheet(ActionSheet&) {}
    virtual void didPresentActionSheet(ActionSheet&) {}
    virtual void actionSheetWillDismissWithButtonIndex(ActionSheet&, int /*buttonIndex*/) {}
    virtual void actionSheetDidDismissWithButtonIndex(ActionSheet&, int /*buttonIndex*/) {}
};

class ActionSheet : public View {
public:
    // An empty title shows none; no cancel or destructive title: no such button.
    static std::shared_ptr<ActionSheet> create(const std::string& title,
                                               const std::shared_ptr<ActionSheetDelegate>& delegate = nullptr,
                                               const std::optional<std::string>& cancelButtonTitle = std::nullopt,
                                               const std::optional<std::string>& destructiveButtonTitle = std::nullopt,
                                               const std::vector<std::string>& otherButtonTitles = {});
    std::string className() const override { return "ActionSheet"; }

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ActionSheetDelegate>& delegate) { delegate_ = delegate; }

    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
    // The title of a button; empty for an index out of range.
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return cancelButtonIndex_; }
    void setCancelButtonIndex(int index);
    int destructiveButtonIndex() const { return destructiveButtonIndex_; }
    void setDestructiveButtonIndex(int index);
    int firstOtherButtonIndex() const { return firstOtherButtonIndex_; }
    ActionSheetStyle actionSheetStyle() const { return style_; }
    void setActionSheetStyle(ActionSheetStyle style);

    bool isVisible() const { return state_ != State::Idle; }
    void showInView(const std::shared_ptr<View>& view);
    void showFromToolbar(const std::shared_ptr<View>& toolbar);
    void showFromTabBar(const std::shared_ptr<View>& tabBar);
    void showFromRect(const Rect& rect, const std::shared_ptr<View>& inView, bool animated);
    // A button tap comes here too (after actionSheetClickedButtonAtIndex): a subclass that
    // overrides it may keep the sheet open by not calling the base.
    virtual void dismissWithClickedButtonIndex(int buttonIndex, bool animated);

    // The system's side: cancels the sheet as the system would (see actionSheetCancel).
    void systemCancel();

    // For tests and the local run: the sheets on screen (oldest first), a button view, and a
    // real touch on a button through the window (answers whether the button took the tap).
    static std::vector<std::shared_ptr<ActionSheet>> visibleSheets();
    // Every sheet of the process that has been made and not yet destroyed, however it was made,
    // oldest first. Held weakly: the list keeps none alive.
    static std::vector<std::shared_ptr<ActionSheet>> liveSheets();
    std::shared_ptr<Button> buttonAtIndex(int index) const;
    bool tapButtonAtIndex(int index);
    bool tapButtonWithTitle(const std::string& title);
    const std::shared_ptr<Window>& sheetWindow() const { return window_; }

    void layoutSubviews() override;
    void initWithFrame(const Rect& frame) override;

protected:
    ActionSheet() = default;
    void initWithTitle(const std::string& title, const std::shared_ptr<ActionSheetDelegate>& delegate,
                       const std::optional<std::string>& cancelButtonTitle,
                       const std::optional<std::string>& destructiveButtonTitle,
                       const std::vector<std::string>& otherButtonTitles);

private:
    enum class State { Idle, Presented, Dismissing };
    void present(const Rect& screenArea, bool animated);
    void finishDismissal(int buttonIndex);
    void buttonTapped(int index);
    void updateButtonStyles();
    double contentHeight();

    std::string title_;
    std::weak_ptr<ActionSheetDelegate> delegate_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<Label> titleLabel_;
    int cancelButtonIndex_ = -1;
    int destructiveButtonIndex_ = -1;
    int firstOtherButtonIndex_ = -1;
    ActionSheetStyle style_ = ActionSheetStyle::Automatic;
    State state_ = State::Idle;
    bool didPresent_ = false;
    int tappedIndex_ = -1;
    std::shared_ptr<Window> window_;
    std::weak_ptr<Window> previousKeyWindow_;
};

}  // namespace ui
