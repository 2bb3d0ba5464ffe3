// The root container of the main window: a tab bar controller whose system bar (46 pt high)
// is covered by the app's own bar (ZDTabBar). It shows hint dots on the cart (3) and account
// (4) tabs from the badge-count notifications (the cart's while the cart count is above zero,
// the account's from an order or messenger count above zero until every count is read),
// switches tabs under a short black fade, and once a day asks the brand engine for today's
// daily brands.
//
// Contract:
// - Main thread only. Made with create(); the controller owns its custom bar, holds its
//   delegate (ui::TabBarController::delegate), the theme and the count service weakly or
//   shared as declared below, and observes the count notifications until it goes away.
// - The theme (for the bar's background before system version 7) is given to create(); the
//   UI layer passes the application delegate's theme table.
// - countNotification is the logic layer's badge-count service; the UI layer sets it. While
//   it is unset no dot is hidden because all counts are read (selecting a tab still hides
//   its own dot).
// - A tap on a custom item tells the delegate (shouldSelect; its answer does not stop the
//   selection), selects the tab, then tells the delegate (didSelect).
// - The daily brand check runs when the view loads and sends at most one request per
//   calendar date ("AppearedFeatureDailyBrandTime" holds the last date as yyyyMMdd).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Logic/Engine/ZDLogicEngineDelegate.h"
#include "UI/Kit/ZDTabBar.h"
#include "ui/TabBarController.h"

namespace base {
struct Notification;
}

class CountNotification;
class ThemeLib;

class ZDTabBarController : public ui::TabBarController,
                           public ZDTabBarDelegate,
                           public ZDLogicEngineDelegate {
public:
    static constexpr int32_t kShopCartIndex = 3;
    static constexpr int32_t kMyDarevIndex = 4;
    static constexpr double kFadeDuration = 0.3;
    static constexpr const char* kFadeAnimationID = "CHANGE_SELECTED_ANIMATION_ID";
    static constexpr const char* kDailyBrandTimeKey = "AppearedFeatureDailyBrandTime";
    static constexpr const char* kDailyBrandFlagKey = "AppearedFeatureDailyBrand150";

    static std::shared_ptr<ZDTabBarController> create(std::shared_ptr<const ThemeLib> theme = nullptr);
    ~ZDTabBarController() override;
    std::string className() const override { return "ZDTabBarController"; }

    // One new custom item per screen, then the platform's setter.
    void setViewControllers(std::vector<std::shared_ptr<ui::ViewController>> controllers,
                            bool animated = false) override;
    // The platform's selection; the custom bar goes to the front, the tab's dot is hidden and
    // the custom bar's selectIndex follows.
    void setSelectedIndex(size_t index) override;
    // The selection under a black cover (alpha 0.5) on the key window that fades out in 0.3 s
    // and is then taken away.
    void setSelectedIndexWithFadeAnimation(size_t index);
    // The selected tab's screen (its navigation controller).
    std::shared_ptr<ui::ViewController> getCurrentCtrl() const { return selectedViewController(); }

    void displayShopCartHint();
    void disappearShopCartHint();
    void displayMyDarevHint();
    void disappearMyDarevHint();

    void checkDailyBrandUpdate();

    // Count notifications.
    void shopcartNew(const base::Notification& notification);
    void countNotificationChanged(const base::Notification& notification);

    // ZDTabBarDelegate
    void tabBarDidSelectAtIndex(ZDTabBar& tabBar, int32_t index) override;
    // ZDLogicEngineDelegate (the daily brand request, command 1109)
    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::shared_ptr<ZDTabBar> customerizeTabBar;
    std::weak_ptr<CountNotification> countNotification;
    // The theme table the custom bar takes its background from; set before the view loads.
    std::shared_ptr<const ThemeLib> themeLib;

    // Observes the count notifications.
    void init() override;

protected:
    ZDTabBarController() = default;

private:
    void updateHint(int32_t index, const base::Notification& notification);
    void bringCustomBarToFront();
};
