// The cart tab's root page. Until the cart's own screens exist it says that the cart is
// empty; the UI layer sets its title.
//
// Contract: main thread only. Made with create().
#pragma once

#include <memory>

#include "UI/Kit/ZDViewController.h"
#include "ui/Label.h"

class ZDBagViewController : public ZDViewController {
public:
    static std::shared_ptr<ZDBagViewController> create();
    std::string className() const override { return "ZDBagViewController"; }
    // The page starts below the navigation bar.
    void init() override;

    void viewDidLoad() override;

    const std::shared_ptr<ui::Label>& emptyLabel() const { return emptyLabel_; }

private:
    std::shared_ptr<ui::Label> emptyLabel_;
};
