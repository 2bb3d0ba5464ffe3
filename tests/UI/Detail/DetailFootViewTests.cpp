// The detail foot view: the seller's ratings as drawn (last first, 24 points apart, the
// comparison with the industry by the gap's sign), its fixed height and layout, and the pages
// its row and buttons open on the detail screen's navigation stack (the chat only after a
// login).
#include "UI/Detail/DetailFootView.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Engine/ZDDetail.h"
#include "UI/Chat/RidoIMController.h"
#include "UI/Chat/ZividorUtil.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Chat/ZividorLogic.h"
#include "UI/Detail/DetailCustomButton.h"
#include "UI/Detail/DetailWebController.h"
#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/Snapshot.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

std::shared_ptr<ZDDetail> detailOf(const std::string& json) {
    return KVModel::modelWithJSON<ZDDetail>(base::Json::parse(json));
}

TEST(DetailFootRatings, LastFirstWithTheGapComparedToTheIndustry) {
    test::TestEnvironment env;
    auto foot = DetailFootView::create(detailOf(R"({"seller": {"evaluateItems": [
        {"title": "描述相符", "score": "4.8", "highGap": "12.5"},
        {"title": "服务态度", "score": "4.7", "highGap": "-3.2"},
        {"title": "发货速度", "score": "4.6", "highGap": "0.3"},
        {"title": "物流", "score": "4.5", "highGap": "-0.4"},
        {"title": null, "score": "4.4", "highGap": " -0.8"}]}})"),
                                       {0, 0, 320, 0}, nullptr);
    EXPECT_EQ(foot->caculateHeight(), 225);
    const auto lines = foot->ratingLines();
    ASSERT_EQ(lines.size(), 5u);
    struct Expected {
        double y;
        std::string text, gap, arrow;
        uint32_t colour;
    };
    const std::string colon = "：";
    const Expected expected[] = {
        {53, colon + " 4.4       较同行业", "", "", 0x333333},  // below -0.5 without a leading "-": no comparison
        {77, "物流" + colon + " 4.5       较同行业", "持平", "", 0x333333},
        {101, "发货速度" + colon + " 4.6       较同行业", "持平", "", 0x333333},
        {125, "服务态度" + colon + " 4.7       较同行业", "3.2%", "detail_item_scrore_greenarrow", 0x1B8F00},
        {149, "描述相符" + colon + " 4.8       较同行业", "12.5%", "detail_item_scrore_redarrow", 0xCA0000},
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].y, expected[i].y);
        EXPECT_EQ(lines[i].text, expected[i].text);
        EXPECT_EQ(lines[i].gapText, expected[i].gap);
        EXPECT_EQ(lines[i].arrow, expected[i].arrow);
        EXPECT_EQ(lines[i].gapColour, ui::Color::hex(expected[i].colour));
    }
    EXPECT_TRUE(DetailFootView::create(detailOf("{}"), {0, 0, 320, 0}, nullptr)->ratingLines().empty());

    // The lines are really drawn: the fall's green and the rise's red show in the band.
    auto drawn = DetailFootView::create(detailOf(R"({"seller": {"evaluateItems": [
        {"title": "描述相符", "score": "4.8", "highGap": "12.5"}, {"title": "服务态度", "score": "4.7", "highGap": "-3.2"},
        {"title": "发货速度", "score": "4.6", "highGap": "0.3"}]}})"),
                                        {0, 0, 320, 0}, nullptr);
    drawn->setFrame({0, 0, 320, drawn->caculateHeight()});
    auto image = ui::snapshotView(*drawn, 1);
    ASSERT_TRUE(image);
    const ui::Bitmap pixels = image->bitmap();
    auto hasColour = [&](double top, bool red) {
        for (int y = static_cast<int>(top); y < static_cast<int>(top) + 17; ++y)
            for (int x = 250; x < 320; ++x) {
                const ui::Rgba p = pixels.pixel(x, y);
                if (red ? (p.r > 150 && p.g < 80 && p.b < 80) : (p.g > 100 && p.r < 80 && p.b < 80))
                    return true;
            }
        return false;
    };
    EXPECT_FALSE(hasColour(53, true) || hasColour(53, false));  // level
    EXPECT_TRUE(hasColour(77, false));
    EXPECT_TRUE(hasColour(101, true));
}

