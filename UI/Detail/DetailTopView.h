// The upper part of an item's detail page, built in one pass from the item detail: the
// picture pager with a translucent title strip and the collect star, the price block, the
// buy-now and add-to-cart buttons, the status lines, the key-facts row and the promotion
// lines, hairlines between the sections. It reports its total height; every tap goes to the
// detail screen that made it.
//
// Contract: main thread only. Made by create(detail, frame, screen); the screen is held
// weakly and its operations are called only while it lives.
#pragma once

#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class Button;
class Label;
}  // namespace ui
class DetailCustomButton;
class DetailNewPriceView;
class DetailOtherInfoView;
class DetailPromotionView;
class ItemPhotoController;
class TopViewInfoBoxView;
class ZDDetail;

// What the detail screen does with the top view's taps.
class DetailTopViewActions {
public:
    virtual ~DetailTopViewActions() = default;
    virtual void itemPicturePressed() = 0;
    virtual void didCollectItemButtonClicked(ui::Button& sender) = 0;
    virtual void buyButtonPressed(DetailCustomButton& sender) = 0;
    virtual void putcartButtonPressed(DetailCustomButton& sender) = 0;
    // A countdown of the status lines reached its end: the item's state changed then.
    virtual void countdownEnded() {}
};

class DetailTopView : public ui::View {
public:
    static constexpr int kBuyIconTag = 47873;
    static constexpr double kTitleStripHeight = 53;

    // initWithItemDetail:frame:extContrller:
    static std::shared_ptr<DetailTopView> create(std::shared_ptr<ZDDetail> itemDetail, const ui::Rect& frame,
                                                 const std::shared_ptr<DetailTopViewActions>& extController);
    std::string className() const override { return "DetailTopView"; }

    double caculateHeight() const { return height_; }
    void setItemCollect(bool collected);
    bool isItemCollect() const { return isItemCollected_; }
    // "<origin> 至 <destination>".
    std::string getDeliverLocation() const;
    // The protection titles joined by a blank.
    std::string getGuarantees() const;

    const std::shared_ptr<ZDDetail>& itemDetail() const { return itemDetail_; }
    std::shared_ptr<DetailTopViewActions> extController() const { return extController_.lock(); }
    const std::shared_ptr<ItemPhotoController>& picController() const { return picController_; }
    const std::shared_ptr<ui::Label>& titleLbl() const { return titleLbl_; }
    const std::shared_ptr<ui::Button>& collectBtn() const { return collectBtn_; }
    const std::shared_ptr<DetailNewPriceView>& priceView() const { return priceView_; }
    const std::shared_ptr<DetailCustomButton>& buyBtn() const { return buyBtn_; }
    const std::shared_ptr<DetailCustomButton>& putcartBtn() const { return putcartBtn_; }
    const std::shared_ptr<DetailOtherInfoView>& otherInfoView() const { return otherInfoView_; }
    const std::shared_ptr<TopViewInfoBoxView>& boxView() const { return boxView_; }
    const std::shared_ptr<DetailPromotionView>& promotionView() const { return promotionView_; }

protected:
    DetailTopView() = default;

private:
    void createTopView();
    void checkBuyBtnStatus();
    void checkPutCartStatus();
    void addLine(double y);
    void buyPressed(DetailCustomButton& button);
    void putcartPressed(DetailCustomButton& button);

    std::shared_ptr<ZDDetail> itemDetail_;
    std::weak_ptr<DetailTopViewActions> extController_;
    std::shared_ptr<ItemPhotoController> picController_;
    std::shared_ptr<ui::Label> titleLbl_;
    std::shared_ptr<ui::Button> collectBtn_;
    std::shared_ptr<DetailNewPriceView> priceView_;
    std::shared_ptr<DetailCustomButton> buyBtn_;
    std::shared_ptr<DetailCustomButton> putcartBtn_;
    std::shared_ptr<DetailOtherInfoView> otherInfoView_;
    std::shared_ptr<TopViewInfoBoxView> boxView_;
    std::shared_ptr<DetailPromotionView> promotionView_;
    double height_ = 0;
    bool isItemCollected_ = false;
};
