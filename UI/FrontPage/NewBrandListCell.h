// A row of the new-brand list: two brand tiles side by side. A tile (NewBrandListItem) is a
// white button showing the featured item's square picture, the brand's logo and its name; a
// tap tells its delegate the brand's position.
//
// Contract: main thread only. The delegate is not owned; its method is optional.
#pragma once

#include <memory>
#include <string>

#include "ui/Button.h"
#include "ui/TableViewCell.h"

class NewBrandListItem;
class ZDImageView;
namespace ui {
class Label;
}

class NewBrandListItemDelegate {
public:
    virtual ~NewBrandListItemDelegate() = default;
    // True when handled (the default says "not implemented").
    virtual bool newBrandItem(NewBrandListItem& /*tile*/, int /*index*/) { return false; }
};

class NewBrandListItem : public ui::Button {
public:
    static std::shared_ptr<NewBrandListItem> create(const ui::Rect& frame = {});
    std::string className() const override { return "NewBrandListItem"; }
    void layoutSubviews() override;

    std::shared_ptr<ZDImageView> imageButton;  // the item picture
    std::shared_ptr<ZDImageView> logoView;
    std::shared_ptr<ui::Label> textLabel;
    int index = 0;
    std::weak_ptr<NewBrandListItemDelegate> delegate;

private:
    void setup();
};

class NewBrandListCell : public ui::TableViewCell {
public:
    static std::shared_ptr<NewBrandListCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "NewBrandListCell"; }
    void layoutSubviews() override;

    std::shared_ptr<NewBrandListItem> itemButton1, itemButton2;
};
