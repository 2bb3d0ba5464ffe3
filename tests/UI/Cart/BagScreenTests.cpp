// The cart screen against the sandbox's app server: the local cart when logged out, the merge
// of the local cart after a login (lines leave the local cart only once the server took them
// or refused them for good; a full cart keeps them; a lost connection stops the merge; the
// merge never runs twice), the shared snapshot, the loading state across a logout, quantity
// changes (out-of-order replies, repricing in currency units, the totals), checkout, and
// deleting: a batch one request per cart in turn, a swipe, the invalid group, edit mode, and
// the selection pruned to the lines a new load still shows.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDTipsManager.h"
#include "Logic/Database/ZDLocalBagManager.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Engine/KVBagGroup.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "SDK/Gateway/VADODAccountInfo.h"
#include "UI/Cart/BagText.h"
#include "UI/Cart/PriceToolbarView.h"
#include "UI/Cart/ZDBagCell.h"
#include "UI/Cart/ZDBagViewController.h"
#include "UI/Detail/DetailController.h"
#include "UI/MyCenter/CountNotification.h"
#include "Logic/Engine/ZDLogicEngine_Cart.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Kit/ZDTableView.h"
#include "SDK/Analytics/UT.h"
#include "SDK/Analytics/UTExecProxy.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/Catalogue.h"
#include "support/TestEnvironment.h"
#include "ui/Keyboard.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"

namespace {

constexpr char kScreenMarket[] = "725677994";

class ScreenMarketShell : public ZDShellServices {
public:
    bool isSupermarket(const std::string& sellerId) override { return sellerId == kScreenMarket; }
    std::vector<std::string> supermarketShopIds() override { return {kScreenMarket}; }
};

class BagScreenTest : public testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        navigation->initWithRootViewController(ui::ViewController::create());
        window->setRootViewController(navigation);
        env.runUntilIdle();
    }

    std::shared_ptr<ZDBagViewController> open() {
        auto screen = ZDBagViewController::create(1, "", "0", false);
        navigation->pushViewController(screen, false);
        env.runUntilIdle();
        return screen;
    }
    // Items in stock without SKUs, each of another shop.
    std::vector<const sandbox::CatalogueItem*> plainItems(size_t count) {
        std::vector<const sandbox::CatalogueItem*> found;
        for (const auto& item : sandbox::Catalogue::shared().items) {
            if (found.size() == count) break;
            if (item.soldOut || !item.skus.empty() || item.stock < 5 ||
                item.promotion.kind == sandbox::CataloguePromotion::Kind::LimitDiscount)
                continue;
            bool otherShop = true;
            for (const auto* other : found) otherShop &= other->shopId != item.shopId;
            if (otherShop) found.push_back(&item);
        }
        EXPECT_EQ(found.size(), count);
        return found;
    }
    // A line of the local cart for an item id and seller.
    void addLocal(const std::string& itemId, const std::string& seller, int quantity, int64_t unitCents = 1000,
                  const std::string& skuId = "0") {
        KVBagGroupInfo group;
        group.init();
        group.groupId = seller;
        group.groupTitle = "店" + seller;
        group.groupType = "shop";
        auto line = KVModel::model<KVBagGroupItem>();
        line->itemDisplayPart->title = "商品" + itemId;
        line->itemDisplayPart->quantity = quantity;
        line->price->unitPrice = std::to_string(unitCents);
        line->price->tprice = std::to_string(unitCents * quantity);
        line->itemHiddenPart->itemId = itemId;
        line->itemHiddenPart->skuId = skuId;
        line->itemHiddenPart->cartId = ZDLocalBagManager::localCartId(itemId, skuId);
        line->itemHiddenPart->maxQuantity = "9";
        line->itemHiddenPart->isMarket = seller == kScreenMarket;
        line->shop->sellerId = seller;
        ASSERT_TRUE(ZDLocalBagManager::sharedManager()->add2Bag(group, *line));
    }
    int localLines() {
        auto store = ZDLocalBagManager::sharedManager();
        return store->getBagCount() + store->getDarevMarketBagCount();
    }
    size_t adds() { return sandbox.appRoad().calls("darevCart.addCart").size(); }
    size_t queries() { return sandbox.appRoad().calls("darevCart.queryCartList").size(); }
    std::string tipText() {
        auto tips = ZDTipsManager::sharedManager();
        return tips->HUD ? tips->HUD->labelText() : "";
    }
    bool settled(const std::shared_ptr<ZDBagViewController>& screen) {
        return env.runUntil([&] { return !screen->isLoading() && !screen->isMerging(); });
    }
    void logIn() {
        sandbox.logIn("shopper");
        base::NotificationCenter::defaultCenter().postNotificationName(KV_NOTIFICATION_USER_LOGGED_IN);
    }
    // "groupId:itemId xquantity" per shown line.
    static std::vector<std::string> shown(const ZDBagViewController& screen) {
        std::vector<std::string> lines;
        for (const auto& group : screen.groupModels())
            for (const auto& line : group->itemList)
                lines.push_back(group->groupId + ":" + line->itemId + " x" + std::to_string(line->quantity));
        return lines;
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::create();
};

