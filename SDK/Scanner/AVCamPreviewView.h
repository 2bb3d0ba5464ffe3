// The camera picture's view on the scanner screen: the screen puts its preview (the camera's
// frames, upright) inside it, and a tap on it asks the delegate to focus there.
//
// Contract: main thread. The delegate is held weakly; the view owns its tap recogniser, which
// leaves the touches to the views under it as well.
#pragma once

#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class GestureRecognizer;
class TapGestureRecognizer;
}  // namespace ui

class AVCamPreviewViewDelegate {
public:
    virtual ~AVCamPreviewViewDelegate() = default;
    // A tap ended at `point`, in the preview view's coordinates.
    virtual void tapToFocus(ui::Point point) = 0;
};

class AVCamPreviewView final : public ui::View {
public:
    static std::shared_ptr<AVCamPreviewView> createWithFrame(const ui::Rect& frame);
    std::string className() const override { return "AVCamPreviewView"; }

    std::shared_ptr<AVCamPreviewViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<AVCamPreviewViewDelegate>& delegate) { delegate_ = delegate; }
    const std::shared_ptr<ui::TapGestureRecognizer>& tapGR() const { return tapGR_; }

private:
    void tapped(ui::GestureRecognizer& recognizer);

    std::weak_ptr<AVCamPreviewViewDelegate> delegate_;
    std::shared_ptr<ui::TapGestureRecognizer> tapGR_;
};
