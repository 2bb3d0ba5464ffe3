// The price block of the item detail page. DetailPriceModel names the prices the page shows,
// chosen from the item detail (getDisplayPriceModel): the current price in red with its
// title, the struck-through reference price with its title, the struck-through counter price,
// a points badge, the price tags, and the group price of a group buy not opened yet (the price
// to pay until it opens is the item's own). DetailNewPriceView lays them out: a reference row
// (the reference and counter prices), the current-price row (title, red price, badge), the
// coming group price's row under it, and to the right of the red price a strip of tag chips that swings between its ends every 2 seconds
// while it is wider than its room, until the shopper first drags it.
//
// Contract: main thread only. The model is chosen once, when the view is made; a changed
// detail needs a new view. Texts named by key come from the localised string table; the
// chip picture is "detail_tag_bg" of the app package.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/Json.h"
#include "ui/ScrollView.h"
#include "ui/View.h"

class ZDDeleteLineLabel;
class ZDDetail;

namespace ui {
class Label;
}

class DetailPriceModel {
public:
    std::optional<std::string> promotionName;
    std::optional<std::string> redPrice;        // currency units
    std::optional<std::string> grayPriceTitle;  // none: "原价"
    std::optional<std::string> grayPrice;
    std::optional<std::string> tagPrice;
    std::optional<std::string> addPoints;
    base::Json priceTags;  // the tag texts, as sent
    std::optional<std::string> comingPrice;  // a group buy's price before it opens
};

class DetailNewPriceView : public ui::View, public ui::ScrollViewDelegate {
public:
    static std::shared_ptr<DetailNewPriceView> create(std::shared_ptr<ZDDetail> itemDetail, const ui::Rect& frame);
    ~DetailNewPriceView() override;
    std::string className() const override { return "DetailNewPriceView"; }

    static std::shared_ptr<DetailPriceModel> getDisplayPriceModel(const ZDDetail& detail);
    // The text up to the first localised "common_coin_desc" in it; none stays none.
    static std::optional<std::string> removePriceExt(const std::optional<std::string>& text);

    // The height the block needs: down to the current-price title (or the coming group price's
    // row under it), or to the lowest row shown when there is no current price (0 for an empty
    // block).
    double calculateHeight() const;
    // One 2-second step of the tag strip towards its other end; nothing once dragged.
    void startAutoMoveSrollView();
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

    const std::shared_ptr<ZDDetail>& itemDetail() const { return itemDetail_; }
    const std::shared_ptr<DetailPriceModel>& priceViewModel() const { return priceViewModel_; }
    const std::shared_ptr<ui::Label>& grayPriceTitleLbl() const { return grayPriceTitleLbl_; }
    const std::shared_ptr<ZDDeleteLineLabel>& grayPriceLbl() const { return grayPriceLbl_; }
    const std::shared_ptr<ui::Label>& tagPriceTitleLbl() const { return tagPriceTitleLbl_; }
    const std::shared_ptr<ZDDeleteLineLabel>& tagPriceLbl() const { return tagPriceLbl_; }
    const std::shared_ptr<ui::Label>& promotionTitleLbl() const { return promotionTitleLbl_; }
    const std::shared_ptr<ui::Label>& redPriceLbl() const { return redPriceLbl_; }
    const std::shared_ptr<ui::Label>& addPointsLbls() const { return addPointsLbls_; }
    const std::shared_ptr<ui::ScrollView>& tagScrollView() const { return tagScrollView_; }
    const std::shared_ptr<ui::Label>& comingPriceLbl() const { return comingPriceLbl_; }
    bool isRightToLeft() const { return isRightToLeft_; }
    bool stopAnimate() const { return stopAnimate_; }

protected:
    DetailNewPriceView() = default;

private:
    void setPriceView();
    void addTagStrip(double anchorRight, double top);
    void addComingPriceRow(double top);

    std::shared_ptr<ZDDetail> itemDetail_;
    std::shared_ptr<DetailPriceModel> priceViewModel_;
    std::shared_ptr<ui::Label> grayPriceTitleLbl_;
    std::shared_ptr<ZDDeleteLineLabel> grayPriceLbl_;
    std::shared_ptr<ui::Label> tagPriceTitleLbl_;
    std::shared_ptr<ZDDeleteLineLabel> tagPriceLbl_;
    std::shared_ptr<ui::Label> tagPriceCloseLbl_;
    std::shared_ptr<ui::Label> promotionTitleLbl_;
    std::shared_ptr<ui::Label> redPriceLbl_;
    std::shared_ptr<ui::Label> addPointsLbls_;
    std::shared_ptr<ui::ScrollView> tagScrollView_;
    std::shared_ptr<ui::Label> comingTitleLbl_;
    std::shared_ptr<ui::Label> comingPriceLbl_;
    std::shared_ptr<ui::Label> comingNoteLbl_;
    bool isRightToLeft_ = false;
    bool stopAnimate_ = false;
};
