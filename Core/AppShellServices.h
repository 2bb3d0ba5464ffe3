// The shell's side of ZDShellServices: routing through ActionEngine, the messenger bridge and
// the channel flag of LogicLayer, and ZDAppDelegate's web page message to the chat app. Each
// reaches its shell object when asked, so installing makes none of them.
//
// Contract: main thread only. install() is called once at launch, before any screen is made.
#pragma once

#include "UI/Kit/ZDShellServices.h"

class AssistLayer;

class AppShellServices final : public ZDShellServices {
public:
    // Installs the shell's services for every screen, and the item lists' sift page.
    static void install();
    // The assist layer whose server clock the screens read (the application delegate's).
    static void setAssistLayer(const std::shared_ptr<AssistLayer>& layer);

    bool doAction(const std::shared_ptr<ActionProcessDelegate>& delegate, const std::string& action,
                  const std::shared_ptr<ui::NavigationController>& navigation, const base::Json& context) override;
    bool doOutsideAction(const std::shared_ptr<ActionProcessDelegate>& delegate, const std::string& action,
                         const std::shared_ptr<ui::NavigationController>& navigation, const base::Json& context) override;
    bool isMarketplaceWebPage(const std::string& url) override;
    std::shared_ptr<ZividorLogic> messengerLogic() override;
    void setCurShareController(const std::shared_ptr<ui::ViewController>& screen) override;
    bool channelConfigLoaded() override;
    void setChannelConfigLoaded(bool loaded) override;
    void sendWebPageToWeiXin(const std::string& title, const std::string& desc, const ui::Image* image,
                             const std::string& url) override;
    int64_t serverTimeSince1970() override;
    void prepareDetailTransition(const ui::Point& start, std::shared_ptr<ui::Image> picture) override;
    bool isSupermarket(const std::string& sellerId) override;
    std::vector<std::string> supermarketShopIds() override;
    std::optional<ui::AttributedString> supermarketLogisticHint(const std::string& shopId, double weight,
                                                                double price) override;
    void showHomeTab() override;
    std::shared_ptr<CountNotification> countNotification() override;
    std::shared_ptr<ZDLocationService> locationManager() override;

private:
    static std::weak_ptr<AssistLayer>& assistLayer();
};
