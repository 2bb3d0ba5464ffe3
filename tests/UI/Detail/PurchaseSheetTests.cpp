// The purchase sheet: opening (quantity, elements by the detail's branches, the buy mark),
// the SKU choice by whole pairs (colour/size and three-property tables, one-property items,
// a handed-in SKU), quantity bounds and limit badges, totals, deposits, periodic lines and
// services, the keyboard move and the back button.
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Engine/ZDDetail.h"
#include "UI/Detail/DetailCustomButton.h"
#include "UI/Detail/DetailPurchasePriceView.h"
#include "UI/Detail/MultiLabelGiftView.h"
#include "UI/Detail/PurchaseController.h"
#include "UI/Kit/ZDScrollView.h"
#include "base/Bundle.h"
#include "base/NotificationCenter.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Window.h"

namespace {

// Colour {red 11, blue 12} and size {S 21, M 22}: red-S stock 5, red-M stock 0, blue-S stock 2
// but not sold, blue-M stock 1. A third colour 123 makes a text search for "12" go wrong.
constexpr char kColourSize[] = R"({
  "item": {"id": 900, "title": "T恤", "hasSku": true, "images": []},
  "sku": {"props": [{"id": 1, "name": "颜色", "values": [{"id": 11, "name": "红"}, {"id": 12, "name": "蓝"}, {"id": 123, "name": "灰"}]},
                    {"id": 2, "name": "尺码", "values": [{"id": 21, "name": "S"}, {"id": 22, "name": "M"}]}],
          "skus": [{"id": 101, "propPath": "1:11;2:21"}, {"id": 102, "propPath": "1:11;2:22"},
                   {"id": 103, "propPath": "1:12;2:21"}, {"id": 104, "propPath": "1:12;2:22"},
                   {"id": 105, "propPath": "1:123;2:21"}]},
  "price": {"def": {"price": "12.5"}, "skuPriceMap": {
      "101": {"price": "12.5"}, "102": {"price": "12.5"}, "103": {"price": "13", "canSell": false},
      "104": {"price": "14"}, "105": {"price": "15"}}},
  "inventory": {"totalQuantity": 8, "skuInventoryMap": {"101": {"quantity": 5}, "102": {"quantity": 0},
      "103": {"quantity": 2}, "104": {"quantity": 1}, "105": {"quantity": 0}}},
  "salesTerritory": {"isAllEnable": true}})";

// A {a1 31, a2 32}, B {b1 41, b2 42}, C {c1 51, c2 52}: a1-b1-c1, a2-b1-c2, a1-b2-c2.
constexpr char kThreeProperties[] = R"({
  "item": {"id": 901, "hasSku": true},
  "sku": {"props": [{"id": 3, "name": "A", "values": [{"id": 31, "name": "a1"}, {"id": 32, "name": "a2"}]},
                    {"id": 4, "name": "B", "values": [{"id": 41, "name": "b1"}, {"id": 42, "name": "b2"}]},
                    {"id": 5, "name": "C", "values": [{"id": 51, "name": "c1"}, {"id": 52, "name": "c2"}]}],
          "skus": [{"id": 1, "propPath": "3:31;4:41;5:51"}, {"id": 2, "propPath": "3:32;4:41;5:52"},
                   {"id": 3, "propPath": "3:31;4:42;5:52"}]},
  "price": {"skuPriceMap": {"1": {"price": "1"}, "2": {"price": "1"}, "3": {"price": "1"}}},
  "inventory": {"skuInventoryMap": {"1": {"quantity": 1}, "2": {"quantity": 1}, "3": {"quantity": 1}}}})";

class RecordingOpener : public PurchaseControllerDelegate {
public:
    bool purchaseControllerBackWithSelectedSKU(PurchaseController&, const std::shared_ptr<ZDDetailItemSku>& sku) override {
        handedBack.push_back(sku ? sku->skuID : 0);
        return true;
    }
    std::vector<int64_t> handedBack;
};

