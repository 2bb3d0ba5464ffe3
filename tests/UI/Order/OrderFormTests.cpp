// The order form and the order list against the sandbox over HTTP: buy now and cart lines
// confirmed, created, given their payment ids and paid in the web cashier (the trade store
// says paid); results the payment service did not sign for this payment, unless the server
// lists the order paid; only the screen that started a payment reacts to the payment app's
// answer; the list pays an unpaid order later and cancels one.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Gateway/KVTrade.h"
#include "Logic/Gateway/SearchSandbox.h"
#include "Logic/Gateway/ZOZEAddressOperationRequestEX.h"
#include "Logic/Gateway/ZOZECreateOrderRequestEX.h"
#include "Logic/Gateway/ZOZEFkGroupJoinReqeust.h"
#include "Logic/Gateway/ZOZEQueryTradeBuyRequestEX.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SDK/Gateway/VADODErrorResponse.h"
#include "SDK/Payment/QuixPaylib.h"
#include "SDK/Payment/QuixWebViewController.h"
#include "UI/MyCenter/MyDarevCacheMgr.h"
#include "UI/MyCenter/ZDAddressDetailViewController.h"
#include "UI/MyCenter/ZDAddressListViewController.h"
#include "UI/Order/VureroManager.h"
#include "UI/Order/ZDOrderViewController.h"
#include "UI/Order/ZDSplitOrderViewController.h"
#include "base/AppSettings.h"
#include "base/Application.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/NotificationCenter.h"
#include "base/Sandbox.h"
#include "sandbox/CashierRoad.h"
#include "sandbox/TradeStore.h"
#include "support/CashierSettings.h"
#include "support/MarketplaceMorning.h"
#include "support/ShopperAddress.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace {

class RecordingDelegate : public ZDOrderViewControllerDelegate {
public:
    bool zdOrderViewControllerData(ZDOrderViewController&, const base::Json& data) override {
        heard.push_back(data);
        return true;
    }
    std::vector<base::Json> heard;
};

class OrderFormTest : public test::SearchSandboxTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(store);
        ASSERT_FALSE(test::giveAddress(store->dataFolder(), "shopper").empty());
        cashier = dynamic_cast<sandbox::CashierRoad*>(sandbox.server().road("cashier"));
        ASSERT_NE(cashier, nullptr);
        sandbox.logIn("shopper");
        const std::string platformSession = sandbox.openPlatform().createSession();
        VADODConfiguration::shareInstance()->accountInfo()->setZapiSession(platformSession);
        store->setClock([] { return base::Clock::now(); });
        store->bindPlatformSession(platformSession, "shopper");
        base::AppSettings::setOverrides(base::Json{{"payment", test::cashierPaymentSettings(
                                                                   sandbox.server().baseURL(), sandbox::CashierRoad::kGatewayPath,
                                                                   cashier->publicKeyPem())}});
        window->makeKeyAndVisible();
        window->setRootViewController(navigation);
    }
    void TearDown() override { base::AppSettings::setOverrides(nullptr); }

    const sandbox::CatalogueItem& itemWithSkus() {
        return itemWhere([](const sandbox::CatalogueItem& item) {
            return !item.soldOut && !item.skus.empty() &&
                   std::any_of(item.skus.begin(), item.skus.end(), [](const auto& sku) { return sku.quantity >= 3; });
        });
    }
    OrderTradeModel modelOf(const sandbox::CatalogueItem& item) {
        OrderTradeModel model;
        model.itemId = std::to_string(item.id);
        for (const auto& sku : item.skus)
            if (sku.quantity >= 3) {
                model.skuId = std::to_string(sku.id);
                break;
            }
        model.quantity = 1;
        return model;
    }

    // A form for the item on the test's navigation stack, confirmed.
    std::shared_ptr<ZDOrderViewController> openForm(const std::shared_ptr<ZDOrderViewController>& form,
                                                    const std::shared_ptr<ui::NavigationController>& on) {
        on->pushViewController(form, false);
        form->view();
        if (!env.runUntil([&] { return form->isConfirmed(); }))
            return nullptr;
        return form;
    }
    void submit(ZDOrderViewController& form) {
        form.submitButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    }
    std::shared_ptr<QuixWebViewController> cashierShowing() {
        auto page = QuixPaylib::shareLib()->webViewController;
        return page && page->payWebView()->page() && !page->payWebView()->isLoading() ? page : nullptr;
    }
    std::string statusOf(const std::string& orderId) {
        return base::jsonString(store->order(orderId), "status");
    }
    // The list that took the form's place, once it has loaded.
    std::shared_ptr<ZDSplitOrderViewController> listShown() {
        auto list = std::dynamic_pointer_cast<ZDSplitOrderViewController>(navigation->topViewController());
        if (list)
            list->view();  // as the navigation shows it
        return list && !list->isLoading() && list->tableView() ? list : nullptr;
    }
    static bool lists(const ZDSplitOrderViewController& list, const std::string& id) {
        return std::any_of(list.trades().begin(), list.trades().end(),
                           [&](const auto& trade) { return std::to_string(trade->tid) == id; });
    }

    std::shared_ptr<sandbox::TradeStore> store =
        sandbox::TradeStore::shared(base::appendPath(base::appendPath(base::Sandbox::root(), "sandbox-data"), "gateway"));
    sandbox::CashierRoad* cashier = nullptr;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::ViewController> root = ui::ViewController::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::withRootViewController(root);
};