TEST_F(BagScreenTest, LoggedOutTheLocalCartShowsAndAQuantityChangeReachesStoreAndTotals) {
    ASSERT_NO_FATAL_FAILURE(addLocal("10", "1", 1, 1250));
    ASSERT_NO_FATAL_FAILURE(addLocal("20", "2", 2, 500));
    auto screen = open();
    EXPECT_TRUE(screen->usingLocalData());
    EXPECT_FALSE(screen->refreshView()->canTriggerRefresh);
    EXPECT_EQ(shown(*screen), (std::vector<std::string>{"1:10 x1", "2:20 x2"}));
    EXPECT_EQ(queries(), 0u);
    EXPECT_EQ(screen->tableView()->numberOfSections(), 2);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 2);  // the line and the tail row

    screen->selectAllBagItem();
    EXPECT_EQ(screen->priceToolView()->totalPriceLbl->text(), bag_text::coin() + "22.50");

    // A quantity typed into the first line's box: the store and the totals follow at once.
    auto line = screen->groupModels()[0]->itemList[0];
    auto box = ZDQuantityInputBox2::create({0, 0, 150, 40});
    box->setupWithValue(3, 1, 9, 1);
    screen->onQuantityChanged(*box, line);
    EXPECT_DOUBLE_EQ(line->totalPrice, 37.5);
    EXPECT_EQ(screen->priceToolView()->totalPriceLbl->text(), bag_text::coin() + "47.50");
    auto stored = ZDLocalBagManager::sharedManager()->getBagArray();
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored[0]->itemList[0]->quantity(), 3);

    // Deleting a line there removes it from the store and from the screen.
    screen->deleteCartItemsFromLocal({line});
    EXPECT_EQ(shown(*screen), (std::vector<std::string>{"2:20 x2"}));
    EXPECT_EQ(localLines(), 1);
}

TEST_F(BagScreenTest, AfterALoginTheLocalCartMovesToTheServerCartOnce) {
    const auto items = plainItems(2);
    ASSERT_EQ(items.size(), 2u);
    ASSERT_NO_FATAL_FAILURE(addLocal(std::to_string(items[0]->id), "a", 1));
    ASSERT_NO_FATAL_FAILURE(addLocal(std::to_string(items[1]->id), "b", 2));
    ASSERT_NO_FATAL_FAILURE(addLocal("999999", "c", 1));  // no such item: refused for good
    auto screen = open();
    ASSERT_EQ(localLines(), 3);

    logIn();
    screen->viewWillAppear(false);
    screen->viewWillAppear(false);  // again while the first add is on its way
    ASSERT_TRUE(settled(screen));
    EXPECT_EQ(adds(), 3u);  // one add a line, none twice
    EXPECT_EQ(localLines(), 0);
    EXPECT_FALSE(screen->usingLocalData());
    const auto lines = shown(*screen);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(std::to_string(items[0]->id) + " x1"), std::string::npos);
    EXPECT_NE(lines[1].find(std::to_string(items[1]->id) + " x2"), std::string::npos);
    EXPECT_TRUE(screen->refreshView()->canTriggerRefresh);
}

TEST_F(BagScreenTest, AFullCartKeepsItsLinesAndALostConnectionStopsTheMerge) {
    const auto items = plainItems(3);
    ASSERT_EQ(items.size(), 3u);
    ASSERT_NO_FATAL_FAILURE(addLocal(std::to_string(items[0]->id), "a", 1));
    ASSERT_NO_FATAL_FAILURE(addLocal(std::to_string(items[1]->id), "a", 1));
    ASSERT_NO_FATAL_FAILURE(addLocal(std::to_string(items[2]->id), kScreenMarket, 1));
    ZDShellServices::install(std::make_shared<ScreenMarketShell>());
    auto screen = open();
    logIn();
    sandbox.appRoad().script("darevCart.addCart",
                             {.body = sandbox::AppServerRoad::replyBody(-1, "购物车已满，请清理后再加入")});
    screen->viewWillAppear(false);
    ASSERT_TRUE(settled(screen));
    // The normal cart is full: its second line is not even tried, and both stay local; the
    // supermarket's line goes on its own cart.
    const auto calls = sandbox.appRoad().calls("darevCart.addCart");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].data["tpId"], std::stoll(kScreenMarket));
    EXPECT_EQ(localLines(), 2);
    EXPECT_EQ(ZDLocalBagManager::sharedManager()->getDarevMarketBagCount(), 0);

    // A transport failure: nothing more is sent, nothing is lost, the screen is not stuck.
    sandbox.appRoad().script("darevCart.addCart", {.status = 502, .body = "bad gateway"});
    screen->viewWillAppear(false);
    ASSERT_TRUE(settled(screen));
    EXPECT_EQ(adds(), 3u);
    EXPECT_EQ(localLines(), 2);
    ZDShellServices::install(nullptr);
}

