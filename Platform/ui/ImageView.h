// Image views: show an image (or its highlighted form) by the view's content mode, or play a
// list of images as an animation on the run loop's clock.
//
// Contract: main thread only. The image is drawn through the layer's contents (no drawRect),
// so content modes and stretchable images behave as the layer draws them. Animation shows
// animationImages[i] for animationDuration / count seconds each (1/30 s each when the duration
// is 0), animationRepeatCount times (0: until stopped), then returns to `image`.
#pragma once

#include <memory>
#include <vector>

#include "base/Timer.h"
#include "ui/Image.h"
#include "ui/View.h"

namespace ui {

class ImageView : public View {
public:
    static std::shared_ptr<ImageView> create(const Rect& frame = {});
    // Sized to the image, at the origin.
    static std::shared_ptr<ImageView> withImage(std::shared_ptr<Image> image,
                                                std::shared_ptr<Image> highlightedImage = nullptr);
    std::string className() const override { return "ImageView"; }

    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image);
    const std::shared_ptr<Image>& highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(std::shared_ptr<Image> image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    // The image shown now: an animation frame, the highlighted image, or the image.
    std::shared_ptr<Image> displayedImage() const;

    std::vector<std::shared_ptr<Image>> animationImages;
    std::vector<std::shared_ptr<Image>> highlightedAnimationImages;
    double animationDuration = 0;
    int animationRepeatCount = 0;
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animationTimer_ != nullptr; }

    // The image's size in points (zero without an image).
    Size sizeThatFits(Size size) const override;
    void initWithFrame(const Rect& frame) override;

protected:
    ImageView() {
        userInteractionEnabled = false;
    }

private:
    void showFrame();

    std::shared_ptr<Image> image_;
    std::shared_ptr<Image> highlightedImage_;
    bool highlighted_ = false;
    std::shared_ptr<base::Timer> animationTimer_;
    size_t frameIndex_ = 0;
    int playedRounds_ = 0;
};

}  // namespace ui
