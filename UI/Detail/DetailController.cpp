#include "UI/Detail/DetailController.h"

#include "Assist/UIViewEX.h"
#include "base/Bundle.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/View.h"

std::shared_ptr<ui::View> DetailController::addOnePixelLineAtPoint(ui::Point point,
                                                                   const std::shared_ptr<ui::View>& view) {
    const double width = ui::Screen::mainScreen()->bounds().width();
    return UIViewEX::addOnePixelLine(view, {point.x, point.y, width, 0}, ui::Color::hex(0xD9D9D9));
}

void DetailController::setItemID(const std::string& itemID) {
    itemID_ = itemID;
    if (itemLabel_)
        itemLabel_->setText(itemID_);
}

void DetailController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    edgesForExtendedLayout = ui::RectEdgeNone;  // the page starts below the navigation bar
    view()->setBackgroundColor(ui::Color::whiteColor());
    if (!title())
        setTitle(base::Bundle::localizedString("detail_title"));
    itemLabel_ = ui::Label::create(ui::Rect(10, 10, view()->bounds().size.width - 20, 30));
    itemLabel_->setText(itemID_);
    view()->addSubview(itemLabel_);
}
