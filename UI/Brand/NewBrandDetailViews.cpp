#include "UI/Brand/NewBrandDetailViews.h"

#include <cmath>
#include <sstream>

#include "Assist/NSStringEX.h"
#include "Assist/UIColorEX.h"
#include "Assist/ZDImage.h"
#include "Logic/Gateway/ZOZEBrandNewGetItemList.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDImageView.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "ui/Button.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Layer.h"

namespace new_brand_views {

std::shared_ptr<ui::Label> label(const ui::Font& font, uint32_t colour) {
    auto made = ui::Label::create();
    made->setFont(font);
    made->setTextColor(ui::Color::hex(colour));
    made->setBackgroundColor(ui::Color::clear());
    return made;
}

// The text's one-line size in the label's font.
ui::Size textSize(const ui::Label& label) {
    if (label.text().empty()) return {0, 0};
    const ui::Size size = label.sizeThatFits({10000, 10000});
    return {std::ceil(size.width), std::ceil(size.height)};
}

}  // namespace new_brand_views

// --- NewBrandOriginPrice ---------------------------------------------------------------------

std::shared_ptr<NewBrandOriginPrice> NewBrandOriginPrice::create(const ui::Rect& frame) {
    auto made = std::make_shared<NewBrandOriginPrice>();
    made->initWithFrame(frame);
    return made;
}

void NewBrandOriginPrice::drawRect(ui::GraphicsContext& context, const ui::Rect& rect) {
    ui::Label::drawRect(context, rect);
    if (text().empty()) return;
    const double width = bounds().size.width, textWidth = new_brand_views::textSize(*this).width;
    const double y = bounds().size.height / 2;
    context.setStrokeColor(ui::Color::hex(0x9E9E9E));
    context.setLineWidth(1);
    context.beginPath();
    context.moveTo({(width - textWidth) / 2, y});
    context.addLineTo({(width + textWidth) / 2, y});
    context.strokePath();
}

// --- NewBrandDetailHeader --------------------------------------------------------------------

std::shared_ptr<NewBrandDetailHeader> NewBrandDetailHeader::create(const ui::Rect& frame) {
    auto header = std::make_shared<NewBrandDetailHeader>();
    header->initWithFrame(frame);
    header->setup();
    return header;
}

void NewBrandDetailHeader::setup() {
    using new_brand_views::label;
    setClipsToBounds(true);
    setBackgroundColor(ui::Color::hex(0xEFEFF4));
    btnFocus = ui::Button::buttonWithType(ui::ButtonType::Custom);
    btnFocus->setFrame({10, 10, 60, 65});
    btnFocus->setBackgroundImage(UIColorEX::imageOfSize(ui::Color::whiteColor(), {60, 65}), ui::ControlStateNormal);
    btnFocus->exclusiveTouch = true;
    addSubview(btnFocus);
    // The picture and the caption lie on the follow button (a tap on them follows).
    brandImgView = ZDImageView::create({7.5, 15, 45, 22});
    brandImgView->setStyle(1);
    brandImgView->setBackgroundColor(ui::Color::clear());
    brandImgView->userInteractionEnabled = false;
    btnFocus->addSubview(brandImgView);
    lblFocus = label(ui::Font::systemFont(11), 0x1A1A1A);
    lblFocus->setFrame({10, 46, 40, 14});
    lblFocus->setTextAlignment(ui::TextAlignment::Center);
    lblFocus->setText("+关注");
    lblFocus->userInteractionEnabled = false;
    btnFocus->addSubview(lblFocus);
    lblBrandTitle = label(ui::Font::systemFont(13), 0x000000);
    lblBrandTitle->setFrame({80, 12, 225, 20});
    addSubview(lblBrandTitle);
    lblBrandDesc = label(ui::Font::systemFont(11), 0x757575);
    lblBrandDesc->setFrame({80, 35, 225, 45});
    lblBrandDesc->setNumberOfLines(0);
    addSubview(lblBrandDesc);
}

void NewBrandDetailHeader::setBrandDetailData(const std::shared_ptr<ZOZEBrandNewGetItemListResponse>& detail) {
    if (!detail) return;
    brandDetail = detail;
    lblBrandTitle->setText(detail->brandName.value_or(""));
    lblBrandDesc->setText(detail->brandDesc.value_or(""));
}

// --- NewBrandDetailCell ----------------------------------------------------------------------

std::shared_ptr<NewBrandDetailCell> NewBrandDetailCell::create(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<NewBrandDetailCell>();
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->setup();
    return cell;
}

