// The detail pages' image button and price block: the button's pressed, released, cancelled
// and disabled states through real touches; the prices and titles the block chooses from an
// item detail; its rows as laid out; and the tag strip that swings while it overflows, until
// the first drag.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Engine/ZDDetail.h"
#include "UI/Detail/DetailCustomButton.h"
#include "UI/Detail/DetailNewPriceView.h"
#include "UI/Kit/ZDDeleteLineLabel.h"
#include "base/Bundle.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

class Presser {
public:
    void pressed(DetailCustomButton& button) { log.push_back(&button); }
    std::vector<DetailCustomButton*> log;
};

class DetailButtonTest : public testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        button->setNormalImg(normal);
        button->setHightlightImg(pressed);
        window->addSubview(button);
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<DetailCustomButton> button = DetailCustomButton::create({20, 100, 120, 40});
    std::shared_ptr<ui::Image> normal = ui::Image::filled({4, 4}, ui::Color::whiteColor());
    std::shared_ptr<ui::Image> pressed = ui::Image::filled({4, 4}, ui::Color::black());
    std::shared_ptr<Presser> presser = std::make_shared<Presser>();
};

TEST_F(DetailButtonTest, ReleaseInsideCallsTheTargetAndOutsideLeavesThePressedImage) {
    EXPECT_EQ(button->bgView()->image(), normal);
    button->setTarget(presser, &Presser::pressed);
    ui::TouchDriver touches(window);
    auto finger = touches.down({60, 120});
    EXPECT_EQ(button->bgView()->image(), pressed);
    touches.up(finger);
    EXPECT_EQ(button->bgView()->image(), normal);
    ASSERT_EQ(presser->log.size(), 1u);
    EXPECT_EQ(presser->log[0], button.get());

    finger = touches.down({60, 120});
    touches.move(finger, {300, 400});
    touches.up(finger);
    EXPECT_EQ(presser->log.size(), 1u);
    EXPECT_EQ(button->bgView()->image(), pressed);  // until the next release inside or cancel

    finger = touches.down({60, 120});
    touches.cancel({finger});
    EXPECT_EQ(button->bgView()->image(), normal);
    EXPECT_EQ(presser->log.size(), 1u);

    presser.reset();  // a target that has gone is not called
    touches.tap({60, 120});
    EXPECT_EQ(button->bgView()->image(), normal);
}

TEST_F(DetailButtonTest, DisablingWithAnAlphaLaysOneCoverAndRefusesTouches) {
    button->setTarget(presser, &Presser::pressed);
    button->setEnabled(false, 0.3);
    button->setEnabled(false, 0.6);
    ASSERT_TRUE(button->disableView());
    EXPECT_DOUBLE_EQ(button->disableView()->alpha(), 0.6);
    int covers = 0;
    for (const auto& child : button->subviews()) covers += child == button->disableView();
    EXPECT_EQ(covers, 1);
    EXPECT_EQ(button->subviews().size(), 4u);  // background, title, touch button, cover
    EXPECT_EQ(button->subviews().back(), button->disableView());
    ui::TouchDriver(window).tap({60, 120});
    EXPECT_TRUE(presser->log.empty());
    EXPECT_FALSE(button->enabled());

    button->setEnabled(true);
    EXPECT_FALSE(button->disableView());
    EXPECT_EQ(button->subviews().size(), 3u);
    ui::TouchDriver(window).tap({60, 120});
    EXPECT_EQ(presser->log.size(), 1u);
    button->setEnabled(false);  // no alpha: no cover
    EXPECT_FALSE(button->disableView());

    auto fresh = DetailCustomButton::create({0, 0, 10, 10});
    fresh->setHightlightImg(pressed);  // kept, not shown
    EXPECT_EQ(fresh->bgView()->image(), nullptr);
    EXPECT_EQ(fresh->hightlightImg(), pressed);
}

std::shared_ptr<ZDDetail> priceDetailOf(const std::string& json) {
    return KVModel::modelWithJSON<ZDDetail>(base::Json::parse(json));
}

