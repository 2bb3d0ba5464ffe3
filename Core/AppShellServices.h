// The shell's side of ZDShellServices: routing through ActionEngine, the messenger bridge and
// the channel flag of LogicLayer, and ZDAppDelegate's web page message to the chat app. Each
// reaches its shell object when asked, so installing makes none of them.
//
// Contract: main thread only. install() is called once at launch, before any screen is made.
#pragma once

#include "UI/Kit/ZDShellServices.h"

class AppShellServices final : public ZDShellServices {
public:
    // Installs the shell's services for every screen.
    static void install();

    bool doAction(const std::shared_ptr<ActionProcessDelegate>& delegate, const std::string& action,
                  const std::shared_ptr<ui::NavigationController>& navigation, const base::Json& context) override;
    std::shared_ptr<ZividorLogic> messengerLogic() override;
    bool channelConfigLoaded() override;
    void setChannelConfigLoaded(bool loaded) override;
    void sendWebPageToWeiXin(const std::string& title, const std::string& desc, const ui::Image* image,
                             const std::string& url) override;
};
