#include "ui/Button.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "ui/GraphicsContext.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace ui {

namespace {

constexpr double kTitleFontSize = 15;
constexpr double kRoundedRectRadius = 9;

// The platform's title colours of a rounded-rect button.
Color roundedRectTitleColor() {
    return Color::rgba(0.196, 0.310, 0.522);
}

// An image covered by `tint` where it is not transparent (the pressed or disabled look of an
// image that has no image of its own for that state).
std::shared_ptr<Image> tinted(const std::shared_ptr<Image>& image, const Color& tint, double alpha) {
    if (!image)
        return nullptr;
    Size size = image->size();
    auto context = GraphicsContext::imageContext(size, Opacity::Transparent, image->scale());
    if (!context)
        return image;
    Rect rect{{0, 0}, size};
    context->drawImage(*image, rect, BlendMode::Normal, alpha);
    if (!tint.isClear()) {
        context->setBlendMode(BlendMode::SourceAtop);
        context->setFillColor(tint);
        context->fillRect(rect);
    }
    auto result = context->makeImage();
    if (result && image->isStretchable())
        result = result->resizable(image->capInsets());
    return result ? result : image;
}

}  // namespace

std::shared_ptr<Button> Button::create(const Rect& frame) {
    auto button = std::shared_ptr<Button>(new Button());
    button->initWithFrame(frame);
    return button;
}

std::shared_ptr<Button> Button::buttonWithType(ButtonType type) {
    auto button = std::shared_ptr<Button>(new Button());
    button->type_ = type;
    button->initWithFrame({});
    return button;
}

void Button::initWithFrame(const Rect& frame) {
    Control::initWithFrame(frame);
    // The platform's default title colours: white on a custom button; dark blue, white when
    // pressed, on the others.
    if (type_ == ButtonType::Custom) {
        content_[ControlStateNormal].titleColor = Color::whiteColor();
    } else {
        content_[ControlStateNormal].titleColor = roundedRectTitleColor();
        content_[ControlStateHighlighted].titleColor = Color::whiteColor();
    }
    setContentMode(ContentMode::Redraw);
    updateContent();
}

// Values per state.

void Button::setTitle(const std::optional<std::string>& title, unsigned state) {
    content_[state].title = title;
    updateContent();
}

void Button::setTitleColor(const std::optional<Color>& color, unsigned state) {
    content_[state].titleColor = color;
    updateContent();
}

void Button::setTitleShadowColor(const std::optional<Color>& color, unsigned state) {
    content_[state].titleShadowColor = color;
    updateContent();
}

void Button::setImage(std::shared_ptr<Image> image, unsigned state) {
    content_[state].image = std::move(image);
    updateContent();
}

void Button::setBackgroundImage(std::shared_ptr<Image> image, unsigned state) {
    content_[state].backgroundImage = std::move(image);
    updateContent();
    setNeedsDisplay();
}

void Button::setAttributedTitle(const std::optional<AttributedString>& title, unsigned state) {
    content_[state].attributedTitle = title;
    updateContent();
}

std::optional<std::string> Button::titleForState(unsigned state) const {
    auto it = content_.find(state);
    return it == content_.end() ? std::nullopt : it->second.title;
}

std::optional<Color> Button::titleColorForState(unsigned state) const {
    auto it = content_.find(state);
    return it == content_.end() ? std::nullopt : it->second.titleColor;
}

std::shared_ptr<Image> Button::imageForState(unsigned state) const {
    auto it = content_.find(state);
    return it == content_.end() ? nullptr : it->second.image;
}

std::shared_ptr<Image> Button::backgroundImageForState(unsigned state) const {
    auto it = content_.find(state);
    return it == content_.end() ? nullptr : it->second.backgroundImage;
}

// The value for the current state: its own, else (for a selected state) the selected one,
// else the normal one.
template <typename F>
auto Button::lookup(F field) const -> decltype(field(StateContent{})) {
    unsigned current = state();
    unsigned candidates[] = {current, ControlStateSelected, ControlStateNormal};
    for (unsigned candidate : candidates) {
        if (candidate == ControlStateSelected && !(current & ControlStateSelected))
            continue;
        auto it = content_.find(candidate);
        if (it == content_.end())
            continue;
        if (auto value = field(it->second))
            return value;
    }
    return {};
}

std::optional<std::string> Button::currentTitle() const {
    if (auto attributed = lookup([](const StateContent& c) { return c.attributedTitle; }))
        return attributed->string();
    return lookup([](const StateContent& c) { return c.title; });
}

Color Button::currentTitleColor() const {
    return lookup([](const StateContent& c) { return c.titleColor; }).value_or(Color::whiteColor());
}

std::shared_ptr<Image> Button::currentImage() const {
    return lookup([](const StateContent& c) { return c.image; });
}

std::shared_ptr<Image> Button::currentBackgroundImage() const {
    return lookup([](const StateContent& c) { return c.backgroundImage; });
}

// Sub-views.

