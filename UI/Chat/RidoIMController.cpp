#include "UI/Chat/RidoIMController.h"

#include "Logic/Engine/ZDDetail.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"

std::shared_ptr<RidoIMController> RidoIMController::initWithSellerName(const std::string& nick) {
    auto controller = ZDViewController::create<RidoIMController>();
    controller->sellerName = nick;
    return controller;
}

void RidoIMController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    setTitle(sellerName);
    view()->setBackgroundColor(ui::Color::white(0.95));
    showItemCard();
}

void RidoIMController::setShowItemInfo(std::shared_ptr<ZDDetail> item) {
    showItemInfo_ = std::move(item);
    if (isViewLoaded())
        showItemCard();
}

void RidoIMController::showItemCard() {
    if (itemCard_) {
        itemCard_->removeFromSuperview();
        itemCard_.reset();
    }
    if (!showItemInfo_ || !showItemInfo_->item)
        return;
    itemCard_ = ui::Label::create({10, 10, view()->bounds().width() - 20, 40});
    itemCard_->setBackgroundColor(ui::Color::whiteColor());
    itemCard_->setFont(ui::Font::systemFont(14));
    itemCard_->setTextColor(ui::Color::hex(0x333333));
    itemCard_->setNumberOfLines(2);
    itemCard_->setText(showItemInfo_->item->title);
    view()->addSubview(itemCard_);
}