TEST_F(BagScreenTest, TheSnapshotServesFor300SecondsAndALogoutEndsTheLoading) {
    logIn();
    auto screen = open();
    ASSERT_TRUE(settled(screen));
    const size_t perLoad = queries();  // the normal cart and one per supermarket
    ASSERT_GE(perLoad, 1u);
    env.advanceClock(300);
    screen->viewWillAppear(false);
    EXPECT_EQ(queries(), perLoad);
    env.advanceClock(0.001);
    screen->viewWillAppear(false);
    EXPECT_TRUE(screen->isLoading());
    // Logged out before the answer: the request is dropped and the screen is usable again.
    VADODAccountInfo::shareInstance()->setSid("");
    base::NotificationCenter::defaultCenter().postNotificationName(KV_NOTIFICATION_USER_LOGGED_OUT);
    EXPECT_FALSE(screen->isLoading());
    env.runUntilIdle();
    // The chain stopped at its first query, which the cancel may have kept from the server.
    EXPECT_LE(queries(), perLoad + 1);

    // A cart add elsewhere makes the next appearance load again.
    logIn();
    ASSERT_TRUE(settled(screen));
    screen->viewWillAppear(false);
    ASSERT_TRUE(settled(screen));
    const size_t before = queries();
    base::NotificationCenter::defaultCenter().postNotificationName(ZDRefreshShopCartNotification);
    screen->viewWillAppear(false);
    ASSERT_TRUE(settled(screen));
    EXPECT_GE(queries(), before + perLoad);
}

TEST_F(BagScreenTest, EachCartIsAskedInTurnAndTheirInvalidLinesEndInOneGroupLast) {
    ZDShellServices::install(std::make_shared<ScreenMarketShell>());
    auto line = [](const std::string& cartId, const std::string& seller) {
        return base::Json{{"itemDisplayPart", {{"title", "t" + cartId}, {"quantity", 1}}},
                          {"shop", {{"sellerId", seller}}},
                          {"itemHiddenPart", {{"cartId", cartId}, {"itemId", "i" + cartId}, {"skuId", "0"}}}};
    };
    auto group = [&](const std::string& id, const std::string& cartId) {
        return base::Json{{"groupinfo", {{"groupId", id}, {"groupType", "shop"}, {"groupTitle", "g" + id}}},
                          {"itemList", base::Json::array({line(cartId, id)})}};
    };
    auto reply = [&](const base::Json& valid, const std::string& invalidCartId) {
        return sandbox::AppServerRoad::replyBody(
            0, "ok",
            {{"validGroupList", valid},
             {"invalidGroup", {{"groupinfo", {{"groupTitle", "失效"}}}, {"itemList", base::Json::array({line(invalidCartId, "9")})}}}});
    };
    sandbox.appRoad().script("darevCart.queryCartList", {.body = reply(base::Json::array({group("77", "1")}), "x")});
    sandbox.appRoad().script("darevCart.queryCartList",
                             {.body = reply(base::Json::array({group(kScreenMarket, "2"),
                                                                 {{"itemList", base::Json::array()}}}),
                                                "y")});
    logIn();
    auto screen = open();
    ASSERT_TRUE(settled(screen));
    const auto calls = sandbox.appRoad().calls("darevCart.queryCartList");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].data, base::Json::object());
    EXPECT_EQ(calls[1].data, (base::Json{{"tpId", std::stoll(kScreenMarket)}}));
    // The supermarket's group first, the empty one left out, the invalid lines of both carts
    // in one group last.
    EXPECT_EQ(shown(*screen), (std::vector<std::string>{std::string(kScreenMarket) + ":i2 x1", "77:i1 x1", "0:ix x1",
                                                        "0:iy x1"}));
    EXPECT_FALSE(screen->groupModels().back()->isValid);
    EXPECT_EQ(screen->groupModels().back()->itemList[1]->bagGroupModel.lock(), screen->groupModels().back());
    ZDShellServices::install(nullptr);
}

TEST_F(BagScreenTest, TheNewestQuantityWinsAndRepricedLinesStayInCurrencyUnits) {
    const auto items = plainItems(1);
    ASSERT_EQ(items.size(), 1u);
    logIn();
    auto screen = open();
    ASSERT_TRUE(settled(screen));
    ASSERT_NO_FATAL_FAILURE(addLocal(std::to_string(items[0]->id), "a", 1));
    screen->viewWillAppear(false);  // merged into the server cart
    ASSERT_TRUE(settled(screen));
    ASSERT_EQ(screen->groupModels().size(), 1u);
    auto line = screen->groupModels()[0]->itemList[0];
    const double unit = line->unitPrice;
    ASSERT_GT(unit, 0);

    // The first change's answer comes late.
    sandbox.appRoad().script("darevCart.updateCartCount",
                             {.body = sandbox::AppServerRoad::replyBody(0, "ok", {{"cartRes", base::Json::array()}}),
                              .delaySeconds = 1});
    screen->requestUpdateBagItem(line, 2);
    screen->requestUpdateBagItem(line, 3);
    ASSERT_TRUE(env.runUntil([&] { return sandbox.appRoad().calls("darevCart.updateCartCount").size() == 2; }));
    ASSERT_TRUE(env.runUntil([&] { return !screen->isLoading(); }, 20));
    // The second change waited for the first's answer: the server saw them in order.
    const auto calls = sandbox.appRoad().calls("darevCart.updateCartCount");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].data["operateList"][0]["quantity"], 2);
    EXPECT_EQ(calls[1].data["operateList"][0]["quantity"], 3);
    EXPECT_EQ(line->quantity, 3);
    EXPECT_DOUBLE_EQ(line->totalPrice, unit * 3);  // the server's hundredths, shown in units
}

