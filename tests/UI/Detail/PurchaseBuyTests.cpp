// The purchase sheet's confirm action: the checks in order with their messages, the buy-now
// road picked by the buy mark and the union id, adding to the local cart when logged out (the
// line's ids, prices, services and limits; a full cart) and to the server cart when logged
// in (the refresh notice before the reply, a full server cart), the attribution record of a
// sheet opened from a channel, and a payment result that is not this sheet's leaving it be.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDTipsManager.h"
#include "Logic/Database/ZDLocalBagManager.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Engine/KVBagGroup.h"
#include "Logic/Engine/ZDDetail.h"
#include "UI/Detail/DetailController.h"
#include "UI/Detail/DetailPurchasePriceView.h"
#include "UI/Detail/PurchaseController.h"
#include "UI/Order/TradeManager.h"
#include "UI/Order/ZDOrderViewController.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "base/NotificationCenter.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/Catalogue.h"
#include "sandbox/TradeStore.h"
#include "support/MarketplaceMorning.h"
#include "support/TestEnvironment.h"
#include "ui/NavigationController.h"
#include "ui/Button.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"
#include "support/ShopperAddress.h"

namespace {

class PurchaseBuyTest : public testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        navigation->initWithRootViewController(ui::ViewController::create());
        window->setRootViewController(navigation);
        // The shopper's own address, which the order forms send to.
        ASSERT_FALSE(test::giveAddress(base::appendPath(base::Sandbox::root(), "sandbox-data"), "alice").empty());
        env.runUntilIdle();
    }
    static std::shared_ptr<ZDDetail> detail(const std::string& json) {
        return KVModel::modelWithJSON<ZDDetail>(base::Json::parse(json));
    }
    std::shared_ptr<PurchaseController> open(const std::shared_ptr<ZDDetail>& item, bool buyNow,
                                             const std::string& unionId = "u1") {
        auto sheet = PurchaseController::initWithItem(item);
        if (!sheet) return nullptr;
        sheet->unionId = unionId;
        sheet->isImmediatelyBuy = buyNow;
        navigation->pushViewController(sheet, false);
        env.runUntilIdle();
        return sheet;
    }
    // The item page of a catalogue item, and the sheet its cart or buy button opens.
    std::shared_ptr<PurchaseController> openFromPage(const sandbox::CatalogueItem& item, bool buyNow,
                                                     const std::string& ttid = "") {
        page = DetailController::initWithItemID(std::to_string(item.id));
        page->setTtid(ttid);
        navigation->pushViewController(page, false);
        EXPECT_TRUE(env.runUntil([&] { return page->topView() != nullptr; }));
        page->gotoPurchase(buyNow);
        env.runUntilIdle();
        return page->purchaseCtrl();
    }
    static const sandbox::CatalogueItem& twoPropertyItem(bool services) {
        for (const auto& item : sandbox::Catalogue::shared().items)
            if (!item.soldOut && item.skuProperties.size() == 2 && item.offersServices == services && item.soldAreas.empty() &&
                !item.groupBuy && !item.presale && !item.periodicOffer && item.promotion.kind == sandbox::CataloguePromotion::Kind::None)
                return item;
        throw std::logic_error("the catalogue lacks a two-property item");
    }
    // Chooses the first SKU with stock that can be sold.
    static const sandbox::CatalogueSku& chooseBuyable(PurchaseController& sheet, const sandbox::CatalogueItem& item) {
        for (const auto& sku : item.skus) {
            if (!sku.sellable || sku.quantity == 0) continue;
            for (const auto& row : sheet.skuViews())
                for (int i = 0; i < row->elementCount(); ++i)
                    if (sku.path.find(std::to_string(row->pid) + ":" + std::to_string(row->prop()->values[i]->valueID)) !=
                        std::string::npos)
                        row->setSelectedIndex(i);
            return sku;
        }
        throw std::logic_error("no SKU can be bought");
    }
    static std::string tipText() {
        auto tips = ZDTipsManager::sharedManager();
        return tips->HUD ? tips->HUD->labelText() : "";
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::create();
    std::shared_ptr<DetailController> page;
};