const std::shared_ptr<Label>& Button::titleLabel() {
    if (!titleLabel_) {
        titleLabel_ = Label::create();
        titleLabel_->setFont(Font::systemFont(kTitleFontSize));
        titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
        titleLabel_->setTextAlignment(TextAlignment::Center);
        titleLabel_->shadowOffset = {0, 0};
        titleLabel_->setHidden(true);
        addSubview(titleLabel_);
        updateContent();
    }
    return titleLabel_;
}

const std::shared_ptr<ImageView>& Button::imageView() {
    if (!imageView_) {
        imageView_ = ImageView::create();
        // An image larger than the button is drawn into the room it gets, as the platform does.
        imageView_->setContentMode(ContentMode::ScaleToFill);
        imageView_->setHidden(true);
        if (titleLabel_)
            insertSubviewBelowSubview(imageView_, titleLabel_.get());
        else
            addSubview(imageView_);
        updateContent();
    }
    return imageView_;
}

void Button::stateDidChange() {
    updateContent();
    setNeedsDisplay();
}

// Puts the current state's title and image into the sub-views (making them when there is
// something to show) and asks for layout.
void Button::updateContent() {
    auto attributed = lookup([](const StateContent& c) { return c.attributedTitle; });
    auto title = lookup([](const StateContent& c) { return c.title; });
    bool hasTitle = (attributed && !attributed->empty()) || (title && !title->empty());
    if (hasTitle || titleLabel_) {
        const auto& label = titleLabel();
        if (attributed)
            label->setAttributedText(*attributed);
        else
            label->setText(title.value_or(""));
        label->setTextColor(currentTitleColor());
        auto shadow = lookup([](const StateContent& c) { return c.titleShadowColor; });
        label->shadowColor = shadow.value_or(Color::clear());
        label->setHidden(!hasTitle);
        label->setNeedsDisplay();
    }

    auto image = currentImage();
    unsigned current = state();
    if (image && !imageForState(current)) {
        // No image of its own for this state: the normal one, darkened or faded.
        if ((current & ControlStateHighlighted) && adjustsImageWhenHighlighted)
            image = tinted(image, Color::white(0, 0.3), 1);
        else if ((current & ControlStateDisabled) && adjustsImageWhenDisabled)
            image = tinted(image, Color::clear(), 0.35);
    }
    if (image || imageView_) {
        const auto& view = imageView();
        view->setImage(image);
        view->setHidden(!image);
    }
    setNeedsLayout();
}

// Layout.

Rect Button::backgroundRectForBounds(const Rect& bounds) const {
    return bounds;
}

Rect Button::contentRectForBounds(const Rect& bounds) const {
    return bounds.insetBy(contentEdgeInsets_);
}

namespace {

// What the title and image would take at their natural sizes.
struct ContentSizes {
    Size image;
    Size title;
};

// Places a box of `size` in `area` along one axis by an alignment (0: leading, 1: centre,
// 2: trailing, 3: fill).
void placeAxis(double areaMin, double areaLength, double& origin, double& length, int alignment) {
    switch (alignment) {
    case 0: origin = areaMin; break;
    case 2: origin = areaMin + areaLength - length; break;
    case 3: origin = areaMin; length = areaLength; break;
    default: origin = areaMin + (areaLength - length) / 2; break;
    }
}

int horizontalIndex(ControlContentHorizontalAlignment a) {
    switch (a) {
    case ControlContentHorizontalAlignment::Left: return 0;
    case ControlContentHorizontalAlignment::Right: return 2;
    case ControlContentHorizontalAlignment::Fill: return 3;
    default: return 1;
    }
}

int verticalIndex(ControlContentVerticalAlignment a) {
    switch (a) {
    case ControlContentVerticalAlignment::Top: return 0;
    case ControlContentVerticalAlignment::Bottom: return 2;
    case ControlContentVerticalAlignment::Fill: return 3;
    default: return 1;
    }
}

}  // namespace

// The image and the title sit side by side, image first, and the pair is aligned in the
// content rectangle; each one's insets then move it (by half the difference of its opposite
// insets when centred, by the inset on the side it is aligned to otherwise).
Rect Button::imageRectForContentRect(const Rect& contentRect) const {
    auto image = currentImage();
    if (!image)
        return {contentRect.center(), {0, 0}};
    Size imageSize = image->size();
    Size titleSize = titleRectForContentRect(contentRect).size;
    const EdgeInsets& in = imageEdgeInsets_;
    Rect r{{0, 0}, imageSize};
    imageSize.width = std::min(imageSize.width, std::max(0.0, contentRect.width() - in.left - in.right));
    imageSize.height = std::min(imageSize.height, std::max(0.0, contentRect.height() - in.top - in.bottom));
    r.size = imageSize;
    double pair = imageSize.width + titleSize.width;
    switch (horizontalIndex(contentHorizontalAlignment)) {
    case 0: r.origin.x = contentRect.minX() + in.left; break;
    case 2: r.origin.x = contentRect.maxX() - pair - in.right; break;
    case 3: r.origin.x = contentRect.minX() + in.left; break;
    default: r.origin.x = contentRect.midX() - pair / 2 + (in.left - in.right) / 2; break;
    }
    int v = verticalIndex(contentVerticalAlignment);
    Rect area = contentRect.insetBy(EdgeInsets{in.top, 0, in.bottom, 0});
    if (v == 1)
        r.origin.y = contentRect.midY() - r.height() / 2 + (in.top - in.bottom) / 2;
    else
        placeAxis(area.y(), area.height(), r.origin.y, r.size.height, v);
    return r;
}

