// The item detail screen against the sandbox's app server: the detail asked once and laid out
// in four sections (top view, reviews under their header, parameters, foot view), the reviews
// header opening and closing its section, a preset detail sparing the request, a web-traded
// item shown as its web page only, a reply without an item popping the screen, a failed
// request leaving the page empty, the buttons refused on an item not on sale, the cart
// button's badge and fade, and the back button to an outside app that opened the page.
#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Engine/ZDDetail.h"
#include "UI/Detail/DetailController.h"
#include "UI/Detail/DetailCustomButton.h"
#include "UI/Detail/DetailFootView.h"
#include "UI/Detail/DetailNewPriceView.h"
#include "UI/Detail/DetailTopView.h"
#include "UI/Detail/ItemPhotoController.h"
#include "UI/Kit/OpenSchemeServices.h"
#include "UI/Kit/ZDNavigationButton.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/MyCenter/CountNotification.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "base/AppSettings.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/Catalogue.h"
#include "share/WXApi.h"
#include "support/MarketplaceMorning.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/ProgressHUD.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {

class DetailScreenTest : public testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        navigation->initWithRootViewController(ui::ViewController::create());
        window->setRootViewController(navigation);
        env.runUntilIdle();
    }
    std::shared_ptr<DetailController> open(const std::string& itemID) {
        auto page = DetailController::initWithItemID(itemID);
        navigation->pushViewController(page, false);
        env.runUntilIdle();
        return page;
    }
    // An item on sale or sold out; the sandbox gives items whose id is a multiple of 5 more
    // than a page of reviews.
    const sandbox::CatalogueItem& item(bool soldOut, bool manyReviews = false) {
        for (const auto& candidate : sandbox::Catalogue::shared().items)
            if (candidate.soldOut == soldOut && (!manyReviews || candidate.id % 5 == 0))
                return candidate;
        throw std::logic_error("the catalogue lacks such an item");
    }
    std::string tipText() {
        auto tips = ZDTipsManager::sharedManager();
        return tips->HUD ? tips->HUD->labelText() : "";
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::create();
};

TEST_F(DetailScreenTest, AnItemIsAskedOnceAndLaidOutInFourSections) {
    const auto& shown = item(false, true);
    auto page = open(std::to_string(shown.id));
    ASSERT_TRUE(env.runUntil([&] { return page->topView() != nullptr; }));
    auto calls = sandbox.appRoad().calls("darevDetail.query");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].data["itemId"], shown.id);
    EXPECT_EQ(page->title().value_or(""), base::Bundle::localizedString("detail_title"));

    auto table = page->tableView();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->numberOfSections(), 4);
    EXPECT_EQ(table->numberOfRowsInSection(DetailController::kTopSection), 1);
    EXPECT_EQ(table->numberOfRowsInSection(DetailController::kReviewSection), 0);
    EXPECT_EQ(table->numberOfRowsInSection(DetailController::kPropSection), 0);
    EXPECT_EQ(table->numberOfRowsInSection(DetailController::kFootSection), 1);
    EXPECT_GT(page->topView()->frame().height(), 300);
    EXPECT_DOUBLE_EQ(page->footView()->frame().height(), 225);
    EXPECT_EQ(page->footView()->extController().get(), page.get());

    // The reviews header counts the item's comments and opens and closes its section.
    auto header = page->sectionHeader(DetailController::kReviewSection);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->titleLabel()->text(),
              "累计评价(" + std::to_string(page->itemDetail()->item->commentsCount) + ")");
    auto arrow = std::dynamic_pointer_cast<ui::ImageView>(header->viewWithTag(DetailController::kHeaderArrowTag));
    ASSERT_TRUE(arrow);
    const ui::Size closedArrow = arrow->frame().size;
    page->expandSection(*header);
    EXPECT_TRUE(page->isReviewSectionOpen());
    ASSERT_TRUE(env.runUntil([&] { return !page->isReviewLoading(); }));
    EXPECT_EQ(sandbox.appRoad().calls("rate.getRates").size(), 1u);
    EXPECT_EQ(table->numberOfRowsInSection(DetailController::kReviewSection), 21);
    EXPECT_NE(arrow->frame().size, closedArrow);  // turned down
    page->expandSection(*header);
    EXPECT_FALSE(page->isReviewSectionOpen());
    EXPECT_EQ(table->numberOfRowsInSection(DetailController::kReviewSection), 0);
    EXPECT_EQ(arrow->frame().size, closedArrow);
    EXPECT_EQ(sandbox.appRoad().calls("darevDetail.query").size(), 1u);
}

