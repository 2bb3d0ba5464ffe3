#include "ui/NavigationBar.h"

#include <algorithm>

#include "base/Device.h"
#include "ui/Button.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/StatusBar.h"
#include "ui/ViewSupport.h"

namespace ui {

namespace {

constexpr double kEdgeMargin = 8;
constexpr double kItemSpacing = 8;
constexpr double kButtonHeight = 30;

using view_support::defaultBarItemTint;
using view_support::flatBars;

void centerVertically(View& view, double x, double top, double height) {
    Size size = view.frame().size;
    view.setFrame({x, top + (height - size.height) / 2, size.width, size.height});
}

// Places an item's view by its alignment rectangle (the frame inset by its alignment insets):
// that rectangle's leading edge at `x` (its trailing edge when `fromRight`), centred in the
// height. The view is first put at the spot its frame would take, so that insets that depend
// on where the view is (a left or a right item) are asked in place. Answers the alignment
// rectangle's width, the room the item takes.
double placeByAlignment(View& view, double x, bool fromRight, double top, double height) {
    Size size = view.frame().size;
    centerVertically(view, fromRight ? x - size.width : x, top, height);
    EdgeInsets in = view.alignmentRectInsets();
    double alignedWidth = size.width - in.left - in.right;
    double alignedHeight = size.height - in.top - in.bottom;
    double frameX = fromRight ? x + in.right - size.width : x - in.left;
    double frameY = top + (height - alignedHeight) / 2 - in.top;
    view.setFrame({frameX, frameY, size.width, size.height});
    return alignedWidth;
}

// The system's back chevron in the bar's tint, for a bar given no back indicator image: a
// 13 x 21 point stroke with 6 points of room after it, before the back title.
std::shared_ptr<Image> backChevron(const Color& tint) {
    auto context = GraphicsContext::imageContext({19, 21}, Opacity::Transparent, 0);
    if (!context)
        return nullptr;
    context->setStrokeColor(tint);
    context->setLineWidth(3);
    context->setLineCap(LineCap::Round);
    context->setLineJoin(LineJoin::Round);
    context->beginPath();
    context->moveTo({11, 2});
    context->addLineTo({2.5, 10.5});
    context->addLineTo({11, 19});
    context->strokePath();
    return context->makeImage();
}

}  // namespace

std::shared_ptr<NavigationBar> NavigationBar::create(const Rect& frame) {
    auto bar = std::shared_ptr<NavigationBar>(new NavigationBar());
    bar->initWithFrame(frame);
    return bar;
}

void NavigationBar::initWithFrame(const Rect& frame) {
    View::initWithFrame(frame);
    translucent_ = flatBars();
    autoresizingMask = Autoresizing::FlexibleWidth;
    updateBackground();
}

std::shared_ptr<NavigationItem> NavigationBar::topItem() const {
    return items_.empty() ? nullptr : items_.back();
}

std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool) {
    for (const auto& item : items_)
        item->setChangeHandler(nullptr);
    items_ = std::move(items);
    itemsChanged();
}

bool NavigationBar::pushNavigationItem(std::shared_ptr<NavigationItem> item, bool animated) {
    if (!item)
        return false;
    auto d = delegate.lock();
    if (d && d->navigationBarShouldPushItem(*this, *item) == false)
        return false;
    auto items = items_;
    items.push_back(item);
    setItems(std::move(items), animated);
    if (d)
        d->navigationBarDidPushItem(*this, *item);
    return true;
}

std::shared_ptr<NavigationItem> NavigationBar::popNavigationItemAnimated(bool animated) {
    auto top = topItem();
    if (!top)
        return nullptr;
    auto d = delegate.lock();
    if (d && d->navigationBarShouldPopItem(*this, *top) == false)
        return nullptr;
    // The delegate may have changed the items itself.
    if (topItem() != top)
        return nullptr;
    auto items = items_;
    items.pop_back();
    setItems(std::move(items), animated);
    if (d)
        d->navigationBarDidPopItem(*this, *top);
    return top;
}

void NavigationBar::backButtonTapped() {
    popNavigationItemAnimated(true);
}

void NavigationBar::setBarStyle(BarStyle style) {
    barStyle_ = style;
    updateBackground();
}

void NavigationBar::setTintColor(std::optional<Color> color) {
    tintColor_ = std::move(color);
    updateBackground();
    itemsChanged();
}

void NavigationBar::setBarTintColor(std::optional<Color> color) {
    barTintColor_ = std::move(color);
    updateBackground();
}

