// The buyer-to-seller chat screen: one conversation between the shopper and a seller, titled
// with the seller's nick. This form is opened with the nick and shows the title, and the card
// of the item the chat is about when given; the message list, the input bar and the messenger
// store come with the messenger screens.
//
// Contract: main thread only; a ZDViewController made with initWithSellerName().
#pragma once

#include <memory>
#include <string>

#include "UI/Kit/ZDViewController.h"

namespace ui {
class Label;
}
class ZDDetail;

class RidoIMController : public ZDViewController {
public:
    // The chat with the seller of that nick (no site prefix), ready to push.
    static std::shared_ptr<RidoIMController> initWithSellerName(const std::string& nick);
    std::string className() const override { return "RidoIMController"; }
    void viewDidLoad() override;
    // The item the chat is about, shown as a card (its title) at the top of the chat.
    void setShowItemInfo(std::shared_ptr<ZDDetail> item);
    const std::shared_ptr<ZDDetail>& showItemInfo() const { return showItemInfo_; }
    const std::shared_ptr<ui::Label>& itemCard() const { return itemCard_; }

    std::string sellerName;   // the peer's nick; also the screen's title
    bool isFromShop = false;  // opened from a shop page

private:
    void showItemCard();

    std::shared_ptr<ZDDetail> showItemInfo_;
    std::shared_ptr<ui::Label> itemCard_;
};
