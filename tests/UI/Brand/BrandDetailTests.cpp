// The brand detail page against the sandbox: its categories and coupons laid out, the shop and
// item pages it opens, claiming a coupon behind the login box (a refused claim shows the
// server's message and leaves the paging alone), stepping to the diary's previous and next
// brands, and the surprise egg of the brand.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BrandFixture.h"
#include "Logic/Database/ZDLocalEggManager.h"
#include "Logic/Engine/ZDBrandResponses.h"
#include "Logic/Engine/ZDLogicModel_Egg.h"
#include "Logic/Gateway/DailyBlock.h"
#include "UI/Brand/BrandDetailController.h"
#include "UI/Brand/DailyBrandController.h"
#include "UI/Detail/DetailController.h"
#include "UI/Kit/ZDShellServices.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/JsonRead.h"
#include "sandbox/Catalogue.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

namespace {

// Records the outside actions a screen routes.
class RoutingLog : public ZDShellServices {
public:
    bool doOutsideAction(const std::shared_ptr<ActionProcessDelegate>&, const std::string& action,
                         const std::shared_ptr<ui::NavigationController>&, const base::Json&) override {
        outside.push_back(action);
        return false;
    }
    std::vector<std::string> outside;
};

base::Json diaryRow(int64_t brandId, int day, int detail) {
    return {{"brandId", brandId}, {"brandName", "品牌" + std::to_string(brandId)}, {"day", day},
            {"monthOfYear", 12},  {"year", 2026},                                {"today", day == 3 ? 1 : 0},
            {"isFollow", 0},      {"detail", detail}};
}

class BrandDetailTest : public test::BrandScreenTest {
protected:
    BrandDetailTest() { base::UserDefaults::standard()->setBool(true, kAppearedFeatureTabbarChannel150); }

    // A catalogue brand with coupons open for claiming.
    const sandbox::CatalogueBrand& brandWithCoupons() {
        const auto& catalogue = sandbox::Catalogue::shared();
        for (const auto& brand : catalogue.brands)
            for (const auto& coupon : catalogue.coupons)
                if (coupon.brandId == brand.id && coupon.state == 1 && coupon.period.phase() == 0 &&
                    coupon.appliedCount + 1 < coupon.totalCount)
                    return brand;
        return catalogue.brands.front();
    }
    // The detail page of a diary whose grid is the scripted rows (the page opens the `at`-th).
    std::shared_ptr<BrandDetailController> openFromDiary(const base::Json& rows, size_t at) {
        script("oss.brand", {{"hasMore", true}, {"list", rows}});
        diary = DailyBrandController::create();
        show(diary);
        env.fastForwardBy(0.6);
        EXPECT_TRUE(env.runUntil([&] { return diary->blockArray.has_value(); }));
        diary->toBrandDetailPage((*diary->blockArray)[at]);
        auto page = std::dynamic_pointer_cast<BrandDetailController>(top());
        EXPECT_TRUE(page);
        if (page) waitForDetail(*page, 1);
        return page;
    }
    void waitForDetail(BrandDetailController& page, size_t calls) {
        EXPECT_TRUE(env.runUntil([&] { return callsOf("brands.getBrandDetailById") >= calls && page.brandDetail; }));
        env.runUntilIdle();
    }
    std::shared_ptr<ui::Label> labelWithText(ui::View& view, const std::string& text) {
        for (const auto& child : view.subviews())
            if (auto label = std::dynamic_pointer_cast<ui::Label>(child); label && label->text() == text) return label;
        return nullptr;
    }
    std::shared_ptr<ui::Button> buttonTagged(ui::View& view, int tag) {
        for (const auto& child : view.subviews())
            if (auto button = std::dynamic_pointer_cast<ui::Button>(child); button && button->tag == tag) return button;
        return nullptr;
    }

    std::shared_ptr<DailyBrandController> diary;
};

TEST_F(BrandDetailTest, ShowsTheBrandsCategoriesAndCouponsAndOpensShopAndItems) {
    const auto& brand = brandWithCoupons();
    auto page = openFromDiary(base::Json::array({diaryRow(brand.id, 3, static_cast<int>(brand.id))}), 0);
    ASSERT_TRUE(page && page->brandDetail);
    EXPECT_EQ(lastData("brands.getBrandDetailById"), (base::Json{{"id", std::to_string(brand.id)}}));
    EXPECT_EQ(page->title(), brand.name);
    ASSERT_FALSE(page->brandDetail->categories.empty());
    ASSERT_FALSE(page->brandDetail->coupons.empty());
    EXPECT_TRUE(labelWithText(*page->categoryView, page->brandDetail->categories[0]->categoryName));
    EXPECT_TRUE(labelWithText(*page->couponView, "店铺优惠券"));
    const size_t rows = (page->brandDetail->coupons.size() + 1) / 2;
    EXPECT_DOUBLE_EQ(page->couponView->frame().size.height, 57 + 100.0 * static_cast<double>(rows));
    EXPECT_DOUBLE_EQ(page->holderView->contentSize().height,
                     page->couponView->frame().origin.y + page->couponView->frame().size.height);

    auto item = buttonTagged(*page->categoryView, 0);
    ASSERT_TRUE(item);
    item->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    auto detail = std::dynamic_pointer_cast<DetailController>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->itemID(), page->brandDetail->categories[0]->categoryItems[0]->itemId);
    navigation->popViewControllerAnimated(false);
    env.runUntilIdle();