TEST_F(BagScreenTest, CheckoutKeepsSupermarketLinesApartAndHandsOverTheCartIds) {
    ZDShellServices::install(std::make_shared<ScreenMarketShell>());
    ASSERT_NO_FATAL_FAILURE(addLocal("10", "a", 1));
    ASSERT_NO_FATAL_FAILURE(addLocal("20", "b", 1));
    ASSERT_NO_FATAL_FAILURE(addLocal("30", kScreenMarket, 4));
    std::string handedIds;
    std::optional<std::string> handedMarket = "unset";
    ZDBagViewController::orderFormMaker() = [&](const std::string& ids, const std::optional<std::string>& market,
                                                const std::shared_ptr<ZDBagViewController>&) {
        handedIds = ids;
        handedMarket = market;
        return ui::ViewController::create();
    };
    auto screen = open();
    screen->selectAllBagItem();
    screen->checkout();
    EXPECT_EQ(tipText(), bag_text::localized("ShopCart_order_cross_fail"));
    EXPECT_TRUE(handedIds.empty());

    // Only the normal lines: one order form with their ids.
    screen->unSelectAllBagItem();
    for (const auto& group : screen->groupModels())
        if (!group->isMarket()) screen->selectAllBagItemInGroup(*group);
    screen->checkout();
    EXPECT_EQ(handedIds, "10:0,20:0");
    EXPECT_FALSE(handedMarket);

    // Nothing selected.
    screen->unSelectAllBagItem();
    screen->checkout();
    EXPECT_EQ(tipText(), bag_text::localized("ShopCart_choose_zero"));
    ZDBagViewController::orderFormMaker() = nullptr;
    ZDShellServices::install(nullptr);
}

TEST_F(BagScreenTest, AnItemsCartButtonPushesACartScreenOfItsOwn) {
    auto detail = DetailController::initWithItemID("41000003701");
    navigation->pushViewController(detail, false);
    env.runUntilIdle();
    detail->shopCartBtnPressed();
    env.runUntilIdle();
    auto cart = std::dynamic_pointer_cast<ZDBagViewController>(navigation->topViewController());
    ASSERT_TRUE(cart);
    EXPECT_EQ(cart->fromType(), 1);
    EXPECT_TRUE(cart->hidesBottomBarWhenPushed);
    EXPECT_EQ(cart->title().value_or(""), bag_text::localized("ShopCart_title"));
}

TEST_F(BagScreenTest, TheCartBadgeCountsNewLinesUntilTheCartIsSeen) {
    auto counts = CountNotification::create();
    counts->addLocalShopCart();
    counts->addLocalShopCart();
    EXPECT_EQ(counts->shopcartNew(), 2);
    counts->markShopCartRead();
    counts->getCountWithType(CountNotification::kShopCart, CountNotification::kCausePurchase);
    env.runUntilIdle();
    EXPECT_EQ(counts->shopcartNew(), 0);

    const auto items = plainItems(2);
    ASSERT_EQ(items.size(), 2u);
    // A logged-in shopper's cart count is announced with the payment cause, whatever asked
    // for it: the count the login asks of its own comes first, then each one asked below.
    int announced = 0;
    const auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        ZDShopCartNewCount, nullptr, [&](const base::Notification& n) {
            const int cause = n.userInfo.is_object() ? n.userInfo.value("Cause", -1) : -1;
            if (cause == CountNotification::kCausePayment)
                ++announced;
        });
    logIn();
    ASSERT_TRUE(env.runUntil([&] { return announced > 0; }));
    env.runUntilIdle();
    struct Answers : ZDLogicEngineDelegate {
        void zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>&) override { ++heard; }
        int heard = 0;
    };
    auto caller = std::make_shared<Answers>();
    auto add = [&](const sandbox::CatalogueItem& item) {
        const int before = caller->heard;
        ZDLogicEngine_Cart::sharedEngine()->addCartItem(std::nullopt, std::to_string(item.id), std::nullopt, "1",
                                                        std::nullopt, std::nullopt, "0", caller);
        return env.runUntil([&] { return caller->heard > before; });
    };
    auto countNow = [&] {
        const int before = announced;
        counts->getCountWithType(CountNotification::kShopCart, CountNotification::kCausePurchase);
        return env.runUntil([&] { return announced > before; });
    };
    ASSERT_TRUE(add(*items[0]));
    ASSERT_TRUE(countNow());
    EXPECT_EQ(counts->shopcartNew(), 1);
    counts->markShopCartRead();  // the shopper looked at the cart
    ASSERT_TRUE(countNow());
    EXPECT_EQ(counts->shopcartNew(), 0);
    ASSERT_TRUE(add(*items[1]));
    ASSERT_TRUE(countNow());
    EXPECT_EQ(counts->shopcartNew(), 1);
    base::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(BagScreenTest, TheKeyboardInsetIsTheKeyboardsHeightHoweverOftenItIsAnnounced) {
    auto screen = open();
    const base::Json keyboard = {{ui::KeyboardFrameBeginUserInfoKey, ui::jsonFromRect({0, 352, 320, 216})}};
    auto& center = base::NotificationCenter::defaultCenter();
    for (int shown = 0; shown < 2; ++shown) {
        center.postNotificationName(ui::KeyboardWillShowNotification, {}, keyboard);
        env.fastForwardBy(1);
        EXPECT_DOUBLE_EQ(screen->tableView()->contentInset().bottom, 216) << shown;
    }
    center.postNotificationName(ui::KeyboardWillHideNotification, {}, keyboard);
    env.fastForwardBy(1);
    EXPECT_DOUBLE_EQ(screen->tableView()->contentInset().bottom, 0);
}

