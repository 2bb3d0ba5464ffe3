#include "SDK/Scanner/QVPopupViewController.h"

#include <algorithm>

#include "SDK/Scanner/lumenoViewControllerDelegate.h"
#include "base/Device.h"
#include "base/RunLoop.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Gradient.h"
#include "ui/GraphicsContext.h"
#include "ui/ViewAnimation.h"
#include "ui/ViewController.h"

namespace {

QVPopupPresenting* hooksOf(ui::ViewController& presenter) { return dynamic_cast<QVPopupPresenting*>(&presenter); }

bool systemBefore5() {
    auto version = base::Device::systemVersionComponents();
    return !version.empty() && version.front() < 5;
}

ui::Rect centred(ui::Size source, ui::Size popup) {
    return {(source.width - popup.width) / 2, (source.height - popup.height) / 2, popup.width, popup.height};
}

void removeBoth(const std::shared_ptr<ui::View>& popup, const std::shared_ptr<ui::View>& overlay) {
    if (popup) popup->removeFromSuperview();
    if (overlay) overlay->removeFromSuperview();
}

void slideIn(const std::shared_ptr<ui::View>& popup, const std::shared_ptr<ui::View>& source,
             const std::shared_ptr<ui::View>& overlay, int type) {
    const ui::Size s = source->bounds().size, p = popup->bounds().size;
    ui::Rect start;
    switch (type) {
    case 2: start = {s.width, (s.height - p.height) / 2, p.width, p.height}; break;
    case 5: start = {s.width / 2, s.height / 2, 10, 10}; break;
    default: start = {(s.width - p.width) / 2, s.height, p.width, p.height}; break;
    }
    const ui::Rect rest = centred(s, p);
    auto background = overlay->viewWithTag(QVPopupViewController::kBackgroundViewTag);
    popup->setAlpha(1);
    if (systemBefore5()) {
        if (background) background->setAlpha(1);
        popup->setFrame(rest);
        return;
    }
    popup->setFrame(start);
    ui::View::animateWithDuration(QVPopupViewController::kAnimationDuration, 0, ui::AnimationOptions::AllowUserInteraction,
                                  [background, popup, rest] {
                                      if (background) background->setAlpha(1);
                                      popup->setFrame(rest);
                                  });
}

void fadeIn(const std::shared_ptr<ui::View>& popup, const std::shared_ptr<ui::View>& source,
            const std::shared_ptr<ui::View>& overlay) {
    popup->setFrame(centred(source->bounds().size, popup->bounds().size));
    popup->setAlpha(0);
    auto background = overlay->viewWithTag(QVPopupViewController::kBackgroundViewTag);
    ui::View::animateWithDuration(QVPopupViewController::kAnimationDuration, [background, popup] {
        if (background) background->setAlpha(0.5);
        popup->setAlpha(1);
    });
}

void slideOut(const std::shared_ptr<ui::View>& popup, const std::shared_ptr<ui::View>& source,
              const std::shared_ptr<ui::View>& overlay, int type) {
    const ui::Size s = source->bounds().size, p = popup->bounds().size;
    ui::Rect end;
    switch (type) {
    case 1: end = {(s.width - p.width) / 2, -p.height, p.width, p.height}; break;
    case 2: end = {-p.width, popup->frame().origin.y, p.width, p.height}; break;
    case 5: end = {s.width / 2, s.height / 2, 0, 0}; break;
    default: end = {(s.width - p.width) / 2, s.height, p.width, p.height}; break;
    }
    auto background = overlay ? overlay->viewWithTag(QVPopupViewController::kBackgroundViewTag) : nullptr;
    if (systemBefore5()) {
        popup->setFrame(end);
        if (background) background->setAlpha(0);
        removeBoth(popup, overlay);
        return;
    }
    ui::View::animateWithDuration(
        QVPopupViewController::kAnimationDuration, 0, ui::AnimationOptions::None,
        [popup, background, end] {
            popup->setFrame(end);
            if (background) background->setAlpha(0);
        },
        [popup, overlay](bool) { removeBoth(popup, overlay); });
}

void fadeOut(const std::shared_ptr<ui::View>& popup, const std::shared_ptr<ui::View>& overlay) {
    auto background = overlay ? overlay->viewWithTag(QVPopupViewController::kBackgroundViewTag) : nullptr;
    ui::View::animateWithDuration(
        QVPopupViewController::kAnimationDuration, 0, ui::AnimationOptions::None,
        [popup, background] {
            if (background) background->setAlpha(0);
            popup->setAlpha(0);
        },
        [popup, overlay](bool) { removeBoth(popup, overlay); });
}

}  // namespace

std::shared_ptr<ui::View> QVPopupViewController::topView(ui::ViewController& presenter) {
    std::shared_ptr<ui::ViewController> controller = presenter.sharedFromThis();
    while (auto parent = controller->parentViewController()) {
        if (dynamic_cast<lumenoScannerScreen*>(controller.get())) {
            const auto& subviews = controller->view()->subviews();
            return subviews.empty() ? controller->view() : subviews.front();
        }
        controller = parent;
    }
    return controller->view();
}

