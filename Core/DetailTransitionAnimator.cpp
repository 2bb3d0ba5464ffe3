#include "Core/DetailTransitionAnimator.h"

#include "Core/AnimatorsContext.h"
#include "ui/ImageView.h"
#include "ui/StatusBar.h"
#include "ui/View.h"

std::shared_ptr<DetailTransitionAnimator> DetailTransitionAnimator::sharedAnimator() {
    auto animator =
        AnimatorsContext::getContextValue<DetailTransitionAnimator>(AnimatorsContext::kDetailTransitionAnimatorKey);
    if (!animator) {
        animator = std::make_shared<DetailTransitionAnimator>();
        AnimatorsContext::putContext(std::string(AnimatorsContext::kDetailTransitionAnimatorKey), animator);
    }
    return animator;
}

double DetailTransitionAnimator::pictureTop() { return ui::StatusBar::frame().size.height + kNavigationBarHeight; }

double DetailTransitionAnimator::transitionDuration(ui::ViewControllerTransitionContext&) { return kDuration; }

void DetailTransitionAnimator::animateTransition(const std::shared_ptr<ui::ViewControllerTransitionContext>& context) {
    auto container = context->containerView();
    auto from = context->viewControllerForKey(ui::TransitionContextKey::From);
    auto to = context->viewControllerForKey(ui::TransitionContextKey::To);
    if (!container || !from || !to) {
        context->completeTransition(true);
        return;
    }
    // The detail page's picture spans a phone's width; on a wider container it keeps the
    // phone's size at the left, where the detail page draws it.
    const ui::Rect listFrame(startPoint, ui::Size(kListPictureSide, kListPictureSide));
    const ui::Rect detailFrame(0, pictureTop(), kDetailPictureSide, kDetailPictureSide);
    auto picture = ui::ImageView::create();
    picture->setImage(itemImage);
    const double duration = transitionDuration(*context);

    if (isPush) {
        picture->setFrame(listFrame);
        container->addSubview(from->view());
        container->addSubview(picture);
        auto leaving = from->view();
        ui::View::animateWithDuration(
            duration,
            [picture, leaving, detailFrame] {
                picture->setFrame(detailFrame);
                leaving->setAlpha(0);
            },
            [weak = weak_from_this(), picture, container, to, context](bool) {
                picture->removeFromSuperview();
                container->addSubview(to->view());
                context->completeTransition(true);
                if (auto self = weak.lock())
                    self->isPush = false;
            });
        return;
    }

    picture->setFrame(detailFrame);
    auto returning = to->view();
    container->addSubview(returning);
    container->addSubview(picture);
    returning->setAlpha(0);
    ui::View::animateWithDuration(
        duration,
        [picture, returning, listFrame] {
            picture->setFrame(listFrame);
            returning->setAlpha(1);
        },
        [picture, context](bool) {
            picture->removeFromSuperview();
            context->completeTransition(true);
        });
}
