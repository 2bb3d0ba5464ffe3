// The shop home page, in the form the shell opens it: made for a shop id (seller id and nick
// optional), keeping the affiliate URL it was opened under. It shows the shop it was given.
//
// Contract: main thread only; a ZDViewController.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "UI/Kit/ZDViewController.h"

namespace ui {
class Label;
}

class ShopController : public ZDViewController {
public:
    static std::shared_ptr<ShopController> create() { return ZDViewController::create<ShopController>(); }
    // initWithShopId:sellerId:sellerNick:.
    static std::shared_ptr<ShopController> initWithShopId(const std::string& shopId,
                                                          const std::optional<std::string>& sellerId,
                                                          const std::optional<std::string>& sellerNick);
    std::string className() const override { return "ShopController"; }

    std::string shopId;
    std::string sellerId;
    std::string sellerNick;
    const std::string& vaziriURL() const { return vaziriURL_; }
    void setVaziriURL(const std::string& url) { vaziriURL_ = url; }

    void viewDidLoad() override;
    const std::shared_ptr<ui::Label>& shopLabel() const { return shopLabel_; }

private:
    std::string vaziriURL_;
    std::shared_ptr<ui::Label> shopLabel_;
};