void QVPopupViewController::presentPopupViewController(ui::ViewController& presenter,
                                                        const std::shared_ptr<ui::ViewController>& popup,
                                                        int animationType) {
    if (auto hooks = hooksOf(presenter)) hooks->showPopup(popup);
    presentPopupView(presenter, popup->view(), animationType);
}

void QVPopupViewController::presentPopupView(ui::ViewController& presenter, const std::shared_ptr<ui::View>& popup,
                                             int animationType) {
    auto source = topView(presenter);
    source->tag = kSourceViewTag;
    popup->tag = kPopupViewTag;
    const auto& siblings = source->subviews();
    if (std::find(siblings.begin(), siblings.end(), popup) != siblings.end()) return;

    const ui::Rect bounds = source->bounds();
    auto overlay = ui::View::create(bounds);
    overlay->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    overlay->tag = kOverlayViewTag;
    overlay->setBackgroundColor(ui::Color::clear());

    auto background = QVPopupBackgroundView::create(bounds);
    background->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    background->tag = kBackgroundViewTag;
    background->setBackgroundColor(ui::Color::clear());
    background->setAlpha(0);
    overlay->addSubview(background);

    auto dismissButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    dismissButton->setFrame(bounds);
    dismissButton->setBackgroundColor(ui::Color::black());
    dismissButton->setAlpha(0.6);
    overlay->addSubview(dismissButton);

    popup->setAlpha(0);
    overlay->addSubview(popup);
    source->addSubview(overlay);

    // The button does not keep its target: the action reaches the presenter only while it lives.
    std::weak_ptr<ui::ViewController> weakPresenter = presenter.sharedFromThis();
    auto dismissWith = [weakPresenter](int type) {
        return [weakPresenter, type](ui::Control& sender, unsigned) {
            auto controller = weakPresenter.lock();
            if (!controller) return;
            if (type == 4) {
                auto* button = dynamic_cast<ui::Button*>(&sender);
                if (!button) return;
                button->setEnabled(false);
            }
            dismissPopupViewControllerWithanimationTypeResetCap(*controller, type, true);
        };
    };
    if (animationType >= 1 && animationType <= 5)
        dismissButton->addTarget(presenter.sharedFromThis(), dismissWith(animationType), ui::ControlEventTouchUpInside);
    if (animationType == 4)
        fadeIn(popup, source, overlay);
    else if (animationType >= 1 && animationType <= 5)
        slideIn(popup, source, overlay, animationType);
}

bool QVPopupViewController::dismiss(ui::ViewController& presenter, int animationType) {
    auto hooks = hooksOf(presenter);
    if (hooks) {
        auto shown = hooks->isShowPopup();
        if (shown && !*shown) return false;
    }
    auto source = topView(presenter);
    auto popup = source->viewWithTag(kPopupViewTag);
    auto overlay = source->viewWithTag(kOverlayViewTag);
    if (!popup) return true;
    if (animationType == 1 || animationType == 2 || animationType == 3 || animationType == 5)
        slideOut(popup, source, overlay, animationType);
    else
        fadeOut(popup, overlay);
    return true;
}

void QVPopupViewController::dismissPopupViewControllerWithanimationType(ui::ViewController& presenter,
                                                                        int animationType) {
    dismiss(presenter, animationType);
}

void QVPopupViewController::dismissPopupViewControllerWithanimationTypeResetCap(ui::ViewController& presenter,
                                                                                int animationType, bool reset) {
    if (!dismiss(presenter, animationType)) return;
    scheduleDismissToRoot(presenter, reset);
}

void QVPopupViewController::resetCapture(ui::ViewController& presenter, bool reset) {
    scheduleDismissToRoot(presenter, reset);
}

void QVPopupViewController::scheduleDismissToRoot(ui::ViewController& presenter, bool reset) {
    auto hooks = hooksOf(presenter);
    if (!hooks || !hooks->answersDismissToRoot()) return;
    auto self = presenter.sharedFromThis();
    std::weak_ptr<ui::ViewController> weak = self;
    base::RunLoop::main().perform(self.get(), weak, "dismissToRoot:", kDismissToRootDelay, [weak, reset] {
        if (auto controller = weak.lock())
            if (auto hooks = dynamic_cast<QVPopupPresenting*>(controller.get())) hooks->dismissToRoot(reset);
    });
}

std::shared_ptr<QVPopupBackgroundView> QVPopupBackgroundView::create(const ui::Rect& frame) {
    auto view = std::make_shared<QVPopupBackgroundView>();
    view->initWithFrame(frame);
    return view;
}

void QVPopupBackgroundView::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
    const ui::Rect b = bounds();
    const ui::Point centre{b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2};
    ui::Gradient gradient{{ui::Color::rgba(0, 0, 0, 0), ui::Color::rgba(0, 0, 0, 0.75)}, {0, 1}};
    context.drawRadialGradient(gradient, centre, 0, centre, std::min(b.size.width, b.size.height),
                               ui::GradientDrawsAfterEnd);
}
