#include "ui/ProgressView.h"

#include <algorithm>
#include <cmath>

#include "ui/GraphicsContext.h"

namespace ui {

std::shared_ptr<ProgressView> ProgressView::create(ProgressViewStyle style) {
    auto view = std::shared_ptr<ProgressView>(new ProgressView());
    view->style_ = style;
    view->initWithFrame({});
    return view;
}

std::shared_ptr<ProgressView> ProgressView::create(const Rect& frame) {
    auto view = std::shared_ptr<ProgressView>(new ProgressView());
    view->initWithFrame(frame);
    return view;
}

void ProgressView::initWithFrame(const Rect& frame) {
    View::initWithFrame(frame);
    setContentMode(ContentMode::Redraw);
}

double ProgressView::heightForStyle(ProgressViewStyle style) {
    return style == ProgressViewStyle::Bar ? 3 : 2;
}

void ProgressView::setFrame(const Rect& frame) {
    View::setFrame({frame.origin, {frame.width(), heightForStyle(style_)}});
}

Size ProgressView::sizeThatFits(Size) const {
    return {bounds().width(), heightForStyle(style_)};
}

void ProgressView::setProgressViewStyle(ProgressViewStyle style) {
    style_ = style;
    setFrame(frame());
    setNeedsDisplay();
}

void ProgressView::setProgress(double progress, bool) {
    if (std::isnan(progress))
        progress = 0;
    progress = std::clamp(progress, 0.0, 1.0);
    if (progress == progress_)
        return;
    progress_ = progress;
    setNeedsDisplay();
}

void ProgressView::setProgressTintColor(const Color& color) {
    progressTintColor_ = color;
    setNeedsDisplay();
}

void ProgressView::setTrackTintColor(const Color& color) {
    trackTintColor_ = color;
    setNeedsDisplay();
}

void ProgressView::setProgressImage(std::shared_ptr<Image> image) {
    progressImage_ = std::move(image);
    setNeedsDisplay();
}

void ProgressView::setTrackImage(std::shared_ptr<Image> image) {
    trackImage_ = std::move(image);
    setNeedsDisplay();
}

void ProgressView::drawRect(GraphicsContext& context, const Rect& rect) {
    Rect filled{rect.x(), rect.y(), rect.width() * progress_, rect.height()};
    if (trackImage_) {
        context.drawImage(*trackImage_, rect);
    } else if (style_ == ProgressViewStyle::Default || !trackTintColor_.isClear()) {
        context.setFillColor(trackTintColor_);
        context.fillRect(rect);
    }
    if (filled.width() <= 0)
        return;
    if (progressImage_) {
        context.drawImage(*progressImage_, filled);
    } else {
        context.setFillColor(progressTintColor_);
        context.fillRect(filled);
    }
}

}  // namespace ui