std::shared_ptr<Image> NavigationBar::backgroundImageForBarMetrics(BarMetrics metrics) const {
    return metrics == BarMetrics::Default ? backgroundImage_ : landscapeBackgroundImage_;
}

void NavigationBar::setBackgroundImage(std::shared_ptr<Image> image, BarMetrics metrics) {
    (metrics == BarMetrics::Default ? backgroundImage_ : landscapeBackgroundImage_) = std::move(image);
    updateBackground();
}

void NavigationBar::setBackIndicatorImage(std::shared_ptr<Image> image) {
    backIndicatorImage_ = std::move(image);
    itemsChanged();
}

void NavigationBar::setTitleTextAttributes(TitleTextAttributes attributes) {
    titleTextAttributes_ = std::move(attributes);
    itemsChanged();
}

std::shared_ptr<Button> NavigationBar::backButton() const {
    return backButton_ && backButton_->superview().get() == this ? backButton_ : nullptr;
}

std::shared_ptr<Label> NavigationBar::titleLabel() const {
    return titleLabel_ && titleLabel_->superview().get() == this ? titleLabel_ : nullptr;
}

std::shared_ptr<Label> NavigationBar::promptLabel() const {
    return promptLabel_ && promptLabel_->superview().get() == this ? promptLabel_ : nullptr;
}

Size NavigationBar::sizeThatFits(Size size) const {
    auto top = topItem();
    double height = kHeight + (top && top->prompt() ? kPromptHeight : 0);
    return {size.width > 0 ? size.width : frame().width(), height};
}

void NavigationBar::updateBackground() {
    setBackgroundColor(view_support::barBackgroundColor(barStyle_, barTintColor_, tintColor_));
    view_support::showBarBackgroundImage(*this, backgroundView_, backgroundImage_);
    if (statusBarBackdrop_)
        statusBarBackdrop_->setBackgroundColor(backgroundColor());
}

void NavigationBar::layoutStatusBarBackdrop() {
    const double statusBarHeight = StatusBar::frame().height();
    const bool attached = base::Device::systemMajorVersion() >= 7 && statusBarHeight > 0 &&
                          frame().y() == statusBarHeight;
    if (!attached) {
        if (statusBarBackdrop_)
            statusBarBackdrop_->removeFromSuperview();
        return;
    }
    if (!statusBarBackdrop_)
        statusBarBackdrop_ = View::create();
    statusBarBackdrop_->setBackgroundColor(backgroundColor());
    statusBarBackdrop_->setFrame({0, -statusBarHeight, bounds().width(), statusBarHeight});
    if (statusBarBackdrop_->superview().get() != this)
        insertSubviewAtIndex(statusBarBackdrop_, 0);
}

std::optional<std::string> NavigationBar::backTitle() const {
    auto back = backItem();
    if (!back)
        return std::nullopt;
    if (auto item = back->backBarButtonItem(); item && item->title())
        return item->title();
    if (back->title())
        return back->title();
    return std::string("Back");
}

void NavigationBar::itemsChanged() {
    std::weak_ptr<View> weakSelf = sharedFromThis();
    auto relayout = [weakSelf] {
        if (auto self = std::static_pointer_cast<NavigationBar>(weakSelf.lock()))
            self->layoutContent();
    };
    if (auto top = topItem())
        top->setChangeHandler(relayout);
    if (auto back = backItem())
        back->setChangeHandler(relayout);
    layoutContent();
}

void NavigationBar::layoutSubviews() {
    View::layoutSubviews();
    layoutContent();
}