class PurchaseSheetTest : public testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        navigation->initWithRootViewController(ui::ViewController::create());
        window->setRootViewController(navigation);
        env.runUntilIdle();
    }
    static std::shared_ptr<ZDDetail> detail(const std::string& json) {
        return KVModel::modelWithJSON<ZDDetail>(base::Json::parse(json));
    }
    std::shared_ptr<PurchaseController> open(const std::shared_ptr<ZDDetail>& item,
                                             std::shared_ptr<ZDDetailItemSku> handedIn = nullptr) {
        auto sheet = PurchaseController::initWithItem(item);
        EXPECT_TRUE(sheet);
        if (!sheet) return nullptr;
        sheet->setSelectedSku(std::move(handedIn));
        sheet->unionId = "u1";  // no buy mark asked
        navigation->pushViewController(sheet, false);
        env.runUntilIdle();
        return sheet;
    }
    static std::vector<bool> enabled(SKUView& row) {
        std::vector<bool> out;
        for (int i = 0; i < row.elementCount(); ++i) out.push_back(row.valueButton(i)->isEnabled());
        return out;
    }
    static std::string tipText() {
        auto tips = ZDTipsManager::sharedManager();
        return tips->HUD ? tips->HUD->labelText() : "";
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::create();
};

TEST_F(PurchaseSheetTest, ValuesAreEnabledByWholePairsOfSellableStockedSkus) {
    auto sheet = open(detail(kColourSize));
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->skuViews().size(), 2u);
    auto& colour = *sheet->skuViews()[0];
    auto& size = *sheet->skuViews()[1];
    // Grey (123) has no stock; blue (12) counts only through blue-M, never through "123".
    EXPECT_EQ(enabled(colour), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(enabled(size), (std::vector<bool>{true, true}));

    colour.setSelectedIndex(0);  // red: red-M has no stock
    EXPECT_EQ(enabled(size), (std::vector<bool>{true, false}));
    EXPECT_FALSE(sheet->selectedSku());
    size.setSelectedIndex(0);  // S: blue-S cannot be sold
    EXPECT_EQ(enabled(colour), (std::vector<bool>{true, false, false}));
    ASSERT_TRUE(sheet->selectedSku());
    EXPECT_EQ(sheet->selectedSku()->skuID, 101);
    EXPECT_EQ(sheet->totalPriceView()->priceString(), "12.50");
    EXPECT_EQ(sheet->repositoryLabel()->text(), "库存5件");

    // Blue with S names an unsellable SKU: refused, red stays.
    colour.setSelectedIndex(1);
    EXPECT_EQ(colour.selectedIndex(), 0);
    EXPECT_EQ(sheet->selectedSku()->skuID, 101);
}

TEST_F(PurchaseSheetTest, OnlyTheChangedRowNarrowsAndAnIncompleteChoiceIsAccepted) {
    auto sheet = open(detail(kThreeProperties));
    ASSERT_TRUE(sheet);
    auto& a = *sheet->skuViews()[0];
    auto& b = *sheet->skuViews()[1];
    auto& c = *sheet->skuViews()[2];
    a.setSelectedIndex(0);
    EXPECT_EQ(a.selectedIndex(), 0);  // b and c unchosen: accepted, no SKU yet
    EXPECT_FALSE(sheet->selectedSku());
    b.setSelectedIndex(0);
    EXPECT_EQ(enabled(c), (std::vector<bool>{true, true}));  // only b1 narrowed
    c.setSelectedIndex(1);  // a1-b1-c2 names no SKU
    EXPECT_EQ(c.selectedIndex(), -1);
    c.setSelectedIndex(0);
    ASSERT_TRUE(sheet->selectedSku());
    EXPECT_EQ(sheet->selectedSku()->skuID, 1);
}

