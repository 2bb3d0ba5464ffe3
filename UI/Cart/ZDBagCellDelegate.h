// What the cart's line cells, group headers and price toolbar report to the cart screen.
// Every operation is optional; the cart screen answers all but the two toolbar ones.
#pragma once

#include <memory>

class BagGroupModel;
class BagItemModel;
class ZDQuantityInputBox;
namespace ui {
class Button;
}

class ZDBagCellDelegate {
public:
    virtual ~ZDBagCellDelegate() = default;
    virtual void onHeaderImageClicked(const std::shared_ptr<BagItemModel>& /*item*/) {}
    virtual void onSelectAllBtnClicked(ui::Button& /*button*/) {}
    virtual void onHeaderCheckBtnClicked(ui::Button& /*button*/, const std::shared_ptr<BagGroupModel>& /*group*/) {}
    virtual void didPriceToolBarAppear() {}
    virtual void didPriceToolBarDisappear() {}
    virtual void clearInvalidItems() {}
    virtual void onQuantityChanged(ZDQuantityInputBox& /*box*/, const std::shared_ptr<BagItemModel>& /*item*/) {}
    virtual void onQuantityBeginEditing(ZDQuantityInputBox& /*box*/) {}
    virtual void onQuantityEndEditing(ZDQuantityInputBox& /*box*/) {}
};
