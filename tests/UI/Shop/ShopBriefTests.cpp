// The shop profile: its rating rows (stars and the comparison figure), its location and phone
// lines, and the screen loading the shop's profile from the sandbox's gateway over HTTP.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Assist/ZDTipsManager.h"
#include "Logic/Gateway/ZOZEShopInfoSearchRequestEX.h"
#include "ShopSideFixture.h"
#include "UI/Shop/ShopBriefController.h"
#include "UI/Shop/ShopBriefView.h"
#include "sandbox/ShopFacts.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/ProgressHUD.h"
#include "ui/ScrollView.h"
#include "ui/Snapshot.h"
#include "ui/TextView.h"
#include "ui/TouchDriver.h"
#include "base/JsonRead.h"

namespace {

using Star = ShopBriefView::Star;

std::shared_ptr<ShopBriefView> viewFor(const base::Json& info) {
    return ShopBriefView::initWithShopInfo(std::make_shared<ZOZEQueryShopInfoResultEX>(info));
}

TEST(ShopBriefRatings, StarsFollowTheScore) {
    struct Case {
        float score;
        std::array<Star::Kind, 5> kinds;
        double partialFill;  // of the partial star, when one
    } cases[] = {
        {4.5f, {Star::Full, Star::Full, Star::Full, Star::Full, Star::Partial}, 0.5},
        {5.0f, {Star::Full, Star::Full, Star::Full, Star::Full, Star::Full}, 0},
        {4.995f, {Star::Full, Star::Full, Star::Full, Star::Full, Star::Empty}, 0},  // too close to a whole star
        {3.2f, {Star::Full, Star::Full, Star::Full, Star::Partial, Star::Empty}, 0.2},
        {0.0f, {Star::Empty, Star::Empty, Star::Empty, Star::Empty, Star::Empty}, 0},
    };
    for (const Case& c : cases) {
        const auto stars = ShopBriefView::starsForScore(c.score);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(stars[i].kind, c.kinds[i]) << c.score << " star " << i + 1;
            if (stars[i].kind == Star::Partial) {
                EXPECT_NEAR(stars[i].fill, c.partialFill, 1e-5) << c.score;
            }
        }
    }
}

TEST(ShopBriefRatings, TheComparisonFigureReadsAsLevelRiseOrFall) {
    const ui::Color red = ui::Color::hex(0xB31202), green = ui::Color::hex(0x24760B);
    struct Case {
        base::Json figure;
        std::string text;
        ui::Color color;
        double x;
    } cases[] = {
        {0.3, "持平", red, 265},       {"0.49", "持平", red, 265},     {-1.234, "↓1.23%", green, 251},
        {"0.5", "↑0.50%", red, 251},   {-0.5, "↓0.50%", green, 251},  {"12.345", "↑12.35%", red, 251},
        {2.675, "↑2.67%", red, 251},  // the single-precision value rounds down
    };
    for (const Case& c : cases) {
        auto gap = ShopBriefView::gapForFigure(c.figure);
        ASSERT_TRUE(gap) << c.figure.dump();
        EXPECT_EQ(gap->text, c.text) << c.figure.dump();
        EXPECT_EQ(gap->color, c.color) << c.figure.dump();
        EXPECT_EQ(gap->x, c.x) << c.figure.dump();
    }
    EXPECT_FALSE(ShopBriefView::gapForFigure(std::nullopt));
    EXPECT_FALSE(ShopBriefView::gapForFigure(base::Json()));
}