TEST_F(PurchaseSheetTest, AHandedInSkuIsShownAndAOnePropertyItemStartsOnItsFirstBuyableSku) {
    auto item = detail(kColourSize);
    auto sheet = open(item, item->sku->skus[3]);  // blue-M
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->skuViews()[0]->selectedIndex(), 1);
    EXPECT_EQ(sheet->skuViews()[1]->selectedIndex(), 1);
    EXPECT_EQ(sheet->selectedSku()->skuID, 104);

    // One property: the first SKU cannot be sold, the second has no stock, the third can be
    // bought; a handed-in SKU gives way to it.
    auto single = detail(R"({"item": {"id": 5, "hasSku": true},
      "sku": {"props": [{"id": 1, "name": "颜色", "values": [{"id": 1, "name": "a"}, {"id": 2, "name": "b"}, {"id": 3, "name": "c"}]}],
              "skus": [{"id": 7, "propPath": "1:1"}, {"id": 8, "propPath": "1:2"}, {"id": 9, "propPath": "1:3"}]},
      "price": {"skuPriceMap": {"7": {"price": "1", "canSell": false}, "8": {"price": "2"}, "9": {"price": "3"}}},
      "inventory": {"skuInventoryMap": {"7": {"quantity": 4}, "8": {"quantity": 0}, "9": {"quantity": 4}}}})");
    auto one = open(single, single->sku->skus[1]);
    ASSERT_TRUE(one);
    ASSERT_TRUE(one->selectedSku());
    EXPECT_EQ(one->selectedSku()->skuID, 9);
    EXPECT_EQ(one->skuViews()[0]->selectedIndex(), 2);
    EXPECT_EQ(one->totalPriceView()->priceString(), "3.00");

    // A property with a single value is chosen on opening.
    auto lone = detail(R"({"item": {"id": 6, "hasSku": true},
      "sku": {"props": [{"id": 1, "name": "颜色", "values": [{"id": 1, "name": "a"}]},
                        {"id": 2, "name": "尺码", "values": [{"id": 5, "name": "S"}, {"id": 6, "name": "M"}]}],
              "skus": [{"id": 7, "propPath": "1:1;2:5"}, {"id": 8, "propPath": "1:1;2:6"}]},
      "price": {"skuPriceMap": {"7": {"price": "1"}, "8": {"price": "1"}}},
      "inventory": {"skuInventoryMap": {"7": {"quantity": 1}, "8": {"quantity": 1}}}})");
    auto withLone = open(lone);
    EXPECT_EQ(withLone->skuViews()[0]->selectedIndex(), 0);
    EXPECT_EQ(withLone->skuViews()[1]->selectedIndex(), -1);
}

TEST_F(PurchaseSheetTest, QuantityBoundsAndLimitBadgesFollowStockAndLimits) {
    struct Case {
        const char* name;
        const char* extra;  // members added to a one-SKU-less item of stock 5
        uint32_t maximum;
        uint32_t minimum;
        std::string badge;
    };
    const Case cases[] = {
        {"limit below stock", R"("price": {"def": {"price": "1", "defaultPromotion": {"price": "1", "limitedAmount": "3"}}})", 3, 1, "限购3件"},
        {"limit above stock", R"("price": {"def": {"price": "1", "defaultPromotion": {"price": "1", "limitedAmount": "8"}}})", 5, 1, "限购8件"},
        {"no limit", R"("price": {"def": {"price": "1"}})", 5, 1, ""},
        {"periodic 6 and 2", R"("periodicOrder": {"maxPerDelivery": 6, "minPerDelivery": 2, "itemList": []})", 5, 2, "限购2~6件"},
        {"periodic 6 and 0", R"("periodicOrder": {"maxPerDelivery": 6, "minPerDelivery": 0, "itemList": []})", 5, 1, "限购1~6件"},
        {"periodic 0 and 2", R"("periodicOrder": {"maxPerDelivery": 0, "minPerDelivery": 2, "itemList": []})", 5, 2, "2件起售"},
        {"periodic 4 and 4", R"("periodicOrder": {"maxPerDelivery": 4, "minPerDelivery": 4, "itemList": []})", 4, 4, "限购4件"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto sheet = open(detail(std::string(R"({"item": {"id": 3}, "inventory": {"totalQuantity": 5}, )") + c.extra + "}"));
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->quantityInputBox()->maxValue(), c.maximum);
        EXPECT_EQ(sheet->quantityInputBox()->minValue(), c.minimum);
        EXPECT_EQ(sheet->limitText(), c.badge);
        EXPECT_EQ(bool(sheet->limitNumView()), !c.badge.empty());
    }
    // The opening quantity: the periodic minimum when it is 1 or more.
    EXPECT_EQ(open(detail(R"({"item": {"id": 3}, "inventory": {"totalQuantity": 9}})"))->quantity(), 1u);
    EXPECT_EQ(open(detail(R"({"item": {"id": 3}, "inventory": {"totalQuantity": 9}, "periodicOrder": {"minPerDelivery": 0}})"))->quantity(), 1u);
    EXPECT_EQ(open(detail(R"({"item": {"id": 3}, "inventory": {"totalQuantity": 9}, "periodicOrder": {"minPerDelivery": 3}})"))->quantity(), 3u);
}

