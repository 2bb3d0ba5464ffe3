// The expandable category rows of the shop action page: a shop category that can be tapped,
// with an arrow that unfolds its sub-categories as rows of their own inside the row. The
// shop page builds the row list (an all-items row first, then the shop's categories).
//
// Contract: main thread only. Made with create(reuseIdentifier); configWithCellData() shows a
// row and keeps it weakly. The owning screen and the delegate are held weakly. The delegate
// flips the row's expanded flag and reloads the row after an expand tap.
#pragma once

#include <memory>
#include <string>

#include "ui/TableViewCell.h"
#include "ui/ViewController.h"

namespace ui {
class Button;
class View;
}  // namespace ui
class ShopCategoryListData;
class ShopItemCategoryCell;

class ShopItemCategoryCellData {
public:
    std::shared_ptr<ShopCategoryListData> categoryData;
    bool expanded = false;
    bool isLast = false;  // the final row of the list
};

class ShopItemCategoryCellDelegate {
public:
    virtual ~ShopItemCategoryCellDelegate() = default;
    // Optional.
    virtual void shopItemCategoryCellDidClickExpand(ShopItemCategoryCell& /*cell*/) {}
    // The category's id (empty for the all-items row) and name.
    virtual void shopItemCategoryCellDidClickShop(const std::string& categoryId, const std::string& name) = 0;
};

class ShopItemCategoryCell : public ui::TableViewCell {
public:
    static constexpr double kRowWidth = 260;
    static constexpr double kRowHeight = 44;
    static constexpr int kParentTag = 4369;
    static constexpr int kSubPanelTag = 4660;
    static constexpr int kSubButtonTag = 13107;
    static constexpr double kArrowDuration = 0.3;

    static std::shared_ptr<ShopItemCategoryCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "ShopItemCategoryCell"; }
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

    // 44, plus 44 a sub-category when expanded.
    static double cellHeightWithCellData(const ShopItemCategoryCellData& data);
    static double calculateSubCategoriesHeightWithCellData(const ShopItemCategoryCellData& data);

    ShopItemCategoryCell& configWithCellData(const std::shared_ptr<ShopItemCategoryCellData>& data);
    // An expanded row shows the arrow a quarter turn round (−π/2), a collapsed one unturned.
    void setExpandButtonExpanded(bool expanded, bool animated);

    std::weak_ptr<ui::ViewController> extViewController;
    std::weak_ptr<ShopItemCategoryCellDelegate> delegate;
    std::string shopId;  // kept for the host
    bool isLastOne = false;

    std::shared_ptr<ShopItemCategoryCellData> cellData() const { return cellData_.lock(); }
    const std::shared_ptr<ui::Button>& parentCat() const { return parentCat_; }
    const std::shared_ptr<ui::Button>& expandButton() const { return expandButton_; }
    const std::shared_ptr<ui::View>& separator() const { return separator_; }

    // The taps: the arrow, the category button and the sub-category button of a tag.
    void expandClicked();
    void categoryClicked(int tag);

protected:
    ShopItemCategoryCell() = default;

private:
    std::weak_ptr<ShopItemCategoryCellData> cellData_;
    std::shared_ptr<ui::Button> parentCat_;
    std::shared_ptr<ui::Button> expandButton_;
    std::shared_ptr<ui::View> separator_;
};
