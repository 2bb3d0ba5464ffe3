#include "UI/Kit/ZDImageView.h"

#include <utility>

#include "ui/Image.h"
#include "ui/ImageView.h"

std::shared_ptr<ZDImageView> ZDImageView::create(const ui::Rect& frame) {
    std::shared_ptr<ZDImageView> view(new ZDImageView);
    view->initWithFrame(frame);
    return view;
}

void ZDImageView::initWithFrame(const ui::Rect& frame) {
    View::initWithFrame(frame);
    setBackgroundColor(ui::Color::clear());
    innerImageView_ = ui::ImageView::create(bounds());
    addSubview(innerImageView_);
}

void ZDImageView::setImage(std::shared_ptr<ui::Image> image) {
    image_ = std::move(image);
    imageDrawRect_ = calculateImageDrawRect();
    updateInnerImageView();
}

void ZDImageView::setStyle(int style) {
    style_ = style;
    imageDrawRect_ = calculateImageDrawRect();
    updateInnerImageView();
}

void ZDImageView::setImageDrawRect(const ui::Rect& rect) {
    imageDrawRect_ = rect;
    updateInnerImageView();
}

ui::Rect ZDImageView::calculateImageDrawRect() const {
    return calculateImageDrawRectWithSize(bounds().size, image_.get(), style_);
}

ui::Rect ZDImageView::calculateImageDrawRectWithSize(ui::Size size, const ui::Image* image, int style) {
    // Single precision, as the placement has always been computed.
    const float W = static_cast<float>(size.width);
    const float H = static_cast<float>(size.height);
    if (style == ZDImageViewStyleFill) return ui::Rect(0, 0, W, H);
    if (style != ZDImageViewStyleAspectFit && style != ZDImageViewStyleHeightSquare) return {};
    if (!image) return {};
    const float iw = static_cast<float>(image->size().width);
    const float ih = static_cast<float>(image->size().height);
    if (iw == 0 || ih == 0) return {};
    const float r = iw / ih;
    float w = 0;
    float h = 0;
    if (style == ZDImageViewStyleAspectFit) {
        if (W / r > H) {
            h = H;
            w = H * r;
        } else {
            w = W;
            h = W / r;
        }
    } else {
        w = H * r;
        h = H;
        if (w > H) {
            w = H;
            h = H / r;
        }
    }
    const float x = (W - w) * 0.5f;
    const float y = (H - h) * 0.5f;
    return ui::Rect(x, y, w, h);
}

void ZDImageView::updateInnerImageView() {
    innerImageView_->setFrame(imageDrawRect_);
    innerImageView_->setImage(image_);
    setNeedsLayout();
}

void ZDImageView::layoutSubviews() {
    View::layoutSubviews();
    if (innerImageView_->image()) {
        imageDrawRect_ = calculateImageDrawRect();
        innerImageView_->setFrame(imageDrawRect_);
    } else {
        innerImageView_->setFrame(bounds());
    }
}
