// A marker picture that pulses: once a second it shrinks to 0.4 of its size while it fades
// out, then starts again from full size.
//
// Contract: main thread only. Made with create(). The pulse runs on the layer's animations
// under the keys "transform" and "opacity" until stopAnimation (or the view goes away).
#pragma once

#include <memory>

#include "ui/ImageView.h"

class ZDNewTipView : public ui::ImageView {
public:
    static constexpr char kTransformKey[] = "transform";
    static constexpr char kOpacityKey[] = "opacity";

    static std::shared_ptr<ZDNewTipView> create(const ui::Rect& frame = {});
    std::string className() const override { return "ZDNewTipView"; }

    // Removes every animation of the layer, then adds the two pulse animations.
    void startAnimation();
    // Removes the two pulse animations.
    void stopAnimation();

protected:
    ZDNewTipView() = default;
};
