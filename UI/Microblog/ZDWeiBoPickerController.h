// What the share composer's two pickers (pictures, friends) have in common: they replace the
// back button with a "Cancel" one that closes the picker, and their list fills the view under
// the navigation bar.
//
// Contract: main thread only; a ZDViewController made with create().
#pragma once

#include "UI/Kit/ZDViewController.h"
#include "ui/Geometry.h"

class ZDWeiBoPickerController : public ZDViewController {
public:
    std::string className() const override { return "ZDWeiBoPickerController"; }

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // Closes the picker without a choice.
    void actionCancel();

protected:
    // Part of viewDidLoad: no extended layout, the "Cancel" bar button; answers the frame of
    // the list (the view less the navigation bar's height).
    ui::Rect setUpPicker();
};