TEST_F(PurchaseBuyTest, TheFirstFailingCheckShowsItsMessage) {
    const char* twoRows = R"({"item": {"id": 5, "hasSku": true},
      "sku": {"props": [{"id": 1, "name": "颜色", "values": [{"id": 1, "name": "红"}, {"id": 2, "name": "蓝"}]},
                        {"id": 2, "name": "尺码", "values": [{"id": 3, "name": "S"}, {"id": 4, "name": "M"}]}],
              "skus": [{"id": 7, "propPath": "1:1;2:3"}, {"id": 8, "propPath": "1:2;2:4"}]},
      "price": {"skuPriceMap": {"7": {"price": "1"}, "8": {"price": "1"}}},
      "inventory": {"skuInventoryMap": {"7": {"quantity": 2}, "8": {"quantity": 2}}}})";
    auto sheet = open(detail(twoRows), false);
    ASSERT_TRUE(sheet);
    sheet->confirmPurchasePressed();
    EXPECT_EQ(tipText(), "请选择颜色");
    sheet->skuViews()[0]->setSelectedIndex(0);
    sheet->confirmPurchasePressed();
    EXPECT_EQ(tipText(), "请选择尺码");
    sheet->skuViews()[1]->setSelectedIndex(0);
    // Three asked of a stock of two (the stock fell since the box was bounded).
    sheet->quantityInputBox()->setMaxValue(10);
    sheet->quantityInputBox()->setQuantityValue(3);
    sheet->confirmPurchasePressed();
    EXPECT_EQ(tipText(), base::Bundle::localizedString("purchase_hint_invalid_quantity"));

    auto periodic = open(detail(R"({"item": {"id": 6}, "inventory": {"totalQuantity": 50}, "price": {"def": {"price": "1"}},
      "periodicOrder": {"maxPerDelivery": 6, "minPerDelivery": 2, "itemList": [{"id": 1, "price": 100, "deliveryTimes": 3}]}})"),
                         false);
    periodic->quantityInputBox()->setMaxValue(10);
    periodic->quantityInputBox()->setQuantityValue(7);
    periodic->confirmPurchasePressed();
    EXPECT_EQ(tipText(), "每期数量须在2~6件之间");

    auto unsold = open(detail(R"({"item": {"id": 7}, "inventory": {"totalQuantity": 5}, "price": {"def": {"price": "1", "canSell": false}}})"),
                       false);
    unsold->confirmPurchasePressed();
    EXPECT_EQ(tipText(), "该商品不支持在该区域购买");
    EXPECT_EQ(navigation->topViewController(), unsold);
}

TEST_F(PurchaseBuyTest, BuyNowTakesTheRoadTheBuyMarkAndTheUnionIdName) {
    sandbox.logIn("alice");
    const char* item = R"({"item": {"id": 8, "title": "杯"}, "inventory": {"totalQuantity": 5},
      "price": {"def": {"price": "1"}}, "seller": {"userId": 77}, "trade": {"itemMask": %MASK%}})";
    struct Case {
        const char* name;
        int mark;
        const char* unionId;
        int64_t mask;
        int form;  // -1: refused with "OrderForm_item_limit"
    };
    const Case cases[] = {
        {"mark -1", -1, "", 0, ZDOrderViewController::kFormTradeBuy},
        {"mark 0", 0, "", 0, ZDOrderViewController::kFormBuyNow},
        {"mark 0 with a union id", 0, "u9", 0, ZDOrderViewController::kFormTradeBuy},
        {"mark -3", -3, "", 0, ZDOrderViewController::kFormBuyNow},
        {"mark -2 presell", -2, "", int64_t{1} << 25, ZDOrderViewController::kFormBuyNow},
        {"mark -2", -2, "", 0, -1},
        {"virtual item", 0, "", int64_t{1} << 4, -1},
    };
    size_t asked = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.mark != 0)
            sandbox.appRoad().script("item.info", {.body = sandbox::AppServerRoad::replyBody(0, "ok", {{"buyMark", c.mark}})});
        std::string json = item;
        json.replace(json.find("%MASK%"), 6, std::to_string(c.mask));
        auto sheet = open(detail(json), true, c.unionId);
        ASSERT_TRUE(sheet);
        // Only a sheet without a union id asks for the mark.
        if (std::string(c.unionId).empty()) ++asked;
        ASSERT_TRUE(env.runUntil([&] { return sandbox.appRoad().calls("item.info").size() == asked; }));
        if (c.mark != 0) {
            ASSERT_TRUE(env.runUntil([&] { return sheet->buyMark() == c.mark; }));
        }
        int refreshes = 0;
        auto token = base::NotificationCenter::defaultCenter().addObserverForName(
            ZDRefreshMyDarevOrdersNotification, nullptr, [&](const base::Notification&) { ++refreshes; });
        sheet->confirmPurchasePressed();
        env.fastForwardBy(1);  // the form's push
        base::NotificationCenter::defaultCenter().removeObserver(token);
        EXPECT_EQ(refreshes, 1);
        auto form = std::dynamic_pointer_cast<ZDOrderViewController>(navigation->topViewController());
        if (c.form < 0) {
            EXPECT_FALSE(form);
            EXPECT_EQ(tipText(), base::Bundle::localizedString("OrderForm_item_limit"));
            continue;
        }
        ASSERT_TRUE(form);
        EXPECT_EQ(form->formType(), c.form);
        EXPECT_EQ(form, sheet->orderForm());
        if (c.form == ZDOrderViewController::kFormBuyNow) {
            EXPECT_EQ(form->itemId(), 8);
            EXPECT_EQ(form->sellerId(), 77);
            EXPECT_EQ(form->amount(), 1);
        } else {
            EXPECT_EQ(form->tradeModel().itemId, "8");
            EXPECT_EQ(form->tradeModel().quantity, 1u);
        }
        navigation->popToRootViewControllerAnimated(false);
        env.fastForwardBy(1);
    }
}