TEST_F(PurchaseSheetTest, TotalsAddServicesPerPieceAndHouseServicesExcludeEachOther) {
    auto sheet = open(detail(R"({"item": {"id": 3, "hasSku": false},
      "price": {"def": {"price": "12.5"}}, "inventory": {"totalQuantity": 9},
      "service": {"serviceType": "house",
        "serviceItems": {"1": {"serviceId": 1, "name": "安装"}, "2": {"serviceId": 2, "name": "清洗"}},
        "skuServiceListMap": {"0": [{"id": 1, "price": "10.00"}, {"id": 2, "price": "4.00"}]}}})"));
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->serviceViews().size(), 2u);  // from the "0" entry: the item has no SKUs
    sheet->setQuantity(3);
    EXPECT_EQ(sheet->totalPriceView()->priceString(), "37.50");
    auto install = sheet->serviceViews()[0];
    auto clean = sheet->serviceViews()[1];
    install->serviceTapped(*install->optionButton(0));
    EXPECT_EQ(sheet->totalPriceView()->priceString(), "67.50");
    EXPECT_EQ(sheet->selectedServicesString(), "1|0");
    clean->serviceTapped(*clean->optionButton(0));
    EXPECT_EQ(install->getSelectedService(), "");  // one house service at a time
    EXPECT_EQ(sheet->selectedServicesString(), "2|0");
    EXPECT_EQ(sheet->totalPriceView()->priceString(), "49.50");
    EXPECT_EQ(sheet->totalPriceView()->frame().maxX(), 300);
    EXPECT_EQ(sheet->totalPriceLabel()->frame().maxX(), sheet->totalPriceView()->frame().x());

    // An item with SKUs and none chosen shows no service rows.
    auto noChoice = open(detail(R"({"item": {"id": 4, "hasSku": true},
      "sku": {"props": [{"id": 1, "name": "c", "values": [{"id": 1, "name": "a"}, {"id": 2, "name": "b"}]},
                        {"id": 2, "name": "s", "values": [{"id": 3, "name": "x"}, {"id": 4, "name": "y"}]}],
              "skus": [{"id": 9, "propPath": "1:1;2:3"}]},
      "price": {"skuPriceMap": {"9": {"price": "1"}}}, "inventory": {"skuInventoryMap": {"9": {"quantity": 1}}},
      "service": {"serviceItems": {"1": {"serviceId": 1, "name": "安装"}}, "skuServiceListMap": {"9": [{"id": 1, "price": "1"}]}}})"));
    EXPECT_TRUE(noChoice->serviceViews().empty());
    noChoice->skuViews()[0]->setSelectedIndex(0);
    noChoice->skuViews()[1]->setSelectedIndex(0);
    EXPECT_EQ(noChoice->serviceViews().size(), 1u);  // rebuilt for the chosen SKU
}