class CartClickRecorder : public UTExecProxy {
public:
    void ctrlClicked(const std::string& control, const base::Json&, const Text&) override { clicks.push_back(control); }
    std::vector<std::string> clicks;
};

// A logged-in shopper's carts as the server answers them: the main cart holds shop 71 (lines
// 11 and 12), shop 72 (line 21) and the invalid lines 41 and 42; the supermarket's cart line 31.
class BagDeleteTest : public BagScreenTest {
protected:
    void SetUp() override {
        BagScreenTest::SetUp();
        ZDShellServices::install(std::make_shared<ScreenMarketShell>());
        UT::setExecProxy(tracker);
    }
    void TearDown() override {
        UT::setExecProxy(nullptr);
        ZDShellServices::install(nullptr);
    }
    static base::Json line(const std::string& cartId, const std::string& seller) {
        return base::Json{{"itemDisplayPart", {{"title", "t" + cartId}, {"quantity", 1}}},
                          {"shop", {{"sellerId", seller}}},
                          {"price", {{"unitPrice", "1000"}, {"tprice", "1000"}}},
                          {"itemHiddenPart", {{"cartId", cartId}, {"itemId", "i" + cartId}, {"skuId", "0"}}}};
    }
    static base::Json group(const std::string& id, const std::vector<std::string>& cartIds) {
        base::Json lines = base::Json::array();
        for (const auto& cartId : cartIds) lines.push_back(line(cartId, id));
        return base::Json{{"groupinfo", {{"groupId", id}, {"groupType", "shop"}, {"groupTitle", "g" + id}}},
                          {"itemList", lines}};
    }
    // The next load's two replies; `withLine21` false leaves shop 72 out.
    void scriptCarts(bool withLine21 = true) {
        base::Json valid = base::Json::array({group("71", {"11", "12"})});
        if (withLine21) valid.push_back(group("72", {"21"}));
        sandbox.appRoad().script(
            "darevCart.queryCartList",
            {.body = sandbox::AppServerRoad::replyBody(
                 0, "ok",
                 {{"validGroupList", valid},
                  {"invalidGroup",
                   {{"groupinfo", {{"groupTitle", "失效"}}},
                    {"itemList", base::Json::array({line("41", "9"), line("42", "9")})}}}})});
        sandbox.appRoad().script(
            "darevCart.queryCartList",
            {.body = sandbox::AppServerRoad::replyBody(
                 0, "ok", {{"validGroupList", base::Json::array({group(kScreenMarket, {"31"})})}})});
    }
    std::shared_ptr<ZDBagViewController> openCarts() {
        scriptCarts();
        logIn();
        auto screen = open();
        EXPECT_TRUE(settled(screen));
        return screen;
    }
    void scriptDelete(int retCod = 0, const std::string& message = "ok") {
        sandbox.appRoad().script("darevCart.delCart",
                                 {.body = sandbox::AppServerRoad::replyBody(retCod, message, {{"cartRes", base::Json::array()}})});
    }
    std::vector<sandbox::AppServerRoad::Call> deletes() { return sandbox.appRoad().calls("darevCart.delCart"); }
    static std::shared_ptr<BagItemModel> lineOf(const ZDBagViewController& screen, const std::string& cartId) {
        for (const auto& group : screen.groupModels())
            for (const auto& line : group->itemList)
                if (line->cartId == cartId) return line;
        return nullptr;
    }
    // The cart ids a delete call operated on.
    static std::vector<int64_t> operated(const sandbox::AppServerRoad::Call& call) {
        std::vector<int64_t> ids;
        for (const auto& operation : call.data["operateList"]) ids.push_back(operation["cartId"].get<int64_t>());
        return ids;
    }
    std::string toolbarTitle(const ZDBagViewController& screen) {
        return screen.priceToolView()->balanceBtn->titleForState(ui::ControlStateNormal).value_or("");
    }
    std::string rightTitle(ZDBagViewController& screen) {
        auto item = screen.navigationItem()->rightBarButtonItem();
        if (!item) return "";
        if (auto button = std::dynamic_pointer_cast<ui::Button>(item->customView()))
            return button->currentTitle().value_or("");
        return item->title().value_or("");
    }
    // Runs `ask` (which raises the blocking question) while the question's button `index` is
    // tapped a second later.
    void answering(int index, const std::function<void()>& ask) {
        auto& loop = base::RunLoop::main();
        loop.setAutoAdvance(true);
        loop.postDelayed(1, [index] {
            auto alert = ui::AlertView::visibleAlert();
            ASSERT_NE(alert, nullptr);
            ASSERT_TRUE(alert->tapButtonAtIndex(index));
        });
        ask();
        loop.setAutoAdvance(false);
    }

