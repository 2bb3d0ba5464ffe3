#include "UI/Chat/RidoIMController.h"

#include "ui/Color.h"

std::shared_ptr<RidoIMController> RidoIMController::initWithSellerName(const std::string& nick) {
    auto controller = ZDViewController::create<RidoIMController>();
    controller->sellerName = nick;
    return controller;
}

void RidoIMController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    setTitle(sellerName);
    view()->setBackgroundColor(ui::Color::white(0.95));
}
