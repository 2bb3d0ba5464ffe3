// The view of one row of the all-categories pop-up: an icon (a picture of the app package,
// replaced by a downloaded one when it arrives), the name and a bottom line.
//
// Contract: main thread only. Made with create(frame); its subviews are made on the first
// refreshCellView(). A package picture name from a server is used only when it is a plain
// file name (so a server text never names a file outside the package's own folder).
#pragma once

#include <memory>
#include <string>

#include "ui/View.h"

class CategoryData;
struct CategoryPopIntlBrandEntry;
namespace ui {
class Image;
class ImageView;
class Label;
}  // namespace ui

class CategoryPopCell : public ui::View {
public:
    static std::shared_ptr<CategoryPopCell> create(const ui::Rect& frame);
    std::string className() const override { return "CategoryPopCell"; }

    void configWithCategoryData(const CategoryData& node);
    void configWithIntlBrand(const CategoryPopIntlBrandEntry& entry);
    // A downloaded icon over the package picture.
    void setImg(std::shared_ptr<ui::Image> image);
    void refreshCellView();

    bool showBottomline() const { return showBottomline_; }
    void setShowBottomline(bool show);

    std::string imgNameString;
    const std::shared_ptr<ui::ImageView>& iconView() const { return iconView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::View>& bottomLine() const { return bottomLine_; }

private:
    std::shared_ptr<ui::ImageView> iconView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::View> bottomLine_;
    bool showBottomline_ = false;
};