    std::shared_ptr<CartClickRecorder> tracker = std::make_shared<CartClickRecorder>();
};

TEST_F(BagDeleteTest, ABatchSendsOneRequestPerCartInTurnAndAFailedOneKeepsItsLines) {
    auto screen = openCarts();
    ASSERT_EQ(shown(*screen), (std::vector<std::string>{std::string(kScreenMarket) + ":i31 x1", "71:i11 x1",
                                                        "71:i12 x1", "72:i21 x1", "0:i41 x1", "0:i42 x1"}));
    scriptDelete();
    scriptDelete(-20, "购物车正忙，请稍后再试");
    // Shop 71, the supermarket, shop 72: the normal lines' request first, as it came first.
    screen->requestBatchDelBag({lineOf(*screen, "11"), lineOf(*screen, "31"), lineOf(*screen, "21")});
    ASSERT_TRUE(settled(screen));
    const auto calls = deletes();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[0].data.contains("tpId"));
    EXPECT_EQ(calls[0].data["relationCartId"], (base::Json{11, 12, 21}));
    EXPECT_EQ(operated(calls[0]), (std::vector<int64_t>{11, 21}));
    EXPECT_EQ(calls[0].data["operateType"], ZDLogicEngine_Cart::kOperateDeleteBatch);
    EXPECT_EQ(calls[1].data["tpId"], std::stoll(kScreenMarket));
    EXPECT_EQ(calls[1].data["relationCartId"], (base::Json{31}));
    EXPECT_EQ(operated(calls[1]), (std::vector<int64_t>{31}));
    // The first reply's lines are gone (and shop 72 with its only line); the refused ones stay.
    EXPECT_EQ(shown(*screen), (std::vector<std::string>{std::string(kScreenMarket) + ":i31 x1", "71:i12 x1",
                                                        "0:i41 x1", "0:i42 x1"}));
    EXPECT_EQ(tipText(), "购物车正忙，请稍后再试");
    EXPECT_FALSE(screen->isLoading());
}

TEST_F(BagDeleteTest, ASwipeSendsItsGroupsCartIdsOrOnlyItsOwnAndTheInvalidGroupGoesAsOneBatch) {
    auto screen = openCarts();
    auto swipe = [&](const std::string& groupId, const std::string& cartId) {
        return [&screen, groupId, cartId] {
            auto path = screen->indexPathAtBagItemModel(groupId, cartId);
            ASSERT_TRUE(path);
            ASSERT_EQ(screen->tableViewEditingStyleForRowAtIndexPath(*screen->tableView(), *path),
                      ui::TableViewCellEditingStyle::Delete);
            screen->tableViewCommitEditingStyle(*screen->tableView(), ui::TableViewCellEditingStyle::Delete, *path);
        };
    };
    struct Case {
        const char* what;
        std::function<void()> act;
        base::Json relation;
        std::vector<int64_t> operated;
        int operateType;
        std::vector<std::string> left;
    };
    const std::string market = std::string(kScreenMarket) + ":i31 x1";
    const Case cases[] = {
        {"an invalid line: its own cart id", swipe("0", "41"), {41}, {41}, ZDLogicEngine_Cart::kOperateDeleteOne,
         {market, "71:i11 x1", "71:i12 x1", "72:i21 x1", "0:i42 x1"}},
        {"a valid line: every cart id of its group", swipe("71", "12"), {11, 12}, {12},
         ZDLogicEngine_Cart::kOperateDeleteOne, {market, "71:i11 x1", "72:i21 x1", "0:i42 x1"}},
        {"the invalid group's clear button", [&] { screen->clearInvalidItems(); }, {42}, {42},
         ZDLogicEngine_Cart::kOperateDeleteBatch, {market, "71:i11 x1", "72:i21 x1"}},
    };
    size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scriptDelete();
        c.act();
        ASSERT_TRUE(settled(screen));
        const auto calls = deletes();
        ASSERT_EQ(calls.size(), ++sent);
        EXPECT_FALSE(calls.back().data.contains("tpId"));
        EXPECT_EQ(calls.back().data["relationCartId"], c.relation);
        EXPECT_EQ(operated(calls.back()), c.operated);
        EXPECT_EQ(calls.back().data["operateType"], c.operateType);
        EXPECT_EQ(shown(*screen), c.left);
    }
    EXPECT_EQ(std::count(tracker->clicks.begin(), tracker->clicks.end(), "Button-DeleteCartItem"), 2);
    // In edit mode no row offers a swipe.
    screen->actionEdit();
    EXPECT_EQ(screen->tableViewEditingStyleForRowAtIndexPath(*screen->tableView(), {1, 0}),
              ui::TableViewCellEditingStyle::None);
}

