#include "ui/ActionSheet.h"

#include <algorithm>
#include <cmath>

#include "base/TestingReset.h"
#include "base/WeakList.h"
#include "ui/Button.h"
#include "ui/ButtonPanel.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace ui {

namespace {

constexpr double kTopMargin = 14;
constexpr double kBottomMargin = 13;
constexpr double kSideInset = 8;
constexpr double kButtonHeight = 44;
constexpr double kButtonGap = 8;  // between buttons, and before the cancel button

std::vector<std::shared_ptr<ActionSheet>>& visibleSheetList() {
    static std::vector<std::shared_ptr<ActionSheet>> sheets;
    return sheets;
}

// A view's rectangle in screen coordinates; the screen when it has no window.
Rect screenRectOf(const std::shared_ptr<View>& view) {
    auto window = view ? view->window() : nullptr;
    if (!window)
        return Window::screenBounds();
    Rect r = view->convertRectToView(view->bounds(), nullptr);
    return r.offsetBy(window->frame().x(), window->frame().y());
}

// Every sheet made and not yet destroyed, oldest first (gone ones are dropped as new ones come).
base::WeakList<ActionSheet>& liveSheetList() {
    static base::WeakList<ActionSheet> list;
    return list;
}

}  // namespace

std::shared_ptr<ActionSheet> ActionSheet::create(const std::string& title,
                                                 const std::shared_ptr<ActionSheetDelegate>& delegate,
                                                 const std::optional<std::string>& cancelButtonTitle,
                                                 const std::optional<std::string>& destructiveButtonTitle,
                                                 const std::vector<std::string>& otherButtonTitles) {
    auto sheet = std::shared_ptr<ActionSheet>(new ActionSheet());
    sheet->initWithFrame({});
    sheet->initWithTitle(title, delegate, cancelButtonTitle, destructiveButtonTitle, otherButtonTitles);
    return sheet;
}

void ActionSheet::initWithFrame(const Rect& frame) {
    View::initWithFrame(frame);
    liveSheetList().add(std::static_pointer_cast<ActionSheet>(shared_from_this()));
    titleLabel_ = Label::create();
    titleLabel_->setFont(Font::systemFont(13));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setBackgroundColor(Color::clear());
    titleLabel_->setHidden(true);
    addSubview(titleLabel_);
    setActionSheetStyle(ActionSheetStyle::Automatic);
}

void ActionSheet::initWithTitle(const std::string& title, const std::shared_ptr<ActionSheetDelegate>& delegate,
                                const std::optional<std::string>& cancelButtonTitle,
                                const std::optional<std::string>& destructiveButtonTitle,
                                const std::vector<std::string>& otherButtonTitles) {
    delegate_ = delegate;
    setTitle(title);
    if (destructiveButtonTitle)
        destructiveButtonIndex_ = addButtonWithTitle(*destructiveButtonTitle);
    for (const auto& other : otherButtonTitles) {
        int index = addButtonWithTitle(other);
        if (firstOtherButtonIndex_ < 0)
            firstOtherButtonIndex_ = index;
    }
    if (cancelButtonTitle)
        cancelButtonIndex_ = addButtonWithTitle(*cancelButtonTitle);
    updateButtonStyles();
}

void ActionSheet::setTitle(const std::string& title) {
    title_ = title;
    titleLabel_->setText(title);
    titleLabel_->setHidden(title.empty());
    setNeedsLayout();
}

void ActionSheet::setActionSheetStyle(ActionSheetStyle style) {
    style_ = style;
    bool dark = style == ActionSheetStyle::BlackOpaque || style == ActionSheetStyle::BlackTranslucent;
    setBackgroundColor(dark ? Color::white(0.1, style == ActionSheetStyle::BlackOpaque ? 1 : 0.8)
                            : Color::white(0.97, 0.98));
    titleLabel_->setTextColor(dark ? Color::lightGray() : Color::gray());
}

