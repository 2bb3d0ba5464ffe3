#include "UI/Scan/AVReaderViewController.h"

#include "base/Bundle.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/Layer.h"

void AVReaderViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    setTitle(base::Bundle::localizedString("scan_title"));
    view()->setBackgroundColor(ui::Color::black());
    const ui::Rect bounds = view()->bounds();
    const double side = 220;
    viewfinder_ = ui::View::create({(bounds.size.width - side) / 2, 80, side, side});
    viewfinder_->setBackgroundColor(ui::Color::clear());
    viewfinder_->layer()->setBorderColor(ui::Color::hex(0x3FD14A));
    viewfinder_->layer()->setBorderWidth(2);
    view()->addSubview(viewfinder_);
    hint_ = ui::Label::create({10, 80 + side + 16, bounds.size.width - 20, 20});
    hint_->setText(base::Bundle::localizedString("scan_hint"));
    hint_->setTextColor(ui::Color::whiteColor());
    hint_->setFont(ui::Font::systemFont(13));
    hint_->setTextAlignment(ui::TextAlignment::Center);
    view()->addSubview(hint_);
}