TEST_F(BagDeleteTest, EditModeTurnsTheToolbarButtonIntoAConfirmedBatchDeleteUntilTheCartIsEmpty) {
    auto screen = openCarts();
    const auto balance = [](int count) {
        return bag_text::format("%@(%d)", {bag_text::localized("ShopCart_btn_balance"), int64_t{count}});
    };
    const auto remove = [](int count) {
        return bag_text::format("%@(%d)", {bag_text::localized("ShopCart_btn_bash_del"), int64_t{count}});
    };
    EXPECT_EQ(rightTitle(*screen), bag_text::localized("common_edit"));
    screen->actionEdit();
    EXPECT_TRUE(screen->isEditing());
    EXPECT_EQ(tracker->clicks.back(), "Button-EditShopCart");
    EXPECT_EQ(rightTitle(*screen), bag_text::localized("common_complete"));
    EXPECT_EQ(toolbarTitle(*screen), remove(0));
    // Nothing selected: a tip, no question, no request.
    screen->actionBalanceOrBatDelete();
    EXPECT_EQ(tipText(), bag_text::localized("ShopCart_bat_delete_select"));
    EXPECT_TRUE(deletes().empty());

    screen->selectAllBagItem();
    EXPECT_EQ(toolbarTitle(*screen), remove(4));
    // The question counts the selected lines; cancelling it sends nothing.
    std::string asked;
    answering(0, [&] {
        base::RunLoop::main().postDelayed(0.5, [&] {
            if (auto alert = ui::AlertView::visibleAlert()) asked = alert->title();
        });
        screen->actionBalanceOrBatDelete();
    });
    EXPECT_EQ(asked, bag_text::format(bag_text::localized("ShopCart_bat_delete_title"), {int64_t{4}}));
    EXPECT_TRUE(deletes().empty());

    // Leaving edit mode makes the button settle the selection again.
    screen->actionComplete();
    EXPECT_FALSE(screen->isEditing());
    EXPECT_EQ(rightTitle(*screen), bag_text::localized("common_edit"));
    EXPECT_EQ(toolbarTitle(*screen), balance(4));

    // Confirmed: both carts' requests go, and the emptied cart ends edit mode by itself.
    screen->actionEdit();
    screen->unSelectAllBagItem();
    for (const char* cartId : {"31", "11", "12", "21"})
        screen->selectAllBagItemInGroup(*lineOf(*screen, cartId)->bagGroupModel.lock());
    scriptDelete();
    scriptDelete();
    scriptDelete();
    answering(1, [&] { screen->actionBalanceOrBatDelete(); });
    ASSERT_TRUE(settled(screen));
    EXPECT_EQ(deletes().size(), 2u);
    EXPECT_EQ(shown(*screen), (std::vector<std::string>{"0:i41 x1", "0:i42 x1"}));
    screen->clearInvalidItems();
    ASSERT_TRUE(settled(screen));
    EXPECT_TRUE(screen->groupModels().empty());
    EXPECT_FALSE(screen->isEditing());
    EXPECT_EQ(rightTitle(*screen), bag_text::localized("common_edit"));
    EXPECT_TRUE(screen->priceToolView()->isHidden());
}

TEST_F(BagDeleteTest, ANewLoadKeepsOnlyTheSelectionOfLinesItStillShows) {
    auto screen = openCarts();
    screen->selectAllBagItem();
    ASSERT_EQ(screen->selectedItemsId().size(), 4u);
    // The server's cart lost shop 72's line meanwhile (bought on another phone).
    scriptCarts(false);
    screen->requestBagList();
    ASSERT_TRUE(settled(screen));
    ASSERT_FALSE(lineOf(*screen, "21"));
    EXPECT_EQ(screen->selectedItemsId().size(), 3u);
    EXPECT_EQ(toolbarTitle(*screen),
              bag_text::format("%@(%d)", {bag_text::localized("ShopCart_btn_balance"), int64_t{3}}));
    std::string handedIds;
    ZDBagViewController::orderFormMaker() = [&](const std::string& ids, const std::optional<std::string>&,
                                                const std::shared_ptr<ZDBagViewController>&) {
        handedIds = ids;
        return ui::ViewController::create();
    };
    // Only the supermarket's line or only the normal ones may be settled together.
    screen->unSelectAllBagItemInGroup(*lineOf(*screen, "31")->bagGroupModel.lock());
    screen->checkout();
    EXPECT_EQ(handedIds, "11,12");
    ZDBagViewController::orderFormMaker() = nullptr;
}