int ActionSheet::addButtonWithTitle(const std::string& title) {
    int index = numberOfButtons();
    std::weak_ptr<ActionSheet> weak = std::static_pointer_cast<ActionSheet>(shared_from_this());
    auto button = panel::makeButton(title, [weak, index] {
        if (auto sheet = weak.lock())
            sheet->buttonTapped(index);
    });
    button->setBackgroundColor(Color::whiteColor());
    buttons_.push_back(button);
    addSubview(button);
    updateButtonStyles();
    setNeedsLayout();
    return index;
}

std::string ActionSheet::buttonTitleAtIndex(int index) const {
    return panel::titleAt(buttons_, index);
}

void ActionSheet::setCancelButtonIndex(int index) {
    cancelButtonIndex_ = index;
    updateButtonStyles();
    setNeedsLayout();
}

void ActionSheet::setDestructiveButtonIndex(int index) {
    destructiveButtonIndex_ = index;
    updateButtonStyles();
}

std::shared_ptr<Button> ActionSheet::buttonAtIndex(int index) const {
    return panel::buttonAt(buttons_, index);
}

// The destructive title is red, the cancel title bold, the others blue.
void ActionSheet::updateButtonStyles() {
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto& button = buttons_[i];
        button->setTitleColor(i == destructiveButtonIndex_ ? Color::rgba(1, 59 / 255.0, 48 / 255.0)
                                                           : Color::rgba(0, 122 / 255.0, 1),
                              ControlStateNormal);
        button->titleLabel()->setFont(i == cancelButtonIndex_ ? Font::boldSystemFont(20) : Font::systemFont(20));
    }
}

double ActionSheet::contentHeight() {
    double height = kTopMargin + kBottomMargin;
    if (!title_.empty()) {
        double width = std::max(0.0, bounds().width() - 2 * kSideInset);
        height += std::ceil(titleLabel_->sizeThatFits({width, 1e6}).height) + kButtonGap;
    }
    int count = numberOfButtons();
    if (count > 0)
        height += count * kButtonHeight + (count - 1) * kButtonGap;
    if (count > 1 && cancelButtonIndex_ >= 0 && cancelButtonIndex_ < count)
        height += kButtonGap;
    return height;
}

void ActionSheet::layoutSubviews() {
    double width = std::max(0.0, bounds().width() - 2 * kSideInset);
    double y = kTopMargin;
    if (!title_.empty()) {
        double h = std::ceil(titleLabel_->sizeThatFits({width, 1e6}).height);
        titleLabel_->setFrame({kSideInset, y, width, h});
        y += h + kButtonGap;
    }
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i == cancelButtonIndex_)
            continue;
        buttons_[i]->setFrame({kSideInset, y, width, kButtonHeight});
        y += kButtonHeight + kButtonGap;
    }
    if (cancelButtonIndex_ >= 0 && cancelButtonIndex_ < numberOfButtons()) {
        if (numberOfButtons() > 1)
            y += kButtonGap;
        buttons_[cancelButtonIndex_]->setFrame({kSideInset, y, width, kButtonHeight});
    }
}

void ActionSheet::showInView(const std::shared_ptr<View>& view) {
    present(screenRectOf(view), true);
}

void ActionSheet::showFromToolbar(const std::shared_ptr<View>& toolbar) {
    // On a phone the sheet covers the bar: it rises from the bottom of the bar's window.
    auto window = toolbar ? toolbar->window() : nullptr;
    present(window ? window->frame() : Window::screenBounds(), true);
}

void ActionSheet::showFromTabBar(const std::shared_ptr<View>& tabBar) {
    showFromToolbar(tabBar);
}

void ActionSheet::showFromRect(const Rect&, const std::shared_ptr<View>& inView, bool animated) {
    // A phone has no popovers: the rectangle only matters on a tablet's popover.
    present(screenRectOf(inView), animated);
}