TEST_F(OrderFormTest, BuyNowIsConfirmedCreatedAndPaidInTheWebCashier) {
    const auto& item = itemWithSkus();
    auto form = openForm(ZDOrderViewController::initWithTradeModel(modelOf(item), ZDOrderViewController::kFormTradeBuy),
                         navigation);
    ASSERT_TRUE(form);
    // What the shopper confirms: the address, the item, its price, the postage and the total.
    const auto& lines = form->shownLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("收货人：", 0), 0u);
    EXPECT_NE(std::find(lines.begin(), lines.end(), item.title), lines.end());
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("运费：", 0) == 0; }));
    EXPECT_EQ(form->totalText().rfind("合计：¥", 0), 0u);

    submit(*form);
    ASSERT_TRUE(env.runUntil([&] { return cashierShowing() != nullptr; }));
    ASSERT_EQ(form->createdOrderIds().size(), 1u);
    const std::string orderId = form->createdOrderIds()[0];
    EXPECT_EQ(statusOf(orderId), "WAIT_BUYER_PAY");
    // The cashier is handed the very trade the app created.
    const std::string order = base::jsonString(base::jsonObject(cashier->calls().back().json["data"], "params"), "orderInfo");
    EXPECT_EQ(sandbox::CashierRoad::tradeNumbersOf(order),
              std::vector<std::string>{base::jsonString(store->order(orderId), "payId")});

    std::vector<std::string> announced;
    auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        _ZDVureroSuccessNotification_, nullptr, [&](const base::Notification& n) { announced.push_back(n.name); });
    ASSERT_TRUE(cashierShowing()->payWebView()->clickLinkWithId("pay"));
    ASSERT_TRUE(env.runUntil([&] { return listShown() != nullptr; }));
    base::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(announced.size(), 1u);  // the rest of the app hears of the payment once
    EXPECT_EQ(statusOf(orderId), "WAIT_SELLER_SEND_GOODS");
    // The list of orders awaiting shipment took the form's place and shows the order.
    auto list = listShown();
    EXPECT_EQ(list->orderType(), ZDSplitOrderViewController::kAwaitingShipment);
    EXPECT_TRUE(lists(*list, orderId));
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    EXPECT_FALSE(form->isPaying());
}