void NavigationBar::layoutContent() {
    // Views stay where they are when they stay on the bar: adding or removing a subview asks
    // for another layout pass.
    auto previous = std::move(placed_);
    placed_.clear();
    if (backgroundView_)
        backgroundView_->setFrame(bounds());
    layoutStatusBarBackdrop();

    auto top = topItem();
    double width = bounds().width();
    double contentTop = 0;
    std::optional<Color> tint = tintColor_ ? tintColor_ : std::optional<Color>(defaultBarItemTint());
    std::weak_ptr<View> weakSelf = sharedFromThis();
    auto place = [&](const std::shared_ptr<View>& view) {
        if (view->superview().get() != this)
            addSubview(view);
        placed_.push_back(view);
    };

    if (top && top->prompt()) {
        if (!promptLabel_) {
            promptLabel_ = Label::create();
            promptLabel_->setFont(Font::systemFont(13));
            promptLabel_->setTextAlignment(TextAlignment::Center);
            promptLabel_->setBackgroundColor(Color::clear());
        }
        promptLabel_->setText(*top->prompt());
        promptLabel_->setFrame({0, 0, width, kPromptHeight});
        place(promptLabel_);
        contentTop = kPromptHeight;
    }

    // Left side: the back button and/or the left items.
    double left = kEdgeMargin;
    bool hasLeftItems = top && !top->leftBarButtonItems().empty();
    bool showBack = top && backItem() && !top->hidesBackButton() &&
                    (!hasLeftItems || top->leftItemsSupplementBackButton());
    if (showBack) {
        if (!backButton_) {
            backButton_ = Button::buttonWithType(ButtonType::Custom);
            backButton_->addTarget(nullptr, [weakSelf](Control&, unsigned) {
                if (auto self = std::static_pointer_cast<NavigationBar>(weakSelf.lock()))
                    self->backButtonTapped();
            }, ControlEventTouchUpInside);
        }
        backButton_->setTitle(backTitle(), ControlStateNormal);
        backButton_->setTitleColor(*tint, ControlStateNormal);
        if (!backIndicatorImage_ && (!backChevron_ || backChevronTint_ != *tint)) {
            backChevron_ = backChevron(*tint);
            backChevronTint_ = *tint;
        }
        backButton_->setImage(backIndicatorImage_ ? backIndicatorImage_ : backChevron_, ControlStateNormal);
        backButton_->titleLabel()->setFont(Font::systemFont(17));
        Size fit = backButton_->sizeThatFits({0, 0});
        backButton_->setFrame({0, 0, fit.width, kButtonHeight});
        centerVertically(*backButton_, left, contentTop, kHeight);
        place(backButton_);
        left += fit.width + kItemSpacing;
    }
    if (top) {
        for (const auto& item : top->leftBarButtonItems()) {
            item->setChangeHandler([weakSelf] {
                if (auto self = std::static_pointer_cast<NavigationBar>(weakSelf.lock()))
                    self->layoutContent();
            });
            auto view = item->viewForBar(tint);
            if (!view) {
                left += item->width();
                continue;
            }
            place(view);
            left += placeByAlignment(*view, left, false, contentTop, kHeight) + kItemSpacing;
        }
    }

    // Right side, from the right edge inwards.
    double right = width - kEdgeMargin;
    if (top) {
        for (const auto& item : top->rightBarButtonItems()) {
            item->setChangeHandler([weakSelf] {
                if (auto self = std::static_pointer_cast<NavigationBar>(weakSelf.lock()))
                    self->layoutContent();
            });
            auto view = item->viewForBar(tint);
            if (!view) {
                right -= item->width();
                continue;
            }
            place(view);
            right -= placeByAlignment(*view, right, true, contentTop, kHeight) + kItemSpacing;
        }
    }

    // The title: centred on the bar, kept between the sides.
    std::shared_ptr<View> titleView = top ? top->titleView() : nullptr;
    if (!titleView && top && top->title()) {
        if (!titleLabel_) {
            titleLabel_ = Label::create();
            titleLabel_->setTextAlignment(TextAlignment::Center);
            titleLabel_->setBackgroundColor(Color::clear());
        }
        titleLabel_->setFont(titleTextAttributes_.font.value_or(Font::boldSystemFont(17)));
        titleLabel_->setTextColor(
            titleTextAttributes_.textColor.value_or(flatBars() ? Color::black() : Color::whiteColor()));
        if (titleTextAttributes_.shadowColor)
            titleLabel_->shadowColor = *titleTextAttributes_.shadowColor;
        if (titleTextAttributes_.shadowOffset)
            titleLabel_->shadowOffset = *titleTextAttributes_.shadowOffset;
        titleLabel_->setText(*top->title());
        Size fit = titleLabel_->sizeThatFits({0, 0});
        titleLabel_->setFrame({0, 0, fit.width, kHeight});
        titleView = titleLabel_;
    }
    // A bar not sized yet places no title view: narrowing it to no room would stick, as the
    // next layout starts from the view's own frame.
    if (titleView && width > 0) {
        Size size = titleView->frame().size;
        double available = std::max(0.0, right - left);
        double w = std::min(size.width, available);
        double x = (width - w) / 2;
        x = std::clamp(x, left, std::max(left, right - w));
        titleView->setFrame({x, contentTop + (kHeight - size.height) / 2, w, size.height});
        place(titleView);
    }
    for (const auto& view : previous) {
        if (std::find(placed_.begin(), placed_.end(), view) == placed_.end() && view->superview().get() == this)
            view->removeFromSuperview();
    }
}

bool NavigationBar::isBackgroundView(const View& view) const {
    return &view == static_cast<const View*>(backgroundView_.get()) || &view == statusBarBackdrop_.get();
}

}  // namespace ui