// The item's pictures begin below the navigation bar: the pager's count ("1/3") shows in the
// picture's corner, on the screen and not under the bar.
TEST_F(DetailScreenTest, ThePicturePagerLiesBelowTheBar) {
    // A phone case of the catalogue's, shown with three pictures.
    const sandbox::CatalogueItem* shown = sandbox::Catalogue::shared().item(41000014986);
    ASSERT_TRUE(shown);
    // The app's own navigation, whose bar the page shows through.
    auto appNavigation = ZDNavigationController::withRootViewController(ui::ViewController::create());
    window->setRootViewController(appNavigation);
    auto page = DetailController::initWithItemID(std::to_string(shown->id));
    appNavigation->pushViewController(page, false);
    ASSERT_TRUE(env.runUntil([&] { return page->topView() != nullptr; }));
    env.runUntilIdle();
    auto pictures = page->topView()->picController();
    ASSERT_TRUE(pictures && pictures->indicatorLbl());
    const auto& counter = *pictures->indicatorLbl();
    EXPECT_EQ(counter.text(), "1/3");
    ASSERT_TRUE(counter.window());
    EXPECT_FALSE(counter.isHidden());
    const ui::Rect onScreen = counter.convertRectToView(counter.bounds(), nullptr);
    const auto& bar = *appNavigation->navigationBar();
    const ui::Rect barOnScreen = bar.convertRectToView(bar.bounds(), nullptr);
    EXPECT_GE(onScreen.minY(), barOnScreen.maxY()) << "the count lies under the bar";
    EXPECT_LE(onScreen.maxY(), ui::Window::screenBounds().maxY());
    EXPECT_GT(onScreen.minX(), 0);
    EXPECT_LE(onScreen.maxX(), ui::Window::screenBounds().maxX());
}

TEST_F(DetailScreenTest, APresetDetailBuildsThePageWithoutARequest) {
    const auto& shown = item(false);
    auto page = DetailController::initWithItemID(std::to_string(shown.id));
    page->setItemDetail(KVModel::modelWithJSON<ZDDetail>(
        base::Json{{"item", {{"id", shown.id}, {"title", shown.title}}}, {"seller", {{"userId", shown.shopId}}}}));
    navigation->pushViewController(page, false);
    env.runUntilIdle();
    EXPECT_TRUE(page->topView());
    EXPECT_TRUE(page->footView());
    EXPECT_TRUE(sandbox.appRoad().calls("darevDetail.query").empty());
}

TEST_F(DetailScreenTest, AWebTradedItemShowsOnlyItsWebPage) {
    base::AppSettings::setOverrides({{"webPage", {{"webDomain", "darev.example"}}}});
    struct OverridesReset {
        ~OverridesReset() { base::AppSettings::setOverrides(base::Json::object()); }
    } reset;
    // A page on another host is not loaded: the native page shows what the detail holds.
    sandbox.appRoad().script(
        "darevDetail.query",
        {.body = sandbox::AppServerRoad::replyBody(
             0, "ok",
             {{"item", {{"id", 6}, {"title", "x"}}},
              {"trade", {{"useWap", true}, {"wapUrl", "https://h5.example.test/item/6.html"}}}})});
    auto foreign = open("6");
    ASSERT_TRUE(env.runUntil([&] { return foreign->topView() != nullptr; }));
    EXPECT_FALSE(foreign->webViewCtrl());
    navigation->popViewControllerAnimated(false);
    env.runUntilIdle();

    sandbox.appRoad().script(
        "darevDetail.query",
        {.body = sandbox::AppServerRoad::replyBody(
             0, "ok",
             {{"item", {{"id", 7}, {"title", "x"}}},
              {"trade", {{"useWap", true}, {"wapUrl", "https://h5.darev.example/item/7.html"}}}})});
    auto page = open("7");
    ASSERT_TRUE(env.runUntil([&] { return page->webViewCtrl() != nullptr; }));
    EXPECT_EQ(page->webViewCtrl()->url(), "https://h5.darev.example/item/7.html");
    EXPECT_FALSE(page->webViewCtrl()->firstInterceptIfNeed);
    EXPECT_EQ(page->webViewCtrl()->parentViewController().get(), page.get());
    EXPECT_EQ(page->webViewCtrl()->view()->superview().get(), page->view().get());
    EXPECT_FALSE(page->topView());
    EXPECT_FALSE(page->tableView());
    EXPECT_FALSE(page->shopCartBtn());
}

