// The member club's home screen, in the form the developer panel opens it: a screen titled
// with the club's name, ready to push. The club's content is the campaigns' own work.
//
// Contract: main thread only; a ZDViewController made with create().
#pragma once

#include <memory>
#include <string>

#include "UI/Kit/ZDViewController.h"

class VIPHomeViewController : public ZDViewController {
public:
    static std::shared_ptr<VIPHomeViewController> create() { return ZDViewController::create<VIPHomeViewController>(); }
    std::string className() const override { return "VIPHomeViewController"; }
    void viewDidLoad() override;
};
