#include "UI/Search/ItemSearchFilter.h"

#include "Assist/ZDImage.h"
#include "UI/Kit/ZDSegmentedControl.h"
#include "base/Bundle.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/ImageView.h"

std::shared_ptr<ItemSearchToolBar> ItemSearchToolBar::create(const ui::Rect& frame) {
    auto bar = std::shared_ptr<ItemSearchToolBar>(new ItemSearchToolBar());
    bar->initWithFrame(frame);
    return bar;
}

void ItemSearchToolBar::initWithFrame(const ui::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(ui::Color::hex(0xEFEFF4));
    sortControl_ = ZDSegmentedControl::withItems({base::Bundle::localizedString("itemlist_sort_hot"),
                                                  base::Bundle::localizedString("itemlist_sort_sales"),
                                                  base::Bundle::localizedString("itemlist_sort_price")});
    sortControl_->setFrame({10, 10, 300, 30});
    sortControl_->setTintColor(ui::Color::hex(0xB00000));
    sortControl_->setSelectedSegmentIndex(0);
    // Each title sits 8 points left of centre, clear of its segment's arrow.
    for (size_t at = 0; at < sortControl_->numberOfSegments(); ++at)
        sortControl_->setContentOffset({-8, 0}, at);
    addSubview(sortControl_);
    const double xs[] = {69, 169, 269};
    for (size_t at = 0; at < arrows_.size(); ++at) {
        arrows_[at] = ui::ImageView::create({xs[at], 16.5, 15, 15});
        addSubview(arrows_[at]);
    }
    setArrowHighlight(true, true, 0);
    setArrowHighlight(false, true, 1);
    setArrowHighlight(false, false, 2);
    priceSortBtn_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    priceSortBtn_->setFrame({210, 10, 100, 30});
    addSubview(priceSortBtn_);
}

void ItemSearchToolBar::setArrowHighlight(bool highlighted, bool down, int index) {
    if (index < 0 || index > 2) return;
    const char* name = highlighted ? (down ? "darev_icon_arrow_down_w" : "darev_icon_arrow_up_w")
                                   : (down ? "darev_icon_arrow_down_r" : "darev_icon_arrow_uo_r");
    arrowNames_[static_cast<size_t>(index)] = name;
    arrows_[static_cast<size_t>(index)]->setImage(ZDImage::imageNamed(name));
}
