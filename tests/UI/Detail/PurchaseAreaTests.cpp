// The purchase sheet's delivery area against the sandbox's app server, opened from the item
// detail screen's cart button: the picker's columns, the first close asking the item at the
// division and a second close without a change asking nothing, the five branches of a reply
// taking the new city's stock and delivery, a reply for a division since left dropped, and a
// failed query putting the previous division back; the page, the sheet and the order form
// pricing a city-priced item where the shopper's default address lies (asked again for the
// shopper after a login the buy needed); and the page's parameter section opening the item's
// property list.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Engine/ZDDetail.h"
#include "UI/Detail/DetailController.h"
#include "UI/Detail/DetailNewPriceView.h"
#include "UI/Detail/DetailPropsView.h"
#include "UI/Detail/DetailTopView.h"
#include "UI/Detail/PurchaseController.h"
#include "UI/Login/LoginWrapper.h"
#include "UI/Login/ZDPortableLogin.h"
#include "UI/Order/ZDOrderViewController.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/Sandbox.h"
#include "sandbox/AddressBook.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/Catalogue.h"
#include "ui/ProgressHUD.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/PickerView.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {

class PurchaseAreaTest : public testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        navigation->initWithRootViewController(ui::ViewController::create());
        window->setRootViewController(navigation);
        env.runUntilIdle();
    }
    // An item on sale in two cities or more.
    static const sandbox::CatalogueItem& regionalItem() {
        for (const auto& item : sandbox::Catalogue::shared().items)
            if (!item.soldOut && item.soldAreas.size() >= 2 && !item.groupBuy && !item.presale && !item.periodicOffer)
                return item;
        throw std::logic_error("the catalogue lacks an item sold in some cities only");
    }
    std::shared_ptr<PurchaseController> openSheet(const sandbox::CatalogueItem& item) {
        page = DetailController::initWithItemID(std::to_string(item.id));
        navigation->pushViewController(page, false);
        EXPECT_TRUE(env.runUntil([&] { return page->topView() != nullptr; }));
        EXPECT_TRUE(page->gotoPurchase(false));
        env.runUntilIdle();
        return page->purchaseCtrl();
    }
    size_t locateCalls() { return sandbox.appRoad().calls("darevDetail.locate").size(); }
    int64_t lastLocation() { return sandbox.appRoad().calls("darevDetail.locate").back().data["locationId"].get<int64_t>(); }
    static std::string areaTitle(PurchaseController& sheet) {
        auto title = std::dynamic_pointer_cast<ui::Label>(sheet.areaButton()->viewWithTag(PurchaseController::kAreaTitleTag));
        return title ? title->text() : "";
    }

    // An item without SKUs that costs more in its second city, where it has stock.
    static const sandbox::CatalogueItem& cityPricedItem() {
        for (const auto& item : sandbox::Catalogue::shared().items)
            if (!item.soldOut && item.soldAreas.size() >= 2 && item.areaPriceStepCents > 0 && item.skus.empty() &&
                !item.groupBuy && !item.presale && !item.periodicOffer && item.quantityInCity(0, item.soldAreas[1]) >= 1 &&
                !districtOf(item.soldAreas[1]).empty())
                return item;
        throw std::logic_error("the catalogue lacks an item without SKUs priced by city");
    }
    // A division without sub-divisions in the city, where an address can be; empty when none.
    static std::string districtOf(const std::string& city) {
        for (const auto& province : sandbox::divisionTree())
            for (const auto& each : province.children)
                if (each.code == city) return each.children.empty() ? each.code : each.children.front().code;
        return "";
    }
    // The shopper's first address, so the default one, in the division.
    static std::string addDefaultAddress(const std::string& nick, const std::string& division) {
        sandbox::AddressBook book(base::appendPath(base::Sandbox::root(), "sandbox-data"));
        auto answer = book.answer("com.virivo.zoze.deliver.createAddress",
                                  {{"fullName", "王芳"}, {"mobile", "13900000000"}, {"post", "510000"},
                                   {"divisionCode", division}, {"addressDetail", "天河路1号"}},
                                  nick);
        return base::jsonString(answer.data, "addressId");
    }
    std::shared_ptr<ZDOrderViewController> confirmedForm() {
        auto form = std::dynamic_pointer_cast<ZDOrderViewController>(navigation->topViewController());
        if (form) form->view();
        return form && form->isConfirmed() ? form : nullptr;
    }
    static bool shows(const ZDOrderViewController& form, const std::string& line) {
        return std::find(form.shownLines().begin(), form.shownLines().end(), line) != form.shownLines().end();
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::create();
    std::shared_ptr<DetailController> page;
};