TEST_F(DetailScreenTest, AReplyWithoutAnItemTellsTheShopperAndGoesBack) {
    sandbox.appRoad().script("darevDetail.query", {.body = sandbox::AppServerRoad::replyBody(0, "ok", base::Json::object())});
    auto page = open("8");
    ASSERT_TRUE(env.runUntil([&] { return tipText() == DetailController::kDetailFailedText; }));
    EXPECT_EQ(navigation->topViewController().get(), page.get());
    env.fastForwardBy(1.3);
    env.runUntilIdle();
    EXPECT_NE(navigation->topViewController().get(), page.get());
    EXPECT_FALSE(page->topView());
}

TEST_F(DetailScreenTest, AFailedRequestLeavesThePageEmptyUnderItsTitle) {
    sandbox.appRoad().script("darevDetail.query", {.body = sandbox::AppServerRoad::replyBody(-1, "系统繁忙")});
    auto page = open("9");
    ASSERT_TRUE(env.runUntil([&] { return !tipText().empty() && tipText() != base::Bundle::localizedString("common_loading"); }));
    EXPECT_FALSE(page->tableView());
    env.fastForwardBy(5);
    EXPECT_EQ(navigation->topViewController().get(), page.get());
}

TEST_F(DetailScreenTest, BuyingIsRefusedWhileTheItemIsNotOnSale) {
    const auto& soldOut = item(true);
    auto page = open(std::to_string(soldOut.id));
    ASSERT_TRUE(env.runUntil([&] { return page->topView() != nullptr; }));
    ASSERT_NE(page->itemDetail()->item->status, 0);
    EXPECT_FALSE(page->gotoPurchase(true));
    EXPECT_EQ(tipText(), base::Bundle::localizedString("detail_invalid_hint"));
    EXPECT_FALSE(page->gotoPurchase(false));

    const auto& onSale = item(false);
    auto other = open(std::to_string(onSale.id));
    ASSERT_TRUE(env.runUntil([&] { return other->topView() != nullptr; }));
    EXPECT_TRUE(other->gotoPurchase(true));
}

// A group buy opening minutes after the morning begins: its page asks the item's own price
// and counts down; when the count runs out the page asks for the item again and sells in the
// group buy, where the shopper had scrolled it.
TEST_F(DetailScreenTest, APageTurnsToTheRunningGroupBuyWhenItsCountdownEnds) {
    test::startAtMarketplaceMorning();
    const sandbox::CatalogueItem* opening = nullptr;
    for (const auto& candidate : sandbox::Catalogue::shared().items)
        if (candidate.groupBuy && candidate.groupBuy->roundAt(sandbox::catalogueNow()).phase == -1) {
            opening = &candidate;
            break;
        }
    ASSERT_TRUE(opening);
    const int64_t opens = opening->groupBuy->roundAt(sandbox::catalogueNow()).start;
    ASSERT_GT(opens - sandbox::catalogueNow(), 10);
    ASSERT_LT(opens - sandbox::catalogueNow(), 3600);
    auto page = open(std::to_string(opening->id));
    ASSERT_TRUE(env.runUntil([&] { return page->topView() != nullptr; }));
    const double opensIn = static_cast<double>(opens) - base::Clock::now();
    const std::string coin = base::Bundle::localizedString("common_coin_type");
    const auto yuan = [&](int64_t cents) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", static_cast<double>(cents) / 100);
        return coin + text;
    };
    EXPECT_EQ(page->topView()->priceView()->redPriceLbl()->text(), yuan(opening->listedPriceCents("", false)));
    EXPECT_EQ(page->topView()->buyBtn()->titleLabel()->text(), "即将开始");
    page->tableView()->setContentOffset({0, 120});

    env.fastForwardBy(opensIn - 1.5);
    EXPECT_EQ(sandbox.appRoad().calls("darevDetail.query").size(), 1u);
    EXPECT_EQ(page->topView()->buyBtn()->titleLabel()->text(), "即将开始");
    env.fastForwardBy(3);
    ASSERT_TRUE(env.runUntil([&] { return sandbox.appRoad().calls("darevDetail.query").size() == 2u && !page->isRefreshingDetail(); }));
    ASSERT_TRUE(page->itemDetail() && page->itemDetail()->fkb);
    EXPECT_EQ(page->itemDetail()->fkb->status, 1);
    EXPECT_EQ(page->topView()->buyBtn()->titleLabel()->text(), "参团购买");
    EXPECT_EQ(page->topView()->priceView()->redPriceLbl()->text(), yuan(opening->groupBuy->activityPriceCents));
    EXPECT_DOUBLE_EQ(page->tableView()->contentOffset().y, 120);
    // The new count runs to the close, hours away: nothing is asked meanwhile.
    env.fastForwardBy(60);
    EXPECT_EQ(sandbox.appRoad().calls("darevDetail.query").size(), 2u);
}

