// The shop page's commands from its tool bar and side panel.
#include "Assist/UIDeviceEX.h"
#include "Assist/ZDTipsManager.h"
#include "UI/Shop/ShopController.h"

void ShopController::add2DesktopClick() {
    if (DeviceSystemMajorVersion() >= 7) {
        ZDTipsManager::sharedManager()->postMessage(kPinRefusedTip);
        return;
    }
}

void ShopController::setActionPageFollowed(bool) {}
