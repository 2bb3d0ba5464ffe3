#include "Core/AppShellServices.h"

#include "Core/ActionEngine.h"
#include "Core/AssistLayer.h"
#include "Core/BaseLogicLayer.h"
#include "Core/DetailTransitionAnimator.h"
#include "Core/LocationManager.h"
#include "Core/LogicLayer.h"
#include "Core/UILayer.h"
#include "Core/ZDAppDelegate.h"
#include "Core/ZDTabBarController.h"
#include "Logic/Engine/ZDLogicModel_SuperMarket.h"
#include "UI/Feed/FeedShellServices.h"
#include "base/Application.h"
#include "UI/Search/ItemListSiftController.h"
#include "UI/Search/UniversalItemListViewController.h"

std::weak_ptr<AssistLayer>& AppShellServices::assistLayer() {
    static std::weak_ptr<AssistLayer> layer;
    return layer;
}

void AppShellServices::setAssistLayer(const std::shared_ptr<AssistLayer>& layer) { assistLayer() = layer; }

namespace {

// The feed screens' view of the logic layer's database and the UI layer's bars.
class AppFeedShellServices final : public FeedShellServices {
public:
    std::shared_ptr<ZDSQLiteDatabase> userDatabase() override { return LogicLayer::sharedInstance()->userDatabase(); }
    int32_t barHiddenState() override {
        auto layer = uiLayer();
        return layer ? layer->barHiddenState : UILayer::kBarsShown;
    }
    void showBarsNow() override {
        if (auto layer = uiLayer(); layer && layer->barHiddenState == UILayer::kBarsHidden)
            layer->doShowAndHideBar(false, false, nullptr);
    }

private:
    static std::shared_ptr<UILayer> uiLayer() {
        auto delegate = std::dynamic_pointer_cast<ZDAppDelegate>(base::Application::shared()->delegate());
        return delegate ? delegate->objUILayer : nullptr;
    }
};

}  // namespace

void AppShellServices::install() {
    ZDShellServices::install(std::make_shared<AppShellServices>());
    FeedShellServices::install(std::make_shared<AppFeedShellServices>());
    // Item lists open their sift page from the sift button.
    UniversalItemListViewController::setSiftPageFactory(ItemListSiftController::pageFactory());
}

bool AppShellServices::doAction(const std::shared_ptr<ActionProcessDelegate>& delegate, const std::string& action,
                                const std::shared_ptr<ui::NavigationController>& navigation,
                                const base::Json& context) {
    auto engine = ActionEngine::sharedInstance();
    engine->setDelegate(delegate);
    return engine->doAction(action, navigation, context);
}

bool AppShellServices::doOutsideAction(const std::shared_ptr<ActionProcessDelegate>& delegate,
                                       const std::string& action,
                                       const std::shared_ptr<ui::NavigationController>& navigation,
                                       const base::Json& context) {
    auto engine = ActionEngine::sharedInstance();
    engine->setDelegate(delegate);
    return engine->doAction(action, navigation, context, ActionOrigin::Outside);
}

bool AppShellServices::isMarketplaceWebPage(const std::string& url) { return ActionEngine::isMarketplaceWebPage(url); }

std::shared_ptr<ZividorLogic> AppShellServices::messengerLogic() { return LogicLayer::sharedInstance()->pnLogic; }

void AppShellServices::setCurShareController(const std::shared_ptr<ui::ViewController>& screen) {
    LogicLayer::sharedInstance()->curShareController = screen;
}

bool AppShellServices::channelConfigLoaded() { return LogicLayer::sharedInstance()->isRequestDarevChannelCellSuccess; }

void AppShellServices::setChannelConfigLoaded(bool loaded) {
    LogicLayer::sharedInstance()->isRequestDarevChannelCellSuccess = loaded;
}

void AppShellServices::sendWebPageToWeiXin(const std::string& title, const std::string& desc,
                                           const ui::Image* image, const std::string& url) {
    ZDAppDelegate::sendWebPageToWeiXin(title, desc, image, url);
}

int64_t AppShellServices::serverTimeSince1970() {
    if (auto assist = assistLayer().lock()) return assist->serverTimeSince1970();
    return ZDShellServices::serverTimeSince1970();
}

void AppShellServices::prepareDetailTransition(const ui::Point& start, std::shared_ptr<ui::Image> picture) {
    auto animator = DetailTransitionAnimator::sharedAnimator();
    animator->setStartPoint(start);
    animator->setItemImage(std::move(picture));
}

bool AppShellServices::isSupermarket(const std::string& sellerId) { return BaseLogicLayer::isSupermarket(sellerId); }

std::vector<std::string> AppShellServices::supermarketShopIds() {
    std::vector<std::string> ids;
    for (const auto& shop : BaseLogicLayer::getSupermarketList())
        if (shop) ids.push_back(shop->shopId);
    return ids;
}

std::optional<ui::AttributedString> AppShellServices::supermarketLogisticHint(const std::string& shopId, double weight,
                                                                              double price) {
    ui::AttributedString hint = LogicLayer::getSupermarketLogisticHintForShop(shopId, weight, price, true);
    if (hint.length() == 0) return std::nullopt;
    return hint;
}

void AppShellServices::showHomeTab() {
    auto delegate = std::dynamic_pointer_cast<ZDAppDelegate>(base::Application::shared()->delegate());
    if (delegate && delegate->objUILayer && delegate->objUILayer->mainTabCtrl)
        delegate->objUILayer->mainTabCtrl->setSelectedIndexWithFadeAnimation(0);
}

std::shared_ptr<CountNotification> AppShellServices::countNotification() {
    return LogicLayer::sharedInstance()->countNotification;
}

std::shared_ptr<ZDLocationService> AppShellServices::locationManager() {
    return LogicLayer::sharedInstance()->locationManager;
}
