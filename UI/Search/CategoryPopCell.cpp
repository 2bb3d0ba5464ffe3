#include "UI/Search/CategoryPopCell.h"

#include "Assist/ZDImage.h"
#include "Logic/Engine/CategoryDocuments.h"
#include "Logic/Gateway/CategoryData.h"
#include "UI/Search/CategoryPopController.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

std::shared_ptr<CategoryPopCell> CategoryPopCell::create(const ui::Rect& frame) {
    auto cell = std::make_shared<CategoryPopCell>();
    cell->initWithFrame(frame);
    return cell;
}

void CategoryPopCell::refreshCellView() {
    const ui::Rect box = bounds();
    if (!iconView_) {
        iconView_ = ui::ImageView::create({10, 0, 50, 50});
        iconView_->setBackgroundColor(ui::Color::clear());
        addSubview(iconView_);
        nameLabel_ = ui::Label::create({70, 15, box.width() - 70, 20});
        nameLabel_->setTextColor(ui::Color::black());
        nameLabel_->setFont(ui::Font::named("Helvetica Neue", 15));
        nameLabel_->setBackgroundColor(ui::Color::clear());
        addSubview(nameLabel_);
        bottomLine_ = ui::View::create({70, box.height() - 0.5, box.width() - 70, 0.5});
        bottomLine_->setBackgroundColor(ui::Color::hex(0xC6C9C8));
        addSubview(bottomLine_);
    }
    bottomLine_->setAlpha(showBottomline_ ? 1 : 0);
    const auto name = category_documents::packageImageName(imgNameString);
    iconView_->setImage(name ? ZDImage::imageNamed(*name) : nullptr);
}

void CategoryPopCell::configWithCategoryData(const CategoryData& node) {
    imgNameString = node.imageName.value_or("");
    refreshCellView();
    nameLabel_->setText(node.name.value_or(""));
}

void CategoryPopCell::configWithIntlBrand(const CategoryPopIntlBrandEntry& entry) {
    imgNameString = entry.imageName;
    refreshCellView();
    nameLabel_->setText(entry.name);
}

void CategoryPopCell::setImg(std::shared_ptr<ui::Image> image) {
    if (!iconView_) refreshCellView();
    iconView_->setImage(std::move(image));
}

void CategoryPopCell::setShowBottomline(bool show) {
    showBottomline_ = show;
    if (bottomLine_) bottomLine_->setAlpha(show ? 1 : 0);
}
