// The buyer-to-seller chat screen: one conversation between the shopper and a seller, titled
// with the seller's nick. This form is opened with the nick and shows the title; the message
// list, the input bar and the messenger store come with the messenger screens.
//
// Contract: main thread only; a ZDViewController made with initWithSellerName().
#pragma once

#include <memory>
#include <string>

#include "UI/Kit/ZDViewController.h"

class RidoIMController : public ZDViewController {
public:
    // The chat with the seller of that nick (no site prefix), ready to push.
    static std::shared_ptr<RidoIMController> initWithSellerName(const std::string& nick);
    std::string className() const override { return "RidoIMController"; }
    void viewDidLoad() override;

    std::string sellerName;   // the peer's nick; also the screen's title
    bool isFromShop = false;  // opened from a shop page
};
