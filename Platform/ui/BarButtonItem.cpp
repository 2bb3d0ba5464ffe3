#include "ui/BarButtonItem.h"

#include <algorithm>

#include "ui/Button.h"
#include "ui/ImageCodec.h"
#include "ui/Label.h"

namespace ui {

namespace {

// The tint bars use when neither the item nor the bar has one.
Color defaultTint() {
    return Color::rgba(0, 122 / 255.0, 1);
}

std::optional<std::string> systemTitle(BarButtonSystemItem item) {
    switch (item) {
    case BarButtonSystemItem::Done: return "Done";
    case BarButtonSystemItem::Cancel: return "Cancel";
    case BarButtonSystemItem::Edit: return "Edit";
    case BarButtonSystemItem::Save: return "Save";
    case BarButtonSystemItem::Undo: return "Undo";
    case BarButtonSystemItem::Redo: return "Redo";
    default: return std::nullopt;
    }
}

// An item's image as bars draw it: its shape (the alpha of its pixels) in one colour, as
// the system draws bar images from 7 on.
std::shared_ptr<Image> templateImage(const Image& image, const Color& color) {
    Bitmap pixels = image.bitmap();
    const auto channel = [](double value) { return static_cast<uint8_t>(std::clamp(value, 0.0, 1.0) * 255 + 0.5); };
    const uint8_t r = channel(color.red), g = channel(color.green), b = channel(color.blue);
    for (size_t at = 0; at + 3 < pixels.pixels.size(); at += 4) {
        pixels.pixels[at] = r;
        pixels.pixels[at + 1] = g;
        pixels.pixels[at + 2] = b;
        pixels.pixels[at + 3] = channel(pixels.pixels[at + 3] / 255.0 * color.alpha);
    }
    auto templated = Image::withBitmap(pixels, image.scale(), image.orientation());
    if (templated && image.isStretchable()) templated = templated->resizable(image.capInsets());
    return templated;
}

constexpr double kItemHeight = 30;
constexpr double kIconWidth = 30;  // a system icon item without an image

}  // namespace

void BarItem::setTitle(std::optional<std::string> title) {
    title_ = std::move(title);
    changed();
}

void BarItem::setImage(std::shared_ptr<Image> image) {
    image_ = std::move(image);
    changed();
}

void BarItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    changed();
}

void BarItem::changed() {
    if (changed_) {
        auto handler = changed_;  // the handler may replace itself
        handler();
    }
}

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(std::optional<std::string> title, BarButtonItemStyle style,
                                                        std::shared_ptr<void> target, Action action) {
    auto item = std::shared_ptr<BarButtonItem>(new BarButtonItem());
    item->setTitle(std::move(title));
    item->style_ = style;
    item->setTarget(std::move(target), std::move(action));
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(std::shared_ptr<Image> image, BarButtonItemStyle style,
                                                        std::shared_ptr<void> target, Action action) {
    auto item = std::shared_ptr<BarButtonItem>(new BarButtonItem());
    item->setImage(std::move(image));
    item->style_ = style;
    item->setTarget(std::move(target), std::move(action));
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withSystemItem(BarButtonSystemItem systemItem,
                                                             std::shared_ptr<void> target, Action action) {
    auto item = std::shared_ptr<BarButtonItem>(new BarButtonItem());
    item->systemItem_ = systemItem;
    item->setTitle(systemTitle(systemItem));
    item->style_ = systemItem == BarButtonSystemItem::Done ? BarButtonItemStyle::Done : BarButtonItemStyle::Bordered;
    item->setTarget(std::move(target), std::move(action));
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
    auto item = std::shared_ptr<BarButtonItem>(new BarButtonItem());
    item->customView_ = std::move(view);
    return item;
}

void BarButtonItem::setStyle(BarButtonItemStyle style) {
    style_ = style;
    changed();
}

void BarButtonItem::setWidth(double width) {
    width_ = width;
    changed();
}

void BarButtonItem::setCustomView(std::shared_ptr<View> view) {
    customView_ = std::move(view);
    changed();
}

void BarButtonItem::setTintColor(std::optional<Color> color) {
    tintColor_ = std::move(color);
    changed();
}

void BarButtonItem::setTarget(std::shared_ptr<void> target, Action action) {
    hasTarget_ = target != nullptr;
    target_ = target;
    action_ = std::move(action);
}

void BarButtonItem::performAction() {
    if (!isEnabled() || !action_)
        return;
    std::shared_ptr<void> target = target_.lock();
    if (hasTarget_ && !target)
        return;
    auto self = std::static_pointer_cast<BarButtonItem>(shared_from_this());
    auto action = action_;  // the action may replace itself
    action(*self);
}

std::shared_ptr<View> BarButtonItem::viewForBar(const std::optional<Color>& tint) {
    if (customView_)
        return customView_;
    if (isFlexibleSpace() || isFixedSpace())
        return nullptr;
    if (!button_) {
        auto button = Button::buttonWithType(ButtonType::Custom);
        std::weak_ptr<BarItem> weakSelf = weak_from_this();
        button->addTarget(nullptr, [weakSelf](Control&, unsigned) {
            if (auto self = std::static_pointer_cast<BarButtonItem>(weakSelf.lock()))
                self->performAction();
        }, ControlEventTouchUpInside);
        button_ = button;
    }
    updateButton(tint);
    return button_;
}

void BarButtonItem::updateButton(const std::optional<Color>& tint) {
    auto button = std::static_pointer_cast<Button>(button_);
    Color color = tintColor_ ? *tintColor_ : (tint ? *tint : defaultTint());
    button->setTitle(title(), ControlStateNormal);
    button->setTitleColor(color, ControlStateNormal);
    button->setTitleColor(color.withAlpha(0.3), ControlStateDisabled);
    button->setImage(image() ? templateImage(*image(), color) : nullptr, ControlStateNormal);
    button->titleLabel()->setFont(style_ == BarButtonItemStyle::Done ? Font::boldSystemFont(17) : Font::systemFont(17));
    button->setEnabled(isEnabled());
    button->tag = tag;
    Size fit = button->sizeThatFits({0, 0});
    double width = width_ > 0 ? width_ : std::max(fit.width, (title() || image()) ? 0.0 : kIconWidth);
    Rect frame = button->frame();
    button->setFrame({frame.x(), frame.y(), width, kItemHeight});
}

}  // namespace ui