TEST_F(PurchaseBuyTest, ARunningGroupBuyIsJoinedFirstAndItsKeyGoesToTheTradeBuyForm) {
    test::startAtMarketplaceMorning();
    sandbox.logIn("alice");
    const sandbox::CatalogueItem* grouped = nullptr;
    for (const auto& item : sandbox::Catalogue::shared().items)
        if (item.groupBuy && item.groupBuy->runningAt(sandbox::catalogueNow()) && item.skus.empty()) {
            grouped = &item;
            break;
        }
    ASSERT_TRUE(grouped);
    auto sheet = openFromPage(*grouped, true);
    ASSERT_TRUE(sheet);
    sheet->confirmPurchasePressed();
    ASSERT_TRUE(env.runUntil([&] { return std::dynamic_pointer_cast<ZDOrderViewController>(navigation->topViewController()) != nullptr; }));
    auto form = std::dynamic_pointer_cast<ZDOrderViewController>(navigation->topViewController());
    EXPECT_EQ(form->formType(), ZDOrderViewController::kFormTradeBuy);
    EXPECT_EQ(form->tgKey(), "tg" + std::to_string(grouped->groupBuy->groupId));

    // A group buy the server does not run: its message, and no form.
    navigation->popToRootViewControllerAnimated(false);
    env.fastForwardBy(1);
    const int64_t plain = twoPropertyItem(false).id;
    auto lost = open(KVModel::modelWithJSON<ZDDetail>(base::Json{{"item", {{"id", plain}}},
                                                                 {"inventory", {{"totalQuantity", 5}}},
                                                                 {"price", {{"def", {{"price", "1"}}}}},
                                                                 {"fkb", {{"status", 1}, {"limitNum", 5}}}}),
                     true);
    ASSERT_TRUE(lost);
    lost->confirmPurchasePressed();
    ASSERT_TRUE(env.runUntil([&] { return tipText() == "该商品没有进行中的团购"; }));
    EXPECT_EQ(navigation->topViewController(), lost);
}

