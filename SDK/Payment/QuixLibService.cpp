#include "SDK/Payment/QuixLibService.h"

#include "SDK/Payment/QuixPaylib.h"
#include "ui/StatusBar.h"

void QuixLibService::payOrder(const std::string& order, const std::string& scheme,
                              std::function<void(const std::string& result)> seletor, std::weak_ptr<void> target) {
    QuixPaylib::shareLib()->payOrder(order, scheme, std::move(seletor), std::move(target));
}

void QuixLibService::setFullScreen() { QuixPaylib::shareLib()->isFullScreen = true; }

void QuixLibService::exitFullScreen() { ui::StatusBar::setHidden(false); }
