#include "UI/Chat/RidoIMSeperatorCell.h"

#include "Assist/UIColorEX.h"
#include "ui/Font.h"
#include "ui/Label.h"

std::shared_ptr<RidoIMSeperatorCell> RidoIMSeperatorCell::create(const std::string& reuseIdentifier) {
    auto cell = std::shared_ptr<RidoIMSeperatorCell>(new RidoIMSeperatorCell());
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(ui::Color::clear());
    auto label = ui::Label::create({80, 5, 160, 15});
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(UIColorEX::colorWithHexValue(0x9C9C9C));
    label->setFont(ui::Font::systemFont(12));
    label->shadowColor = ui::Color::whiteColor();
    label->shadowOffset = {0, 0.5};
    label->setBackgroundColor(ui::Color::clear());
    cell->contentView()->addSubview(label);
    cell->customLabel_ = label;
    return cell;
}

void RidoIMSeperatorCell::configCell(const std::string& text) { customLabel_->setText(text); }
