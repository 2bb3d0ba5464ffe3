#include "UI/Scan/lumenoViewController.h"

#include "ui/Color.h"

std::shared_ptr<lumenoViewController> lumenoViewController::create() {
    auto controller = std::make_shared<lumenoViewController>();
    controller->init();
    return controller;
}

void lumenoViewController::init() {
    ui::ViewController::init();
    hidesBottomBarWhenPushed = true;
}

void lumenoViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::black());
    // The mask is built once: options changed later do not rebuild it.
    if (maskBuilt_) return;
    maskBuilt_ = true;
    if (goodsBarcodeEnabled_) scanType |= kGoodsBarcodeMask;
    if (privateBarcodeEnabled_) scanType |= kPrivateBarcodeMask;
    if (qrCodeEnabled_) scanType |= kQRCodeMask;
}