TEST(ShopBriefLines, LocationAndPhoneExtension) {
    test::TestEnvironment env;
    EXPECT_FALSE(ShopBriefView::initWithShopInfo(nullptr));
    struct Case {
        base::Json info;
        std::string location;
    } cases[] = {
        {{{"prov", "上海"}, {"city", "上海"}}, "上海"},
        {{{"prov", "浙江"}, {"city", "杭州"}}, "浙江 杭州"},
        {{{"city", "杭州"}}, " 杭州"},
        {{{"prov", nullptr}, {"city", "杭州"}}, " 杭州"},
        {{{"prov", "浙江"}}, "浙江 "},
    };
    for (const Case& c : cases) EXPECT_EQ(viewFor(c.info)->getLocationString(), c.location) << c.info.dump();

    // The extension is drawn right of the number only when there is one.
    auto inkRightOfNumber = [](const base::Json& info) {
        auto view = viewFor(info);
        auto bitmap = ui::snapshotView(*view, 1)->bitmap();
        const ui::Rect number = view->phoneNumView()->frame();
        int inked = 0;
        for (int x = static_cast<int>(number.x() + number.width()) + 1; x < 320; ++x)
            for (int y = 293; y < 313; ++y) inked += bitmap.pixel(x, y).a > 100;
        return inked;
    };
    const base::Json phone = {{"phone", "0571-88001234"}};
    EXPECT_EQ(viewFor(phone)->phoneNumView()->text(), "0571-88001234");
    EXPECT_GT(inkRightOfNumber({{"phone", "0571-88001234"}, {"phoneExt", "806"}}), 0);
    EXPECT_EQ(inkRightOfNumber({{"phone", "0571-88001234"}, {"phoneExt", ""}}), 0);
    EXPECT_EQ(inkRightOfNumber({{"phone", "0571-88001234"}, {"phoneExt", nullptr}}), 0);
    EXPECT_EQ(viewFor({{"phone", nullptr}})->phoneNumView()->text(), "");
}

class ShopBriefScreenTest : public test::ShopSideFixture {};

TEST_F(ShopBriefScreenTest, TheProfileLoadsFromTheGatewayAndTheNumberTapIsTracked) {
    const auto& shop = this->shop(4);
    EXPECT_FALSE(ShopBriefController::initWithShopId(""));
    auto brief = ShopBriefController::initWithShopId(std::to_string(shop.id));
    ASSERT_TRUE(brief);
    brief->shopItemCnt = 15;
    brief->shopLikeCnt = 120;
    show(brief);
    EXPECT_EQ(brief->title(), "店铺简介");
    auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(brief->view());
    ASSERT_TRUE(scroll);
    EXPECT_TRUE(scroll->alwaysBounceVertical);
    EXPECT_EQ(ZDTipsManager::sharedManager()->HUD->labelText(), "加载中...");
    ASSERT_TRUE(env.runUntil([&] { return brief->mainView() != nullptr; }));

    const auto sent = calls(ZOZEShopInfoSearchRequestEX::kApiName);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_TRUE(sent[0].field("shopId"));
    EXPECT_EQ(*sent[0].field("shopId"), std::to_string(shop.id));
    EXPECT_FALSE(sent[0].field("sellerId"));
    EXPECT_FALSE(ZDTipsManager::sharedManager()->isLoading);

    auto view = brief->mainView();
    EXPECT_EQ(view->superview(), scroll);
    EXPECT_EQ(view->frame(), (ui::Rect{0, 0, 320, 400}));
    EXPECT_EQ(view->shopItemCnt, 15u);
    EXPECT_EQ(view->shopLikeCnt, 120u);
    const auto& facts = sandbox::shopFacts(shop);
    EXPECT_EQ(base::stringValue(*view->zozeShopInfo->title), shop.title);
    EXPECT_EQ(base::stringValue(*view->zozeShopInfo->mg), facts.goodsGap);
    EXPECT_EQ(base::stringValue(view->zozeShopInfo->phoneExt.value_or(base::Json(""))), facts.phoneExt);

    env.runUntilIdle();
    const ui::Rect number = view->phoneNumView()->frame();
    ui::TouchDriver(window).tap(view->phoneNumView()->convertPointToView({number.width() / 2, 25}, nullptr));
    env.runUntilIdle();
    EXPECT_EQ(tracker->clicks, std::vector<std::string>{"Button-ServicePhone"});
}

TEST_F(ShopBriefScreenTest, AFailedLookUpShowsTheErrorAndLeavesTheScreenEmpty) {
    auto brief = ShopBriefController::initWithShopId("999999999");
    show(brief);
    ASSERT_TRUE(env.runUntil([&] { return !ZDTipsManager::sharedManager()->isLoading; }));
    env.runUntilIdle();
    EXPECT_FALSE(brief->mainView());
    EXPECT_EQ(ZDTipsManager::sharedManager()->HUD->labelText(), "店铺不存在");
    for (const auto& subview : brief->view()->subviews()) EXPECT_FALSE(std::dynamic_pointer_cast<ShopBriefView>(subview));
}

}  // namespace
