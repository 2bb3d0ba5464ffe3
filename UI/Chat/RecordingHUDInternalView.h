// The picture of the recording overlay: a microphone with a sound wave that moves while the
// shopper speaks.
//
// Contract: main thread.
#pragma once

#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class ImageView;
}

class RecordingHUDInternalView final : public ui::View {
public:
    static std::shared_ptr<RecordingHUDInternalView> create(const ui::Rect& frame);
    std::string className() const override { return "RecordingHUDInternalView"; }

    // The wave cycles over its three further pictures once a second.
    void startWavAnimation();
    void stopWavAnimation();
    const std::shared_ptr<ui::ImageView>& wavView() const { return wavView_; }

private:
    RecordingHUDInternalView() = default;
    std::shared_ptr<ui::ImageView> wavView_;
};
