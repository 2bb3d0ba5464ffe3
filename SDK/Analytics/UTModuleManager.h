// The ordered list of the analytics runtime's modules. The manager's own transitions relay
// the stage to every module: preStart, start and switchForeground in list order; preStop,
// stop and switchBackground in reverse list order. crashOccurred reaches no module.
//
// Contract: the relays run inside the manager's transition, so inside the shared module
// lock. addModule/removeModule take no lock of their own: the list is changed during the
// start stage (under the facade's interface lock) and by the navigation helper; a relay
// walks a copy of the list taken when it begins, so a change during a relay shows from the
// next relay on.
#pragma once

#include <memory>
#include <vector>

#include "SDK/Analytics/UTModule.h"

class UTModuleManager : public UTRuntimeModule {
public:
    // Sets the module's runtime to the manager's and appends it (twice added, twice listed);
    // null is ignored.
    void addModule(const std::shared_ptr<UTRuntimeModule>& module);
    // Removes every occurrence; null is ignored.
    void removeModule(const std::shared_ptr<UTRuntimeModule>& module);

    // A copy of the list, in order.
    std::vector<std::shared_ptr<UTRuntimeModule>> mModuleList() const;

protected:
    void onPreStart() override;
    void onStart() override;
    void onPreStop() override;
    void onStop() override;
    void onSwitchBackground() override;
    void onSwitchForeground() override;

private:
    mutable std::mutex listLock_;
    std::vector<std::shared_ptr<UTRuntimeModule>> mModuleList_;
};