TEST(DetailPriceChoiceTest, ChoosesThePricesAndTitlesTheBlockShows) {
    const std::string group = base::Bundle::localizedString("detail_header_fkbprice");
    const std::string desc = base::Bundle::localizedString("common_coin_desc");
    ASSERT_FALSE(desc.empty());
    const std::string promoted = R"("price": {"def": {"price": "128.00", "tagPrice": "199.00",
                                    "defaultPromotion": {"price": "99.00", "type": "限时折扣", "add": "送10积分"}}})";
    struct Case {
        const char* name;
        std::string json;
        std::optional<std::string> red, gray, grayTitle, tag, title, points;
    } cases[] = {
        {"promotion", "{" + promoted + "}", "99.00", "128.00", std::nullopt, "199.00", "限时折扣", "送10积分"},
        {"group buy", "{" + promoted + R"(, "fkb": {"status": 1, "activityPrice": 6990}})", "69.90", "128.00",
         std::nullopt, std::nullopt, group, std::nullopt},
        {"group buy over: the ordinary rules", "{" + promoted + R"(, "fkb": {"status": 3, "activityPrice": 6990}})",
         "99.00", "128.00", std::nullopt, "199.00", "限时折扣", "送10积分"},
        {"group buy not opened: the ordinary rules", "{" + promoted + R"(, "fkb": {"status": 0, "activityPrice": 6990}})",
         "99.00", "128.00", std::nullopt, "199.00", "限时折扣", "送10积分"},
        {"periodic plans", R"({"price": {"def": {"price": "19.90"}}, "periodicOrder": {"fixedPrice": 1990,
            "itemList": [{"id": 3, "price": 1800, "deliveryTimes": 3}, {"id": 12, "price": 1700, "deliveryTimes": 12}]}})",
         "54.00 ~ 204.00", "59.70 ~ 238.80", std::nullopt, std::nullopt, "周期购价", std::nullopt},
        {"periodic offer without plans", R"({"price": {"def": {"price": "19.90"}}, "periodicOrder": {"fixedPrice": 1990}})",
         "19.90", std::nullopt, std::nullopt, std::nullopt, "周期购价", std::nullopt},
        {"shop member's price", R"({"price": {"def": {"price": "128.00", "defaultPromotion": {"price": "99.00",
            "type": "店铺vip", "isUnloginShopVip": true}}}})",
         "128.00", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"counter price that is no number", R"({"price": {"def": {"price": "10", "tagPrice": "abc"}}})", "10",
         std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"festival pre-order", R"({"trade": {"itemMask": 134217728}, "price": {"festivalItemType": 1,
            "def": {"price": "10", "tagPrice": "20"}}})",
         "10", "20", "专柜价", std::nullopt, std::nullopt, std::nullopt},
        {"texts cut at the coin word, hyphens shown as tildes", R"({"price": {"def": {"price": "10-20)" + desc + R"(起"}}})",
         "10~20", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        auto detail = priceDetailOf(c.json);
        ASSERT_TRUE(detail) << c.name;
        auto model = DetailNewPriceView::getDisplayPriceModel(*detail);
        EXPECT_EQ(model->redPrice, c.red) << c.name;
        EXPECT_EQ(model->grayPrice, c.gray) << c.name;
        EXPECT_EQ(model->grayPriceTitle, c.grayTitle) << c.name;
        EXPECT_EQ(model->tagPrice, c.tag) << c.name;
        EXPECT_EQ(model->promotionName, c.title) << c.name;
        EXPECT_EQ(model->addPoints, c.points) << c.name;
        // Only a group buy not opened yet names its price as what is coming.
        const bool upcoming = c.json.find(R"("status": 0)") != std::string::npos;
        EXPECT_EQ(model->comingPrice, upcoming ? std::optional<std::string>("69.90") : std::nullopt) << c.name;
    }
    EXPECT_EQ(DetailNewPriceView::removePriceExt(std::nullopt), std::nullopt);
}

