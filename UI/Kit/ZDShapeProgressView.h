// The circular indicator of the pull-to-refresh control: an image shown through a pie-slice
// mask. The slice starts `startAngle` clockwise from the top and spans progress × 330
// degrees; while animating, a full slice turns by 30 degrees five times a second.
//
// Contract: main thread only. The spinning timer runs on the main run loop, bound weakly to
// the view (a gone view stops it); endAnimation or destruction ends it.
#pragma once

#include <memory>
#include <string>

#include "ui/BezierPath.h"
#include "ui/Layer.h"
#include "ui/View.h"

namespace base {
class Timer;
}
namespace ui {
class Image;
}

// A layer that fills its path in opaque black (used as a mask: the path is what shows).
class ZDShapeLayer : public ui::Layer {
public:
    static std::shared_ptr<ZDShapeLayer> create();
    std::string className() const override { return "ZDShapeLayer"; }
    const ui::BezierPath& path() const { return path_; }
    void setPath(ui::BezierPath path);
    bool drawInContext(ui::GraphicsContext& context) override;

protected:
    ZDShapeLayer() = default;

private:
    ui::BezierPath path_;
};

class ZDShapeProgressView : public ui::View {
public:
    static std::shared_ptr<ZDShapeProgressView> create(const ui::Rect& frame = {});
    ~ZDShapeProgressView() override;
    std::string className() const override { return "ZDShapeProgressView"; }

    // Shows the image in the view's layer; nothing else is kept.
    void setShapeImage(const std::shared_ptr<const ui::Image>& image);
    double progress() const { return progress_; }
    // Clamped to [0, 1] (a negative share would draw the slice reversed); redraws the mask.
    void setProgress(double progress);
    bool isAnimating() const { return isAnimating_; }
    double startAngle() const { return startAngle_; }

    // Full slice from the top, turning on a 0.2 s repeating timer.
    void startAnimation();
    // Stops turning; the slice starts at 30 degrees again once the mask is next redrawn.
    void endAnimation();
    // Redraws the slice path of `shapeLayer` from the current angle and progress.
    void updateMask(ZDShapeLayer& shapeLayer);
    const std::shared_ptr<ZDShapeLayer>& maskLayer() const { return maskLayer_; }

    void initWithFrame(const ui::Rect& frame) override;

protected:
    ZDShapeProgressView() = default;

private:
    void onTick();

    double startAngle_ = 0;
    std::shared_ptr<base::Timer> timer_;
    bool isAnimating_ = false;
    double progress_ = 0;
    std::shared_ptr<ZDShapeLayer> maskLayer_;
};