TEST_F(OrderFormTest, CartLinesOfTwoSellersArePaidTogetherAndTheDelegateTakesOver) {
    std::vector<const sandbox::CatalogueItem*> picked;
    for (const auto& item : catalogue.items)
        if (item.skus.empty() && !item.soldOut && item.stock >= 3 &&
            item.promotion.kind != sandbox::CataloguePromotion::Kind::LimitDiscount &&
            (picked.empty() || picked[0]->shopId != item.shopId) && picked.size() < 2)
            picked.push_back(&item);
    ASSERT_EQ(picked.size(), 2u);
    std::string cartIds;
    for (const auto* item : picked) {
        auto add = KVSDKGWAPServer::requestWithMethod("zoze.trade.addBag");
        add->addDataParam(std::to_string(item->id), "itemNumId");
        add->addDataParam(item == picked[1] ? "2" : "1", "quantity");
        ASSERT_TRUE(test::sendAndWait(env, *add, caller));
        const auto reply = add->responseJSON();
        ASSERT_TRUE(reply);
        cartIds += (cartIds.empty() ? "" : ",") + base::jsonString(base::jsonObject(*reply, "data"), "cartId");
    }
    auto delegate = std::make_shared<RecordingDelegate>();
    auto made = ZDOrderViewController::initWithFormType(ZDOrderViewController::kFormCart);
    made->setCartIdsString(cartIds);
    made->setMarketSellerId(std::nullopt);
    made->setDelegate(delegate);
    auto form = openForm(made, navigation);
    ASSERT_TRUE(form);
    for (const auto* item : picked)
        EXPECT_NE(std::find(form->shownLines().begin(), form->shownLines().end(), item->title), form->shownLines().end());
    // A line of two shows the unit price, times two (the cart's line price is for both).
    char twoOf[64];
    std::snprintf(twoOf, sizeof twoOf, "¥%.2f × 2", static_cast<double>(picked[1]->priceCents) / 100);
    EXPECT_NE(std::find(form->shownLines().begin(), form->shownLines().end(), twoOf), form->shownLines().end())
        << twoOf;

    submit(*form);
    ASSERT_TRUE(env.runUntil([&] { return cashierShowing() != nullptr; }));
    ASSERT_EQ(form->createdOrderIds().size(), 2u);
    ASSERT_TRUE(cashierShowing()->payWebView()->clickLinkWithId("pay"));
    ASSERT_TRUE(env.runUntil([&] { return !delegate->heard.empty(); }));
    for (const auto& id : form->createdOrderIds())
        EXPECT_EQ(statusOf(id), "WAIT_SELLER_SEND_GOODS") << id;
    EXPECT_EQ(delegate->heard[0]["state"], 0);
    EXPECT_EQ(delegate->heard[0]["orderIds"].size(), 2u);
    // The delegate took over: the form stays where it was.
    EXPECT_EQ(navigation->topViewController(), form);
}

// A cart line with an extended warranty: the form names the service apart from the goods, as
// the buy-now form does, and the order charges the total the form shows.
TEST_F(OrderFormTest, ACartLineNamesItsServicesAndIsChargedTheTotalShown) {
    const auto& item = itemWhere([](const sandbox::CatalogueItem& each) {
        return each.offersServices && each.skus.empty() && !each.soldOut && each.stock >= 2 && each.soldAreas.empty() &&
               each.promotion.kind == sandbox::CataloguePromotion::Kind::None && !each.groupBuy && !each.presale &&
               !each.periodicOffer;
    });
    auto added = store->addAppCart("shopper", {{"itemId", std::to_string(item.id)}, {"skuId", "0"}, {"quantity", 2},
                                               {"serviceId", "101|1-102|0"}});
    ASSERT_EQ(added.code, 0) << added.message;
    auto made = ZDOrderViewController::initWithFormType(ZDOrderViewController::kFormCart);
    made->setCartIdsString(base::jsonString(added.data, "cartId"));
    auto form = openForm(made, navigation);
    ASSERT_TRUE(form);
    const auto warranty = item.servicePrice(sandbox::CatalogueItem::kWarrantyService, 1, 0, "");
    ASSERT_TRUE(warranty);
    const auto& lines = form->shownLines();
    const auto shows = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(shows("¥" + sandbox::yuanText(item.priceCents) + " × 2"));
    EXPECT_TRUE(shows("服务：延保一年,送货上门 ¥" + sandbox::yuanText(warranty->cents) + " × 2"));

    submit(*form);
    ASSERT_TRUE(env.runUntil([&] { return cashierShowing() != nullptr; }));
    ASSERT_EQ(form->createdOrderIds().size(), 1u);
    const base::Json order = store->order(form->createdOrderIds()[0]);
    const int64_t charged = order["goodsCents"].get<int64_t>() + order["postCents"].get<int64_t>();
    EXPECT_EQ(form->totalText(), "合计：¥" + sandbox::yuanText(charged));
    EXPECT_EQ(order["goodsCents"], 2 * (item.priceCents + warranty->cents));
}