class DetailPriceViewTest : public testing::Test {
protected:
    std::shared_ptr<DetailNewPriceView> viewOf(const std::string& json) {
        auto view = DetailNewPriceView::create(priceDetailOf(json), {0, 0, 320, 60});
        window->addSubview(view);
        return view;
    }
    static double right(const ui::View& view) { return view.frame().x() + view.frame().width(); }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    const std::string coin = base::Bundle::localizedString("common_coin_type");
};

TEST_F(DetailPriceViewTest, ReferenceAndCounterPricesShareTheTopRowAboveTheCurrentPrice) {
    auto view = viewOf(R"({"price": {"def": {"price": "128.00", "tagPrice": "199.00",
                            "defaultPromotion": {"price": "99.00", "type": "限时折扣", "add": "送10积分"}}}})");
    ASSERT_TRUE(view->grayPriceTitleLbl() && view->grayPriceLbl() && view->tagPriceTitleLbl() && view->tagPriceLbl());
    EXPECT_EQ(view->grayPriceTitleLbl()->text(), "原价");
    EXPECT_EQ(view->grayPriceLbl()->text(), coin + "128.00");
    EXPECT_EQ(view->tagPriceTitleLbl()->text(), "(专柜价");
    EXPECT_EQ(view->tagPriceLbl()->text(), coin + "199.00");
    // Left to right: title, struck reference price, "(专柜价", struck counter price, ")".
    EXPECT_DOUBLE_EQ(view->grayPriceLbl()->frame().x(), right(*view->grayPriceTitleLbl()) + 4);
    EXPECT_DOUBLE_EQ(view->tagPriceTitleLbl()->frame().x(), right(*view->grayPriceLbl()) + 4);
    EXPECT_DOUBLE_EQ(view->tagPriceLbl()->frame().x(), right(*view->tagPriceTitleLbl()) + 2);
    bool closed = false;
    for (const auto& child : view->subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(child); label && label->text() == ")")
            closed = label->frame().x() == right(*view->tagPriceLbl()) + 1;
    EXPECT_TRUE(closed);

    ASSERT_TRUE(view->promotionTitleLbl() && view->redPriceLbl() && view->addPointsLbls());
    EXPECT_EQ(view->promotionTitleLbl()->text(), "限时折扣");
    EXPECT_DOUBLE_EQ(view->promotionTitleLbl()->frame().y(),
                     view->grayPriceLbl()->frame().y() + view->grayPriceLbl()->frame().height() + 4);
    EXPECT_EQ(view->redPriceLbl()->text(), coin + "99.00");
    EXPECT_DOUBLE_EQ(view->redPriceLbl()->frame().y(), view->promotionTitleLbl()->frame().y() - 4);
    EXPECT_DOUBLE_EQ(view->addPointsLbls()->frame().x(), right(*view->redPriceLbl()) + 4);
    EXPECT_DOUBLE_EQ(view->calculateHeight(),
                     view->promotionTitleLbl()->frame().y() + view->promotionTitleLbl()->frame().height() - 2);
    EXPECT_FALSE(view->tagScrollView());

    auto alone = viewOf(R"({"price": {"def": {"price": "10", "tagPrice": "20"}}})");
    ASSERT_TRUE(alone->tagPriceTitleLbl());
    EXPECT_EQ(alone->tagPriceTitleLbl()->text(), "专柜价 ");
    EXPECT_DOUBLE_EQ(alone->tagPriceTitleLbl()->frame().x(), 10);
    EXPECT_EQ(alone->promotionTitleLbl()->text(), "价格");  // no promotion name
    EXPECT_FALSE(alone->grayPriceLbl());

    // Without a current price the block ends under what it shows, never above its top.
    EXPECT_EQ(viewOf("{}")->calculateHeight(), 0);
    auto bare = DetailNewPriceView::create(std::make_shared<ZDDetail>(), {0, 0, 320, 60});
    EXPECT_EQ(bare->calculateHeight(), 0);
}

