#include "UI/Chat/RecordingHUDInternalView.h"

#include "Assist/ZDImage.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

std::shared_ptr<RecordingHUDInternalView> RecordingHUDInternalView::create(const ui::Rect& frame) {
    auto view = std::shared_ptr<RecordingHUDInternalView>(new RecordingHUDInternalView());
    view->initWithFrame(frame);
    view->setBackgroundColor(ui::Color::clear());
    const double w = frame.size.width, h = frame.size.height;
    auto microphone = ui::ImageView::create({w / 2 - 22, (h - 67) / 2, 44, 67});
    microphone->setImage(ZDImage::imageNamed("darev_icon_dodered_microphone"));
    view->addSubview(microphone);
    view->wavView_ = ui::ImageView::create({w / 2 - 66, (h - 55) / 2, 132, 55});
    view->wavView_->setImage(ZDImage::imageNamed("darev_icon_dodered_soundwave1"));
    view->addSubview(view->wavView_);
    return view;
}

void RecordingHUDInternalView::startWavAnimation() {
    std::vector<std::shared_ptr<ui::Image>> frames;
    for (const char* name : {"darev_icon_dodered_soundwave2", "darev_icon_dodered_soundwave3", "darev_icon_dodered_soundwave4"})
        if (auto image = ZDImage::imageNamed(name)) frames.push_back(image);
    wavView_->animationImages = frames;
    wavView_->animationDuration = 1;
    wavView_->startAnimating();
}

void RecordingHUDInternalView::stopWavAnimation() { wavView_->stopAnimating(); }