// A result counts as paid only when the payment service signed it for this very payment, or
// when the server lists the order as paid.
TEST_F(OrderFormTest, OnlySignedResultsForThisPaymentOrTheServersWordCountAsPaid) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string& order)> result;
        bool paidOnServer;  // the trade is paid behind the app's back first
        bool paid;
    };
    const Case cases[] = {
        {"unsigned", [](const std::string&) { return std::string("resultStatus={9000};memo={};result={}"); }, false,
         false},
        {"forged signature",
         [](const std::string& order) {
             return "resultStatus={9000};memo={};result={" + order + "&success=\"true\"&sign=\"AAAA\"&sign_type=\"RSA\"}";
         },
         false, false},
        {"signed for another trade",
         [this](const std::string&) { return cashier->signedResult(VureroManager::orderText({"2026999"}, std::nullopt)); },
         false, false},
        {"unsigned, but the server says paid",
         [](const std::string&) { return std::string("resultStatus={9000};memo={};result={}"); }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = openForm(
            ZDOrderViewController::initWithTradeModel(modelOf(itemWithSkus()), ZDOrderViewController::kFormTradeBuy),
            navigation);
        ASSERT_TRUE(form);
        submit(*form);
        ASSERT_TRUE(env.runUntil([&] { return cashierShowing() != nullptr; }));
        const std::string orderId = form->createdOrderIds().at(0);
        const std::string order =
            base::jsonString(base::jsonObject(cashier->calls().back().json["data"], "params"), "orderInfo");
        if (c.paidOnServer) {
            ASSERT_TRUE(store->markPaid(base::jsonString(store->order(orderId), "payId")));
        }
        QuixPaylib::shareLib()->webPaymentStatus(c.result(order));
        ASSERT_TRUE(env.runUntil([&] { return listShown() != nullptr; }));
        EXPECT_EQ(listShown()->orderType(), c.paid ? ZDSplitOrderViewController::kAwaitingShipment
                                                   : ZDSplitOrderViewController::kAwaitingPayment);
        EXPECT_TRUE(lists(*listShown(), orderId));
        EXPECT_EQ(statusOf(orderId), c.paid ? "WAIT_SELLER_SEND_GOODS" : "WAIT_BUYER_PAY");
        navigation->popToViewController(root, false);
        QuixPaylib::shareLib()->clientDealloc();  // the cashier page this test answered for
        env.runUntilIdle();
    }
}

// The payment app answers through the shell's notifications, which name no screen: only the
// form that handed its payment to the app reacts, and only its own navigation changes.
TEST_F(OrderFormTest, OnlyTheFormThatPaidReactsToThePaymentAppsAnswer) {
    base::Application::shared()->setInstalledSchemes({"vurero"});
    auto otherRoot = ui::ViewController::create();
    auto otherNavigation = ui::NavigationController::withRootViewController(otherRoot);
    auto idle = openForm(
        ZDOrderViewController::initWithTradeModel(modelOf(itemWithSkus()), ZDOrderViewController::kFormTradeBuy),
        otherNavigation);
    ASSERT_TRUE(idle);
    auto paying = openForm(
        ZDOrderViewController::initWithTradeModel(modelOf(itemWithSkus()), ZDOrderViewController::kFormTradeBuy),
        navigation);
    ASSERT_TRUE(paying);

    // Before any payment, an answer moves nobody.
    base::NotificationCenter::defaultCenter().postNotificationName(_ZDVureroSuccessNotification_);
    env.runUntilIdle();
    EXPECT_EQ(otherNavigation->topViewController(), idle);
    EXPECT_EQ(navigation->topViewController(), paying);

    submit(*paying);
    ASSERT_TRUE(env.runUntil([&] {
        const auto& opened = base::Application::shared()->openedURLs();
        return !opened.empty() && opened.back().rfind("vurero://", 0) == 0;
    }));
    EXPECT_EQ(ZDOrderViewController::payingForm(), paying);
    // The app paid the trade and the shell confirmed the signed answer.
    const std::string orderId = paying->createdOrderIds().at(0);
    ASSERT_TRUE(store->markPaid(base::jsonString(store->order(orderId), "payId")));
    base::NotificationCenter::defaultCenter().postNotificationName(_ZDVureroSuccessNotification_);
    ASSERT_TRUE(env.runUntil([&] { return listShown() != nullptr; }));
    EXPECT_EQ(listShown()->orderType(), ZDSplitOrderViewController::kAwaitingShipment);
    EXPECT_EQ(otherNavigation->topViewController(), idle);
    EXPECT_FALSE(idle->isPaying());
    EXPECT_TRUE(idle->createdOrderIds().empty());
}

