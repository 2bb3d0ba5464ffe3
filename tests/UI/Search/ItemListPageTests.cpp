// The item list page against the sandbox's app-server item search over HTTP: the opener's
// conditions on the first request, searching again within the page, failures, and going
// back to an app that opened the page.
#include "UI/Search/ItemListController.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDConfig.h"
#include "Assist/ZDTipsManager.h"
#include "SDK/Gateway/GatewaySandbox.h"
#include "SearchFixture.h"
#include "UI/Kit/OpenSchemeServices.h"
#include "UI/Kit/ZDNavigationButton.h"
#include "base/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationItem.h"
#include "ui/ProgressHUD.h"

namespace {

class ItemListPageTest : public test::SearchFixture {
protected:
    void open(const std::shared_ptr<ItemListController>& made) {
        page = made;
        show(ZDViewController::create());
        navigation->pushViewController(page, false);
        env.runUntilIdle();
        ASSERT_TRUE(env.runUntil([&] { return !page->itemList()->isLoading(); }));
    }
    std::string last(const std::string& field) {
        auto values = received("darevSearch.searchItems", field);
        return values.empty() ? "(none)" : values.back();
    }
    void settle() {
        env.fastForwardBy(1);  // the bar's closing animation
        ASSERT_TRUE(env.runUntil([&] { return !page->itemList()->isLoading(); }));
    }

    std::shared_ptr<ItemListController> page;
};

TEST_F(ItemListPageTest, TheOpenersConditionsReachTheFirstRequest) {
    auto made = ItemListController::create();
    made->setKeyword("杯");
    made->setTitle("杯子");
    made->setCategoryId("501");
    made->_location = "杭州";
    made->_startPrice = 20;
    made->_endPrice = 500;
    made->_orderBy = "p";
    made->_vip = 1;
    made->_postFee = -1;
    made->_brandIds = "7";
    made->_prop = "20000:1";
    made->_auctionTag = "21314";
    open(made);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"q", "杯"},          {"cat", "501"},   {"loc", "杭州"},  {"start_price", "20"}, {"end_price", "500"},
        {"sort", "p"},        {"vip", "1"},     {"post_fee", "-1"}, {"brand", "7"},      {"prop", "20000:1"},
        {"auction_tag", "21314"}, {"start", "1"},
    };
    for (const auto& [field, value] : expected) EXPECT_EQ(last(field), value) << field;
    EXPECT_EQ(page->navigationItem()->title(), "杯子");
    ASSERT_TRUE(page->searchController());
    EXPECT_EQ(page->searchController()->mode(), 2);
    EXPECT_EQ(page->itemList()->filter().isPriceUpper, false);
}

TEST_F(ItemListPageTest, AKeywordAloneSearchesTheWholeCatalogueAndANewWordKeepsTheRest) {
    auto made = ItemListController::create();
    made->setKeyword("马克杯");
    made->_orderBy = "d";
    open(made);
    EXPECT_EQ(last("cat"), "2");
    EXPECT_FALSE(page->title());
    ASSERT_FALSE(page->items().empty());

    tracker->clicks.clear();
    page->searchController()->setBeginSearch();
    EXPECT_EQ(tracker->clicks.back(), "Button-SecondSearchItem");
    page->searchController()->searchTextField()->insertText("帆布");
    page->searchController()->searchTextField()->insertText("\n");
    settle();
    EXPECT_EQ(last("q"), "帆布");
    EXPECT_EQ(last("sort"), "d");
    EXPECT_EQ(last("start"), "1");
    EXPECT_EQ(page->keyword(), "帆布");
    EXPECT_FALSE(page->searchController()->active());
    // The bar's cancel button went with it.
    auto right = page->navigationItem()->rightBarButtonItem();
    EXPECT_TRUE(!right || right->title() != "取消");

    // Emptying the field and closing the bar lists the page again without words.
    page->searchController()->setBeginSearch();
    page->searchController()->searchTextField()->setText("");
    page->searchController()->textFieldShouldClear(*page->searchController()->searchTextField());
    page->searchController()->quitSearch();
    settle();
    EXPECT_EQ(last("q"), "");
    EXPECT_EQ(last("sort"), "d");
    EXPECT_EQ(last("start"), "1");
}

TEST_F(ItemListPageTest, AnyFailureShowsTheFixedText) {
    ZDConfig::setValue("ZC_URL_DAREV_SERVER", "http://127.0.0.1:" + std::to_string(test::closedPort()) + "/as");
    auto made = ItemListController::create();
    made->setKeyword("杯");
    open(made);
    EXPECT_TRUE(page->items().empty());
    EXPECT_EQ(page->itemList()->pageNo, 0u);
    auto tips = ZDTipsManager::sharedManager();
    ASSERT_TRUE(tips->HUD);
    EXPECT_EQ(tips->HUD->labelText(), ItemListController::kFailureText);
}

TEST_F(ItemListPageTest, ACallingAppGetsItsBackButtonAndComesForward) {
    base::Application::shared()->setInstalledSchemes({"partner"});
    OpenSchemeServices::sharedInstance()->setAppScheme("partner");
    auto made = ItemListController::create();
    made->setKeyword("杯");
    OpenSchemeServices::sharedInstance()->setOpenedController(made);
    open(made);
    auto back = page->navigationItem()->leftBarButtonItem();
    ASSERT_TRUE(back);
    auto button = std::dynamic_pointer_cast<ZDNavigationButton>(back->customView());
    ASSERT_TRUE(button);
    EXPECT_EQ(button->currentTitle(), "返回");
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(base::Application::shared()->openedURLs().back(), "partner://");
    env.fastForwardBy(0.09);
    EXPECT_EQ(navigation->topViewController(), page);
    env.fastForwardBy(0.02);
    EXPECT_NE(navigation->topViewController(), page);
    EXPECT_FALSE(OpenSchemeServices::sharedInstance()->openedController());
}

}  // namespace