TEST(DetailFootRatings, TheLayoutOfTheRowAndTheButtons) {
    test::TestEnvironment env;
    auto foot = DetailFootView::create(detailOf("{}"), {0, 0, 320, 0}, nullptr);
    EXPECT_EQ(foot->itemPropsBtn()->frame(), ui::Rect(0, 0, 320, 42));
    EXPECT_EQ(foot->itemPropsBtn()->tag, DetailFootView::kDescriptionRowTag);
    EXPECT_EQ(foot->itemPropsBtn()->titleLabel()->text(), "图文详情");
    EXPECT_EQ(foot->goShopBtn()->frame(), ui::Rect(10, 140, 145, 40));
    EXPECT_EQ(foot->goDoderedBtn()->frame(), ui::Rect(165, 140, 145, 40));
    int hairlines = 0;
    for (const auto& child : foot->subviews())
        hairlines += child->frame().height() > 0 && child->frame().height() <= 1 &&
                     (child->frame().maxY() == 42 || child->frame().maxY() == 130);
    EXPECT_EQ(hairlines, 2);
}

class DetailFootViewTest : public testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        screen = ui::ViewController::create();
        navigation = ui::NavigationController::create();
        navigation->initWithRootViewController(screen);
        window->setRootViewController(navigation);
        foot = DetailFootView::create(detailOf(R"({"item": {"id": 4242, "title": "保温杯"},
                                                  "seller": {"userId": 3000000001, "nick": "杯子店"}})"),
                                      {0, 0, 320, 0}, screen);
        foot->setFrame({0, 100, 320, foot->caculateHeight()});
        screen->view()->addSubview(foot);
        env.runUntilIdle();
    }
    void tap(const std::shared_ptr<ui::View>& control) {
        touches.tap(control->convertPointToView({control->bounds().midX(), control->bounds().midY()}, nullptr));
        env.fastForwardBy(1);
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    ui::TouchDriver touches{window};
    std::shared_ptr<ui::ViewController> screen;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<DetailFootView> foot;
};

TEST_F(DetailFootViewTest, TheRowOpensTheDescriptionAndTheShopButtonTheSellersShop) {
    tap(foot->itemPropsBtn());
    auto description = std::dynamic_pointer_cast<DetailWebController>(navigation->topViewController());
    ASSERT_TRUE(description);
    EXPECT_EQ(description->itemId(), "4242");
    EXPECT_EQ(description->pageTitle(), "保温杯");

    navigation->popViewControllerAnimated(false);
    env.fastForwardBy(1);
    tap(foot->goShopBtn());
    auto shop = navigation->topViewController();
    ASSERT_NE(shop, screen);
    EXPECT_NE(shop->className(), "DetailWebController");
}

TEST_F(DetailFootViewTest, TheChatOpensOnlyOnceTheShopperIsLoggedIn) {
    tap(foot->goDoderedBtn());
    EXPECT_TRUE(ZividorUtil::isPending());
    EXPECT_EQ(navigation->topViewController(), screen);
}

TEST_F(DetailFootViewTest, ALoggedInShopperChatsWithTheSellerAboutTheItem) {
    sandbox.logIn("shopper");
    auto bridge = ZDShellServices::shared().messengerLogic();
    ASSERT_TRUE(bridge);
    bridge->pzHasLogined = 2;  // the messenger logged in behind the marketplace
    tap(foot->goDoderedBtn());
    auto chat = std::dynamic_pointer_cast<RidoIMController>(navigation->topViewController());
    ASSERT_TRUE(chat);
    EXPECT_EQ(chat->sellerName, "杯子店");
    EXPECT_EQ(chat->showItemInfo(), foot->itemDetail());
}

}  // namespace
