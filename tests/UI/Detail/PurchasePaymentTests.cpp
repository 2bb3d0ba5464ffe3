// The purchase sheet's payment as the shopper meets it, against the sandbox's marketplace:
// bought now from the item page, the order form created and paid in the web cashier, the
// shopper is back on the item page and "付款成功" shows there.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "SDK/Payment/QuixPaylib.h"
#include "SDK/Payment/QuixWebViewController.h"
#include "UI/Detail/DetailController.h"
#include "UI/Detail/PurchaseController.h"
#include "UI/Order/ZDOrderViewController.h"
#include "base/AppSettings.h"
#include "base/Bundle.h"
#include "sandbox/CashierRoad.h"
#include "sandbox/Catalogue.h"
#include "support/CashierSettings.h"
#include "support/ShopperAddress.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace {

class PurchasePaymentTest : public testing::Test {
protected:
    void SetUp() override {
        cashier = dynamic_cast<sandbox::CashierRoad*>(sandbox.server().road("cashier"));
        ASSERT_NE(cashier, nullptr);
        sandbox.logIn("shopper");
        // The shopper's own address, which the order form sends to.
        ASSERT_FALSE(test::giveAddress(sandbox.server().dataFolder(), "shopper").empty());
        base::AppSettings::setOverrides(base::Json{{"payment", test::cashierPaymentSettings(
                                                                   sandbox.server().baseURL(), sandbox::CashierRoad::kGatewayPath,
                                                                   cashier->publicKeyPem())}});
        window->makeKeyAndVisible();
        navigation->initWithRootViewController(ui::ViewController::create());
        window->setRootViewController(navigation);
        env.runUntilIdle();
    }
    void TearDown() override { base::AppSettings::setOverrides(nullptr); }

    std::shared_ptr<QuixWebViewController> cashierShowing() {
        auto page = QuixPaylib::shareLib()->webViewController;
        return page && page->payWebView()->page() && !page->payWebView()->isLoading() ? page : nullptr;
    }
    static std::string tipText() {
        auto tips = ZDTipsManager::sharedManager();
        return tips->HUD ? tips->HUD->labelText() : "";
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    sandbox::CashierRoad* cashier = nullptr;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::create();
};

TEST_F(PurchasePaymentTest, PaidFromTheSheetTheItemPageSaysSo) {
    const sandbox::CatalogueItem* item = nullptr;
    for (const auto& candidate : sandbox::Catalogue::shared().items)
        if (!item && !candidate.soldOut && candidate.skus.empty() && candidate.stock > 2 && candidate.soldAreas.empty() &&
            !candidate.groupBuy && !candidate.presale && !candidate.periodicOffer &&
            candidate.promotion.kind == sandbox::CataloguePromotion::Kind::None)
            item = &candidate;
    ASSERT_TRUE(item);
    auto page = DetailController::initWithItemID(std::to_string(item->id));
    navigation->pushViewController(page, false);
    ASSERT_TRUE(env.runUntil([&] { return page->topView() != nullptr; }));
    page->gotoPurchase(true);
    env.runUntilIdle();
    auto sheet = page->purchaseCtrl();
    ASSERT_TRUE(sheet);
    sheet->confirmPurchasePressed();
    env.fastForwardBy(1);  // the form's push
    auto form = sheet->orderForm();
    ASSERT_TRUE(form);
    ASSERT_TRUE(env.runUntil([&] { return form->isConfirmed(); }));
    form->submitButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_TRUE(env.runUntil([&] { return cashierShowing() != nullptr; }));
    ASSERT_TRUE(cashierShowing()->payWebView()->clickLinkWithId("pay"));

    const std::string paid = base::Bundle::localizedString("Vurero_Success_Msg");
    EXPECT_EQ(paid, "付款成功");
    ASSERT_TRUE(env.runUntil([&] { return navigation->topViewController() == page && tipText() == paid; }));
    // The word shows over the page the shopper landed on.
    auto hud = ZDTipsManager::sharedManager()->HUD;
    EXPECT_TRUE(hud->window());
    EXPECT_FALSE(hud->isHidden());
    EXPECT_GT(hud->alpha(), 0);
}

}  // namespace
