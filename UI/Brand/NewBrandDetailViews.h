// The pieces of a new brand's detail screen: the brand header (follow button with the brand's
// picture, name and description), an item row (picture, title on two lines, price, struck
// market price, monthly sales, seller location) and the market-price label that draws a line
// through its text.
//
// Contract: main thread only.
#pragma once

#include <memory>
#include <string>

#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

class ZDImageView;
class ZOZEBrandNewGetItemListResponse;
class ZOZEBrandNewItem;
namespace ui {
class Button;
class ImageView;
}  // namespace ui

// Draws a 1-point line in 0x9E9E9E through the middle of its (non-empty) text.
class NewBrandOriginPrice : public ui::Label {
public:
    static std::shared_ptr<NewBrandOriginPrice> create(const ui::Rect& frame = {});
    std::string className() const override { return "NewBrandOriginPrice"; }
    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
};

class NewBrandDetailHeader : public ui::View {
public:
    static std::shared_ptr<NewBrandDetailHeader> create(const ui::Rect& frame);
    std::string className() const override { return "NewBrandDetailHeader"; }

    // The reply's name and description; nil changes nothing.
    void setBrandDetailData(const std::shared_ptr<ZOZEBrandNewGetItemListResponse>& detail);

    std::shared_ptr<ui::Button> btnFocus;
    std::shared_ptr<ZDImageView> brandImgView;
    std::shared_ptr<ui::Label> lblFocus, lblBrandTitle, lblBrandDesc;
    std::shared_ptr<ZOZEBrandNewGetItemListResponse> brandDetail;

private:
    void setup();
};

class NewBrandDetailCell : public ui::TableViewCell {
public:
    static std::shared_ptr<NewBrandDetailCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "NewBrandDetailCell"; }

    // Fills the labels from the item; nil leaves the cell as it is.
    void setBrandDetailData(const std::shared_ptr<ZOZEBrandNewItem>& item);
    void layoutSubviews() override;

    std::shared_ptr<ZDImageView> imgView;
    std::shared_ptr<ui::Label> nameLabel1, nameLabel2, priceLabel, soldLabel, locationLabel;
    std::shared_ptr<NewBrandOriginPrice> priceOriLabel;
    std::shared_ptr<ui::ImageView> imgCutlineView;
    // The picture URL the picture view waits for, so a picture of another row is not shown.
    std::string expectedPicture;

private:
    void setup();
};