TEST_F(PurchaseSheetTest, PresaleDepositGiftsAndPeriodicLinesFollowTheirBranches) {
    auto deposit = open(detail(R"({"item": {"id": 3}, "inventory": {"totalQuantity": 9}, "price": {"def": {"price": "80"}},
      "trade": {"itemMask": 33554432},
      "presale": {"price": 5000, "isFullPayment": false, "currentUserAmount": "20",
                  "gifts": [{"from": "1", "to": "10", "content": "卡"}, {"from": "11", "to": "50", "content": "袋"}]}})"));
    ASSERT_TRUE(deposit);
    deposit->setQuantity(2);
    ASSERT_TRUE(deposit->depositPriceView());
    EXPECT_EQ(deposit->depositPriceView()->priceString(), "100.00");
    EXPECT_LT(deposit->depositPriceView()->frame().y(), deposit->totalPriceView()->frame().y());  // deposit first
    ASSERT_TRUE(deposit->giftView());

    auto full = open(detail(R"({"item": {"id": 3}, "inventory": {"totalQuantity": 9}, "trade": {"itemMask": 33554432},
      "presale": {"price": 5000, "isFullPayment": true}})"));
    EXPECT_GT(full->depositPriceView()->frame().y(), full->totalPriceView()->frame().y());
    // Paid in full, the deposit is named a part of the total; else it is what is paid now.
    auto captionOf = [](const std::shared_ptr<PurchaseController>& sheet) {
        for (const auto& child : sheet->scrollView()->subviews())
            if (auto label = std::dynamic_pointer_cast<ui::Label>(child);
                label && std::abs(label->frame().midY() - sheet->depositPriceView()->frame().midY()) < 8)
                return label->text();
        return std::string();
    };
    EXPECT_EQ(captionOf(full), "含定金：");
    EXPECT_EQ(captionOf(deposit), "定金：");
    EXPECT_FALSE(full->giftView());

    // Periodic plans: plan 0 is chosen at once; another plan changes price, interval and lines.
    auto periodic = open(detail(R"({"item": {"id": 3}, "inventory": {"totalQuantity": 9},
      "periodicOrder": {"minPerDelivery": 1, "maxPerDelivery": 5, "fixedPrice": 1000, "itemList": [
        {"id": 3, "name": "3期", "price": 900, "deliveryTimes": 3, "deliveryUnit": "每月"},
        {"id": 6, "name": "6期", "price": 800, "deliveryTimes": 6, "deliveryUnit": "每两周"}]}})"));
    ASSERT_TRUE(periodic->periodicitySelectView());
    EXPECT_EQ(periodic->periodIndex(), 0);
    const auto firstLines = periodic->periodicPriceDescriptionView()->descriptions();
    ASSERT_EQ(firstLines.size(), 1u);
    EXPECT_NE(firstLines[0].find("共配送3件"), std::string::npos);
    const std::string firstTotal = periodic->totalPriceView()->priceString();
    periodic->periodicitySelectView()->setSelectedPeriodicityIndex(1);
    EXPECT_EQ(periodic->periodIndex(), 1);
    EXPECT_NE(periodic->totalPriceView()->priceString(), firstTotal);
    EXPECT_NE(periodic->periodicPriceDescriptionView()->descriptions()[0].find("共配送6件"), std::string::npos);
    EXPECT_NE(periodic->periodicIntervalView()->valueLabel()->text().find("每两周"), std::string::npos);

    // A periodic offer without plans shows no description lines (plan 0 does not exist).
    auto empty = open(detail(R"({"item": {"id": 3}, "inventory": {"totalQuantity": 9}, "periodicOrder": {"itemList": []}})"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->periodicPriceDescriptionView()->descriptions().empty());
}

TEST_F(PurchaseSheetTest, UntilTheRowsNameASkuTheTotalSpansTheSkusTheChoiceStillAllows) {
    auto sheet = open(detail(kColourSize));
    ASSERT_TRUE(sheet);
    auto& colour = *sheet->skuViews()[0];
    auto& size = *sheet->skuViews()[1];
    // Sold with stock: red-S 12.50 and blue-M 14.00 (blue-S is not sold, the rest have none).
    EXPECT_EQ(sheet->totalPriceView()->priceString(), "12.50~14.00");
    sheet->setQuantity(2);
    EXPECT_EQ(sheet->totalPriceView()->priceString(), "25.00~28.00");
    sheet->setQuantity(1);
    colour.setSelectedIndex(1);  // blue: only blue-M
    EXPECT_EQ(sheet->totalPriceView()->priceString(), "14.00");
    size.setSelectedIndex(1);
    ASSERT_TRUE(sheet->selectedSku());
    EXPECT_EQ(sheet->totalPriceView()->priceString(), "14.00");

    // Nothing in stock: the prices of what can be sold; nothing sold at all: no range.
    auto empty = open(detail(R"({"item": {"id": 902, "hasSku": true},
      "sku": {"props": [{"id": 1, "name": "A", "values": [{"id": 1, "name": "a"}, {"id": 2, "name": "b"}]},
                        {"id": 2, "name": "B", "values": [{"id": 3, "name": "x"}]}],
              "skus": [{"id": 1, "propPath": "1:1;2:3"}, {"id": 2, "propPath": "1:2;2:3"}]},
      "price": {"skuPriceMap": {"1": {"price": "3"}, "2": {"price": "2", "canSell": false}}}})"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->totalPriceView()->priceString(), "3.00");
    EXPECT_EQ(empty->unchosenUnitPriceRange(), (std::pair<double, double>{3, 3}));
}

TEST_F(PurchaseSheetTest, ATallSheetKeepsItsTotalAndButtonAtTheBottomEdgeUntilScrolledToThem) {
    // Three properties, a presale with gifts: taller than the phone's screen.
    auto sheet = open(detail(R"({"item": {"id": 901, "hasSku": true, "title": "杯"},
      "sku": {"props": [{"id": 3, "name": "A", "values": [{"id": 31, "name": "a1"}, {"id": 32, "name": "a2"}]},
                        {"id": 4, "name": "B", "values": [{"id": 41, "name": "b1"}, {"id": 42, "name": "b2"}]},
                        {"id": 5, "name": "C", "values": [{"id": 51, "name": "c1"}, {"id": 52, "name": "c2"}]}],
              "skus": [{"id": 1, "propPath": "3:31;4:41;5:51"}]},
      "price": {"skuPriceMap": {"1": {"price": "1"}}}, "inventory": {"skuInventoryMap": {"1": {"quantity": 1}}},
      "trade": {"itemMask": 33554432},
      "presale": {"price": 100, "isFullPayment": true, "currentUserAmount": "0",
                  "gifts": [{"from": "1", "to": "10", "content": "卡"}, {"from": "11", "to": "50", "content": "袋"},
                            {"from": "51", "to": "90", "content": "杯垫"}]}})"));
    ASSERT_TRUE(sheet);
    auto& scroll = *sheet->scrollView();
    const double visible = scroll.bounds().height();
    ASSERT_GT(scroll.contentSize().height, visible + 40);
    const auto& button = *sheet->confirmButton();
    const auto& total = *sheet->totalPriceView();
    ASSERT_TRUE(sheet->isFooterFloating());
    // At the top the button ends 5 points above the sheet's bottom edge, the total above it.
    EXPECT_DOUBLE_EQ(button.frame().maxY(), scroll.bounds().maxY() - 5);
    EXPECT_GE(total.frame().y(), sheet->footerTop());
    EXPECT_LT(total.frame().maxY(), button.frame().y());
    // Half way down it still floats at the edge; at the end it sits in its own place.
    scroll.setContentOffset({0, (scroll.contentSize().height - visible) / 2});
    EXPECT_DOUBLE_EQ(button.frame().maxY(), scroll.bounds().maxY() - 5);
    scroll.setContentOffset({0, scroll.contentSize().height - visible});
    EXPECT_FALSE(sheet->isFooterFloating());
    EXPECT_DOUBLE_EQ(button.frame().maxY(), scroll.contentSize().height - 5);
    const double placeOfButton = button.frame().y();
    // Laid out again (a quantity change, say) where it floats, it floats at the edge again.
    scroll.setContentOffset({0, 0});
    sheet->adjustViewFrame();
    EXPECT_DOUBLE_EQ(button.frame().maxY(), scroll.bounds().maxY() - 5);
    EXPECT_GT(placeOfButton, button.frame().y());

    // A sheet that fits never floats.
    auto small = open(detail(R"({"item": {"id": 3}, "inventory": {"totalQuantity": 9}, "price": {"def": {"price": "8"}}})"));
    ASSERT_TRUE(small);
    EXPECT_FALSE(small->isFooterFloating());
}

TEST_F(PurchaseSheetTest, TheKeyboardMovesTheSheetByItsOverlapOnceAndBackLeavesWithTheSku) {
    auto item = detail(kColourSize);
    auto sheet = open(item, item->sku->skus[0]);
    ASSERT_TRUE(sheet);
    const ui::Rect box = sheet->quantityInputBox()->convertRectToView(sheet->quantityInputBox()->bounds(), nullptr);
    const double gap = std::trunc(window->frame().height() - box.maxY());
    const double keyboard = gap + 37;
    auto show = [&] {
        base::NotificationCenter::defaultCenter().postNotificationName(
            ui::KeyboardWillShowNotification, {},
            base::Json{{ui::KeyboardFrameBeginUserInfoKey, ui::jsonFromRect({0, 0, 320, keyboard})}});
        env.fastForwardBy(1);
    };
    const double before = sheet->view()->frame().y();
    show();
    EXPECT_DOUBLE_EQ(sheet->view()->frame().y(), before - 37);
    show();
    EXPECT_DOUBLE_EQ(sheet->view()->frame().y(), before - 37);
    base::NotificationCenter::defaultCenter().postNotificationName(ui::KeyboardWillHideNotification);
    env.fastForwardBy(1);
    EXPECT_DOUBLE_EQ(sheet->view()->frame().y(), before);
    EXPECT_FALSE(sheet->isKeyboardShowed());

    auto opener = std::make_shared<RecordingOpener>();
    sheet->delegate = opener;
    sheet->actionBack();
    env.runUntilIdle();
    EXPECT_EQ(opener->handedBack, std::vector<int64_t>{101});
    EXPECT_NE(navigation->topViewController(), sheet);
}

}  // namespace
