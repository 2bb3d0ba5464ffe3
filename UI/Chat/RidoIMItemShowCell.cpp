#include "UI/Chat/RidoIMItemShowCell.h"

#include "Assist/UIColorEX.h"
#include "Assist/ZDImage.h"
#include "base/Bundle.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

std::shared_ptr<RidoIMItemShowCell> RidoIMItemShowCell::create(const std::string& reuseIdentifier) {
    auto cell = std::shared_ptr<RidoIMItemShowCell>(new RidoIMItemShowCell());
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->build();
    return cell;
}

void RidoIMItemShowCell::build() {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::clear());
    backgroundImageView_ = ui::ImageView::create({7, 10, 306, 74});
    backgroundImageView_->setImage(ZDImage::imageNamed("darev_bg_dodered_goodscard.png"));
    contentView()->addSubview(backgroundImageView_);
    itemImageView_ = ui::ImageView::create({21, 22, 50, 50});
    contentView()->addSubview(itemImageView_);
    descLabel_ = ui::Label::create({82, 20, 195, 30});
    descLabel_->setFont(ui::Font::systemFont(12));
    descLabel_->setTextColor(UIColorEX::colorWithHexValue(0x1A1A1A));
    descLabel_->setNumberOfLines(2);
    descLabel_->setBackgroundColor(ui::Color::clear());
    contentView()->addSubview(descLabel_);
    priceLabel_ = ui::Label::create({82, 55, 190, 15});
    priceLabel_->setFont(ui::Font::systemFont(11));
    priceLabel_->setTextColor(UIColorEX::colorWithHexValue(0xCC0000));
    priceLabel_->setBackgroundColor(ui::Color::clear());
    contentView()->addSubview(priceLabel_);

    sendLinkButton_ = ui::Button::create({216, 57, 92, 22});
    sendLinkButton_->setTitle(base::Bundle::localizedString("PZ_Send_Item_Link"), ui::ControlStateNormal);
    sendLinkButton_->setTitleColor(UIColorEX::colorWithHexValue(0x1A1A1A), ui::ControlStateNormal);
    sendLinkButton_->titleLabel()->setFont(ui::Font::systemFont(12));
    sendLinkButton_->setBackgroundImage(ZDImage::imageNamed("darev_btn_dodered_sendlink_nor.png"), ui::ControlStateNormal);
    sendLinkButton_->setBackgroundImage(ZDImage::imageNamed("darev_btn_dodered_sendlink_press.png"),
                                        ui::ControlStateHighlighted);
    std::weak_ptr<RidoIMItemShowCell> weak = std::static_pointer_cast<RidoIMItemShowCell>(sharedFromThis());
    sendLinkButton_->addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
        auto self = weak.lock();
        if (!self) return;
        if (auto target = self->delegate.lock()) target->sendItemUrl();
    }, ui::ControlEventTouchUpInside);
    contentView()->addSubview(sendLinkButton_);
}
