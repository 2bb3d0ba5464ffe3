#include "Core/AppShellServices.h"

#include "Core/ActionEngine.h"
#include "Core/LogicLayer.h"
#include "Core/ZDAppDelegate.h"

void AppShellServices::install() { ZDShellServices::install(std::make_shared<AppShellServices>()); }

bool AppShellServices::doAction(const std::shared_ptr<ActionProcessDelegate>& delegate, const std::string& action,
                                const std::shared_ptr<ui::NavigationController>& navigation,
                                const base::Json& context) {
    auto engine = ActionEngine::sharedInstance();
    engine->setDelegate(delegate);
    return engine->doAction(action, navigation, context);
}

std::shared_ptr<ZividorLogic> AppShellServices::messengerLogic() { return LogicLayer::sharedInstance()->pnLogic; }

bool AppShellServices::channelConfigLoaded() { return LogicLayer::sharedInstance()->isRequestDarevChannelCellSuccess; }

void AppShellServices::setChannelConfigLoaded(bool loaded) {
    LogicLayer::sharedInstance()->isRequestDarevChannelCellSuccess = loaded;
}

void AppShellServices::sendWebPageToWeiXin(const std::string& title, const std::string& desc,
                                           const ui::Image* image, const std::string& url) {
    ZDAppDelegate::sendWebPageToWeiXin(title, desc, image, url);
}