    page->enterShop();
    EXPECT_TRUE(tracker->clicked("Button-Brand-Shop"));
    EXPECT_NE(top(), page);
    EXPECT_TRUE(top()->hidesBottomBarWhenPushed);
}

TEST_F(BrandDetailTest, PairsMoveByTheTallerItemAndCouponRowsHaveFixedPlaces) {
    auto page = openFromDiary(base::Json::array({diaryRow(1, 3, 1)}), 0);
    ASSERT_TRUE(page);
    auto reply = std::make_shared<ZDBrandDetailResponse>();
    auto category = std::make_shared<ZDBrandDetailCategory>();
    category->categoryName = "c";
    category->categoryDesc = "d";
    for (double height : {143.0, 286.0}) {
        auto item = std::make_shared<ZDBrandDetailCategoryItem>();
        item->itemImgData = ui::Image::filled({143, height}, ui::Color::black());
        category->categoryItems.push_back(item);
    }
    reply->categories.push_back(category);
    page->brandDetail = reply;
    page->layoutBrandDetail();
    auto desc = labelWithText(*page->categoryView, "d");
    ASSERT_TRUE(desc);
    // Title and description, the pair moved by the taller picture, and the empty last pass.
    EXPECT_DOUBLE_EQ(page->categoryView->frame().size.height, 55 + desc->frame().size.height + 8 + 286 + 40 + 8);
    EXPECT_DOUBLE_EQ(page->couponView->frame().size.height, 25);  // no coupons: an empty band
    EXPECT_FALSE(labelWithText(*page->couponView, "店铺优惠券"));

    for (int at = 0; at < 3; ++at) {
        auto coupon = std::make_shared<ZDBrandDetailCoupon>();
        coupon->shopName = "shop" + std::to_string(at);
        reply->coupons.push_back(coupon);
    }
    page->layoutBrandDetail();
    EXPECT_DOUBLE_EQ(page->couponView->frame().size.height, 257);
    EXPECT_DOUBLE_EQ(buttonTagged(*page->couponView, 0)->frame().origin.y, 49);
    EXPECT_DOUBLE_EQ(buttonTagged(*page->couponView, 1)->frame().origin.x, 158);
    EXPECT_DOUBLE_EQ(buttonTagged(*page->couponView, 2)->frame().origin.y, 145);
}

TEST_F(BrandDetailTest, ACouponIsClaimedAfterTheLoginAndARefusalShowsTheServersMessage) {
    const auto& brand = brandWithCoupons();
    auto page = openFromDiary(base::Json::array({diaryRow(brand.id, 3, static_cast<int>(brand.id))}), 0);
    ASSERT_TRUE(page && page->brandDetail && !page->brandDetail->coupons.empty());
    // A coupon still in stock.
    int index = -1;
    for (size_t at = 0; at < page->brandDetail->coupons.size() && index < 0; ++at) {
        const auto& offered = *page->brandDetail->coupons[at];
        if (offered.activityStatus == 1 && offered.appliedCount < offered.totalCount) index = static_cast<int>(at);
    }
    ASSERT_GE(index, 0);
    auto button = buttonTagged(*page->couponView, index);
    ASSERT_TRUE(button);
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_TRUE(tracker->clicked("Button-Brand-Coupon"));
    ASSERT_TRUE(page->portableLogin);
    EXPECT_EQ(page->portableLogin->infoTag, index);
    EXPECT_EQ(callsOf("coupon.applyCoupon"), 0u);

    sandbox.logIn("claimer");
    page->zdPortableLoginSuccess(*page->portableLogin);
    const auto& coupon = *page->brandDetail->coupons[static_cast<size_t>(index)];
    ASSERT_TRUE(env.runUntil([&] { return callsOf("coupon.applyCoupon") == 1 && !tip().empty(); }));
    EXPECT_EQ(tip(), base::Bundle::localizedString("coupon_apply_success"));
    EXPECT_EQ(lastData("coupon.applyCoupon"),
              (base::Json{{"activityId", base::int64Value(coupon.activityId)},
                          {"sellerId", base::int64Value(coupon.sellerId)}, {"source", 0}}));

    // A second claim is refused: the message shows, the page and its pull views stay.
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_TRUE(env.runUntil([&] { return tip() == "您已经领取过该优惠券"; }));
    EXPECT_TRUE(page->prevLoadView && page->prevLoadView->superview());
    EXPECT_TRUE(page->nextLoadView && page->nextLoadView->superview());
    EXPECT_FALSE(page->flags.isLoadFailed);

    // A claim the server cannot answer says so too.
    scriptFailure("coupon.applyCoupon");
    page->tryApplyCoupon(page->brandDetail->coupons[static_cast<size_t>(index)]);
    ASSERT_TRUE(env.runUntil([&] { return callsOf("coupon.applyCoupon") == 3 && !tip().empty() &&
                                          tip() != "您已经领取过该优惠券"; }));
    EXPECT_TRUE(page->prevLoadView && page->prevLoadView->superview());
}