TEST_F(PurchaseAreaTest, ClosingThePickerAsksTheItemAtTheDivisionAndTakesItsStockAndDelivery) {
    const auto& item = regionalItem();
    auto sheet = openSheet(item);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(navigation->topViewController(), sheet);
    const std::string first = item.soldAreas[0], second = item.soldAreas[1];
    ASSERT_TRUE(sheet->currentDeliveryCity());
    EXPECT_EQ(sheet->currentDeliveryCity()->divisionId, std::stoll(first));
    EXPECT_NE(areaTitle(*sheet).find(sandbox::Catalogue::shared().city(first)->name), std::string::npos);

    // The first close asks even without a change; a second one does not.
    sheet->showDeliveryLocations();
    ASSERT_TRUE(sheet->deliveryLocationsPickView());
    auto& picker = *sheet->deliveryLocationsPickView();
    EXPECT_EQ(picker.selectedRowInComponent(0), 0);
    sheet->hidePicker();
    ASSERT_TRUE(env.runUntil([&] { return sheet->locateQueriesInFlight() == 0; }));
    ASSERT_EQ(locateCalls(), 1u);
    EXPECT_EQ(lastLocation(), std::stoll(first));
    sheet->showDeliveryLocations();
    sheet->hidePicker();
    EXPECT_EQ(locateCalls(), 1u);

    // The second province's first city: stock, delivery and prices of that city.
    sheet->showDeliveryLocations();
    sheet->pickerViewDidSelectRow(picker, 1, 0);
    EXPECT_EQ(sheet->currentDeliveryCity()->divisionId, std::stoll(second));
    EXPECT_EQ(picker.numberOfRowsInComponent(1), 1);
    sheet->hidePicker();
    ASSERT_TRUE(env.runUntil([&] { return sheet->locateQueriesInFlight() == 0; }));
    EXPECT_EQ(lastLocation(), std::stoll(second));
    const auto& detail = *sheet->itemDetail();
    EXPECT_EQ(detail.inventory->totalQuantity, item.skus.empty() ? item.quantityInCity(0, second) : [&] {
        int total = 0;
        for (const auto& sku : item.skus) total += item.quantityInCity(sku.id, second);
        return total;
    }());
    EXPECT_EQ(detail.delivery->deliveryAddress->areaId, std::stoll(second));
    EXPECT_EQ(sheet->deliveryDivisionId(), std::stoll(second));
    EXPECT_NE(areaTitle(*sheet).find(sandbox::Catalogue::shared().city(second)->name), std::string::npos);
}

