// The item card row at the top of a chat about an item: the card, the item's picture, its
// description and price, and a button that sends the item's link into the chat. The message
// list fills the texts and the picture; the row is 84 points high.
//
// Contract: main thread. The delegate is not retained; sendItemUrl is optional.
#pragma once

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class RidoIMItemShowCellDelegate {
public:
    virtual ~RidoIMItemShowCellDelegate() = default;
    // The send-link button was tapped; answers false when not implemented.
    virtual bool sendItemUrl() { return false; }
};

class RidoIMItemShowCell final : public ui::TableViewCell {
public:
    static constexpr double kHeight = 84;
    static std::shared_ptr<RidoIMItemShowCell> create(const std::string& reuseIdentifier = "ItemShowCellId");
    std::string className() const override { return "RidoIMItemShowCell"; }

    const std::shared_ptr<ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }
    const std::shared_ptr<ui::ImageView>& itemImageView() const { return itemImageView_; }
    const std::shared_ptr<ui::Label>& descLabel() const { return descLabel_; }
    const std::shared_ptr<ui::Label>& priceLabel() const { return priceLabel_; }
    const std::shared_ptr<ui::Button>& sendLinkButton() const { return sendLinkButton_; }

    std::weak_ptr<RidoIMItemShowCellDelegate> delegate;

private:
    RidoIMItemShowCell() = default;
    void build();

    std::shared_ptr<ui::ImageView> backgroundImageView_;
    std::shared_ptr<ui::ImageView> itemImageView_;
    std::shared_ptr<ui::Label> descLabel_;
    std::shared_ptr<ui::Label> priceLabel_;
    std::shared_ptr<ui::Button> sendLinkButton_;
};
