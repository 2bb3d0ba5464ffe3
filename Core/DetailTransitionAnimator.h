// The item-detail transition: opening an item from an item list flies the item's picture
// from its place in the list to the top of the detail page while the list fades out; going
// back flies it to where it came from while the list fades in.
//
// Contract: main thread only. One shared animator lives in AnimatorsContext under
// kDetailTransitionAnimatorKey (sharedAnimator makes it on first use). The list screen sets
// the picture and its origin in window coordinates before it pushes; the navigation
// controllers' delegate answers the animator for the push and the pop and sets isPush. A push
// sets isPush back to false when it completes; the picture and the point stay until the next
// tap, so a pop flies to the point of the last push.
#pragma once

#include <memory>

#include "ui/Geometry.h"
#include "ui/NavigationController.h"

namespace ui {
class Image;
}

class DetailTransitionAnimator final : public ui::ViewControllerAnimatedTransitioning,
                                       public std::enable_shared_from_this<DetailTransitionAnimator> {
public:
    static constexpr double kDuration = 0.5;
    static constexpr double kListPictureSide = 80;   // the picture in the list
    static constexpr double kDetailPictureSide = 320;  // the picture atop a phone's detail page
    static constexpr double kNavigationBarHeight = 44;

    // The animator in AnimatorsContext, made and stored there on first use.
    static std::shared_ptr<DetailTransitionAnimator> sharedAnimator();

    ui::Point startPoint;
    std::shared_ptr<ui::Image> itemImage;
    bool isPush = false;

    void setStartPoint(const ui::Point& point) { startPoint = point; }
    void setItemImage(std::shared_ptr<ui::Image> image) { itemImage = std::move(image); }
    void setIsPush(bool push) { isPush = push; }

    double transitionDuration(ui::ViewControllerTransitionContext& context) override;
    void animateTransition(const std::shared_ptr<ui::ViewControllerTransitionContext>& context) override;

    // The top of the detail page's picture: below the status bar and the navigation bar.
    static double pictureTop();
};