TEST_F(OrderFormTest, AnOrderCancelledInThePaymentAppWaitsUnpaidAndIsPaidLaterFromTheList) {
    base::Application::shared()->setInstalledSchemes({"vurero"});
    auto form = openForm(
        ZDOrderViewController::initWithTradeModel(modelOf(itemWithSkus()), ZDOrderViewController::kFormTradeBuy),
        navigation);
    ASSERT_TRUE(form);
    submit(*form);
    ASSERT_TRUE(env.runUntil([&] { return form->isPaying() && !QuixPaylib::shareLib()->isPaying(); }));
    const std::string orderId = form->createdOrderIds().at(0);
    base::NotificationCenter::defaultCenter().postNotificationName(_ZDVureroFailNotification_);
    ASSERT_TRUE(env.runUntil([&] { return listShown() != nullptr; }));
    auto list = listShown();
    EXPECT_EQ(list->orderType(), ZDSplitOrderViewController::kAwaitingPayment);
    ASSERT_TRUE(lists(*list, orderId));
    EXPECT_EQ(statusOf(orderId), "WAIT_BUYER_PAY");

    // Later, in the web cashier, from the list.
    base::Application::shared()->setInstalledSchemes({});
    const auto row = static_cast<size_t>(std::find_if(list->trades().begin(), list->trades().end(), [&](const auto& t) {
                                             return std::to_string(t->tid) == orderId;
                                         }) - list->trades().begin());
    list->payTradeAtRow(row);
    ASSERT_TRUE(env.runUntil([&] { return cashierShowing() != nullptr; }));
    ASSERT_TRUE(cashierShowing()->payWebView()->clickLinkWithId("pay"));
    ASSERT_TRUE(env.runUntil([&] { return !list->isPaying() && !list->isLoading(); }));
    EXPECT_EQ(statusOf(orderId), "WAIT_SELLER_SEND_GOODS");
    EXPECT_FALSE(lists(*list, orderId));
}