// The trade-buy form of a group buy takes the sheet's services with it: the preparation is
// asked for them with the group buy's key, the form names them and charges what the sheet
// said, and the order is made at that price for that group buy.
TEST_F(PurchaseBuyTest, AGroupBuyFormNamesAndChargesTheServicesChosenOnTheSheet) {
    test::startAtMarketplaceMorning();
    sandbox.logIn("alice");
    const sandbox::CatalogueItem* grouped = nullptr;
    for (const auto& item : sandbox::Catalogue::shared().items)
        if (item.groupBuy && item.groupBuy->runningAt(sandbox::catalogueNow()) && item.offersServices && item.skus.empty() &&
            item.soldAreas.empty()) {
            grouped = &item;
            break;
        }
    ASSERT_TRUE(grouped);
    auto sheet = openFromPage(*grouped, true);
    ASSERT_TRUE(sheet);
    ASSERT_FALSE(sheet->serviceViews().empty());
    auto warranty = sheet->serviceViews()[0];
    warranty->serviceTapped(*warranty->optionButton(1));  // two years: a tenth of the price
    const int64_t unitCents = grouped->groupBuy->activityPriceCents + grouped->priceCents / 10;
    const auto yuan = [](int64_t cents) {
        char text[32];
        std::snprintf(text, sizeof text, "%lld.%02lld", static_cast<long long>(cents / 100),
                      static_cast<long long>(cents % 100));
        return std::string(text);
    };
    ASSERT_EQ(sheet->totalPriceView()->priceString(), yuan(unitCents));
    const std::string services = sheet->selectedServicesString();
    ASSERT_NE(services.find("101|2"), std::string::npos);

    sheet->confirmPurchasePressed();
    std::shared_ptr<ZDOrderViewController> form;
    ASSERT_TRUE(env.runUntil([&] {
        form = std::dynamic_pointer_cast<ZDOrderViewController>(navigation->topViewController());
        return form != nullptr;
    }));
    env.fastForwardBy(1);  // the push
    ASSERT_TRUE(env.runUntil([&] { return form->isConfirmed(); }));
    EXPECT_EQ(form->formType(), ZDOrderViewController::kFormTradeBuy);
    const std::string key = "tg" + std::to_string(grouped->groupBuy->groupId);
    const base::Json asked = sandbox.road().calls("zoze.trade.queryTradeBuy").back().params["data"];
    EXPECT_EQ(asked["serviceId"], services);
    EXPECT_EQ(asked["tgKey"], key);
    const auto& lines = form->shownLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "单价：¥" + yuan(grouped->groupBuy->activityPriceCents) + " × 1"),
              lines.end());
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.starts_with("服务：延保两年") && line.find("¥" + yuan(grouped->priceCents / 10)) != std::string::npos;
    }));
    EXPECT_EQ(form->totalText(), "合计：¥" + yuan(unitCents + grouped->postFeeCents));

    // The order is made for the group buy joined, at the price the form showed.
    form->submitButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_TRUE(env.runUntil([&] { return !form->createdOrderIds().empty(); }));
    EXPECT_EQ(sandbox.road().calls("zoze.trade.createTradeOrder").back().params["data"]["fkbKey"], key);
    const auto store = sandbox::TradeStore::shared(
        base::appendPath(base::appendPath(base::Sandbox::root(), "sandbox-data"), "gateway"));
    const base::Json order = store->order(form->createdOrderIds()[0]);
    EXPECT_EQ(order["goodsCents"], unitCents);
}

TEST_F(PurchaseBuyTest, LoggedOutTheLineGoesToTheLocalCartWithItsServicesPricedAndTheSheetLeaves) {
    const auto& item = twoPropertyItem(true);
    auto sheet = openFromPage(item, false, "channel-7");
    ASSERT_TRUE(sheet);
    const auto& sku = chooseBuyable(*sheet, item);
    ASSERT_EQ(sheet->selectedSku()->skuID, sku.id);
    ASSERT_FALSE(sheet->serviceViews().empty());
    auto warranty = sheet->serviceViews()[0];
    warranty->serviceTapped(*warranty->optionButton(1));  // two years: a tenth of the price
    sheet->confirmPurchasePressed();
    env.fastForwardBy(1);

    EXPECT_EQ(navigation->topViewController(), page);
    EXPECT_EQ(tipText(), base::Bundle::localizedString("purchase_add_cart_success"));
    const auto groups = ZDLocalBagManager::sharedManager()->getBagArray();
    ASSERT_EQ(groups.size(), 1u);
    ASSERT_EQ(groups[0]->itemList.size(), 1u);
    const auto& line = *groups[0]->itemList[0];
    EXPECT_EQ(line.itemId(), std::to_string(item.id));
    EXPECT_EQ(line.skuId(), std::to_string(sku.id));
    EXPECT_EQ(line.cartId(), std::to_string(item.id) + ":" + std::to_string(sku.id));
    EXPECT_EQ(line.itemHiddenPart->maxQuantity, std::to_string(sku.quantity));
    EXPECT_EQ(line.itemHiddenPart->serviceId, "101|2-102|0");  // the free delivery is chosen from the start
    EXPECT_EQ(line.price->unitPrice.substr(0, line.price->unitPrice.find('.')), std::to_string(sku.priceCents));
    const int64_t twoYears = sku.priceCents / 10;
    EXPECT_EQ(line.additionalDisplayPart["售后服务"], "延长保修延保两年:" + std::to_string(twoYears) + ",送货上门:0");
    // The line shows the chosen colour's own picture, as the server's cart does after a login.
    std::string colourPicture;
    for (const auto& property : item.skuProperties)
        for (const auto& value : property.values)
            if (colourPicture.empty() && !value.picture.empty() &&
                sku.path.find(std::to_string(property.id) + ":" + std::to_string(value.id)) != std::string::npos)
                colourPicture = value.picture;
    ASSERT_FALSE(colourPicture.empty());
    ASSERT_NE(colourPicture, item.picture);
    EXPECT_TRUE(line.itemDisplayPart->pic.ends_with(colourPicture)) << line.itemDisplayPart->pic;

    // The attribution record of a sheet from a channel: one per item and SKU.
    const std::string key = std::to_string(item.id) + ":" + std::to_string(sku.id);
    auto record = TradeManager::sharedInstance()->queryModel(key);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->ttid, "channel-7");
}

