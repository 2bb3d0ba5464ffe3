// The foot of an item's detail page: a row that opens the item's picture-and-text
// description, the seller's shop ratings compared with the industry (drawn), and the buttons
// to the seller's shop and to a chat with the seller. Always 225 points high.
//
// Contract: main thread only. The detail screen is held weakly; the pages opened here are
// pushed onto its navigation stack while it lives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/Color.h"
#include "ui/View.h"

namespace ui {
class Button;
class Control;
class ViewController;
}  // namespace ui
class DetailCustomButton;
class ZDDetail;
class ZOZEQueryShopInfoResultEX;

class DetailFootView : public ui::View {
public:
    static constexpr int kShopButtonTag = 47873;
    static constexpr int kChatButtonTag = 47874;
    static constexpr int kDescriptionRowTag = 47875;

    // One line of the ratings as it is drawn.
    struct RatingLine {
        double y = 0;
        std::string text;      // "<title>: <score>       较同行业"
        std::string gapText;   // "12.5%", "持平", or "" when no comparison is drawn
        std::string arrow;     // the arrow image's name, "" for none
        ui::Color gapColour;
    };

    // initWithItemDetail:frame:extContrller:
    static std::shared_ptr<DetailFootView> create(std::shared_ptr<ZDDetail> itemDetail, const ui::Rect& frame,
                                                  const std::shared_ptr<ui::ViewController>& extController);
    std::string className() const override { return "DetailFootView"; }

    double caculateHeight() const { return 225; }
    // Acts on the tapped control by its tag.
    void buttonPressed(ui::View& sender);
    // The rating lines, last rating first, 24 points apart from y = 53.
    std::vector<RatingLine> ratingLines() const;

    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

    std::shared_ptr<ui::ViewController> extController() const { return extController_.lock(); }
    std::shared_ptr<ZOZEQueryShopInfoResultEX> shopInfoResult;
    const std::shared_ptr<ZDDetail>& itemDetail() const { return itemDetail_; }
    const std::shared_ptr<DetailCustomButton>& itemPropsBtn() const { return itemPropsBtn_; }
    const std::shared_ptr<ui::Button>& goShopBtn() const { return goShopBtn_; }
    const std::shared_ptr<ui::Button>& goDoderedBtn() const { return goDoderedBtn_; }

protected:
    DetailFootView() = default;

private:
    void createFootView();
    void descriptionPressed(DetailCustomButton& button);
    void adjustViewHeightViaDraw(ui::GraphicsContext& context);

    std::shared_ptr<ZDDetail> itemDetail_;
    std::weak_ptr<ui::ViewController> extController_;
    std::shared_ptr<DetailCustomButton> itemPropsBtn_;
    std::shared_ptr<ui::Button> goShopBtn_;
    std::shared_ptr<ui::Button> goDoderedBtn_;
};
