#include "ui/ActivityIndicatorView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/Animation.h"
#include "ui/GraphicsContext.h"

namespace ui {

namespace {

constexpr int kSpokes = 12;
constexpr double kTurnDuration = 1;
constexpr const char* kSpinKey = "spin";

Color colorForStyle(ActivityIndicatorViewStyle style) {
    return style == ActivityIndicatorViewStyle::Gray ? Color::gray() : Color::whiteColor();
}

}  // namespace

std::shared_ptr<ActivityIndicatorView> ActivityIndicatorView::create(ActivityIndicatorViewStyle style) {
    auto view = std::shared_ptr<ActivityIndicatorView>(new ActivityIndicatorView());
    view->style_ = style;
    view->color_ = colorForStyle(style);
    view->initWithFrame({{0, 0}, sizeForStyle(style)});
    return view;
}

std::shared_ptr<ActivityIndicatorView> ActivityIndicatorView::create(const Rect& frame) {
    auto view = std::shared_ptr<ActivityIndicatorView>(new ActivityIndicatorView());
    view->initWithFrame(frame);
    return view;
}

void ActivityIndicatorView::initWithFrame(const Rect& frame) {
    View::initWithFrame(frame);
    setHidden(hidesWhenStopped_);
}

Size ActivityIndicatorView::sizeForStyle(ActivityIndicatorViewStyle style) {
    return style == ActivityIndicatorViewStyle::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

Size ActivityIndicatorView::sizeThatFits(Size) const {
    return sizeForStyle(style_);
}

void ActivityIndicatorView::setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style) {
    style_ = style;
    color_ = colorForStyle(style);
    setNeedsDisplay();
}

void ActivityIndicatorView::setColor(const Color& color) {
    color_ = color;
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    hidesWhenStopped_ = hides;
    if (!animating_)
        setHidden(hides);
}

void ActivityIndicatorView::startAnimating() {
    if (animating_)
        return;
    animating_ = true;
    setHidden(false);
    auto spin = BasicAnimation::create("transform.rotation.z");
    spin->fromValue = 0.0;
    spin->toValue = 2 * M_PI;
    spin->duration = kTurnDuration;
    spin->repeatCount = std::numeric_limits<double>::infinity();
    layer()->addAnimation(spin, kSpinKey);
}

void ActivityIndicatorView::stopAnimating() {
    if (!animating_)
        return;
    animating_ = false;
    layer()->removeAnimation(kSpinKey);
    if (hidesWhenStopped_)
        setHidden(true);
}

// Twelve spokes round the centre, fading from the full colour to a quarter of it.
void ActivityIndicatorView::drawRect(GraphicsContext& context, const Rect& rect) {
    double radius = std::min(rect.width(), rect.height()) / 2;
    if (radius <= 0)
        return;
    Point center = rect.center();
    double inner = radius * 0.45;
    double width = std::max(1.5, radius * 0.18);
    GraphicsStateSaver saver(context);
    context.setLineWidth(width);
    context.setLineCap(LineCap::Round);
    for (int i = 0; i < kSpokes; ++i) {
        double angle = -M_PI / 2 + 2 * M_PI * i / kSpokes;
        double fade = 1 - 0.75 * double(i) / kSpokes;
        context.setStrokeColor(color_.withAlpha(color_.alpha * fade));
        double outer = radius - width / 2;
        context.beginPath();
        context.moveTo({center.x + inner * std::cos(angle), center.y + inner * std::sin(angle)});
        context.addLineTo({center.x + outer * std::cos(angle), center.y + outer * std::sin(angle)});
        context.strokePath();
    }
}

}  // namespace ui