TEST_F(PurchaseAreaTest, AReplyForADivisionSinceLeftIsDroppedAndAFailurePutsThePreviousDivisionBack) {
    const auto& item = regionalItem();
    auto sheet = openSheet(item);
    ASSERT_TRUE(sheet);
    auto& picker = *[&] {
        sheet->showDeliveryLocations();
        return sheet->deliveryLocationsPickView();
    }();
    const std::string first = item.soldAreas[0], second = item.soldAreas[1];

    // The first city's answer comes late, with stock no city has; the second's comes at once.
    sandbox::AppServerRoad::Reply late;
    late.body = sandbox::AppServerRoad::replyBody(
        0, "成功", {{"inventory", {{"totalQuantity", 999}}}, {"delivery", {{"deliveryAddress", {{"areaId", std::stoll(first)}}}}}});
    late.delaySeconds = 0.3;
    sandbox.appRoad().script("darevDetail.locate", late);
    sheet->hidePicker();  // asks the first city
    // The first question reaches the server (and takes the late answer) before the second goes.
    ASSERT_TRUE(env.runUntil([&] { return locateCalls() == 1; }));
    sheet->showDeliveryLocations();
    sheet->pickerViewDidSelectRow(picker, 1, 0);
    sheet->hidePicker();  // asks the second
    ASSERT_TRUE(env.runUntil([&] { return sheet->locateQueriesInFlight() == 0; }));
    EXPECT_EQ(locateCalls(), 2u);
    EXPECT_NE(sheet->itemDetail()->inventory->totalQuantity, 999);
    EXPECT_EQ(sheet->itemDetail()->delivery->deliveryAddress->areaId, std::stoll(second));

    // A failed query for the first city: the sheet stays priced, and located, in the second.
    sandbox.appRoad().script("darevDetail.locate", {.body = sandbox::AppServerRoad::replyBody(-1, "系统繁忙")});
    sheet->showDeliveryLocations();
    sheet->pickerViewDidSelectRow(picker, 0, 0);
    sheet->hidePicker();
    ASSERT_TRUE(env.runUntil([&] { return sheet->locateQueriesInFlight() == 0; }));
    EXPECT_EQ(sheet->currentDeliveryCity()->divisionId, std::stoll(second));
    EXPECT_EQ(sheet->currentDivisionId(), std::stoll(second));
    EXPECT_EQ(sheet->deliveryDivisionId(), std::stoll(second));
}

TEST_F(PurchaseAreaTest, ADivisionIdBeyondThirtyTwoBitsIsAskedOnce) {
    const base::Json territory = {{"isAllEnable", false},
                                  {"divisions", {{{"id", 3000000001LL}, {"name", "远岛"}}}}};
    auto sheet = PurchaseController::initWithItem(KVModel::modelWithJSON<ZDDetail>(
        base::Json{{"item", {{"id", regionalItem().id}}},
                   {"inventory", {{"totalQuantity", 5}}},
                   {"salesTerritory", territory},
                   {"delivery", {{"deliveryAddress", {{"areaId", 3000000001LL}, {"address", "远岛"}}}}}}));
    ASSERT_TRUE(sheet);
    sheet->unionId = "u1";
    navigation->pushViewController(sheet, false);
    env.runUntilIdle();
    sandbox.appRoad().script("darevDetail.locate",
                             {.body = sandbox::AppServerRoad::replyBody(
                                  0, "成功", {{"salesTerritory", territory}, {"inventory", {{"totalQuantity", 4}}}})});
    sheet->showDeliveryLocations();
    sheet->hidePicker();
    ASSERT_TRUE(env.runUntil([&] { return sheet->locateQueriesInFlight() == 0; }));
    ASSERT_EQ(locateCalls(), 1u);
    EXPECT_EQ(lastLocation(), 3000000001LL);
    EXPECT_EQ(sheet->itemDetail()->inventory->totalQuantity, 4);
    sheet->showDeliveryLocations();
    sheet->hidePicker();
    EXPECT_EQ(locateCalls(), 1u);
}

// A shopper whose default address lies in the item's second city: the page and the sheet show
// that city's price, and buying now without touching the area charges it.
TEST_F(PurchaseAreaTest, APageOpenedLoggedInPricesWhereTheOrderGoes) {
    const auto& item = cityPricedItem();
    const std::string second = item.soldAreas[1];
    ASSERT_FALSE(addDefaultAddress("alice", districtOf(second)).empty());
    sandbox.logIn("alice");
    page = DetailController::initWithItemID(std::to_string(item.id));
    navigation->pushViewController(page, false);
    ASSERT_TRUE(env.runUntil([&] { return page->topView() != nullptr; }));
    const std::string price = sandbox::yuanText(item.memberPriceCents(0, second));
    ASSERT_NE(price, sandbox::yuanText(item.memberPriceCents(0, item.soldAreas[0])));
    EXPECT_NE(page->topView()->priceView()->redPriceLbl()->text().find(price), std::string::npos);

    ASSERT_TRUE(page->gotoPurchase(true));
    env.runUntilIdle();
    auto sheet = page->purchaseCtrl();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->currentDeliveryCity());
    EXPECT_EQ(sheet->currentDeliveryCity()->divisionId, std::stoll(second));
    EXPECT_EQ(sandbox::yuanText(std::llround(sheet->unitPrice() * 100)), price);
    sheet->confirmPurchasePressed();
    ASSERT_TRUE(env.runUntil([&] { return confirmedForm() != nullptr; }));
    EXPECT_TRUE(shows(*confirmedForm(), "单价：¥" + price + " × 1"));
}

