// Activity indicators: a spinning wheel of spokes that shows work in progress.
//
// Contract: main thread only. Each style has its size (large white 37 points, white and gray
// 20 points); create(style) makes an indicator of that size at the origin, and sizeThatFits
// answers it. While animating, the layer carries an endless rotation under the key "spin"
// (a record for the animation system: no timer runs). With hidesWhenStopped (the default) the
// indicator is hidden whenever it is not animating, from its creation on.
#pragma once

#include <memory>

#include "ui/View.h"

namespace ui {

enum class ActivityIndicatorViewStyle { WhiteLarge, White, Gray };

class ActivityIndicatorView : public View {
public:
    static std::shared_ptr<ActivityIndicatorView> create(ActivityIndicatorViewStyle style);
    // The white style in the given frame.
    static std::shared_ptr<ActivityIndicatorView> create(const Rect& frame = {});
    std::string className() const override { return "ActivityIndicatorView"; }

    static Size sizeForStyle(ActivityIndicatorViewStyle style);

    ActivityIndicatorViewStyle activityIndicatorViewStyle() const { return style_; }
    // Also sets the style's colour.
    void setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style);
    const Color& color() const { return color_; }
    void setColor(const Color& color);
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    Size sizeThatFits(Size size) const override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    void initWithFrame(const Rect& frame) override;

protected:
    ActivityIndicatorView() { userInteractionEnabled = false; }

private:
    ActivityIndicatorViewStyle style_ = ActivityIndicatorViewStyle::White;
    Color color_ = Color::whiteColor();
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
};

}  // namespace ui
