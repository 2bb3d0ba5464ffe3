// The rows of the universal item list, one cell per list style: ItemListCell (normal: an
// 80-point picture left, texts right, 100 high), ItemListBigPictureCell (a 300-point picture
// per row, 400 high) and ItemListMultiColumnsCell (two items side by side, 211 high).
// PriceStrokeLine strikes a former price through.
//
// Every cell formats a row alike: "-" in a price reads "~" (written back into the record),
// prices in the "category_cny" format, the sold count in "detail_salecount_fmt" ("0" when
// none), the free-postage icon for shipping -1, the place as the last word of the location,
// and the picture asked at the size shown times the screen scale.
//
// Contract: main thread only. The normal cell's picture is loaded by its list (setImg); the
// other two load their own, look only in the memory cache first and drop their earlier
// downloads at each configuration. Cells hold their delegates weakly; a cell that goes
// takes its downloader's deliveries with it.
#pragma once

#include <any>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
class HistoryModel;
class ItemListData;
class VariableOrderDownloader;
class ZDCacheObject;
class ZDImageView;

namespace item_cells {
// The price text shown for a record's price ("-" made "~", written back).
std::string priceText(ItemListData& record);
// The picture address of a record for a square of `side` points at the screen's scale.
std::string pictureURL(const ItemListData& record, double side);
// The last blank-separated word of a place text.
std::string cityOf(const std::string& location);
}  // namespace item_cells

class PriceStrokeLine : public ui::View {
public:
    static std::shared_ptr<PriceStrokeLine> create(const ui::Rect& frame = {});
    std::string className() const override { return "PriceStrokeLine"; }
    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

protected:
    PriceStrokeLine() = default;
};

// What both single-item cells answer.
class ItemListCellProtocol {
public:
    virtual ~ItemListCellProtocol() = default;
    virtual std::string getItemId() const = 0;
    virtual void configWithListData(ItemListData& data) = 0;
    // Whether the list loads the picture (and gives it through setImg).
    virtual bool downloadFromExternal() const = 0;
    virtual void setImg(std::shared_ptr<ui::Image>) {}
};

class ItemListCell : public ui::TableViewCell, public ItemListCellProtocol {
public:
    static constexpr double kPictureSide = 80;
    static double cellHeight() { return 100; }
    static std::shared_ptr<ItemListCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "ItemListCell"; }

    std::string getItemId() const override { return itemId_; }
    void configWithListData(ItemListData& data) override;
    void configWithHistoryData(const HistoryModel& record);
    bool downloadFromExternal() const override { return true; }
    void setImg(std::shared_ptr<ui::Image> image) override;
    bool isLastCell() const { return isLastCell_; }
    void setIsLastCell(bool last);
    const std::shared_ptr<ui::Image>& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<ui::Image> image);

    const std::shared_ptr<ZDImageView>& imgView() const { return imgView_; }
    const std::shared_ptr<ui::Label>& nameLabel1() const { return nameLabel1_; }
    const std::shared_ptr<ui::Label>& nameLabel2() const { return nameLabel2_; }
    const std::shared_ptr<ui::Label>& priceLabel() const { return priceLabel_; }
    const std::shared_ptr<ui::Label>& priceOriLabel() const { return priceOriLabel_; }
    const std::shared_ptr<ui::Label>& soldLabel() const { return soldLabel_; }
    const std::shared_ptr<ZDImageView>& shippingImgView() const { return shippingImgView_; }
    const std::shared_ptr<ui::Label>& locationLabel() const { return locationLabel_; }
    const std::shared_ptr<PriceStrokeLine>& priceStrokeView() const { return priceStrokeView_; }

    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

protected:
    ItemListCell() = default;

private:
    std::shared_ptr<ui::View> bgView_;
    std::shared_ptr<ZDImageView> imgView_;
    std::shared_ptr<ui::Label> nameLabel1_, nameLabel2_, priceLabel_, priceOriLabel_, soldLabel_, locationLabel_;
    std::shared_ptr<ZDImageView> shippingImgView_;
    std::shared_ptr<ui::ImageView> imgCutlineView_;
    std::shared_ptr<PriceStrokeLine> priceStrokeView_;
    std::string itemId_;
    bool isLastCell_ = false;
    std::shared_ptr<ui::Image> backgroundImage_;
};