// Logged out, the sheet shows the item in its first city; the login the buy asks for names a
// shopper whose orders go to the second: the sheet moves there with its price, and the next
// confirmation opens the form at that price.
TEST_F(PurchaseAreaTest, ALoginAtTheBuyMovesTheSheetWhereTheShoppersOrdersGo) {
    const auto& item = cityPricedItem();
    const std::string first = item.soldAreas[0], second = item.soldAreas[1];
    ASSERT_FALSE(addDefaultAddress("alice", districtOf(second)).empty());
    page = DetailController::initWithItemID(std::to_string(item.id));
    navigation->pushViewController(page, false);
    ASSERT_TRUE(env.runUntil([&] { return page->topView() != nullptr; }));
    ASSERT_TRUE(page->gotoPurchase(true));
    env.runUntilIdle();
    auto sheet = page->purchaseCtrl();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->currentDeliveryCity()->divisionId, std::stoll(first));

    sheet->confirmPurchasePressed();
    auto box = LoginWrapper::currentLoginBox();
    ASSERT_TRUE(box);
    sandbox.logIn("alice");
    box->loginSuccess(false);
    ASSERT_TRUE(env.runUntil([&] { return !sheet->isLocatingForShopper(); }));
    EXPECT_EQ(navigation->topViewController(), sheet);  // the shopper sees the new price first
    EXPECT_EQ(sheet->currentDeliveryCity()->divisionId, std::stoll(second));
    const std::string price = sandbox::yuanText(item.memberPriceCents(0, second));
    EXPECT_EQ(sandbox::yuanText(std::llround(sheet->unitPrice() * 100)), price);
    EXPECT_NE(areaTitle(*sheet).find(sandbox::Catalogue::shared().city(second)->name), std::string::npos);
    EXPECT_EQ(sheet->itemDetail()->inventory->totalQuantity, item.quantityInCity(0, second));

    sheet->confirmPurchasePressed();
    ASSERT_TRUE(env.runUntil([&] { return confirmedForm() != nullptr; }));
    EXPECT_TRUE(shows(*confirmedForm(), "单价：¥" + price + " × 1"));
    EXPECT_EQ(sandbox.appRoad().calls("darevDetail.query").size(), 2u);
}

TEST_F(PurchaseAreaTest, TheParameterHeaderOpensAndClosesTheItemsPropertyList) {
    const auto& item = regionalItem();
    page = DetailController::initWithItemID(std::to_string(item.id));
    navigation->pushViewController(page, false);
    ASSERT_TRUE(env.runUntil([&] { return page->topView() != nullptr; }));
    auto header = page->sectionHeader(DetailController::kPropSection);
    ASSERT_TRUE(header);
    page->expandSection(*header);
    env.fastForwardBy(1);
    ASSERT_TRUE(page->isPropSectionOpen());
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(DetailController::kPropSection), 1);
    ASSERT_TRUE(page->propsView());
    EXPECT_NE(page->propsView()->dumpText().value_or("").find("类目"), std::string::npos);
    EXPECT_EQ(page->tableView()->rectForRowAtIndexPath({DetailController::kPropSection, 0}).height(),
              page->propsView()->frame().height());
    page->expandSection(*header);
    env.fastForwardBy(1);
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(DetailController::kPropSection), 0);
}

}  // namespace
