// The detail top view: the buy button's title and its state rules, the key-facts boxes and
// their order, the sections' heights and hairlines, and the taps it hands to the detail screen.
#include "UI/Detail/DetailTopView.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDImage.h"
#include "Logic/Engine/ZDDetail.h"
#include "UI/Detail/DetailCustomButton.h"
#include "UI/Detail/DetailNewPriceView.h"
#include "UI/Detail/DetailOtherInfoView.h"
#include "UI/Detail/DetailPromotionView.h"
#include "UI/Detail/ItemPhotoController.h"
#include "UI/Detail/TopViewInfoBoxView.h"
#include "base/Bundle.h"
#include "base/Device.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

class RecordingDetailScreen : public DetailTopViewActions {
public:
    void itemPicturePressed() override { calls.push_back("pictures"); }
    void didCollectItemButtonClicked(ui::Button&) override { calls.push_back("collect"); }
    void buyButtonPressed(DetailCustomButton&) override { calls.push_back("buy"); }
    void putcartButtonPressed(DetailCustomButton&) override { calls.push_back("cart"); }
    std::vector<std::string> calls;
};

class DetailTopViewTest : public testing::Test {
protected:
    void SetUp() override { window->makeKeyAndVisible(); }
    std::shared_ptr<DetailTopView> topOf(const std::string& json) {
        auto top = DetailTopView::create(KVModel::modelWithJSON<ZDDetail>(base::Json::parse(json)), {0, 0, 320, 0},
                                         screen);
        ui::Rect frame = top->frame();
        frame.size.height = top->caculateHeight();
        top->setFrame(frame);
        return top;
    }
    // (name, detail) of each fact box, left to right, with its x.
    static std::vector<std::pair<double, std::string>> facts(const DetailTopView& top) {
        std::vector<std::pair<double, std::string>> out;
        for (const auto& [name, box] : top.boxView()->services()) {
            std::string text;
            for (const auto& child : box->subviews())
                if (auto label = std::dynamic_pointer_cast<ui::Label>(child))
                    text += (text.empty() ? "" : "|") + label->text();
            out.emplace_back(box->frame().x(), text);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    static int hairlines(const DetailTopView& top) {
        int count = 0;
        for (const auto& child : top.subviews())
            count += child->frame().height() > 0 && child->frame().height() <= 1 && child->frame().width() == 320;
        return count;
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<RecordingDetailScreen> screen = std::make_shared<RecordingDetailScreen>();
};

TEST_F(DetailTopViewTest, BuyButtonTitleFollowsTheFirstRuleThatApplies) {
    const std::string buyNow = base::Bundle::localizedString("purchase_title_buy_now");
    struct Case {
        const char* name;
        const char* json;
        std::string title;
    };
    const Case cases[] = {
        {"plain", R"({})", buyNow},
        {"periodic wins over all", R"({"periodicOrder": {"itemList": []}, "fkb": {"status": 2}, "item": {"isWaitForStart": true}})", "立刻预定"},
        {"group buy with places", R"({"fkb": {"status": 2}})", "还有机会"},
        {"group buy other status", R"({"fkb": {"status": 5}})", "参团购买"},
        {"group buy not started", R"({"fkb": {"status": 0}})", "即将开始"},
        {"group buy over presale", R"({"fkb": {"status": 1}, "trade": {"itemMask": 33554432}, "presale": {"status": 3}})", "参团购买"},
        {"waiting to start", R"({"item": {"isWaitForStart": true}})", "即将开始"},
        {"presale deposit", R"({"trade": {"itemMask": 33554432}, "presale": {"status": 2}})", "立刻付定金"},
        {"presale full payment", R"({"trade": {"itemMask": 33554432}, "presale": {"status": 2, "isFullPayment": true}})", "立刻预定"},
        {"presale over", R"({"trade": {"itemMask": 33554432}, "presale": {"status": 3}})", "预售已结束"},
        {"presale odd status", R"({"trade": {"itemMask": 33554432}, "presale": {"status": 7}})", buyNow},
        {"presale flag without record", R"({"trade": {"itemMask": 33554432}})", buyNow},
        {"pre-order", R"({"trade": {"itemMask": 134217728}})", "立刻预定"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto top = topOf(c.json);
        EXPECT_EQ(top->buyBtn()->titleLabel()->text(), c.title);
    }
    // A five-character title moves the icon and the title 8 points left.
    auto four = topOf(R"({"fkb": {"status": 2}})");
    auto five = topOf(R"({"trade": {"itemMask": 33554432}, "presale": {"status": 2}})");
    auto iconX = [](const DetailTopView& top) {
        return top.buyBtn()->bgView()->viewWithTag(DetailTopView::kBuyIconTag)->frame().x();
    };
    EXPECT_EQ(iconX(*four), 29);
    EXPECT_EQ(four->buyBtn()->titleLabel()->frame().x(), 50);
    EXPECT_EQ(iconX(*five), 21);
    EXPECT_EQ(five->buyBtn()->titleLabel()->frame().x(), 42);
}

TEST_F(DetailTopViewTest, ButtonsFollowTheTradeFlagsUnderTheirVeils) {
    auto closed = topOf(R"({"fkb": {"status": 2}, "trade": {"buyEnable": false, "cartEnable": false}})");
    EXPECT_FALSE(closed->buyBtn()->enabled());
    ASSERT_TRUE(closed->buyBtn()->disableView());
    EXPECT_DOUBLE_EQ(closed->buyBtn()->disableView()->alpha(), 0.8);
    EXPECT_EQ(closed->buyBtn()->titleLabel()->text(), "还有机会");  // the title stays
    ASSERT_TRUE(closed->putcartBtn()->disableView());
    EXPECT_DOUBLE_EQ(closed->putcartBtn()->disableView()->alpha(), 0.9);

    auto open = topOf(R"({"trade": {"buyEnable": true, "cartEnable": true}})");
    EXPECT_TRUE(open->buyBtn()->enabled());
    EXPECT_TRUE(open->putcartBtn()->enabled());
    EXPECT_FALSE(open->buyBtn()->disableView());
}

TEST_F(DetailTopViewTest, FactBoxesInOrderAndOnlyWhenTheyHaveSomethingToSay) {
    auto top = topOf(R"({
      "item": {"location": "浙江 杭州", "rateScore": 4.85},
      "delivery": {"deliveryAddress": {"address": "北京"}, "skuDeliveryMap": {"default": [{"postage": "快递: 10.00"}]}},
      "superMarket": {"weight": "1500"},
      "salesVolume": {"monthlySales": 321},
      "price": {"def": {"price": "10", "darevPoints": 0}},
      "consumerProtection": {"items": [{"title": "七天退换"}, {"title": null}, {"title": "正品保障"}]}})");
    const auto boxes = facts(*top);
    ASSERT_EQ(boxes.size(), 6u);
    EXPECT_EQ(boxes[0].first, 10);
    EXPECT_EQ(boxes[0].second, "浙江 杭州 至 北京|快递: 10.00");
    EXPECT_EQ(boxes[1].second, "重量|1.50 kg");
    EXPECT_EQ(boxes[2].second, "月销量|321 件");
    EXPECT_EQ(boxes[3].second, "评价|4.85");
    EXPECT_EQ(boxes[4].second, "尊达积分|送 0");
    EXPECT_EQ(boxes[5].second, "服务|七天退换  正品保障");
    // The facts keep left of the page's floating cart button (50 points wide, 5 from the right
    // edge): the row scrolls within 320 − 55 points, on to its last fact, and at rest no fact is
    // cut at that edge. A long first fact (a city named twice) moves the next ones apart.
    auto longFirst = topOf(R"({
      "item": {"location": "北京 北京", "rateScore": 4.8},
      "delivery": {"deliveryAddress": {"address": "浙江 杭州"},
                   "skuDeliveryMap": {"default": [{"postage": "快递: 5.00; EMS: 15.00"}]}},
      "salesVolume": {"monthlySales": 160},
      "price": {"def": {"price": "10", "darevPoints": 341}}})");
    for (const auto& shown : {top, longFirst}) {
        const auto& row = *shown->boxView()->scrollView();
        EXPECT_EQ(row.frame().maxX(), 320 - 55);
        double lastEdge = 0;
        for (const auto& [name, box] : shown->boxView()->services()) {
            lastEdge = std::max(lastEdge, box->frame().maxX());
            EXPECT_TRUE(box->frame().maxX() <= row.bounds().width() || box->frame().x() >= row.bounds().width()) << name;
        }
        EXPECT_DOUBLE_EQ(row.contentSize().width, lastEdge + 10);
    }
    EXPECT_GT(longFirst->boxView()->scrollView()->contentSize().width, longFirst->boxView()->widthOfBox() + 10);

    // No fees, no weight, a whole score, no points: the first box is the sales, at x 10.
    auto plain = topOf(R"({"item": {"rateScore": 5}, "superMarket": {"weight": "0"}, "delivery": {"placeOfOrigin": "上海"}})");
    const auto few = facts(*plain);
    ASSERT_EQ(few.size(), 2u);
    EXPECT_EQ(few[0], std::make_pair(10.0, std::string("月销量|0 件")));
    EXPECT_EQ(few[1].second, "评价|5");
    EXPECT_EQ(plain->getDeliverLocation(), "上海 至 ");
    EXPECT_EQ(topOf("{}")->getDeliverLocation(), " 至 ");
}

TEST_F(DetailTopViewTest, BoxesRunThirtyPointsApartAndANameIsShownOnce) {
    auto boxes = TopViewInfoBoxView::create({0, 0, 320, 60});
    EXPECT_EQ(boxes->widthOfBox(), 0);
    boxes->addServiceWithName("甲", "一");
    boxes->addServiceWithName("乙", "二二二二");
    boxes->addServiceWithName("甲", "again");
    boxes->addServiceWithName("丙", "");
    ASSERT_EQ(boxes->services().size(), 2u);
    const auto first = boxes->services().at("甲")->frame();
    const auto second = boxes->services().at("乙")->frame();
    EXPECT_EQ(first.x(), 10);
    EXPECT_DOUBLE_EQ(second.x(), first.width() + 30 - 20 + 30);
    EXPECT_DOUBLE_EQ(boxes->widthOfBox(), first.width() + second.width() + 60 - 20);
}

// Without status or promotion lines the page ends right after the facts row, with hairlines
// under the buttons and the facts only.
TEST_F(DetailTopViewTest, HeightAndHairlinesFollowTheSections) {
    auto top = topOf(R"({"item": {"title": "杯子", "images": ["http://img.test/a.jpg"]}})");
    const double priceHeight = top->priceView()->frame().height();
    EXPECT_EQ(top->otherInfoView()->frame().height(), 0);
    EXPECT_EQ(top->promotionView()->frame().height(), 0);
    EXPECT_DOUBLE_EQ(top->buyBtn()->frame().y(), 320 + priceHeight + 10);
    EXPECT_DOUBLE_EQ(top->boxView()->frame().y(), 320 + priceHeight + 10 + 55);
    EXPECT_DOUBLE_EQ(top->caculateHeight(), 320 + priceHeight + 10 + 55 + 60);
    EXPECT_EQ(hairlines(*top), 2);
    EXPECT_EQ(top->titleLbl()->text(), "杯子");
    EXPECT_EQ(top->titleLbl()->frame().y(), 320 - 53 + 10);
    EXPECT_EQ(top->picController()->imageUrls().size(), 1u);

    auto busy = topOf(R"({"item": {"status": -1, "statusTitle": "已下架"},
                         "price": {"def": {"price": "10", "defaultPromotion": {"name": "满减", "desc": "满100减10"}}}})");
    ASSERT_GT(busy->otherInfoView()->frame().height(), 0);
    EXPECT_EQ(hairlines(*busy), busy->promotionView()->frame().height() > 0 ? 4 : 3);
    EXPECT_DOUBLE_EQ(busy->caculateHeight(), busy->promotionView()->frame().y() + busy->promotionView()->frame().height());
}

TEST_F(DetailTopViewTest, TapsGoToTheDetailScreenAndTheStarShowsTheCollectState) {
    auto top = topOf(R"({"trade": {"buyEnable": true, "cartEnable": true}})");
    window->addSubview(top);
    ui::TouchDriver touches(window);
    touches.tap({160, 150});  // the pictures
    touches.tap({top->collectBtn()->frame().midX(), top->collectBtn()->frame().midY()});
    touches.tap({top->buyBtn()->frame().midX(), top->buyBtn()->frame().midY()});
    touches.tap({top->putcartBtn()->frame().midX(), top->putcartBtn()->frame().midY()});
    env.runUntilIdle();
    EXPECT_EQ(screen->calls, (std::vector<std::string>{"pictures", "collect", "buy", "cart"}));

    EXPECT_FALSE(top->isItemCollect());
    EXPECT_EQ(top->collectBtn()->imageForState(ui::ControlStateNormal), ZDImage::imageNamed("detail_button_star"));
    top->setItemCollect(true);
    EXPECT_TRUE(top->isItemCollect());
    EXPECT_EQ(top->collectBtn()->imageForState(ui::ControlStateHighlighted),
              ZDImage::imageNamed("detail_button_yellowstar"));

    screen.reset();  // a screen that has gone hears nothing, and nothing breaks
    touches.tap({top->buyBtn()->frame().midX(), top->buyBtn()->frame().midY()});
}

}  // namespace