TEST_F(PurchaseBuyTest, AFullLocalCartRefusesTheLine) {
    const auto& item = twoPropertyItem(false);
    auto store = ZDLocalBagManager::sharedManager();
    for (int i = 0; store->getBagCount() < ZDLocalBagManager::getNormalCartCapacity(); ++i) {
        KVBagGroupInfo group;
        group.groupId = "1";
        group.groupType = "shop";
        KVBagGroupItem line = *KVModel::modelWithJSON<KVBagGroupItem>(
            {{"itemHiddenPart", {{"itemId", std::to_string(900000 + i)}, {"skuId", "0"}, {"cartId", std::to_string(i)}}},
             {"itemDisplayPart", {{"quantity", 1}}}});
        ASSERT_TRUE(store->add2Bag(group, line));
    }
    auto sheet = openFromPage(item, false);
    ASSERT_TRUE(sheet);
    chooseBuyable(*sheet, item);
    sheet->confirmPurchasePressed();
    EXPECT_EQ(tipText(), base::Bundle::localizedString("MEMBER_CART_ITEM_OVER_MAX_NUM_Format"));
    EXPECT_EQ(navigation->topViewController(), sheet);
    EXPECT_EQ(store->getBagCount(), ZDLocalBagManager::getNormalCartCapacity());
}

TEST_F(PurchaseBuyTest, LoggedInTheServerCartTakesTheLineAndAFullCartSaysSo) {
    sandbox.logIn("alice");
    const auto& item = twoPropertyItem(false);
    auto sheet = openFromPage(item, false);
    ASSERT_TRUE(sheet);
    const auto& sku = chooseBuyable(*sheet, item);
    sandbox.appRoad().script("darevCart.addCart", {.body = sandbox::AppServerRoad::replyBody(-1, "购物车已满，最多120件")});
    sheet->confirmPurchasePressed();
    ASSERT_TRUE(env.runUntil([&] { return tipText() == base::Bundle::localizedString("CART_FULL"); }));
    EXPECT_EQ(navigation->topViewController(), sheet);

    bool refreshedBeforeReply = false;
    auto token = base::NotificationCenter::defaultCenter().addObserverForName(
        ZDRefreshShopCartNotification, nullptr,
        [&](const base::Notification&) { refreshedBeforeReply = navigation->topViewController() == sheet; });
    sheet->confirmPurchasePressed();
    ASSERT_TRUE(env.runUntil([&] { return navigation->topViewController() == page; }));
    env.fastForwardBy(1);
    base::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_TRUE(refreshedBeforeReply);
    EXPECT_EQ(tipText(), base::Bundle::localizedString("purchase_add_cart_success"));
    const auto calls = sandbox.appRoad().calls("darevCart.addCart");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].data["itemId"], item.id);
    EXPECT_EQ(calls[1].data["skuId"], sku.id);
    EXPECT_EQ(calls[1].data["campaignId"], "0");
    EXPECT_FALSE(calls[1].data.contains("tpId"));
    EXPECT_FALSE(calls[1].data.contains("serviceId"));
    EXPECT_TRUE(ZDLocalBagManager::sharedManager()->getBagArray().empty());
}

TEST_F(PurchaseBuyTest, APaymentResultOfAnotherOrderLeavesTheSheetWhereItIs) {
    sandbox.logIn("alice");
    auto sheet = open(detail(R"({"item": {"id": 8}, "inventory": {"totalQuantity": 5}, "price": {"def": {"price": "1"}},
      "seller": {"userId": 77}})"),
                      true, "");
    ASSERT_TRUE(sheet);
    sheet->confirmPurchasePressed();
    env.runUntilIdle();
    auto form = sheet->orderForm();
    ASSERT_TRUE(form);
    const size_t depth = navigation->viewControllers().size();
    base::NotificationCenter::defaultCenter().postNotificationName("_ZDVureroSuccessNotification_");
    env.runUntilIdle();
    EXPECT_EQ(navigation->viewControllers().size(), depth);  // the form is not paying
    EXPECT_EQ(navigation->topViewController(), form);
}

}  // namespace
