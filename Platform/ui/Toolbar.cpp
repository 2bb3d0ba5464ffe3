#include "ui/Toolbar.h"

#include <algorithm>

#include "ui/ViewSupport.h"

namespace ui {

namespace {

constexpr double kMargin = 8;
constexpr double kSpacing = 8;

}  // namespace

std::shared_ptr<Toolbar> Toolbar::create(const Rect& frame) {
    auto bar = std::shared_ptr<Toolbar>(new Toolbar());
    bar->initWithFrame(frame);
    return bar;
}

void Toolbar::initWithFrame(const Rect& frame) {
    View::initWithFrame(frame);
    translucent_ = view_support::flatBars();
    autoresizingMask = Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin;
    updateBackground();
}

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    for (const auto& item : items_)
        item->setChangeHandler(nullptr);
    items_ = std::move(items);
    std::weak_ptr<View> weakSelf = sharedFromThis();
    for (const auto& item : items_) {
        item->setChangeHandler([weakSelf] {
            if (auto self = std::static_pointer_cast<Toolbar>(weakSelf.lock()))
                self->layoutItems();
        });
    }
    layoutItems();
}

void Toolbar::setBarStyle(BarStyle style) {
    barStyle_ = style;
    updateBackground();
}

void Toolbar::setTintColor(std::optional<Color> color) {
    tintColor_ = std::move(color);
    updateBackground();
    layoutItems();
}

void Toolbar::setBarTintColor(std::optional<Color> color) {
    barTintColor_ = std::move(color);
    updateBackground();
}

void Toolbar::setBackgroundImage(std::shared_ptr<Image> image) {
    backgroundImage_ = std::move(image);
    updateBackground();
}

void Toolbar::updateBackground() {
    setBackgroundColor(view_support::barBackgroundColor(barStyle_, barTintColor_, tintColor_));
    view_support::showBarBackgroundImage(*this, backgroundView_, backgroundImage_);
}

std::shared_ptr<View> Toolbar::viewForItem(const BarButtonItem& item) const {
    for (const auto& [key, view] : placed_) {
        if (key == &item)
            return view;
    }
    return nullptr;
}

Size Toolbar::sizeThatFits(Size size) const {
    return {size.width > 0 ? size.width : frame().width(), kHeight};
}

void Toolbar::layoutSubviews() {
    View::layoutSubviews();
    layoutItems();
}

void Toolbar::layoutItems() {
    // Views stay where they are when they stay on the bar: adding or removing a subview asks
    // for another layout pass.
    auto previous = std::move(placed_);
    placed_.clear();
    std::optional<Color> tint = tintColor_ ? tintColor_ : std::optional<Color>(view_support::defaultBarItemTint());
    // First pass: the views and the fixed widths; flexible spaces share the rest.
    std::vector<std::shared_ptr<View>> views;
    double used = 0;
    int flexible = 0;
    for (const auto& item : items_) {
        auto view = item->viewForBar(tint);
        views.push_back(view);
        if (item->isFlexibleSpace())
            ++flexible;
        else
            used += view ? view->frame().width() : item->width();
    }
    double width = bounds().width();
    double gaps = items_.empty() ? 0 : kSpacing * static_cast<double>(items_.size() - 1);
    double spare = std::max(0.0, width - 2 * kMargin - gaps - used);
    double flexWidth = flexible > 0 ? spare / flexible : 0;
    double x = kMargin;
    for (size_t i = 0; i < items_.size(); ++i) {
        const auto& item = items_[i];
        const auto& view = views[i];
        if (view) {
            Size size = view->frame().size;
            view->setFrame({x, (bounds().height() - size.height) / 2, size.width, size.height});
            if (view->superview().get() != this)
                addSubview(view);
            x += size.width;
        } else {
            x += item->isFlexibleSpace() ? flexWidth : item->width();
        }
        placed_.push_back({item.get(), view});
        x += kSpacing;
    }
    for (const auto& [key, view] : previous) {
        bool kept = std::any_of(placed_.begin(), placed_.end(), [&](const auto& p) { return p.second == view; });
        if (view && !kept && view->superview().get() == this)
            view->removeFromSuperview();
    }
}

}  // namespace ui
