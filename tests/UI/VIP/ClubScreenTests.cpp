// The member club's cards and screens against the sandbox over HTTP: the hot item's offer
// text, caption and time line; the home's rows, empty picture and buy flow with the member
// level asked once; the coupon list's paging with a failed page asked for again.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Assist/ZDTipsManager.h"
#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Engine/ZDVIPModels.h"
#include "UI/Kit/ZDDeleteLineLabel.h"
#include "UI/Kit/ZDUIKits.h"
#include "UI/VIP/VIPCells.h"
#include "UI/VIP/VIPCouponListViewController.h"
#include "UI/VIP/VIPHomeViewController.h"
#include "UI/VIP/VIPText.h"
#include "base/Bundle.h"
#include "base/JsonRead.h"
#include "sandbox/AppServerRoad.h"
#include "support/TestEnvironment.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/NavigationController.h"
#include "ui/TextLayout.h"
#include "ui/Window.h"

namespace {

std::string clubText(const char* key) { return base::Bundle::localizedString(key); }

TEST(ClubItemCell, OfferTextCaptionAndTimeLine) {
    test::TestEnvironment env;
    auto cell = HomeItemCell::create("homeItemCell");
    auto item = ZDLogicModel_VIPItem::initWithDictionary(
        {{"activityType", 3}, {"status", 1}, {"memberRank", 1}, {"nowToStartTime", 3599},
         {"stepList", {{{"key", "1"}, {"price", "99"}, {"points", "500"}, {"objPrice", "199"}}}}});
    cell->resetItemCell(item);
    // "¥99+500…": money red at 20 from 1 for 2 characters, points green at 20 from 4 for 3.
    const auto detail = HomeItemCell::getDetailString(*item);
    const auto& runs = detail.runs();
    auto at = [&](size_t index) -> const ui::TextAttributes& {
        for (const auto& run : runs)
            if (run.range.location <= index && index < run.range.end()) return run.attributes;
        throw std::logic_error("no run");
    };
    EXPECT_EQ(at(1).font->pointSize, 20);
    EXPECT_EQ(*at(2).foregroundColor, ui::Color::hex(0xB00000));
    EXPECT_EQ(at(3).font->pointSize, 11);
    EXPECT_EQ(*at(4).foregroundColor, ui::Color::hex(0x2B8C00));
    EXPECT_EQ(*at(6).foregroundColor, ui::Color::hex(0x2B8C00));
    EXPECT_TRUE(cell->actionButton->isEnabled());
    EXPECT_EQ(cell->remainLabel->text(), vipLocalized("vip_homeItem_remain", {"0", vipLocalized("vip_homeItem_time_min_end", {"59"})}));
    EXPECT_TRUE(cell->specConditionView->isHidden());
    EXPECT_LE(cell->deleteDetailLabel->frame().size.width, 153);

    // Over: dimmed, disabled, "over" whatever the times say. A type without offer text.
    auto over = ZDLogicModel_VIPItem::initWithDictionary({{"activityType", 5}, {"status", 3}, {"nowToStartTime", 90000}});
    cell->resetItemCell(over);
    EXPECT_EQ(cell->actionButton->titleForState(ui::ControlStateNormal), clubText("vip_homeItem_button_over"));
    EXPECT_FALSE(cell->actionButton->isEnabled());
    EXPECT_DOUBLE_EQ(cell->actionButton->alpha(), 0.5);
    EXPECT_NE(cell->remainLabel->text().find(clubText("vip_homeItem_activity_over")), std::string::npos);
    EXPECT_TRUE(HomeItemCell::getDetailString(*over).string().empty());

    // A hot coupon with a date and no condition; the remain line moves up without either.
    cell->resetItemCell(ZDLogicModel_VIPItem::initWithDictionary(
        {{"activityType", 1}, {"status", 1}, {"receiveCondition", "V1"}, {"memberRank", 1},
         {"stepList", {{{"key", "1"}, {"validDate", "2027-01-01"}}}}}));
    EXPECT_EQ(cell->useConditionLabel->text(), vipLocalized("vip_homeItem_useCondition", {"2027-01-01"}));
    EXPECT_EQ(cell->remainLabel->frame().origin.y, 76);
    EXPECT_FALSE(cell->specConditionView->isHidden());
    cell->resetItemCell(ZDLogicModel_VIPItem::initWithDictionary({{"activityType", 1}, {"status", 1}}));
    EXPECT_EQ(cell->remainLabel->frame().origin.y, 56);

    // A date with a condition is shown whole on two lines, the remain line under it and above
    // the button.
    cell->resetItemCell(ZDLogicModel_VIPItem::initWithDictionary(
        {{"activityType", 1}, {"status", 1}, {"memberRank", 1},
         {"stepList", {{{"key", "1"}, {"validDate", "2027-12-31"}, {"useConditions", "满199元可用"}}}}}));
    const auto& condition = *cell->useConditionLabel;
    EXPECT_EQ(condition.text(), vipLocalized("vip_homeItem_useCondition_validDate", {"2027-12-31", "满199元可用"}));
    ui::TextContainer box;
    box.width = condition.frame().width();
    box.height = condition.frame().height();
    box.maximumNumberOfLines = condition.numberOfLines();
    box.lineBreakMode = ui::LineBreakMode::TruncateTail;
    EXPECT_FALSE(ui::TextLayout(ui::AttributedString(condition.text(), {.font = condition.font()}), box).isTruncated())
        << "the condition is cut";
    EXPECT_GE(cell->remainLabel->frame().y(), condition.frame().maxY());
    EXPECT_LE(cell->remainLabel->frame().maxY(), cell->actionButton->frame().y());

    EXPECT_EQ(HomeItemCell::getDisplayTimeString(90000, 0), vipLocalized("vip_homeItem_time_day_begin", {"1"}));
    EXPECT_EQ(HomeItemCell::getDisplayTimeString(0, 0), vipLocalized("vip_homeItem_time_min_end", {"0"}));
}

class ClubScreens : public testing::Test {
protected:
    void SetUp() override {
        VIPClubScreen::forgetTaken();
        window->makeKeyAndVisible();
        window->setRootViewController(navigation);
    }
    template <class Screen>
    std::shared_ptr<Screen> open() {
        auto screen = Screen::create();
        navigation->pushViewController(screen, false);
        env.fastForwardBy(0.1);
        return screen;
    }
    size_t calls(const std::string& api) { return sandbox.appRoad().calls(api).size(); }
    std::string tip() {
        auto hud = ZDTipsManager::sharedManager()->HUD;
        return hud ? hud->labelText() : std::string();
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::ViewController> root = ui::ViewController::create();
    std::shared_ptr<ui::NavigationController> navigation = ui::NavigationController::withRootViewController(root);
};

TEST_F(ClubScreens, HomeRowsAndABuyConfirmedAtTheShoppersLevel) {
    sandbox.logIn("shopper");
    auto home = open<VIPHomeViewController>();
    ASSERT_TRUE(env.runUntil([&] { return home->hasHomeList && !home->isReloading; }));
    auto& table = *home->homeTableView;
    EXPECT_EQ(table.numberOfSections(), 3);
    const int hots = table.numberOfRowsInSection(1);
    ASSERT_GT(hots, 1);
    EXPECT_EQ(home->tableViewHeightForRowAtIndexPath(table, {0, 0}), 75);
    EXPECT_EQ(home->tableViewHeightForRowAtIndexPath(table, {1, 0}), 164);
    EXPECT_EQ(home->tableViewHeightForRowAtIndexPath(table, {1, hots - 1}), 168);
    EXPECT_EQ(home->tableViewHeightForHeaderInSection(table, 2), 43);
    EXPECT_EQ(home->tableViewHeightForHeaderInSection(table, 1), 0);
    EXPECT_FALSE(home->emptyView->superview());
    EXPECT_TRUE(table.tableFooterView());

    // Buying the first club coupon: the level is asked once, the box names the price for it.
    const auto coupon = home->homeList.coupons.at(0);
    home->buyCoupon(coupon);
    ASSERT_TRUE(env.runUntil([&] { return ZDUIKits::currentMessageBox() != nullptr; }));
    EXPECT_EQ(calls("user.member"), 1u);
    const std::string price = coupon->priceForLevel(base::intValue(base::Json(*home->userLevel))).value_or("");
    EXPECT_EQ(ZDUIKits::currentMessageBox()->message(), vipLocalized("vip_home_recieveCouponConfirm_message", {price}));
    ASSERT_TRUE(ZDUIKits::currentMessageBox()->tapButtonAtIndex(0));  // cancel: nothing sent
    env.fastForwardBy(1);
    EXPECT_EQ(calls("darevClub.receiveCoupon"), 0u);
    home->buyCoupon(coupon);
    ASSERT_TRUE(env.runUntil([&] { return ZDUIKits::currentMessageBox() != nullptr; }));
    EXPECT_EQ(calls("user.member"), 1u);
    ASSERT_TRUE(ZDUIKits::currentMessageBox()->tapButtonAtIndex(1));
    ASSERT_TRUE(env.runUntil([&] { return tip() == clubText("vip_recieve_success"); }));
    EXPECT_EQ(base::jsonInt64(sandbox.appRoad().calls("darevClub.receiveCoupon").back().data, "activityId"),
              vipIdValue(coupon->activityId));
    // The word that the coupon is in the account stays up its second and a half.
    const auto shown = [] { return !ZDTipsManager::sharedManager()->maskWindow->isHidden(); };
    env.fastForwardBy(1.4);
    EXPECT_TRUE(shown());
    EXPECT_EQ(tip(), clubText("vip_recieve_success"));
    env.fastForwardBy(0.2);
    EXPECT_FALSE(shown());

    // Once the word is gone the card says the coupon is taken and offers it no more.
    const auto couponCell = [&] {
        return std::dynamic_pointer_cast<CouponItemCell>(table.cellForRowAtIndexPath({2, 0}));
    };
    table.scrollToRowAtIndexPath({2, 0}, ui::TableViewScrollPosition::Top, false);
    table.layoutIfNeeded();
    ASSERT_TRUE(couponCell());
    EXPECT_EQ(couponCell()->captionLabel->text(), clubText("vip_taken"));
    EXPECT_FALSE(couponCell()->actionButton->isEnabled());

    // A hot coupon taken: its card has one piece fewer and says it is taken, after a pull too,
    // and on the full coupon list the club coupon shows taken as well.
    const auto hot = home->homeList.hots.at(0);
    ASSERT_EQ(hot->activityType, 1);
    const int pieces = hot->stockAmount;
    home->takeHotCoupon(hot);
    ASSERT_TRUE(env.runUntil([&] { return ZDUIKits::currentMessageBox() != nullptr; }));
    ASSERT_TRUE(ZDUIKits::currentMessageBox()->tapButtonAtIndex(1));
    ASSERT_TRUE(env.runUntil([&] { return VIPClubScreen::isTaken(hot->activityId); }));
    EXPECT_EQ(calls("darevClub.receiveHot"), 1u);
    const auto hotCell = [&] { return std::dynamic_pointer_cast<HomeItemCell>(table.cellForRowAtIndexPath({1, 0})); };
    table.scrollToRowAtIndexPath({1, 0}, ui::TableViewScrollPosition::Top, false);
    table.layoutIfNeeded();
    ASSERT_TRUE(hotCell());
    EXPECT_EQ(hot->stockAmount, pieces - 1);
    EXPECT_EQ(hotCell()->remainLabel->text().rfind(vipLocalized("vip_homeItem_remain", {std::to_string(pieces - 1), ""}), 0), 0u)
        << hotCell()->remainLabel->text();
    EXPECT_EQ(hotCell()->actionButton->titleForState(ui::ControlStateNormal).value_or(""), clubText("vip_taken"));
    EXPECT_FALSE(hotCell()->actionButton->isEnabled());
    home->refreshDidTriggerRefresh(*home->refreshView);
    ASSERT_TRUE(env.runUntil([&] { return !home->isReloading; }));
    table.layoutIfNeeded();
    ASSERT_TRUE(hotCell());
    EXPECT_EQ(home->homeList.hots.at(0)->stockAmount, pieces - 1) << "the server's count agrees";
    EXPECT_EQ(hotCell()->actionButton->titleForState(ui::ControlStateNormal).value_or(""), clubText("vip_taken"));
    auto list = open<VIPCouponListViewController>();
    ASSERT_TRUE(env.runUntil([&] { return !list->couponList.empty() && !list->isReloading; }));
    list->couponListTableView->layoutIfNeeded();
    auto first = std::dynamic_pointer_cast<CouponItemCell>(list->couponListTableView->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->captionLabel->text(), clubText("vip_taken"));
    auto second = std::dynamic_pointer_cast<CouponItemCell>(list->couponListTableView->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->captionLabel->text(), clubText("vip_couponItem_receiveLabel"));
}

TEST_F(ClubScreens, CouponsAloneStillCountAsContentAndAFailedRefreshKeepsTheRows) {
    sandbox.appRoad().script("darevClub.getHotList",
                             {.body = sandbox::AppServerRoad::replyBody(
                                  0, "ok", {{"coupons", {{{"activityId", "8"}, {"itemName", "券"}}}}})});
    auto home = open<VIPHomeViewController>();
    ASSERT_TRUE(env.runUntil([&] { return home->hasHomeList && !home->isReloading; }));
    EXPECT_EQ(home->homeTableView->numberOfRowsInSection(2), 1);
    EXPECT_FALSE(home->emptyView->superview());  // a coupon is content
    EXPECT_TRUE(home->homeTableView->tableFooterView());

    sandbox.appRoad().script("darevClub.getHotList", {.status = 500, .body = "down"});
    home->refreshDidTriggerRefresh(*home->refreshView);
    ASSERT_TRUE(env.runUntil([&] { return !home->isReloading; }));
    EXPECT_EQ(home->homeTableView->numberOfRowsInSection(2), 1);

    sandbox.appRoad().script("darevClub.getHotList", {.body = R"({"ret":{"retCod":0}})"});
    home->refreshDidTriggerRefresh(*home->refreshView);
    ASSERT_TRUE(env.runUntil([&] { return !home->isReloading; }));
    EXPECT_EQ(home->homeTableView->numberOfSections(), 0);
    EXPECT_TRUE(home->emptyView->superview());
    EXPECT_FALSE(home->homeTableView->tableFooterView());
}

TEST_F(ClubScreens, CouponListPagesAndAFailedPageIsAskedForAgain) {
    auto list = open<VIPCouponListViewController>();
    ASSERT_TRUE(env.runUntil([&] { return !list->isReloading; }));
    EXPECT_EQ(list->couponList.size(), 5u);
    EXPECT_TRUE(list->couponListHasMore);
    // A pull while more is loading is ignored, and the reverse.
    sandbox.appRoad().script("darevClub.getCouponList", {.status = 500, .body = "down"});
    list->loadMoreScrollViewDidTriggerLoadMore(*list->loadMoreView);
    EXPECT_EQ(list->currentPage, 2);
    list->refreshDidTriggerRefresh(*list->refreshView);
    EXPECT_FALSE(list->isReloading);
    ASSERT_TRUE(env.runUntil([&] { return !list->isLoadingMore; }));
    EXPECT_EQ(list->currentPage, 1);
    EXPECT_EQ(list->couponList.size(), 5u);
    list->loadMoreScrollViewDidTriggerLoadMore(*list->loadMoreView);
    ASSERT_TRUE(env.runUntil([&] { return !list->isLoadingMore; }));
    EXPECT_EQ(base::jsonInt(sandbox.appRoad().calls("darevClub.getCouponList").back().data, "idx"), 2);
    EXPECT_GT(list->couponList.size(), 5u);
    EXPECT_FALSE(list->couponListHasMore);
    EXPECT_FALSE(list->emptyView->superview());
}

}  // namespace
