// The scan screen the home page's scan button opens. In this form it shows its title, the
// viewfinder frame and the hint; the camera and decoding come with the scanner.
//
// Contract: main thread only; a ZDViewController made with create().
#pragma once

#include <memory>

#include "UI/Kit/ZDViewController.h"

namespace ui {
class Label;
}

class AVReaderViewController : public ZDViewController {
public:
    static std::shared_ptr<AVReaderViewController> create() {
        return ZDViewController::create<AVReaderViewController>();
    }
    std::string className() const override { return "AVReaderViewController"; }
    void viewDidLoad() override;

    const std::shared_ptr<ui::View>& viewfinder() const { return viewfinder_; }

private:
    std::shared_ptr<ui::View> viewfinder_;
    std::shared_ptr<ui::Label> hint_;
};
