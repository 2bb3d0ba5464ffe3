// The 100-point shop row of the shop search results and of the browsing history: the shop's
// logo in a frame, its name, the icon of its kind (brand, sale or franchise shop), its main
// brands and how many of its goods matched. The host downloads the logo and gives it with
// setImg.
//
// Contract: main thread only. Made with create(reuseIdentifier); a reused cell shows only
// what its last configuration gave it.
#pragma once

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
class HistoryModel;
class ShopListData;
class ZDImageView;

class ShopListCell : public ui::TableViewCell {
public:
    static double cellHeight() { return 100; }
    static std::shared_ptr<ShopListCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "ShopListCell"; }
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

    void configWithListData(const ShopListData& data);
    // A browsing-history record of a shop: the collector count where a list row shows its
    // main brands.
    void configWithHistoryData(const HistoryModel& record);
    void setImg(std::shared_ptr<ui::Image> image);
    const std::string& getImgUrl() const { return imgUrl_; }
    const std::string& getSellerId() const { return sellerId_; }
    void setIsLastCell(bool last);

    const std::shared_ptr<ZDImageView>& logoView() const { return imgView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::ImageView>& typeIconView() const { return typeIcon_; }
    const std::shared_ptr<ui::Label>& brandsLabel() const { return brandsLabel_; }
    const std::shared_ptr<ui::Label>& goodsLabel() const { return goodsLabel_; }

protected:
    ShopListCell() = default;

private:
    std::shared_ptr<ui::View> bgView_;
    std::shared_ptr<ZDImageView> imgView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::ImageView> typeIcon_;
    std::shared_ptr<ui::Label> brandsLabel_;
    std::shared_ptr<ui::Label> goodsLabel_;
    std::shared_ptr<ui::ImageView> cutLine_;
    std::string sellerId_;
    std::string imgUrl_;
    bool isLastCell_ = false;
};
