#include "UI/Login/ZDCheckCodeAlertViewFactory.h"

#include "Assist/UIDeviceEX.h"
#include "UI/Login/ZDCheckCodeAlertView.h"
#include "UI/Login/ZDCheckCodeAlertView2.h"
#include "base/Bundle.h"

std::shared_ptr<ZDBaseCheckAlert> ZDCheckCodeAlertViewFactory::createCheckCodeAlertView(
    const std::shared_ptr<ZDCheckCodeAlertViewDelegate>& delegate) {
    if (DeviceSystemMajorVersion() < 7) {
        auto alert = ZDCheckCodeAlertView::create();
        alert->mDelegate = delegate;
        return alert;
    }
    auto alert = ZDCheckCodeAlertView2::create(
        base::Bundle::localizedString("Validate_prompt_title"), "\n",
        std::dynamic_pointer_cast<ui::AlertViewDelegate>(delegate),
        base::Bundle::localizedString("common_cancel"),
        {base::Bundle::localizedString("common_ok")});
    alert->setAlertViewStyle(ui::AlertViewStyle::SecureTextInput);
    return alert;
}