TEST_F(OrderFormTest, TheListShowsOrdersByStateAndCancelsAnUnpaidOne) {
    // Two unpaid orders made straight through the trade requests.
    std::vector<std::string> ids;
    for (int k = 0; k < 2; ++k) {
        auto query = ZOZEQueryTradeBuyRequestEX::create();
        const auto model = modelOf(itemWithSkus());
        query->itemId = model.itemId;
        query->skuId = model.skuId;
        query->quantity = 1;
        query->includeDeliver = true;
        ASSERT_TRUE(test::sendAndWait(env, *query, caller));
        auto prepared = query->buildResult();
        ASSERT_TRUE(prepared && prepared->deliverList && !prepared->deliverList->empty());
        auto create = ZOZECreateOrderRequestEX::create();
        create->setHidden(prepared->hidden);
        create->setPromotionManager(prepared->promotionManager);
        create->shipping = prepared->deliverList->front()->postages.at(0)->shipping;
        create->addressId = prepared->deliverList->front()->address->deliverId;
        ASSERT_TRUE(test::sendAndWait(env, *create, caller));
        ids.push_back(create->buildeCreateTradeResult()->bizOrderId);
    }
    ASSERT_TRUE(store->markPaid(base::jsonString(store->order(ids[1]), "payId")));

    auto list = ZDSplitOrderViewController::initWithOrderType(ZDSplitOrderViewController::kAwaitingPayment);
    navigation->pushViewController(list, false);
    list->view();
    ASSERT_TRUE(env.runUntil([&] { return !list->isLoading(); }));
    EXPECT_TRUE(lists(*list, ids[0]));
    EXPECT_FALSE(lists(*list, ids[1]));
    list->setOrderType(ZDSplitOrderViewController::kAwaitingShipment);
    ASSERT_TRUE(env.runUntil([&] { return !list->isLoading(); }));
    EXPECT_FALSE(lists(*list, ids[0]));
    EXPECT_TRUE(lists(*list, ids[1]));
    EXPECT_TRUE(list->emptyLabel()->isHidden());

    list->setOrderType(ZDSplitOrderViewController::kAwaitingPayment);
    ASSERT_TRUE(env.runUntil([&] { return !list->isLoading(); }));
    ASSERT_EQ(list->trades().size(), 1u);
    list->cancelTradeAtRow(0);
    ASSERT_TRUE(env.runUntil([&] { return statusOf(ids[0]) != "WAIT_BUYER_PAY" && !list->isLoading(); }));
    EXPECT_EQ(statusOf(ids[0]), "TRADE_CLOSED_BY_VIRIVO");
    ASSERT_TRUE(env.runUntil([&] { return list->trades().empty() && !list->isLoading(); }));
    EXPECT_FALSE(list->emptyLabel()->isHidden());
}

}  // namespace

namespace {

// Joining a group buy: the key while it sells, the server's reason otherwise, the error text
// for an item it does not know.
TEST_F(OrderFormTest, GroupBuyJoinGivesTheKeyOrTheReason) {
    test::startAtMarketplaceMorning();
    const sandbox::CatalogueItem* selling = nullptr;
    const sandbox::CatalogueItem* plain = nullptr;
    for (const auto& item : catalogue.items) {
        if (item.groupBuy && item.groupBuy->runningAt(sandbox::catalogueNow()) && !selling) selling = &item;
        if (!item.groupBuy && !plain) plain = &item;
    }
    ASSERT_TRUE(selling && plain);
    struct Case {
        std::string itemId;
        bool finishes;
        int32_t resultCode;
        std::string key;
    };
    const Case cases[] = {
        {std::to_string(selling->id), true, 1, "tg" + std::to_string(selling->groupBuy->groupId)},
        {std::to_string(plain->id), true, 0, ""},
        {"99999999999999999999", false, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemId);
        auto join = ZOZEFkGroupJoinReqeust::create();
        join->setItemId(c.itemId);
        EXPECT_EQ(test::sendAndWait(env, *join, caller), c.finishes);
        if (!c.finishes) {
            ASSERT_TRUE(join->responseError());
            EXPECT_TRUE(join->responseError()->errorString());
            continue;
        }
        auto result = join->buildFkGroupJoin();
        ASSERT_TRUE(result);
        EXPECT_EQ(result->resultCode, c.resultCode);
        EXPECT_EQ(result->key, c.key);
        EXPECT_FALSE(result->message.empty());
    }
    EXPECT_EQ(sandbox.lastData(ZOZEFkGroupJoinReqeust::kApiName)["itemId"], "99999999999999999999");
}

}  // namespace

