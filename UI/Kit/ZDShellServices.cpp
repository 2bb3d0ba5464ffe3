#include "UI/Kit/ZDShellServices.h"

#include "base/Clock.h"

namespace {

std::shared_ptr<ZDShellServices>& installedShellServices() {
    static std::shared_ptr<ZDShellServices> services;
    return services;
}

}  // namespace

ZDShellServices& ZDShellServices::shared() {
    static ZDShellServices shellLess;
    auto& services = installedShellServices();
    return services ? *services : shellLess;
}

void ZDShellServices::install(std::shared_ptr<ZDShellServices> services) { installedShellServices() = std::move(services); }

int64_t ZDShellServices::serverTimeSince1970() { return static_cast<int64_t>(base::Clock::now()); }
