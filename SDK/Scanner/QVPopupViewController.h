// The scanner's popup presenter: any view controller can show a view as a popup over its
// screen (a dimmed overlay, a darkening vignette, the popup sliding, fading or growing into the
// centre) and take it away again; a tap on the dimmed area dismisses it. The presenting screen
// can take part through QVPopupPresenting: it hears a popup coming, says whether one is shown,
// and is told 0.55 s after a dismissal (when the 0.35 s animation is over) that scanning may
// resume. A controller inside the scanner screen presents over the scanner's camera area.
//
// Views are found again by tag: 23941 the view presented over, 23942 the popup, 23943 the
// vignette, 23945 the overlay. Animation types: 1 slide bottom-top, 2 slide right-left,
// 3 slide bottom-bottom, 4 fade, 5 expand.
//
// Contract: main thread; the presenter keeps no state (the presenting screen owns the popup's
// controller). Delays and animations run on the main run loop.
#pragma once

#include <memory>
#include <optional>

#include "ui/View.h"

namespace ui {
class Button;
class ViewController;
}  // namespace ui

// Hooks of a presenting screen; each answers whether it is implemented where that matters.
class QVPopupPresenting {
public:
    virtual ~QVPopupPresenting() = default;
    virtual bool showPopup(const std::shared_ptr<ui::ViewController>&) { return false; }
    // Whether a popup is shown; nothing when the screen does not answer.
    virtual std::optional<bool> isShowPopup() const { return std::nullopt; }
    virtual bool answersDismissToRoot() const { return false; }
    virtual void dismissToRoot(bool /*resetCapture*/) {}
    // Whether the screen answers a tap on a floating result card itself.
    virtual bool answersFloatingViewClicked() const { return false; }
};

class QVPopupViewController final {
public:
    static constexpr int kSourceViewTag = 23941;
    static constexpr int kPopupViewTag = 23942;
    static constexpr int kBackgroundViewTag = 23943;
    static constexpr int kOverlayViewTag = 23945;
    static constexpr double kAnimationDuration = 0.35;
    static constexpr double kDismissToRootDelay = 0.55;

    static void presentPopupViewController(ui::ViewController& presenter,
                                           const std::shared_ptr<ui::ViewController>& popup, int animationType);
    static void presentPopupView(ui::ViewController& presenter, const std::shared_ptr<ui::View>& popup,
                                 int animationType);
    static void dismissPopupViewControllerWithanimationType(ui::ViewController& presenter, int animationType);
    static void dismissPopupViewControllerWithanimationTypeResetCap(ui::ViewController& presenter,
                                                                    int animationType, bool resetCapture);
    static void resetCapture(ui::ViewController& presenter, bool resetCapture);
    // The view presented over.
    static std::shared_ptr<ui::View> topView(ui::ViewController& presenter);

private:
    static bool dismiss(ui::ViewController& presenter, int animationType);
    static void scheduleDismissToRoot(ui::ViewController& presenter, bool resetCapture);
};

// The vignette behind a popup: clear in the middle, black at 0.75 towards the edges.
class QVPopupBackgroundView final : public ui::View {
public:
    static std::shared_ptr<QVPopupBackgroundView> create(const ui::Rect& frame);
    std::string className() const override { return "QVPopupBackgroundView"; }
    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
};
