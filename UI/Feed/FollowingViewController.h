// The page from which a shopper finds accounts to follow: collected shops, recommended
// accounts and account categories, each leading to the add-followee screen.
//
// Contract: main thread only; made with create(); pushed with the bottom bar hidden.
#pragma once

#include <memory>
#include <string>

#include "UI/Kit/ZDViewController.h"

class FollowingViewController : public ZDViewController {
public:
    static std::shared_ptr<FollowingViewController> create() {
        return ZDViewController::create<FollowingViewController>();
    }
    std::string className() const override { return "FollowingViewController"; }

    void viewDidLoad() override;
};
