#include "Core/AppDelegateFactory.h"

#include "Core/ZDAppDelegate.h"
#include "UI/Kit/UIAlertViewAUTOHIDE.h"

std::shared_ptr<base::ApplicationDelegate> makeAppDelegate() {
    static const bool installed = [] {
        UIAlertViewAUTOHIDE::install();
        return true;
    }();
    (void)installed;
    return std::make_shared<ZDAppDelegate>();
}
