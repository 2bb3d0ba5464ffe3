// A page whose own screen is not built yet, in its least form: pushed like the full screen,
// with the full screen's title and, one a line under the navigation bar, what it was opened
// with. The page registry makes such pages by class name and sets their properties, so a link
// to the page opens it and shows what the link carried.
//
// Contract: main thread only; a ZDViewController made with create<T>(). The lines are read
// when the view loads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDViewController.h"

namespace ui {
class Label;
}

class ZDLeastFormViewController : public ZDViewController {
public:
    static constexpr double kLineHeight = 24;

    void viewDidLoad() override;
    // The page's title when its opener gave none.
    virtual std::string leastFormTitle() const = 0;
    // What the page shows, one line each; empty lines are left out.
    virtual std::vector<std::string> leastFormLines() const = 0;

    const std::vector<std::shared_ptr<ui::Label>>& lineLabels() const { return lineLabels_; }

private:
    std::vector<std::shared_ptr<ui::Label>> lineLabels_;
};