void NewBrandDetailCell::setup() {
    using new_brand_views::label;
    setBackgroundColor(ui::Color::whiteColor());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    imgView = ZDImageView::create();
    imgView->setStyle(1);
    imgView->setImage(ZDImage::imageNamed("darev_default_160"));
    imgView->layer()->setBorderWidth(0.5);
    imgView->layer()->setBorderColor(ui::Color::hex(0xCCCCCC));
    contentView()->addSubview(imgView);
    nameLabel1 = label(ui::Font::systemFont(14), 0x1A1A1A);
    nameLabel2 = label(ui::Font::systemFont(14), 0x1A1A1A);
    priceLabel = label(ui::Font::systemFont(16), 0xCC0000);
    priceOriLabel = NewBrandOriginPrice::create();
    priceOriLabel->setFont(ui::Font::systemFont(12));
    priceOriLabel->setTextColor(ui::Color::hex(0x9E9E9E));
    priceOriLabel->setBackgroundColor(ui::Color::clear());
    soldLabel = label(ui::Font::systemFont(12), 0x9E9E9E);
    locationLabel = label(ui::Font::systemFont(12), 0x9E9E9E);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::Label>>{nameLabel1, nameLabel2, priceLabel,
                                                                             priceOriLabel, soldLabel, locationLabel})
        contentView()->addSubview(view);
    imgCutlineView = ui::ImageView::create();
    imgCutlineView->setImage(ZDImage::imageNamed(ZDNavigationBar::themeLib().imgCategoryCellCutLine));
    contentView()->addSubview(imgCutlineView);
}

void NewBrandDetailCell::setBrandDetailData(const std::shared_ptr<ZOZEBrandNewItem>& item) {
    if (!item) return;
    const std::string title = item->title.value_or("");
    const int width = static_cast<int>(frame().size.width) - 120;
    const auto lines = NSStringEX::splitStringForWidthUseFont(title, width, nameLabel1->font()).value_or(std::vector<std::string>{});
    nameLabel1->setText(lines.empty() ? "" : lines[0]);
    nameLabel2->setText(lines.size() < 2 ? "" : lines.size() == 2 ? lines[1] : lines[1] + lines[2]);
    const std::string price = item->price.value_or(""), origin = item->originPrice.value_or("");
    priceLabel->setText("¥" + price);
    priceOriLabel->setText(price == origin ? "" : "¥" + origin);
    soldLabel->setText("月销量：" + item->sellNum.value_or(""));
    std::string place;
    std::istringstream words(item->location.value_or(""));
    for (std::string word; words >> word;) place = word;
    locationLabel->setText(place);
    setNeedsLayout();
}

void NewBrandDetailCell::layoutSubviews() {
    using new_brand_views::textSize;
    ui::TableViewCell::layoutSubviews();
    const double w = frame().size.width, h = frame().size.height, x0 = 100;
    imgView->setFrame({10, (h - 80) / 2, 80, 80});
    double y = 10;
    if (!nameLabel1->text().empty()) {
        nameLabel1->setFrame({x0, 10, w - x0 - 20, textSize(*nameLabel1).height});
        y = nameLabel1->frame().origin.y + nameLabel1->frame().size.height + 2;
    } else {
        nameLabel1->setFrame({0, 0, 0, 0});
    }
    if (!nameLabel2->text().empty()) {
        nameLabel2->setFrame({x0, y, w - x0 - 20, textSize(*nameLabel2).height});
        y += nameLabel2->frame().size.height + 5;
    } else {
        nameLabel2->setFrame({0, 0, 0, 0});
    }
    const ui::Size price = textSize(*priceLabel);
    priceLabel->setFrame({x0, y, price.width, price.height});
    const ui::Size origin = textSize(*priceOriLabel);
    priceOriLabel->setFrame(origin.width > 0 ? ui::Rect{x0 + price.width + 3, y + 2, origin.width, 16} : ui::Rect{0, 0, 0, 0});
    y += price.height + 5;
    const ui::Size sold = textSize(*soldLabel);
    soldLabel->setFrame(sold.width > 0 ? ui::Rect{x0, y, sold.width, 12} : ui::Rect{0, 0, 0, 0});
    const ui::Size place = textSize(*locationLabel);
    locationLabel->setFrame(place.width > 0 ? ui::Rect{x0 + sold.width + 5, y, place.width, 12} : ui::Rect{0, 0, 0, 0});
    imgCutlineView->setFrame({102, h - 1, w - 102, 1});
    contentView()->bringSubviewToFront(imgCutlineView.get());
}
