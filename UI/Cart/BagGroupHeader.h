// The 50-high header of one cart group: its select check, the shop name with the number of
// lines, the supermarket mark, the group's description lines in a rotating marquee or the
// supermarket's logistics hint, and for the group of invalid lines a clear button. A tap
// anywhere on it reports the group.
//
// Contract: main thread only. Made with create(). The group (which owns the header) and the
// delegate are held weakly.
#pragma once

#include <memory>
#include <string>

#include "UI/Cart/BagModels.h"
#include "UI/Cart/ZDBagCellDelegate.h"
#include "UI/Kit/ZDMarqueeText.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

class BagGroupHeader : public ui::View {
public:
    static std::shared_ptr<BagGroupHeader> create(const ui::Rect& frame);
    std::string className() const override { return "BagGroupHeader"; }
    void initWithFrame(const ui::Rect& frame) override;

    std::shared_ptr<BagGroupModel> groupModel() const { return groupModel_.lock(); }
    void setGroupModel(const std::shared_ptr<BagGroupModel>& group);
    void setChecked(bool checked);
    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
    std::optional<std::string> dumpText() const override;
    void onHeaderCheckBtnClicked(ui::Button& button);
    void clearInvalids();
    // The title's top: 8, or centred without descriptions and hint.
    double titleY() const;

    std::weak_ptr<ZDBagCellDelegate> cellDelegate;
    std::shared_ptr<ui::Button> checkBtn;
    std::shared_ptr<ui::Button> coverBtn;
    std::shared_ptr<ZDMarqueeText> marquee;
    std::shared_ptr<ui::Label> hintLabel;
    std::shared_ptr<ui::Button> clearBtn;

private:
    std::weak_ptr<BagGroupModel> groupModel_;
};