namespace {

// The plain buy-now form asks for what the purchase sheet set: the item, the SKU, the amount,
// the seller and the affiliate.
TEST_F(OrderFormTest, TheBuyNowFormConfirmsWhatTheSheetSet) {
    const auto& item = itemWithSkus();
    const auto model = modelOf(item);
    auto made = ZDOrderViewController::create();
    made->setItemId(static_cast<int64_t>(item.id));
    made->setSkuId(std::stoll(model.skuId));
    made->setAmount(2);
    made->setSellerId(12345);
    made->setUnionId("u-77");
    made->setTtid("channel-1");
    EXPECT_EQ(made->formType(), ZDOrderViewController::kFormBuyNow);
    auto form = openForm(made, navigation);
    ASSERT_TRUE(form);
    const base::Json sent = sandbox.lastData(ZOZEQueryTradeBuyRequestEX::kApiName);
    EXPECT_EQ(sent["itemId"], std::to_string(item.id));
    EXPECT_EQ(sent["skuId"], model.skuId);
    EXPECT_EQ(base::jsonString(sent, "quantity"), "2");
    EXPECT_EQ(sent["sellerId"], "12345");
    EXPECT_EQ(sent["unionId"], "u-77");
    EXPECT_TRUE(std::any_of(form->shownLines().begin(), form->shownLines().end(),
                            [](const std::string& line) { return line.ends_with(" × 2"); }));
    // The channel id goes with the order.
    submit(*form);
    ASSERT_TRUE(env.runUntil([&] { return !form->createdOrderIds().empty(); }));
    EXPECT_EQ(sandbox.lastData(ZOZECreateOrderRequestEX::kApiName)["ttid"], "channel-1");
}

TEST_F(OrderFormTest, TheShopperChoosesTheAddressTheOrderGoesTo) {
    auto add = [&](const std::string& name, const std::string& code) {
        auto request = ZOZECreateAddressRequestEX::create();
        request->fullName = name;
        request->mobile = "13800138000";
        request->post = "310000";
        request->divisionCode = code;
        request->addressDetail = "文三路 90 号";
        EXPECT_TRUE(test::sendAndWait(env, *request, caller));
        return request->getAddressId().value_or("");
    };
    test::clearAddresses(store->dataFolder(), "shopper");
    const std::string home = add("张三", "330106");  // the default
    const std::string office = add("李四", "440305");
    const auto& item = itemWithSkus();
    auto form = openForm(ZDOrderViewController::initWithTradeModel(modelOf(item), ZDOrderViewController::kFormTradeBuy),
                         navigation);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->shownAddress()->deliverId, home);

    // The address lines open the list in select mode with the address in use marked.
    ASSERT_TRUE(form->addressButton());
    form->addressButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_TRUE(env.runUntil([&] { return std::dynamic_pointer_cast<ZDAddressListViewController>(navigation->topViewController()) != nullptr; }));
    auto list = std::dynamic_pointer_cast<ZDAddressListViewController>(navigation->topViewController());
    list->view();
    EXPECT_EQ(list->type, ZDAddressListViewController::kTypeSelect);
    EXPECT_EQ(list->selectedDivision, home);
    ASSERT_TRUE(list->addressList);
    ASSERT_EQ(list->addressList->size(), 2u);
    list->tableViewDidSelectRowAtIndexPath(*list->tableView(), ui::IndexPath::indexPathForRow(1, 0));
    env.fastForwardBy(1);
    EXPECT_EQ(navigation->topViewController(), form);
    ASSERT_TRUE(env.runUntil([&] { return form->isConfirmed(); }));
    EXPECT_EQ(form->shownAddress()->deliverId, office);
    EXPECT_NE(form->shownLines()[0].find("李四"), std::string::npos);

    submit(*form);
    ASSERT_TRUE(env.runUntil([&] { return !form->createdOrderIds().empty(); }));
    EXPECT_EQ(base::jsonString(base::jsonObject(store->order(form->createdOrderIds()[0]), "address"), "deliverId"), office);
}