TEST_F(BagDeleteTest, AnEmptyCartShowsThePullHeaderOnlyWhilePulled) {
    for (int cart = 0; cart < 2; ++cart)
        sandbox.appRoad().script("darevCart.queryCartList",
                                 {.body = sandbox::AppServerRoad::replyBody(
                                      0, "ok", {{"validGroupList", base::Json::array()}})});
    logIn();
    auto screen = open();
    ASSERT_TRUE(settled(screen));
    ASSERT_TRUE(screen->groupModels().empty());
    auto header = screen->refreshView();
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->canTriggerRefresh);
    EXPECT_TRUE(header->isHidden());  // not behind the empty cart's picture and text
    auto table = screen->tableView();
    table->setContentOffset({0, -table->contentInset().top - 30});
    EXPECT_FALSE(header->isHidden());
    table->setContentOffset({0, -table->contentInset().top});
    EXPECT_TRUE(header->isHidden());
}

TEST(BagCellTest, ALineLaysOutFromItsTextAndServices) {
    test::TestEnvironment env;
    auto line = std::make_shared<BagItemModel>();
    line->title = "T";
    line->quantity = 1;
    EXPECT_DOUBLE_EQ(ZDBagCell::calculateHeight(line, 0), 88);  // 10, 27, 46, 63, 80 + 8
    auto bare = std::make_shared<BagItemModel>();
    EXPECT_DOUBLE_EQ(ZDBagCell::calculateHeight(bare, 0), 75);

    // Free services flow in a row, paid ones take a row each.
    line->supportServices = std::vector<std::shared_ptr<ItemSupportServiceModel>>{
        std::make_shared<ItemSupportServiceModel>(ItemSupportServiceModel{"a", 0, {}, {}}),
        std::make_shared<ItemSupportServiceModel>(ItemSupportServiceModel{"b", 0, {}, {}}),
        std::make_shared<ItemSupportServiceModel>(ItemSupportServiceModel{"c", 2.5, {}, {}})};
    const double height = ZDBagCell::calculateHeight(line, 1);
    const auto& services = *line->supportServices;
    EXPECT_DOUBLE_EQ(services[0]->drawRect.y(), services[1]->drawRect.y());
    EXPECT_GT(services[1]->drawRect.x(), services[0]->drawRect.x());
    EXPECT_DOUBLE_EQ(services[2]->drawRect.y(), services[0]->drawRect.y() + 17);
    EXPECT_DOUBLE_EQ(services[2]->drawRect.width(), 210);
    EXPECT_DOUBLE_EQ(height, 88 + 2 * 17);

    // A tag on the quantity line adds 4; a limit of 1 shows none.
    const struct {
        int limit, multiple, quantity;
        double height;
    } tags[] = {{1, 0, 1, 88}, {2, 0, 1, 92}, {0, 3, 4, 92}, {0, 3, 6, 92}, {0, 1, 1, 88}};
    for (const auto& c : tags) {
        auto tagged = std::make_shared<BagItemModel>();
        tagged->title = "T";
        tagged->limit = c.limit;
        tagged->multiple = c.multiple;
        tagged->quantity = c.quantity;
        EXPECT_DOUBLE_EQ(ZDBagCell::calculateHeight(tagged, 0), c.height) << c.limit << " " << c.multiple;
    }
    ZDBagCell::clearStaticItemViewData();
}

class EndEditingRecorder : public ZDBagCellDelegate {
public:
    void onQuantityEndEditing(ZDQuantityInputBox&) override { ++ended; }
    int ended = 0;
};

TEST(BagCellTest, TheQuantityBoxSlidesInUnlessTheLineIsInvalidAndASlideInProgressIgnoresAHide) {
    test::TestEnvironment env;
    auto recorder = std::make_shared<EndEditingRecorder>();
    auto cell = ZDBagCell::create("groupCellIden", false);
    cell->setFrame({0, 0, 320, 88});
    cell->setCellDelegate(recorder);
    cell->setBagItemView(ZDBagItemView::create({0, 0, 320, 88}));
    cell->showNumView(true);
    cell->hideNumView(true);  // the slide in is still running: ignored, no end of editing
    EXPECT_EQ(recorder->ended, 0);
    env.fastForwardBy(1);
    EXPECT_FALSE(cell->numView->isHidden());
    EXPECT_DOUBLE_EQ(cell->numView->frame().x(), ZDBagCell::kNumViewShownX);
    EXPECT_DOUBLE_EQ(cell->bagItemView->frame().x(), -150);
    cell->hideNumView(false);
    EXPECT_EQ(recorder->ended, 1);
    EXPECT_TRUE(cell->numView->isHidden());
    EXPECT_DOUBLE_EQ(cell->bagItemView->frame().x(), 0);

    cell->invalidItem = true;
    cell->showNumView(false);  // an invalid line never shows the box
    EXPECT_TRUE(cell->numView->isHidden());
    EXPECT_EQ(recorder->ended, 2);
}

}  // namespace