Rect Button::titleRectForContentRect(const Rect& contentRect) const {
    if (!titleLabel_ || titleLabel_->text().empty())
        return {contentRect.center(), {0, 0}};
    auto image = currentImage();
    Size imageSize = image ? image->size() : Size{};
    const EdgeInsets& in = titleEdgeInsets_;
    Size natural = titleLabel_->sizeThatFits({0, 0});
    Rect r;
    r.size.width = std::min(natural.width, std::max(0.0, contentRect.width() - imageSize.width - in.left - in.right));
    r.size.height = std::min(natural.height, std::max(0.0, contentRect.height() - in.top - in.bottom));
    double pair = imageSize.width + r.width();
    switch (horizontalIndex(contentHorizontalAlignment)) {
    case 0: r.origin.x = contentRect.minX() + imageSize.width + in.left; break;
    case 2: r.origin.x = contentRect.maxX() - r.width() - in.right; break;
    case 3:
        r.origin.x = contentRect.minX() + imageSize.width + in.left;
        r.size.width = std::max(0.0, contentRect.maxX() - in.right - r.origin.x);
        break;
    default: r.origin.x = contentRect.midX() - pair / 2 + imageSize.width + (in.left - in.right) / 2; break;
    }
    int v = verticalIndex(contentVerticalAlignment);
    Rect area = contentRect.insetBy(EdgeInsets{in.top, 0, in.bottom, 0});
    if (v == 1)
        r.origin.y = contentRect.midY() - r.height() / 2 + (in.top - in.bottom) / 2;
    else
        placeAxis(area.y(), area.height(), r.origin.y, r.size.height, v);
    return r;
}

void Button::layoutSubviews() {
    Rect content = contentRectForBounds(bounds());
    if (titleLabel_)
        titleLabel_->setFrame(titleRectForContentRect(content));
    if (imageView_)
        imageView_->setFrame(imageRectForContentRect(content));
}

Size Button::sizeThatFits(Size) const {
    auto image = currentImage();
    Size imageSize = image ? image->size() : Size{};
    Size titleSize = titleLabel_ && !titleLabel_->text().empty() ? titleLabel_->sizeThatFits({0, 0}) : Size{};
    Size size{imageSize.width + titleSize.width, std::max(imageSize.height, titleSize.height)};
    size.width += contentEdgeInsets_.left + contentEdgeInsets_.right;
    size.height += contentEdgeInsets_.top + contentEdgeInsets_.bottom;
    if (auto background = currentBackgroundImage()) {
        size.width = std::max(size.width, background->size().width);
        size.height = std::max(size.height, background->size().height);
    }
    return size;
}

// Drawing: the rounded-rect body (blue while pressed), then the background image.

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
    contentEdgeInsets_ = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
    titleEdgeInsets_ = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets) {
    imageEdgeInsets_ = insets;
    setNeedsLayout();
}

bool Button::drawsLayer(Layer& layer) {
    if (!Control::drawsLayer(layer))
        return false;
    // A subclass may draw more in its own drawRect.
    if (typeid(*this) != typeid(Button))
        return true;
    return type_ == ButtonType::RoundedRect || currentBackgroundImage() != nullptr;
}

void Button::drawRect(GraphicsContext& context, const Rect& rect) {
    if (type_ == ButtonType::RoundedRect) {
        Rect body = rect.insetBy(0.5, 0.5);
        context.beginPath();
        context.addRoundedRect(body, kRoundedRectRadius);
        context.setFillColor(isHighlighted() ? Color::rgba(0.02, 0.39, 0.9) : Color::whiteColor());
        context.fillPath();
        context.beginPath();
        context.addRoundedRect(body, kRoundedRectRadius);
        context.setStrokeColor(Color::white(0.6));
        context.setLineWidth(1);
        context.strokePath();
    }
    auto background = currentBackgroundImage();
    if (!background)
        return;
    unsigned current = state();
    if (!backgroundImageForState(current)) {
        if ((current & ControlStateHighlighted) && adjustsImageWhenHighlighted)
            background = tinted(background, Color::white(0, 0.3), 1);
        else if ((current & ControlStateDisabled) && adjustsImageWhenDisabled)
            background = tinted(background, Color::clear(), 0.35);
    }
    context.drawImage(*background, backgroundRectForBounds(rect));
}

namespace {
Button::PointInsideHook pointInsideHook = nullptr;  // main thread only, like every view
}  // namespace

void Button::setPointInsideHook(PointInsideHook hook) {
    pointInsideHook = hook;
}

bool Button::pointInside(Point point, Event* event) {
    if (pointInsideHook) return pointInsideHook(*this, point, event);
    return View::pointInside(point, event);
}

}  // namespace ui