TEST_F(DetailPriceViewTest, AGroupBuyNotOpenedAsksTheItemsOwnPriceAndNamesTheGroupPriceUnderIt) {
    auto view = viewOf(R"({"price": {"def": {"price": "742.90"}}, "fkb": {"status": 0, "activityPrice": 52000}})");
    ASSERT_TRUE(view->redPriceLbl() && view->comingPriceLbl());
    EXPECT_EQ(view->redPriceLbl()->text(), coin + "742.90");
    EXPECT_EQ(view->promotionTitleLbl()->text(), "价格");
    EXPECT_FALSE(view->grayPriceLbl());  // nothing struck through
    EXPECT_EQ(view->comingPriceLbl()->text(), coin + "520.00");
    EXPECT_GE(view->comingPriceLbl()->frame().y(), view->redPriceLbl()->frame().maxY());
    EXPECT_DOUBLE_EQ(view->calculateHeight(), view->comingPriceLbl()->frame().maxY() - 2);
    std::vector<std::string> texts;
    for (const auto& child : view->subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(child)) texts.push_back(label->text());
    EXPECT_EQ(texts, (std::vector<std::string>{"价格", coin + "742.90", "团购价", coin + "520.00", "即将开团"}));

    // Once open, the group price is the red one over the struck own price, and nothing is coming.
    auto open = viewOf(R"({"price": {"def": {"price": "742.90"}}, "fkb": {"status": 1, "activityPrice": 52000}})");
    EXPECT_EQ(open->redPriceLbl()->text(), coin + "520.00");
    ASSERT_TRUE(open->grayPriceLbl());
    EXPECT_EQ(open->grayPriceLbl()->text(), coin + "742.90");
    EXPECT_FALSE(open->comingPriceLbl());
}

TEST_F(DetailPriceViewTest, AnOverflowingTagStripSwingsEveryTwoSecondsUntilDragged) {
    window->makeKeyAndVisible();
    auto fits = viewOf(R"({"price": {"def": {"price": "10"}}, "item": {"tagText": ["包邮", "  "]}})");
    ASSERT_TRUE(fits->tagScrollView());
    EXPECT_EQ(fits->tagScrollView()->subviews().size(), 1u);  // the blank tag makes no chip
    EXPECT_FALSE(fits->isRightToLeft());

    auto wide = viewOf(R"({"price": {"def": {"price": "10"}}, "item": {"tagText":
        ["包邮", "七天无理由退换", "正品保障", "假一赔三", "极速发货", "货到付款", "分期付款", "限时特惠"]}})");
    const auto& strip = wide->tagScrollView();
    ASSERT_TRUE(strip);
    const double end = strip->contentSize().width - strip->frame().width();
    ASSERT_GT(end, 0);
    EXPECT_DOUBLE_EQ(strip->frame().x(), right(*wide->redPriceLbl()) + 3);
    // Each step sets where the strip goes at once and takes 2 seconds to get there.
    EXPECT_DOUBLE_EQ(strip->contentOffset().x, end);
    env.fastForwardBy(1.99);
    EXPECT_DOUBLE_EQ(strip->contentOffset().x, end);
    env.fastForwardBy(0.02);
    EXPECT_DOUBLE_EQ(strip->contentOffset().x, 0);
    env.fastForwardBy(2.0);
    EXPECT_DOUBLE_EQ(strip->contentOffset().x, end);
    EXPECT_DOUBLE_EQ(fits->tagScrollView()->contentOffset().x, 0);  // a strip that fits never moves

    // A drag to the left stops the swinging for good.
    const ui::Point from{strip->frame().x() + 100, strip->frame().y() + 5};
    ui::TouchDriver touches(window);
    auto finger = touches.down(from);
    for (int step = 1; step <= 10; ++step) {
        env.fastForwardBy(0.02);
        touches.move(finger, {from.x + 6.0 * step, from.y});
    }
    touches.up(finger);
    EXPECT_TRUE(wide->stopAnimate());
    env.fastForwardBy(5);
    const double left = strip->contentOffset().x;
    env.fastForwardBy(10.0);
    EXPECT_DOUBLE_EQ(strip->contentOffset().x, left);
}

}  // namespace
