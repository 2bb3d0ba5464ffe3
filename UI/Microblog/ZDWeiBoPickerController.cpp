#include "UI/Microblog/ZDWeiBoPickerController.h"

#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "base/Bundle.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

void ZDWeiBoPickerController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    navigationItem()->setHidesBackButton(true);
}

void ZDWeiBoPickerController::viewWillDisappear(bool animated) {
    ZDViewController::viewWillDisappear(animated);
    navigationItem()->setHidesBackButton(false);
}

void ZDWeiBoPickerController::actionCancel() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

ui::Rect ZDWeiBoPickerController::setUpPicker() {
    edgesForExtendedLayout = ui::RectEdgeNone;  // the list starts below the navigation bar
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    std::weak_ptr<ZDWeiBoPickerController> weak =
        std::static_pointer_cast<ZDWeiBoPickerController>(shared_from_this());
    navigationItem()->setRightBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        base::Bundle::localizedString("common_cancel"), theme.imgNavCommonBtnNormal, theme.imgNavCommonBtnDown,
        shared_from_this(), [weak] {
            if (auto self = weak.lock()) self->actionCancel();
        }));
    const ui::Size size = view()->frame().size;
    double barHeight = 44;
    if (auto navigation = navigationController()) barHeight = navigation->navigationBar()->frame().size.height;
    return {0, 0, size.width, size.height - barHeight};
}