// With an empty book the form says so and asks for an address, with nothing to submit; its
// row opens the editor of a first address, which then receives the order.
TEST_F(OrderFormTest, WithoutAnAddressTheFormAsksForOneAndTheOrderGoesToTheOneAdded) {
    test::clearAddresses(store->dataFolder(), "shopper");
    const auto& item = itemWithSkus();
    auto form = ZDOrderViewController::initWithTradeModel(modelOf(item), ZDOrderViewController::kFormTradeBuy);
    navigation->pushViewController(form, false);
    form->view();
    ASSERT_TRUE(env.runUntil([&] { return form->addressButton() != nullptr; }));
    EXPECT_FALSE(form->isConfirmed());
    EXPECT_TRUE(form->submitButton()->isHidden());
    EXPECT_EQ(form->addressButton()->titleForState(ui::ControlStateNormal), "选择或新增收货地址");

    form->addressButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    env.fastForwardBy(1);
    auto editor = std::dynamic_pointer_cast<ZDAddressDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(editor) << "the row opens the editor of a first address";
    EXPECT_EQ(editor->type(), ZDAddressDetailViewController::kTypeNew);
    editor->view();
    auto type = [&](const std::shared_ptr<ui::TextField>& field, const std::string& typed) {
        field->becomeFirstResponder();
        field->insertText(typed);
    };
    type(editor->nameTextField(), "王五");
    type(editor->mobileTextField(), "13700137000");
    type(editor->postTextFiled(), "310000");
    editor->showAreaPicker();
    env.runUntilIdle();
    ASSERT_TRUE(editor->addPickerView());
    editor->pickerViewDidSelectRow(*editor->addPickerView(), 2, 0);  // 浙江省 → 杭州市 → 上城区
    editor->hideAreaPicker();
    editor->detailTextView()->becomeFirstResponder();
    editor->detailTextView()->insertText("解放路 8 号");
    editor->actionRight();

    ASSERT_TRUE(env.runUntil([&] { return navigation->topViewController() == form && form->isConfirmed(); }));
    const auto added = form->shownAddress();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->fullName, "王五");
    EXPECT_NE(form->shownLines()[0].find("王五"), std::string::npos);
    EXPECT_FALSE(form->submitButton()->isHidden());
    submit(*form);
    ASSERT_TRUE(env.runUntil([&] { return !form->createdOrderIds().empty(); }));
    const base::Json order = store->order(form->createdOrderIds()[0]);
    EXPECT_EQ(base::jsonString(base::jsonObject(order, "address"), "deliverId"), added->deliverId);
    EXPECT_EQ(base::jsonString(base::jsonObject(order, "address"), "addressDetail"), "解放路 8 号");
}

// A refusal that no address cures shows its reason alone: the shopper has an address.
TEST_F(OrderFormTest, ARefusalOtherThanTheAddressShowsItsReasonWithoutTheAddressRow) {
    const auto& item = itemWhere([](const sandbox::CatalogueItem& each) {
        return each.promotion.kind == sandbox::CataloguePromotion::Kind::LimitDiscount &&
               each.promotion.limitPerBuyer > 0 && each.skus.empty() && !each.soldOut &&
               each.stock > each.promotion.limitPerBuyer + 1 && each.soldAreas.empty();
    });
    OrderTradeModel model;
    model.itemId = std::to_string(item.id);
    model.quantity = static_cast<uint32_t>(item.promotion.limitPerBuyer + 1);
    auto form = ZDOrderViewController::initWithTradeModel(model, ZDOrderViewController::kFormTradeBuy);
    navigation->pushViewController(form, false);
    form->view();
    // The failed confirmation hides the submit button.
    ASSERT_TRUE(env.runUntil([&] { return form->submitButton()->isHidden(); }));
    EXPECT_FALSE(form->isConfirmed());
    EXPECT_EQ(form->addressButton(), nullptr);
}

// A cart line names the SKU chosen, as a buy-now line does.
TEST_F(OrderFormTest, ACartLineNamesItsChosenSku) {
    const auto& item = itemWithSkus();
    const sandbox::CatalogueSku* sku = nullptr;
    for (const auto& each : item.skus)
        if (!sku && each.quantity >= 3 && each.sellable) sku = &each;
    ASSERT_TRUE(sku);
    auto added = store->addAppCart("shopper", {{"itemId", std::to_string(item.id)}, {"skuId", std::to_string(sku->id)},
                                               {"quantity", 1}});
    ASSERT_EQ(added.code, 0) << added.message;
    auto made = ZDOrderViewController::initWithFormType(ZDOrderViewController::kFormCart);
    made->setCartIdsString(base::jsonString(added.data, "cartId"));
    auto form = openForm(made, navigation);
    ASSERT_TRUE(form);
    const auto& lines = form->shownLines();
    const auto title = std::find(lines.begin(), lines.end(), item.title);
    ASSERT_NE(title, lines.end());
    ASSERT_NE(std::next(title), lines.end());
    const std::string named = *std::next(title);
    for (const auto& property : item.skuProperties)
        EXPECT_NE(named.find(property.name + ":"), std::string::npos) << named;
}

}  // namespace
