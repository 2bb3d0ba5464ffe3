#include "ui/ImageView.h"

namespace ui {

namespace {

// Frame time when no duration is given.
constexpr double kDefaultFrameInterval = 1.0 / 30;

}  // namespace

std::shared_ptr<ImageView> ImageView::create(const Rect& frame) {
    auto view = std::shared_ptr<ImageView>(new ImageView());
    view->initWithFrame(frame);
    return view;
}

std::shared_ptr<ImageView> ImageView::withImage(std::shared_ptr<Image> image, std::shared_ptr<Image> highlightedImage) {
    Size size = image ? image->size() : Size{};
    auto view = create({{0, 0}, size});
    view->setHighlightedImage(std::move(highlightedImage));
    view->setImage(std::move(image));
    return view;
}

void ImageView::initWithFrame(const Rect& frame) {
    View::initWithFrame(frame);
    showFrame();
}

void ImageView::setImage(std::shared_ptr<Image> image) {
    image_ = std::move(image);
    showFrame();
}

void ImageView::setHighlightedImage(std::shared_ptr<Image> image) {
    highlightedImage_ = std::move(image);
    showFrame();
}

void ImageView::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted)
        return;
    highlighted_ = highlighted;
    frameIndex_ = 0;
    showFrame();
}

std::shared_ptr<Image> ImageView::displayedImage() const {
    if (animationTimer_) {
        const auto& frames = highlighted_ && !highlightedAnimationImages.empty() ? highlightedAnimationImages
                                                                                 : animationImages;
        if (!frames.empty())
            return frames[frameIndex_ % frames.size()];
    }
    if (highlighted_ && highlightedImage_)
        return highlightedImage_;
    return image_;
}

void ImageView::showFrame() {
    auto shown = displayedImage();
    layer()->setContentsScale(shown ? shown->scale() : 1);
    layer()->setContents(shown);
}

void ImageView::startAnimating() {
    const auto& frames = highlighted_ && !highlightedAnimationImages.empty() ? highlightedAnimationImages
                                                                             : animationImages;
    if (frames.empty())
        return;
    stopAnimating();
    frameIndex_ = 0;
    playedRounds_ = 0;
    double interval = animationDuration > 0 ? animationDuration / double(frames.size()) : kDefaultFrameInterval;
    animationTimer_ = base::Timer::scheduled(
        interval, true,
        [this](base::Timer&) {
            const auto& current = highlighted_ && !highlightedAnimationImages.empty() ? highlightedAnimationImages
                                                                                      : animationImages;
            if (++frameIndex_ >= current.size()) {
                frameIndex_ = 0;
                ++playedRounds_;
                if (current.empty() || (animationRepeatCount > 0 && playedRounds_ >= animationRepeatCount)) {
                    stopAnimating();
                    return;
                }
            }
            showFrame();
        },
        weak_from_this());
    showFrame();
}

void ImageView::stopAnimating() {
    if (!animationTimer_)
        return;
    auto timer = std::move(animationTimer_);
    animationTimer_ = nullptr;
    timer->invalidate();
    frameIndex_ = 0;
    showFrame();
}

Size ImageView::sizeThatFits(Size) const {
    auto shown = displayedImage();
    return shown ? shown->size() : Size{};
}

}  // namespace ui
