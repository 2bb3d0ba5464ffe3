// The navigation flags of the page registry: each flag names an action class
// ("NavigationAction" + the flag with its first letter in upper case) that runs before the
// page is shown. Action classes are reflectable and made by name from the class registry.
#pragma once

#include "base/Reflection.h"

class NavigateContext;
class NavigateInfo;

class NavigationAction : public base::Object {
    DAREV_OBJECT(NavigationAction, base::Object);
    virtual void execute(NavigateContext& context, NavigateInfo& info) = 0;

protected:
    NavigationAction() = default;
};

// clearTop: the context's navigation controller goes back to its root screen, without
// animation.
class NavigationActionClearTop final : public NavigationAction {
    DAREV_OBJECT(NavigationActionClearTop, NavigationAction);
    void execute(NavigateContext& context, NavigateInfo& info) override;
};
