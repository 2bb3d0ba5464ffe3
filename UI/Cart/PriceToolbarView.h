// The cart's bottom bar (50 high): the select-all check, the total of the selected lines, a
// line with the saving (and the weight of the selected supermarket lines), and the settle
// button, whose title the cart screen sets. The tap area between the check and the button
// acts as the check.
//
// Contract: main thread only. Made with create(). The delegate is held weakly.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "UI/Cart/ZDBagCellDelegate.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

class PriceToolbarView : public ui::View {
public:
    static std::shared_ptr<PriceToolbarView> create(const ui::Rect& frame);
    std::string className() const override { return "PriceToolbarView"; }
    void initWithFrame(const ui::Rect& frame) override;

    void setTotalPrice(double total, double saved, int weightGrams);
    void setBtnTitle(const std::string& title);
    void setBtnEnable(bool enabled);
    // The settle button's one action, replacing the one it had.
    void setAction(std::function<void()> action);
    void onSelectAllBtnClicked();
    void tapSelect();
    void didPriceToolBarAppear();
    void didPriceToolBarDisappear();

    std::shared_ptr<ui::Button> checkBtn;
    std::shared_ptr<ui::Label> totalLbl;
    std::shared_ptr<ui::Label> totalPriceLbl;
    std::shared_ptr<ui::Label> savedPriceLbl;
    std::shared_ptr<ui::Button> balanceBtn;
    std::shared_ptr<ui::View> tapArea;
    std::weak_ptr<ZDBagCellDelegate> cellDelegate;

private:
    std::function<void()> action_;
};
