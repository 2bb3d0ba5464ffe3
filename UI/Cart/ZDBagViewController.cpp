#include "UI/Cart/ZDBagViewController.h"

#include "Assist/UIColorEX.h"
#include "base/Bundle.h"

std::shared_ptr<ZDBagViewController> ZDBagViewController::create() {
    return ZDViewController::create<ZDBagViewController>();
}

void ZDBagViewController::init() {
    ZDViewController::init();
    edgesForExtendedLayout = ui::RectEdgeNone;
}

void ZDBagViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    view()->setBackgroundColor(UIColorEX::colorWithHexValue(0xF2F2F2));
    emptyLabel_ = ui::Label::create({20, 120, view()->bounds().size.width - 40, 30});
    emptyLabel_->setText(base::Bundle::localizedString("ShopCart_empty"));
    emptyLabel_->setTextAlignment(ui::TextAlignment::Center);
    emptyLabel_->setFont(ui::Font::systemFont(16));
    emptyLabel_->setTextColor(UIColorEX::colorWithHexValue(0x888888));
    emptyLabel_->autoresizingMask = ui::Autoresizing::FlexibleWidth;
    view()->addSubview(emptyLabel_);
}