void ActionSheet::present(const Rect& area, bool animated) {
    if (state_ != State::Idle)
        return;
    auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    visibleSheetList().push_back(self);
    state_ = State::Presented;
    didPresent_ = false;

    window_ = panel::makeDimmedWindow(self);
    auto dim = window_->subviews().front();
    setBounds({0, 0, area.width(), 0});
    double height = contentHeight();
    Rect target{area.x() - window_->frame().x(), area.maxY() - window_->frame().y() - height, area.width(), height};
    setFrame(target);
    layoutIfNeeded();

    if (auto delegate = delegate_.lock())
        delegate->willPresentActionSheet(*this);
    if (state_ != State::Presented)
        return;  // the delegate dismissed it

    previousKeyWindow_ = Window::keyWindow();
    window_->makeKeyAndVisible();
    auto finished = [weak = std::weak_ptr<ActionSheet>(self)](bool) {
        auto sheet = weak.lock();
        if (!sheet || sheet->state_ != State::Presented || sheet->didPresent_)
            return;
        sheet->didPresent_ = true;
        if (auto delegate = sheet->delegate_.lock())
            delegate->didPresentActionSheet(*sheet);
    };
    if (!animated) {
        finished(true);
        return;
    }
    // Slides up from below the window's bottom edge while the dimming fades in.
    double drop = window_->bounds().height() - target.y();
    setCenter({center().x, center().y + drop});
    dim->setAlpha(0);
    View::animateWithDuration(kActionSheetAnimationDuration, [this, dim, drop] {
        setCenter({center().x, center().y - drop});
        dim->setAlpha(1);
    }, std::move(finished));
}

void ActionSheet::dismissWithClickedButtonIndex(int buttonIndex, bool animated) {
    if (state_ != State::Presented)
        return;
    auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    state_ = State::Dismissing;
    if (auto delegate = delegate_.lock())
        delegate->actionSheetWillDismissWithButtonIndex(*this, buttonIndex);
    if (!animated || !window_) {
        finishDismissal(buttonIndex);
        return;
    }
    auto dim = window_->subviews().front();
    double drop = std::max(0.0, window_->bounds().height() - frame().y());
    View::animateWithDuration(kActionSheetAnimationDuration, [this, dim, drop] {
        setCenter({center().x, center().y + drop});
        if (dim.get() != this)
            dim->setAlpha(0);
    }, [self, buttonIndex](bool) { self->finishDismissal(buttonIndex); });
}

void ActionSheet::finishDismissal(int buttonIndex) {
    if (state_ != State::Dismissing)
        return;
    auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    panel::closeWindow(window_, previousKeyWindow_, *this);
    state_ = State::Idle;
    std::erase(visibleSheetList(), self);
    if (auto delegate = delegate_.lock())
        delegate->actionSheetDidDismissWithButtonIndex(*this, buttonIndex);
}

void ActionSheet::buttonTapped(int index) {
    tappedIndex_ = index;
    if (state_ != State::Presented)
        return;
    auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    if (auto delegate = delegate_.lock())
        delegate->actionSheetClickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

void ActionSheet::systemCancel() {
    if (state_ != State::Presented)
        return;
    auto self = std::static_pointer_cast<ActionSheet>(shared_from_this());
    auto delegate = delegate_.lock();
    bool handled = delegate && delegate->actionSheetCancel(*this);
    if (!handled && delegate && cancelButtonIndex_ >= 0)
        delegate->actionSheetClickedButtonAtIndex(*this, cancelButtonIndex_);
    dismissWithClickedButtonIndex(cancelButtonIndex_, false);
}

std::vector<std::shared_ptr<ActionSheet>> ActionSheet::liveSheets() {
    return liveSheetList().live();
}

std::vector<std::shared_ptr<ActionSheet>> ActionSheet::visibleSheets() {
    return visibleSheetList();
}

bool ActionSheet::tapButtonAtIndex(int index) {
    auto button = buttonAtIndex(index);
    if (state_ != State::Presented || !button || !window_)
        return false;
    return panel::tapThroughWindow(*this, *button, *window_, tappedIndex_, index);
}

bool ActionSheet::tapButtonWithTitle(const std::string& title) {
    int index = panel::indexOfTitle(buttons_, title);
    return index >= 0 && tapButtonAtIndex(index);
}

void resetAlertsForTesting() {
    resetAlertViewsForTesting();
    for (const auto& sheet : liveSheetList().live())
        panel::takeOutOfWindow(*sheet);
    auto old = std::exchange(visibleSheetList(), {});
    liveSheetList() = base::WeakList<ActionSheet>();
}

}  // namespace ui
