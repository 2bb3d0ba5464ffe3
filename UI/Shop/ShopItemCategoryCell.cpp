#include "UI/Shop/ShopItemCategoryCell.h"

#include <cmath>
#include <numbers>

#include "Assist/ZDImage.h"
#include "Logic/Gateway/ZOZEGetShopCategoryListRequestEX.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Label.h"

namespace shop_category_cell {

std::shared_ptr<ui::Button> categoryButton(const ui::Rect& frame, const std::string& title) {
    auto button = ui::Button::create(frame);
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(ui::Color::hex(0xEEEEEE), ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(14));
    button->titleLabel()->setLineBreakMode(ui::LineBreakMode::TruncateTail);
    button->contentHorizontalAlignment = ui::ControlContentHorizontalAlignment::Left;
    return button;
}

}  // namespace shop_category_cell

std::shared_ptr<ShopItemCategoryCell> ShopItemCategoryCell::create(const std::string& reuseIdentifier) {
    std::shared_ptr<ShopItemCategoryCell> cell(new ShopItemCategoryCell);
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    return cell;
}

void ShopItemCategoryCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    setFrame({0, 0, kRowWidth, kRowHeight});
    setBackgroundColor(ui::Color::clear());
    contentView()->setBackgroundColor(ui::Color::clear());
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    std::weak_ptr<ShopItemCategoryCell> weak = std::static_pointer_cast<ShopItemCategoryCell>(shared_from_this());

    parentCat_ = shop_category_cell::categoryButton({4, 12, kRowWidth, 20}, "");
    parentCat_->tag = kParentTag;
    // The title stops short of the arrow.
    parentCat_->setTitleEdgeInsets({0, 0, 0, 100});
    parentCat_->addTarget(nullptr, [weak](ui::Control&, unsigned) {
        if (auto cell = weak.lock()) cell->categoryClicked(kParentTag);
    }, ui::ControlEventTouchUpInside);
    contentView()->addSubview(parentCat_);

    expandButton_ = ui::Button::create({224, 0, 50, 40});
    auto arrow = ZDImage::imageNamed("darev_icon_shop_arrowD");
    expandButton_->setImage(arrow, ui::ControlStateNormal);
    expandButton_->setImage(arrow, ui::ControlStateHighlighted);
    expandButton_->addTarget(nullptr, [weak](ui::Control&, unsigned) {
        if (auto cell = weak.lock()) cell->expandClicked();
    }, ui::ControlEventTouchUpInside);
    contentView()->addSubview(expandButton_);

    separator_ = ui::View::create({0, 43.5, kRowWidth, 0.5});
    separator_->setBackgroundColor(ui::Color::hex(0xCCCCCC));
    contentView()->addSubview(separator_);
}

double ShopItemCategoryCell::calculateSubCategoriesHeightWithCellData(const ShopItemCategoryCellData& data) {
    return data.categoryData ? kRowHeight * static_cast<double>(data.categoryData->subCats.size()) : 0;
}

double ShopItemCategoryCell::cellHeightWithCellData(const ShopItemCategoryCellData& data) {
    return kRowHeight + (data.expanded ? calculateSubCategoriesHeightWithCellData(data) : 0);
}

ShopItemCategoryCell& ShopItemCategoryCell::configWithCellData(const std::shared_ptr<ShopItemCategoryCellData>& data) {
    cellData_ = data;
    const ShopCategoryListData* category = data ? data->categoryData.get() : nullptr;
    parentCat_->setTitle(category ? category->name : "", ui::ControlStateNormal);
    const bool hasSubs = category && !category->subCats.empty();
    expandButton_->setHidden(!hasSubs);
    if (hasSubs) setExpandButtonExpanded(data->expanded, false);

    if (auto old = contentView()->viewWithTag(kSubPanelTag)) old->removeFromSuperview();
    if (data && data->expanded && category) {
        const size_t count = category->subCats.size();
        auto panel = ui::View::create({0, kRowHeight, kRowWidth, kRowHeight * static_cast<double>(count)});
        panel->tag = kSubPanelTag;
        panel->setBackgroundColor(ui::Color::clear());
        std::weak_ptr<ShopItemCategoryCell> weak = std::static_pointer_cast<ShopItemCategoryCell>(shared_from_this());
        for (size_t i = 0; i < count; ++i) {
            const auto& sub = category->subCats[i];
            auto button = shop_category_cell::categoryButton({0, kRowHeight * static_cast<double>(i), kRowWidth, kRowHeight},
                                                             sub ? sub->name : "");
            const int tag = kSubButtonTag + static_cast<int>(i);
            button->tag = tag;
            button->setTitleShadowColor(ui::Color::black(), ui::ControlStateNormal);
            button->titleLabel()->shadowOffset = {0, 0.5};
            button->setTitleEdgeInsets({0, 30, 0, 0});
            button->addTarget(nullptr, [weak, tag](ui::Control&, unsigned) {
                if (auto cell = weak.lock()) cell->categoryClicked(tag);
            }, ui::ControlEventTouchUpInside);
            panel->addSubview(button);
        }
        contentView()->addSubview(panel);
    }
    return *this;
}

void ShopItemCategoryCell::setExpandButtonExpanded(bool expanded, bool animated) {
    const ui::AffineTransform turn =
        expanded ? ui::AffineTransform::rotation(-std::numbers::pi / 2) : ui::AffineTransform();
    auto arrow = expandButton_;
    if (!animated) {
        arrow->setTransform(turn);
        return;
    }
    ui::View::animateWithDuration(kArrowDuration, [arrow, turn] { arrow->setTransform(turn); });
}

void ShopItemCategoryCell::expandClicked() {
    auto data = cellData();
    if (!data) return;
    setExpandButtonExpanded(!data->expanded, true);
    if (auto listener = delegate.lock()) listener->shopItemCategoryCellDidClickExpand(*this);
}

void ShopItemCategoryCell::categoryClicked(int tag) {
    auto data = cellData();
    if (!data || !data->categoryData) return;
    std::shared_ptr<ShopCategoryListData> chosen;
    std::string control;
    if (tag == kParentTag) {
        chosen = data->categoryData;
        control = "Cell-ParentShopCategory";
    } else {
        const int index = tag - kSubButtonTag;
        if (index < 0 || static_cast<size_t>(index) >= data->categoryData->subCats.size()) return;
        chosen = data->categoryData->subCats[static_cast<size_t>(index)];
        control = "Cell-ChildShopCategory";
    }
    if (!chosen) return;
    if (auto screen = extViewController.lock()) UserTrackManagerV2::ctrlClicked(control, UTPage(*screen));
    if (auto listener = delegate.lock()) listener->shopItemCategoryCellDidClickShop(chosen->ID, chosen->name);
}
