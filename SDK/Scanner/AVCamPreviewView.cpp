#include "SDK/Scanner/AVCamPreviewView.h"

#include "ui/TapGestureRecognizer.h"

std::shared_ptr<AVCamPreviewView> AVCamPreviewView::createWithFrame(const ui::Rect& frame) {
    auto view = std::make_shared<AVCamPreviewView>();
    view->ui::View::initWithFrame(frame);
    std::weak_ptr<AVCamPreviewView> weak = view;
    view->tapGR_ = ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer& recognizer) {
        if (auto self = weak.lock()) self->tapped(recognizer);
    });
    // The screen's own controls above the preview keep their touches.
    view->tapGR_->cancelsTouchesInView = false;
    view->addGestureRecognizer(view->tapGR_);
    return view;
}

void AVCamPreviewView::tapped(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureState::Ended) return;
    if (auto target = delegate()) target->tapToFocus(recognizer.locationInView(this));
}
