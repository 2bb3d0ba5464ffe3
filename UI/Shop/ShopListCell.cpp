#include "UI/Shop/ShopListCell.h"

#include "Assist/ZDImage.h"
#include "Logic/Database/HistoryModel.h"
#include "Logic/Gateway/KVShopListEX.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDImageView.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "base/JsonRead.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace shop_list_cell {

std::shared_ptr<ui::Label> makeLabel(const ui::Rect& frame, uint32_t colour, double size) {
    auto label = ui::Label::create(frame);
    label->setTextColor(ui::Color::hex(colour));
    label->setFont(ui::Font::systemFont(size));
    label->setBackgroundColor(ui::Color::clear());
    label->shadowColor = ui::Color::whiteColor();
    label->shadowOffset = {0, 1};
    return label;
}

std::string formatted(const char* format, const std::string& value) {
    std::string text = format;
    const size_t at = text.find("%@");
    return at == std::string::npos ? text + value : text.replace(at, 2, value);
}

void moveTo(ui::View& view, const ui::Rect& frame) { view.setFrame(frame); }

}  // namespace shop_list_cell

std::shared_ptr<ShopListCell> ShopListCell::create(const std::string& reuseIdentifier) {
    std::shared_ptr<ShopListCell> cell(new ShopListCell);
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    return cell;
}

void ShopListCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    setBackgroundColor(ui::Color::whiteColor());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    bgView_ = ui::View::create({0, 0, 320, cellHeight()});
    bgView_->setBackgroundColor(ui::Color::whiteColor());
    insertSubviewBelowSubview(bgView_, contentView().get());

    auto frame = ui::ImageView::create({6, 5, 90, 90});
    if (auto picture = ZDImage::imageNamed("darev_bian")) frame->setImage(picture->stretchable(10, 10));
    contentView()->addSubview(frame);
    imgView_ = ZDImageView::create({11, 10, 80, 80});
    imgView_->setStyle(1);
    imgView_->setBackgroundColor(ui::Color::clear());
    imgView_->setImage(ZDImage::imageNamed("darev_default_160"));
    contentView()->addSubview(imgView_);
    nameLabel_ = shop_list_cell::makeLabel({104, 10, 198, 16}, 0x1A1A1A, 14);
    typeIcon_ = ui::ImageView::create({104, 32, 54, 15});
    brandsLabel_ = shop_list_cell::makeLabel({104, 55, 198, 12}, 0x9E9E9E, 12);
    goodsLabel_ = shop_list_cell::makeLabel({104, 75, 198, 12}, 0x9E9E9E, 12);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{nameLabel_, typeIcon_, brandsLabel_,
                                                                             goodsLabel_})
        contentView()->addSubview(view);
    cutLine_ = ui::ImageView::create({102, 99, 320, 1});
    cutLine_->setImage(ZDImage::imageNamed(ZDNavigationBar::themeLib().imgCategoryCellCutLine));
    contentView()->addSubview(cutLine_);
}

void ShopListCell::configWithListData(const ShopListData& data) {
    nameLabel_->setText(data.title);
    imgView_->setImage(ZDImage::imageNamed("darev_default_160"));
    const char* icon = data.type == "1" ? "darev_icon_shoplist_brand"
                       : data.type == "2" ? "darev_icon_shoplist_sale"
                       : data.type == "3" ? "darev_icon_shoplist_franchise"
                                          : nullptr;
    typeIcon_->setImage(icon ? ZDImage::imageNamed(icon) : nullptr);
    brandsLabel_->setText(shop_list_cell::formatted("主营品牌：%@", data.grant_brand));
    goodsLabel_->setText(shop_list_cell::formatted("%@件相关商品", data.count));
    shop_list_cell::moveTo(*brandsLabel_, {104, 55, 198, 12});
    shop_list_cell::moveTo(*goodsLabel_, {104, 75, 198, 12});
    sellerId_ = data.uid;
    imgUrl_ = data.pic;
}

void ShopListCell::configWithHistoryData(const HistoryModel& record) {
    ShopListData data;
    data.title = record.name;
    data.pic = record.image;
    data.uid = base::jsonString(record.extend, "sellerId");
    data.count = base::jsonString(record.extend, "count");
    configWithListData(data);
    brandsLabel_->setText(shop_list_cell::formatted("%@人收藏", base::jsonString(record.extend, "likeCount")));
    shop_list_cell::moveTo(*brandsLabel_, {104, 45, 198, 12});
    shop_list_cell::moveTo(*goodsLabel_, {104, 65, 198, 12});
}

void ShopListCell::setImg(std::shared_ptr<ui::Image> image) {
    if (image) imgView_->setImage(std::move(image));
}

void ShopListCell::setIsLastCell(bool last) {
    isLastCell_ = last;
    cutLine_->setHidden(last);
}
