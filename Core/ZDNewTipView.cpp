#include "Core/ZDNewTipView.h"

#include "ui/Animation.h"
#include "ui/Layer.h"

namespace {
constexpr double kTipPulseDuration = 1;
constexpr double kTipPulseScale = 0.4;
// The shrink repeats for as many seconds as a 32-bit count holds (one pulse a second), the
// fade as many times as just over that: both run for as long as anyone will look.
constexpr double kShrinkRepeatCount = 2147483647.0 / kTipPulseDuration;
constexpr double kFadeRepeatCount = 2147483648.0;
}  // namespace

std::shared_ptr<ZDNewTipView> ZDNewTipView::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<ZDNewTipView>(new ZDNewTipView());
    view->initWithFrame(frame);
    return view;
}

void ZDNewTipView::startAnimation() {
    layer()->removeAllAnimations();

    auto shrink = ui::BasicAnimation::create(kTransformKey);
    shrink->toValue = ui::AnimationValue(ui::Transform3D::scale(kTipPulseScale, kTipPulseScale, 1));
    shrink->duration = kTipPulseDuration;
    shrink->repeatCount = kShrinkRepeatCount;
    layer()->addAnimation(shrink, kTransformKey);

    auto fade = ui::BasicAnimation::create(kOpacityKey);
    fade->fromValue = ui::AnimationValue(1.0);
    fade->toValue = ui::AnimationValue(0.0);
    fade->duration = kTipPulseDuration;
    fade->repeatCount = kFadeRepeatCount;
    layer()->addAnimation(fade, kOpacityKey);
}

void ZDNewTipView::stopAnimation() {
    layer()->removeAnimation(kTransformKey);
    layer()->removeAnimation(kOpacityKey);
}