TEST_F(BrandDetailTest, PullsStepThroughTheDiarysDaysWithADetailPage) {
    const auto& brands = sandbox::Catalogue::shared().brands;
    const int a = static_cast<int>(brands[0].id), b = static_cast<int>(brands[1].id), c = static_cast<int>(brands[2].id);
    auto page = openFromDiary(base::Json::array({diaryRow(a, 1, a), diaryRow(b, 2, 0), diaryRow(c, 3, c)}), 0);
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->prevBlock);
    ASSERT_TRUE(page->nextBlock);
    EXPECT_EQ(page->nextBlock->brandId, c);  // the day without a page is skipped
    ASSERT_TRUE(page->prevLoadView && page->nextLoadView);
    EXPECT_FALSE(page->prevLoadView->canTriggerRefresh);
    EXPECT_TRUE(page->nextLoadView->canTriggerRefresh);
    EXPECT_TRUE(labelWithText(*page->prevLoadView, base::Bundle::localizedString("brand_down_refresh_no_topic")));
    EXPECT_TRUE(labelWithText(*page->nextLoadView, page->nextBlock->brandName));

    // A failed step keeps the page as it was.
    scriptFailure("brands.getBrandDetailById");
    page->egoRefreshTableHeaderDidTriggerRefresh(*page->nextLoadView);
    ASSERT_TRUE(env.runUntil([&] { return page->flags.isLoadFailed; }));
    EXPECT_EQ(page->title(), brands[0].name);
    EXPECT_TRUE(page->flags.isToNext);

    page->egoRefreshTableHeaderDidTriggerRefresh(*page->nextLoadView);
    waitForDetail(*page, 3);
    ASSERT_TRUE(env.runUntil([&] { return page->title() == brands[2].name; }));
    EXPECT_EQ(page->brandId, std::to_string(c));
    ASSERT_TRUE(page->prevBlock);
    EXPECT_EQ(page->prevBlock->brandId, a);
    EXPECT_FALSE(page->nextBlock);
    EXPECT_FALSE(page->nextLoadView->canTriggerRefresh);
}

TEST_F(BrandDetailTest, TheBrandsEggShowsOnceAndItsActionIsRoutedAsAnOutsideString) {
    auto routing = std::make_shared<RoutingLog>();
    ZDShellServices::install(routing);
    const auto& brand = sandbox::Catalogue::shared().brands.front();
    auto egg = std::make_shared<ZDLogicModel_Egg>();
    egg->eggId = 77;
    egg->targetType = BrandDetailController::kEggKindBrand;
    egg->targetIds = std::to_string(brand.id);
    egg->validStart = 0;
    egg->validEnd = static_cast<int64_t>(base::Clock::now() * 1000) + 3600 * 1000;
    egg->eggIcon = sandbox.server().baseURL() + brand.logo;
    egg->action = "link:url=http://elsewhere.example/";
    ZDLocalEggManager::sharedManager()->setEggs({egg});

    auto page = openFromDiary(base::Json::array({diaryRow(brand.id, 3, static_cast<int>(brand.id))}), 0);
    ASSERT_TRUE(page && page->eggImageButton);
    ASSERT_TRUE(env.runUntil([&] { return !page->eggImageButton->isHidden(); }));
    EXPECT_EQ(page->eggTagetId, brand.id);
    page->eggImageButtonClicked();
    EXPECT_TRUE(page->eggImageButton->isHidden());
    EXPECT_FALSE(ZDLocalEggManager::sharedManager()->validEgg(BrandDetailController::kEggKindBrand, brand.id));
    auto alert = test::shownEggAlert();
    ASSERT_TRUE(alert);
    page->eggAlertClickedButtonAtIndex(*alert, 0);
    EXPECT_TRUE(routing->outside.empty());
    // The box's action button reaches the page, and the box goes.
    alert->rightButtonClicked();
    env.fastForwardBy(1);
    EXPECT_FALSE(alert->isShown());
    EXPECT_EQ(routing->outside, std::vector<std::string>{egg->action});
    page->viewWillAppear(false);
    EXPECT_TRUE(page->eggImageButton->isHidden());
    ZDShellServices::install(nullptr);
}

}  // namespace
