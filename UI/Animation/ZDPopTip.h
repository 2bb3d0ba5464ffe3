// The process-wide first-use hint manager. It listens for "notifyNoviceGuide" (posted through
// ZDNoviceGuideSource::postNoviceGuide) and, for each record of the posting object not yet
// displayed, lays a picture of a hand over the record's view: it fades in for 2 seconds,
// nudges 10 points away from the view's centre and back once a second, fades out from 5 to
// 7 seconds, and is then taken away. A swipe hint is shown once per record (the record is
// marked displayed), a tap hint each time a post lists it. After each post the user defaults
// record YES under the posting object's class name.
//
// Direction codes of the manager: 1 centred on the target, 2 left of its centre, 3 right of
// it, 4 above it, 5 below it. A record's direction d (1 to 4) becomes code d + 1, any other 1.
//
// Contract: main thread only. Only shareInstance() creates the manager; it lives for the
// process and listens from its creation on. Pictures come by name from the app package.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "ui/Animation.h"
#include "ui/Geometry.h"

namespace ui {
class Image;
class ImageView;
class Label;
class View;
}  // namespace ui

class ZDPopTip : public std::enable_shared_from_this<ZDPopTip> {
public:
    static constexpr const char* kHandSideways = "darev_tips_handlr";
    static constexpr const char* kHandUpDown = "darev_tips_handud";
    static constexpr const char* kHandTap = "darev_tips_handcli";
    static constexpr const char* kHandTapUp = "darev_tips_handcliup";
    static constexpr double kHintDuration = 7;

    static std::shared_ptr<ZDPopTip> shareInstance();
    // The single instance once shareInstance() has made it; null before.
    static std::shared_ptr<ZDPopTip> alloc();
    ~ZDPopTip();

    // Kept for callers; the presentation does not read them.
    double border = 0;
    double duration = -1;
    std::shared_ptr<ui::Label> label;
    std::shared_ptr<ui::ImageView> imageView;

    void notifyNoviceGuideHandle(const base::Notification& notification);
    // A tap hint on the view (codes 4 and 5 only).
    void click(const std::shared_ptr<ui::View>& view, int direction);
    // A swipe hint on the view.
    void swip(const std::shared_ptr<ui::View>& view, int direction);
    // Lays the picture over the view at the place of `direction` (`rect` gives its size) as
    // its topmost subview; runs the hint animation when `animated`.
    void presentFrom(const ui::Rect& rect, const std::shared_ptr<ui::View>& view, int direction,
                     const std::shared_ptr<ui::Image>& image, bool animated);
    // The fade in, nudge and fade out on `view`; the view leaves its superview when it ends.
    void easeIn(int direction, const std::shared_ptr<ui::View>& view);
    // The frame of a picture of rect's size against `bounds` (only the sizes count).
    static ui::Rect caclDisplayRect(const ui::Rect& rect, const ui::Rect& bounds, int direction);

private:
    ZDPopTip() = default;
    void init();
    base::NotificationCenter::Token token_ = 0;
    // The removers of the hints still playing.
    std::vector<std::shared_ptr<ui::AnimationDelegate>> hints_;
};
