#include "UI/Feed/FeedShellServices.h"

namespace {

std::shared_ptr<FeedShellServices>& installedFeedShellServices() {
    static std::shared_ptr<FeedShellServices> services;
    return services;
}

}  // namespace

FeedShellServices& FeedShellServices::shared() {
    static FeedShellServices shellLess;
    auto& services = installedFeedShellServices();
    return services ? *services : shellLess;
}

void FeedShellServices::install(std::shared_ptr<FeedShellServices> services) {
    installedFeedShellServices() = std::move(services);
}
