// The shop home page, in the form the shell opens it: made for a shop id (seller id and nick
// optional), keeping the affiliate URL it was opened under. It shows the shop it was given;
// half a second after it appears the first time, the shop's one-time hint overlay.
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
    static constexpr char kGuideKey[] = "AppearedFeatureShop200";
    static constexpr double kGuideDelay = 0.5;

    std::string shopId;
    std::string sellerId;
    std::string sellerNick;
    const std::string& vaziriURL() const { return vaziriURL_; }
    void setVaziriURL(const std::string& url) { vaziriURL_ = url; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    const std::shared_ptr<ui::Label>& shopLabel() const { return shopLabel_; }

private:
    std::string vaziriURL_;
    std::shared_ptr<ui::Label> shopLabel_;
};
