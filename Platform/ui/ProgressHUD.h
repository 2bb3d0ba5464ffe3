// Progress indicators: a box in the middle of a view that shows a spinner or a custom view
// (an icon) above a text, and fades (or zooms) in and out.
//
// Contract:
// - Main thread only. create(view) makes an indicator whose frame is that view's bounds; it
//   does not add itself: the caller adds it where it should show. It starts faded out
//   (alpha 0) and takes the touches on its whole frame while shown.
// - show() fades it in; hide() fades it out and then, once faded, removes it from its
//   superview when removeFromSuperViewOnHide is set and tells the delegate hudWasHidden.
//   Animations last kProgressHUDAnimationDuration on the run loop's clock; without
//   animation the change happens at once. A show() after a hide() that is still fading wins:
//   the old fade's end does nothing.
// - hide(animated, delay) is a delayed perform on the main loop with the indicator as
//   target: base::RunLoop::main().cancelPerforms(hud) cancels it, and it is dropped when the
//   indicator has gone. show() does not cancel it.
// - The delegate is held weakly.
#pragma once

#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {

class ActivityIndicatorView;
class Label;
class ProgressHUD;

inline constexpr double kProgressHUDAnimationDuration = 0.3;

enum class ProgressHUDMode { Indeterminate, CustomView };
enum class ProgressHUDAnimation { Fade, Zoom };

class ProgressHUDDelegate {
public:
    virtual ~ProgressHUDDelegate() = default;
    // Optional: the indicator finished hiding.
    virtual void hudWasHidden(ProgressHUD& /*hud*/) {}
};

class ProgressHUD : public View {
public:
    static std::shared_ptr<ProgressHUD> create(const std::shared_ptr<View>& view);
    std::string className() const override { return "ProgressHUD"; }

    ProgressHUDMode mode() const { return mode_; }
    void setMode(ProgressHUDMode mode);
    // Shown in the custom-view mode in place of the spinner; may be null (nothing shown).
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);

    const std::string& labelText() const;
    void setLabelText(const std::string& text);
    const std::string& detailsLabelText() const;
    void setDetailsLabelText(const std::string& text);
    const Color& labelColor() const;
    void setLabelColor(const Color& color);
    const Color& detailsLabelColor() const;
    void setDetailsLabelColor(const Color& color);

    ProgressHUDAnimation animationType = ProgressHUDAnimation::Fade;
    bool removeFromSuperViewOnHide = false;
    std::weak_ptr<ProgressHUDDelegate> delegate;

    void show(bool animated);
    void hide(bool animated);
    void hide(bool animated, double afterDelay);
    // Shown or showing (a show() not followed by a hide()).
    bool isShowing() const { return showing_; }

    // The box around the indicator and the texts, in the indicator's coordinates.
    Rect boxFrame() const;
    void layoutSubviews() override;
    void initWithFrame(const Rect& frame) override;

protected:
    ProgressHUD() = default;

private:
    void updateIndicator();
    void finishHiding();

    ProgressHUDMode mode_ = ProgressHUDMode::Indeterminate;
    std::shared_ptr<View> customView_;
    std::shared_ptr<View> indicator_;  // what the box shows now: the spinner or customView_
    std::shared_ptr<View> box_;
    std::shared_ptr<Label> label_;
    std::shared_ptr<Label> detailsLabel_;
    bool showing_ = false;
    unsigned generation_ = 0;  // bumped by show() and hide(): a stale fade's end is ignored
};

}  // namespace ui
