#include "UI/Animation/ZDPopTip.h"

#include <functional>
#include <mutex>

#include "Assist/ZDImage.h"
#include "UI/Animation/ZDNoviceGuide.h"
#include "UI/TestingReset.h"
#include "base/SharedInstance.h"
#include "base/UserDefaults.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {

base::SharedInstance<ZDPopTip>& sharedTip() {
    static auto* slot = new base::SharedInstance<ZDPopTip>();
    return *slot;
}

// Takes the hint's picture away once its animation has played.
class HintRemover : public ui::AnimationDelegate {
public:
    HintRemover(std::weak_ptr<ui::View> view, std::function<void(ui::AnimationDelegate*)> done)
        : view_(std::move(view)), done_(std::move(done)) {}
    void animationDidStop(ui::Animation&, bool) override {
        if (auto view = view_.lock())
            view->removeFromSuperview();
        if (auto done = std::move(done_))
            done(this);  // may destroy this remover: nothing follows
    }

private:
    std::weak_ptr<ui::View> view_;
    std::function<void(ui::AnimationDelegate*)> done_;
};

int codeForDirection(int direction) {
    return direction >= 1 && direction <= 4 ? direction + 1 : 1;
}

}  // namespace

std::shared_ptr<ZDPopTip> ZDPopTip::shareInstance() {
    return sharedTip().get([] {
        std::shared_ptr<ZDPopTip> tip(new ZDPopTip());
        tip->init();
        return tip;
    });
}

std::shared_ptr<ZDPopTip> ZDPopTip::alloc() {
    return sharedTip().existing();
}

void resetZDPopTipForTesting() { sharedTip().resetForTesting(); }

void ZDPopTip::init() {
    std::weak_ptr<ZDPopTip> weak = shared_from_this();
    token_ = base::NotificationCenter::defaultCenter().addObserver(
        shared_from_this(), ZDNoviceGuideSource::kNotification, nullptr, [weak](const base::Notification& note) {
            if (auto self = weak.lock())
                self->notifyNoviceGuideHandle(note);
        });
    border = 0;
    duration = -1;
}

ZDPopTip::~ZDPopTip() {
    base::NotificationCenter::defaultCenter().removeObserver(token_);
}

void ZDPopTip::notifyNoviceGuideHandle(const base::Notification& notification) {
    if (notification.name != ZDNoviceGuideSource::kNotification || !notification.object)
        return;
    auto source = ZDNoviceGuideSource::sourceOfPost(notification.object.get());
    if (!source)
        return;
    auto records = source->noviceGuide();
    if (!records)
        return;
    for (const auto& record : *records) {
        if (!record || record->isDisplayed)
            continue;
        auto view = record->objectView();
        if (!view)
            continue;
        int code = codeForDirection(record->direction);
        if (record->type == 0) {
            click(view, code);
        } else if (record->type == 1) {
            swip(view, code);
            record->isDisplayed = true;
        }
    }
    base::UserDefaults::standard()->setBool(true, source->className());
}

void ZDPopTip::click(const std::shared_ptr<ui::View>& view, int direction) {
    if (!view)
        return;
    const char* name = direction == 5 ? kHandTapUp : direction == 4 ? kHandTap : nullptr;
    if (!name)
        return;
    auto image = ZDImage::imageNamed(name);
    if (!image)
        return;
    presentFrom({{}, image->size()}, view, direction, image, true);
}

void ZDPopTip::swip(const std::shared_ptr<ui::View>& view, int direction) {
    if (!view)
        return;
    auto image = ZDImage::imageNamed(direction == 4 || direction == 5 ? kHandUpDown : kHandSideways);
    if (!image)
        return;
    presentFrom({{}, image->size()}, view, direction, image, true);
}

ui::Rect ZDPopTip::caclDisplayRect(const ui::Rect& rect, const ui::Rect& bounds, int direction) {
    double w = rect.width(), h = rect.height(), W = bounds.width(), H = bounds.height();
    switch (direction) {
    case 2: return {W / 2 - w, (H - h) / 2, w, h};
    case 3: return {W / 2, (H - h) / 2, w, h};
    case 4: return {(W - w) / 2, H / 2 - h, w, h};
    case 5: return {(W - w) / 2, H / 2, w, h};
    default: return {(W - w) / 2, (H - h) / 2, w, h};
    }
}

void ZDPopTip::presentFrom(const ui::Rect& rect, const std::shared_ptr<ui::View>& view, int direction,
                           const std::shared_ptr<ui::Image>& image, bool animated) {
    if (!view)
        return;
    auto hint = ui::ImageView::create(caclDisplayRect(rect, view->bounds(), direction));
    hint->setBackgroundColor(ui::Color::clear());
    hint->setContentMode(ui::ContentMode::ScaleAspectFit);
    hint->setImage(image);
    hint->autoresizingMask = ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleRightMargin |
                             ui::Autoresizing::FlexibleTopMargin | ui::Autoresizing::FlexibleBottomMargin;
    view->addSubview(hint);
    if (animated)
        easeIn(direction, hint);
}

void ZDPopTip::easeIn(int direction, const std::shared_ptr<ui::View>& view) {
    if (!view)
        return;
    view->layer()->setOpacity(1);

    auto fadeIn = ui::BasicAnimation::create("opacity");
    fadeIn->fromValue = ui::AnimationValue(0.0);
    fadeIn->toValue = ui::AnimationValue(1.0);
    fadeIn->beginTime = 0;
    fadeIn->duration = 2;
    fadeIn->fillMode = ui::FillMode::Forwards;
    fadeIn->removedOnCompletion = false;

    bool vertical = direction == 4 || direction == 5;
    auto nudge = ui::BasicAnimation::create(vertical ? "transform.translation.y" : "transform.translation.x");
    double distance = direction == 5 ? 10 : direction == 4 ? -10 : direction == 2 ? -10 : 10;
    nudge->toValue = ui::AnimationValue(distance);
    nudge->beginTime = 2;
    nudge->duration = 0.5;
    nudge->autoreverses = true;
    nudge->repeatCount = 6;
    nudge->removedOnCompletion = false;

    auto fadeOut = ui::BasicAnimation::create("opacity");
    fadeOut->fromValue = ui::AnimationValue(1.0);
    fadeOut->toValue = ui::AnimationValue(0.0);
    fadeOut->beginTime = 5;
    fadeOut->duration = 2;
    fadeOut->fillMode = ui::FillMode::Forwards;
    fadeOut->removedOnCompletion = false;

    auto group = ui::AnimationGroup::create();
    group->animations = {fadeIn, nudge, fadeOut};
    group->fillMode = ui::FillMode::Forwards;
    group->removedOnCompletion = false;
    group->repeatCount = 1;
    group->duration = kHintDuration;
    // The animation holds its delegate weakly: the manager keeps the remover until it ran.
    std::weak_ptr<ZDPopTip> weak = shared_from_this();
    auto remover = std::make_shared<HintRemover>(view, [weak](ui::AnimationDelegate* finished) {
        if (auto self = weak.lock())
            std::erase_if(self->hints_, [finished](const auto& hint) { return hint.get() == finished; });
    });
    hints_.push_back(remover);
    group->delegate = remover;
    view->layer()->addAnimation(group, "hint");
}
