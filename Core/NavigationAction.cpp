#include "Core/NavigationAction.h"

#include "Core/InternalNavigator.h"
#include "ui/NavigationController.h"

DAREV_REGISTER(NavigationAction);
DAREV_REGISTER(NavigationActionClearTop);

void NavigationActionClearTop::execute(NavigateContext& context, NavigateInfo&) {
    if (auto navigation = context.navigationController.lock())
        navigation->popToRootViewControllerAnimated(false);
}
