// The all-categories screen the home page presents modally. In this form it shows its title
// and a close button that dismisses it.
//
// Contract: main thread only; a ZDViewController made with create().
#pragma once

#include <memory>

#include "UI/Kit/ZDViewController.h"

class CategoryPopController : public ZDViewController {
public:
    static std::shared_ptr<CategoryPopController> create() {
        return ZDViewController::create<CategoryPopController>();
    }
    std::string className() const override { return "CategoryPopController"; }
    void viewDidLoad() override;
};
