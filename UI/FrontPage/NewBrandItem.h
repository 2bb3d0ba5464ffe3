// One tile of the home page's new-brand block: a white tile with the featured item's picture
// as a button, the brand's logo and its name. A tap tells the delegate the brand's position.
//
// Contract: main thread only. The delegate (the block) is not owned; its method is optional.
#pragma once

#include <memory>
#include <string>

#include "ui/View.h"

class NewBrandItem;
class ZDImageView;
namespace ui {
class Button;
class Label;
}

class NewBrandItemDelegate {
public:
    virtual ~NewBrandItemDelegate() = default;
    // True when handled (the default says "not implemented").
    virtual bool newBrandItem(NewBrandItem& /*tile*/, int /*index*/) { return false; }
};

class NewBrandItem : public ui::View {
public:
    static std::shared_ptr<NewBrandItem> create(const ui::Rect& frame = {});
    std::string className() const override { return "NewBrandItem"; }
    void layoutSubviews() override;
    void imageButtonClicked();

    std::shared_ptr<ui::Button> imageButton;
    std::shared_ptr<ZDImageView> logoView;
    std::shared_ptr<ui::Label> titleLabel;
    std::weak_ptr<NewBrandItemDelegate> delegate;
    int index = 0;
};