class ItemListBigPictureCell : public ui::TableViewCell, public ItemListCellProtocol {
public:
    static constexpr double kPictureSide = 300;
    static double cellHeight() { return 400; }
    static std::shared_ptr<ItemListBigPictureCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "ItemListBigPictureCell"; }
    ~ItemListBigPictureCell() override;

    std::string getItemId() const override { return itemId_; }
    void configWithListData(ItemListData& data) override;
    bool downloadFromExternal() const override { return false; }
    const std::shared_ptr<ui::Image>& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(std::shared_ptr<ui::Image> image);
    void loadImageFinished(const ZDCacheObject& object, const std::any& userInfo);

    const std::shared_ptr<ui::ImageView>& imgView() const { return imgView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::Label>& priceLabel() const { return priceLabel_; }
    const std::shared_ptr<ui::Label>& priceOriLabel() const { return priceOriLabel_; }
    const std::shared_ptr<ui::Label>& soldLabel() const { return soldLabel_; }
    const std::shared_ptr<ui::Label>& locationLabel() const { return locationLabel_; }
    const std::shared_ptr<VariableOrderDownloader>& downloader() const { return varDownloader_; }

    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

protected:
    ItemListBigPictureCell() = default;

private:
    std::shared_ptr<ui::View> bgView_;
    std::shared_ptr<ui::ImageView> imgView_;
    std::shared_ptr<ui::Label> nameLabel_, priceLabel_, priceOriLabel_, soldLabel_, locationLabel_;
    std::shared_ptr<ZDImageView> shippingImgView_;
    std::shared_ptr<ui::ImageView> imgCutlineView_;
    std::shared_ptr<PriceStrokeLine> priceStrokeView_;
    std::string itemId_;
    std::shared_ptr<VariableOrderDownloader> varDownloader_;
    std::shared_ptr<ui::Image> backgroundImage_;
};

class ItemListMultiColumnsCell;

class ItemListMultiColumnsCellDelgate {
public:
    virtual ~ItemListMultiColumnsCellDelgate() = default;
    virtual void cellDidSelect(ItemListMultiColumnsCell& cell, int subIndex) = 0;
};

class ItemListMultiColumnsCell : public ui::TableViewCell {
public:
    static constexpr double kPictureSide = 130;
    static double cellHeight() { return 211; }
    static std::shared_ptr<ItemListMultiColumnsCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "ItemListMultiColumnsCell"; }
    ~ItemListMultiColumnsCell() override;

    // The record at `index` into slot 0 and the next one, when there is one, into slot 1.
    void configWithListData(const std::vector<std::shared_ptr<ItemListData>>& list, size_t index);
    void configSubCell(ItemListData& record, int slot);
    void loadImageFinished(const ZDCacheObject& object, const std::any& userInfo);
    // A tap at x in the content view: the slot's delegate call (nothing for an empty slot).
    void singleTap(double x);

    std::weak_ptr<ItemListMultiColumnsCellDelgate> delegate;
    // Items shown in the slots (an empty slot has none).
    const std::array<std::string, 2>& itemIds() const { return itemIds_; }
    const std::shared_ptr<ui::ImageView>& imgView(int slot) const { return imgViews_.at(static_cast<size_t>(slot)); }
    const std::shared_ptr<ui::Label>& priceLabel(int slot) const { return priceLabels_.at(static_cast<size_t>(slot)); }
    const std::shared_ptr<ui::Label>& soldLabel(int slot) const { return soldLabels_.at(static_cast<size_t>(slot)); }
    const std::shared_ptr<VariableOrderDownloader>& downloader() const { return varDownloader_; }

    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

protected:
    ItemListMultiColumnsCell() = default;

private:
    void clearSlot(int slot);

    std::shared_ptr<ui::View> bgView_;
    std::array<std::shared_ptr<ui::ImageView>, 2> imgViews_;
    std::array<std::shared_ptr<ui::Label>, 2> priceLabels_;
    std::array<std::shared_ptr<ui::Label>, 2> soldLabels_;
    std::array<std::string, 2> itemIds_;
    std::shared_ptr<VariableOrderDownloader> varDownloader_;
};