TEST_F(DetailScreenTest, TheCartBadgeShowsOneToNinetyNineAndTheButtonFadesAfterThreeSeconds) {
    const auto& shown = item(false);
    auto page = open(std::to_string(shown.id));
    ASSERT_TRUE(env.runUntil([&] { return page->shopCartBtn() != nullptr; }));
    auto button = page->shopCartBtn();
    EXPECT_EQ(button->frame(), ui::Rect(page->view()->bounds().width() - 55, page->view()->bounds().height() - 55, 50, 50));

    struct Case {
        int count;
        bool shown;
        const char* text;
    };
    for (const Case c : {Case{0, false, ""}, Case{1, true, "1"}, Case{99, true, "99"}, Case{100, false, ""},
                         Case{-3, false, ""}}) {
        SCOPED_TRACE(c.count);
        base::NotificationCenter::defaultCenter().postNotificationName(ZDShopCartNewCount, nullptr,
                                                                       base::Json{{"NewCount", c.count}, {"Cause", 0}});
        auto badge = button->viewWithTag(DetailController::kBadgeTag);
        ASSERT_TRUE(badge);
        auto label = std::dynamic_pointer_cast<ui::Label>(badge->viewWithTag(DetailController::kBadgeLabelTag));
        ASSERT_TRUE(label);
        EXPECT_EQ(!badge->isHidden(), c.shown);
        if (!c.shown)
            continue;
        EXPECT_EQ(label->text(), c.text);
        EXPECT_DOUBLE_EQ(badge->frame().maxX(), button->frame().width() + 5);  // the right edge stays
        if (c.count == 1)
            EXPECT_DOUBLE_EQ(badge->frame().width(), 22);
        else
            EXPECT_GT(badge->frame().width(), 22);  // two digits are wider than 10 points
    }

    // Touches restart the fade: it comes 3 s after the last one.
    EXPECT_DOUBLE_EQ(button->alpha(), 1);
    env.fastForwardBy(2);
    button->sendActionsForControlEvents(ui::ControlEventTouchDown);
    env.fastForwardBy(2);
    EXPECT_DOUBLE_EQ(button->alpha(), 1);
    env.fastForwardBy(1.5);
    EXPECT_DOUBLE_EQ(button->alpha(), 0.3);
    button->sendActionsForControlEvents(ui::ControlEventTouchDown);
    env.fastForwardBy(0.5);
    EXPECT_DOUBLE_EQ(button->alpha(), 1);
}

TEST_F(DetailScreenTest, APageOpenedForAnOutsideAppReturnsToItThenLeaves) {
    base::Application::shared()->setInstalledSchemes({"partner", "weixin"});
    ASSERT_TRUE(share::WXApi::registerApp("wx0123456789abcdef"));
    const std::string id = std::to_string(item(false).id);
    struct Case {
        const char* scheme;
        size_t openedURLs;      // how many the app opened after the tap
        size_t wechatAnswers;   // show-message responses sent to WeChat
    };
    const Case cases[] = {
        {"partner", 1, 0},  // the caller's URL is opened
        {"weixin", 0, 1},   // WeChat is answered instead of being opened
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scheme);
        auto schemes = OpenSchemeServices::sharedInstance();
        schemes->setAppScheme(std::string(c.scheme));
        auto page = DetailController::initWithItemID(id);
        schemes->setOpenedController(page);
        const size_t openedBefore = base::Application::shared()->openedURLs().size();
        const size_t answersBefore = share::WXApi::sentShowMessageResponses().size();
        navigation->pushViewController(page, false);
        env.runUntilIdle();
        auto back = page->navigationItem()->leftBarButtonItem();
        ASSERT_TRUE(back);
        auto button = std::dynamic_pointer_cast<ZDNavigationButton>(back->customView());
        ASSERT_TRUE(button);
        EXPECT_EQ(button->currentTitle(), "返回");
        button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        const auto& opened = base::Application::shared()->openedURLs();
        EXPECT_EQ(opened.size() - openedBefore, c.openedURLs);
        if (c.openedURLs) {
            EXPECT_EQ(opened.back(), std::string(c.scheme) + "://");
        }
        EXPECT_EQ(share::WXApi::sentShowMessageResponses().size() - answersBefore, c.wechatAnswers);
        // The page leaves a tenth of a second later, and is no longer the one opened for the app.
        env.fastForwardBy(0.09);
        EXPECT_EQ(navigation->topViewController(), page);
        env.fastForwardBy(0.02);
        EXPECT_NE(navigation->topViewController(), page);
        EXPECT_FALSE(schemes->openedController());
    }

    // A page the shopper opened in the app keeps the stack's own back button.
    auto inApp = open(id);
    EXPECT_FALSE(inApp->navigationItem()->leftBarButtonItem());
}

}  // namespace
