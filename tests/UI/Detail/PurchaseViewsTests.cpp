// The purchase sheet's small views: the SKU value rows (flow, choice, refusal, enabling), the
// service rows (free options, tap to choose, move and clear, texts for orders and display),
// the property list, the periodic plan chooser and description, and the amount and gift lines.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/UIColorEX.h"
#include "Logic/Engine/ZDDetail.h"
#include "UI/Detail/DetailPropsView.h"
#include "UI/Detail/DetailPurchasePriceView.h"
#include "UI/Detail/MultiLabelGiftView.h"
#include "UI/Detail/PeriodicitySelectView.h"
#include "UI/Detail/SKUView.h"
#include "UI/Detail/ServiceView.h"
#include "base/Bundle.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/Snapshot.h"
#include "ui/TextLayout.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

std::shared_ptr<ZDDetailProperty> property(const std::vector<std::string>& names) {
    base::Json values = base::Json::array();
    for (size_t i = 0; i < names.size(); ++i) values.push_back({{"id", 10 + i}, {"name", names[i]}});
    return KVModel::modelWithJSON<ZDDetailProperty>(base::Json{{"id", 1}, {"name", "颜色"}, {"values", values}});
}

class RecordingSkuDelegate : public SKUViewDelegate {
public:
    std::optional<bool> skuViewShouldChangeSelectedProperty(SKUView&, int current, int newIndex) override {
        asked.push_back({current, newIndex});
        return accept;
    }
    void skuViewDidChangeSelectedProperty(SKUView&, int newIndex) override { told.push_back(newIndex); }
    bool accept = true;
    std::vector<std::pair<int, int>> asked;
    std::vector<int> told;
};

class PurchaseViewsTest : public testing::Test {
protected:
    void SetUp() override { window->makeKeyAndVisible(); }
    void tapButton(const std::shared_ptr<ui::View>& host, const std::shared_ptr<ui::Button>& button) {
        host->setFrame({0, 0, 320, std::max(host->frame().height(), 1.0)});
        window->addSubview(host);
        ui::TouchDriver(window).tap({button->frame().midX(), button->frame().midY()});
        env.runUntilIdle();
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
};

TEST_F(PurchaseViewsTest, SkuValuesFlowIntoRowsOfThreeNarrowButtons) {
    auto row = SKUView::initWithProperty(property({"红", "蓝", "绿", "黄"}));
    EXPECT_EQ(row->pidLabel()->text(), "颜色");
    EXPECT_EQ(row->pid, 1);
    ASSERT_EQ(row->elementCount(), 4);
    const double firstY = row->valueButton(0)->frame().y();
    EXPECT_EQ(row->valueButton(0)->frame(), (ui::Rect{10, firstY, 90, 40}));
    EXPECT_EQ(row->valueButton(1)->frame().x(), 112);
    EXPECT_EQ(row->valueButton(2)->frame().x(), 214);
    EXPECT_EQ(row->valueButton(3)->frame(), (ui::Rect{10, firstY + 52, 90, 40}));
    EXPECT_EQ(row->frame().height(), firstY + 52 + 40);

    // A wide title gets a 300-point button on a row of its own; no values, no height.
    const std::string wide(60, 'W');
    auto wideRow = SKUView::initWithProperty(property({"S", wide}));
    EXPECT_EQ(wideRow->valueButton(1)->frame().width(), 300);
    EXPECT_EQ(wideRow->valueButton(1)->frame().y(), wideRow->valueButton(0)->frame().y() + 52);
    EXPECT_TRUE(wideRow->valueButton(1)->titleLabel()->adjustsFontSizeToFitWidth());
    auto empty = SKUView::initWithProperty(property({}));
    EXPECT_EQ(empty->frame().height(), 0);
    EXPECT_EQ(empty->pidLabel()->text(), "颜色");
}

TEST_F(PurchaseViewsTest, ChoosingAValueAsksTheHostAndKeepsTheOldOneWhenRefused) {
    auto row = SKUView::initWithProperty(property({"红", "蓝"}));
    auto host = std::make_shared<RecordingSkuDelegate>();
    row->delegate = host;
    EXPECT_FALSE(row->selectedValue());
    tapButton(row, row->valueButton(0));
    EXPECT_EQ(row->selectedIndex(), 0);
    EXPECT_EQ(row->selectedValue()->name, "红");
    EXPECT_TRUE(row->valueButton(0)->isSelected());
    EXPECT_EQ(host->told, std::vector<int>{0});

    // A second tap on the chosen value asks nothing and changes nothing.
    tapButton(row, row->valueButton(0));
    EXPECT_EQ(host->asked.size(), 1u);

    host->accept = false;
    tapButton(row, row->valueButton(1));
    EXPECT_EQ(host->asked.back(), (std::pair{0, 1}));
    EXPECT_EQ(row->selectedIndex(), 0);
    EXPECT_TRUE(row->valueButton(0)->isSelected());
    EXPECT_FALSE(row->valueButton(1)->isSelected());
    EXPECT_EQ(host->told, std::vector<int>{0});
    row->setSelectedIndex(7);  // no such button
    EXPECT_EQ(host->asked.size(), 2u);
}

TEST_F(PurchaseViewsTest, ADisabledValueTakesNoTapAndALockedRowKeepsItsChoiceActive) {
    auto row = SKUView::initWithProperty(property({"红", "蓝", "绿"}));
    row->setElementEnabled(false, 1);
    row->setElementEnabled(false, 9);  // beyond the buttons: nothing
    tapButton(row, row->valueButton(1));
    EXPECT_EQ(row->selectedIndex(), -1);
    EXPECT_EQ(row->valueButton(1)->currentTitleColor(), UIColorEX::colorWithHexValue(0xD7D7D7));

    row->setSelectedIndex(0);
    row->setEnabled(false);
    EXPECT_TRUE(row->valueButton(0)->isEnabled());
    EXPECT_FALSE(row->valueButton(2)->isEnabled());
    // Chosen from code: selected without being enabled, and the old choice is locked too.
    row->setSelectedIndex(2);
    EXPECT_TRUE(row->valueButton(2)->isSelected());
    EXPECT_FALSE(row->valueButton(2)->isEnabled());
    EXPECT_FALSE(row->valueButton(0)->isEnabled());
}

std::shared_ptr<ZDDetailService> serviceModel() {
    return KVModel::modelWithJSON<ZDDetailService>(base::Json::parse(R"({
      "serviceType": "3c",
      "serviceItems": {
        "3001": {"serviceId": 3001, "name": "延保", "serviceSkus": [{"id": 11, "name": "一年"}, {"id": 12, "name": "两年"}]},
        "3002": {"serviceId": 3002, "name": "上门"}},
      "skuServiceListMap": {
        "55": [{"id": 3001, "price": "0", "serviceSkuPrices": {"11": {"id": 11, "price": "10.00"}, "12": {"id": 12, "price": "18.50"}}},
               {"id": 3002, "price": "5.00", "isFree": true, "serviceSkuPrices": {}}]}})"));
}

class RecordingServiceDelegate : public ServiceViewDelegate {
public:
    void serviceViewDidChangeSelectedProperty(ServiceView&, int index) override { told.push_back(index); }
    std::vector<int> told;
};

TEST_F(PurchaseViewsTest, AFreeServiceIsChosenFromTheStartAndCannotBeTapped) {
    auto service = serviceModel();
    auto row = ServiceView::initWithService(service->skuServiceListMap["55"][1], service, 55);
    ASSERT_TRUE(row->optionButton(0));
    EXPECT_EQ(row->optionButton(0)->currentTitle(), "上门 ");
    EXPECT_TRUE(row->optionButton(0)->isSelected());
    EXPECT_EQ(row->frame().height(), 40);
    EXPECT_EQ(row->selectedIndex(), 0);
    EXPECT_EQ(row->getSelectedService(), "3002|0");
    EXPECT_FLOAT_EQ(row->getSelectedServicePrice(), 5.0f);
    tapButton(row, row->optionButton(0));
    EXPECT_TRUE(row->optionButton(0)->isSelected());
}

TEST_F(PurchaseViewsTest, ServiceOptionsAreChosenMovedAndClearedByTaps) {
    auto service = serviceModel();
    auto row = ServiceView::initWithService(service->skuServiceListMap["55"][0], service, 55);
    auto host = std::make_shared<RecordingServiceDelegate>();
    row->delegate = host;
    const std::string sign = base::Bundle::localizedString("common_coin_type");
    EXPECT_EQ(row->optionButton(0)->currentTitle(), "延保 一年 " + sign + "10.00");
    EXPECT_EQ(row->optionButton(1)->frame().y(), 50);
    EXPECT_EQ(row->frame().height(), 90);
    EXPECT_EQ(row->getSelectedService(), "");

    tapButton(row, row->optionButton(0));
    tapButton(row, row->optionButton(1));
    EXPECT_FALSE(row->optionButton(0)->isSelected());
    EXPECT_EQ(row->getSelectedService(), "3001|12");
    EXPECT_EQ(row->getSelectedServiceDesc(), "延保两年:" + sign + "18.50");
    EXPECT_FLOAT_EQ(row->getSelectedServicePrice(), 18.5f);
    tapButton(row, row->optionButton(1));
    EXPECT_EQ(host->told, (std::vector<int>{0, 1, -1}));
    EXPECT_EQ(row->getSelectedServicePrice(), 0.0f);

    // Both chosen (as a free pre-choice and a tap can leave them): texts run in list order.
    row->optionButton(0)->setSelected(true);
    row->optionButton(1)->setSelected(true);
    EXPECT_EQ(row->getSelectedService(), "3001|11-3001|12");
    EXPECT_EQ(row->getSelectedServiceDesc(), "延保一年:" + sign + "10.00延保两年:" + sign + "18.50");
    row->unselectAllService();
    EXPECT_EQ(row->getSelectedService(), "");
    tapButton(row, row->optionButton(1));
    EXPECT_EQ(host->told.back(), 1);
}

TEST_F(PurchaseViewsTest, ThePropertyListMeasuresItsBlocksOrTheNoPropertiesLine) {
    auto view = DetailPropsView::create({0, 0, 320, 0});
    view->configWithData(KVModel::modelWithJSON<ZDDetail>(base::Json::object()));
    EXPECT_EQ(view->frame().height(), 42);
    EXPECT_EQ(view->dumpText(), DetailPropsView::kNoPropsText);

    view->configWithData(KVModel::modelWithJSON<ZDDetail>(base::Json::parse(R"({"item": {"props": [
        {"id": 1, "name": "类目", "values": [{"id": 2, "name": "女装"}]},
        {"id": 3, "name": "品牌", "values": [{"id": 4, "name": "甲"}, {"id": 5, "name": "乙"}]}]}})")));
    const std::string colon = base::Bundle::localizedString("detail_props_colon");
    EXPECT_EQ(view->dumpText(), "类目" + colon + "女装\n品牌" + colon + "甲 乙");
    const ui::Font font = ui::Font::systemFont(12);
    const double line = ui::sizeWithFont("类目" + colon + "女装", font, {300, 9999}).height;
    EXPECT_EQ(view->frame().height(), std::floor(8 + 2 * (line + 3) + 5));
}

class RecordingPlanDelegate : public PeriodicitySelectViewDelegate {
public:
    void periodicitySelectViewDidSelectPeriodicity(PeriodicitySelectView&, int index) override { told.push_back(index); }
    std::vector<int> told;
};

std::shared_ptr<ZDDetailPeriodicOrder> plans(int count) {
    base::Json list = base::Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"id", i + 1}, {"name", std::to_string(i + 1) + "期"}, {"deliveryUnit", "每月"}});
    return KVModel::modelWithJSON<ZDDetailPeriodicOrder>(base::Json{{"itemList", list}});
}

TEST_F(PurchaseViewsTest, PlansAreChosenOneAtATimeAndEveryTapIsTold) {
    auto one = PeriodicitySelectView::create({0, 0, 320, 0}, plans(1));
    EXPECT_EQ(one->frame().height(), 90);
    auto button = std::dynamic_pointer_cast<ui::Button>(one->viewWithTag(255));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->frame().origin, (ui::Point{10, 30}));
    EXPECT_EQ(one->selectedPeriodicityIndex(), -1);
    EXPECT_FALSE(button->isSelected());

    auto four = PeriodicitySelectView::create({0, 0, 320, 0}, plans(4));
    auto host = std::make_shared<RecordingPlanDelegate>();
    four->delegate = host;
    auto plan = [&](int i) { return std::dynamic_pointer_cast<ui::Button>(four->viewWithTag(255 + i)); };
    EXPECT_EQ(plan(1)->frame().x(), 115);
    EXPECT_EQ(plan(2)->frame().x(), 220);
    EXPECT_EQ(plan(3)->frame().origin, (ui::Point{10, 80}));
    four->setSelectedPeriodicityIndex(0);
    four->setSelectedPeriodicityIndex(0);  // unchanged: not told again
    tapButton(four, plan(2));
    tapButton(four, plan(2));  // a tap on the chosen plan is told again
    EXPECT_EQ(host->told, (std::vector<int>{0, 2, 2}));
    EXPECT_TRUE(plan(2)->isSelected());
    EXPECT_FALSE(plan(0)->isSelected());
    EXPECT_EQ(PeriodicitySelectView::create({0, 0, 320, 0}, plans(0))->frame().height(), 20);
}

TEST_F(PurchaseViewsTest, TheDescriptionMeasuresItsLinesAndItsHairlineFollowsTheFrame) {
    auto view = PeriodicPriceDescriptionView::create({0, 0, 320, 0});
    EXPECT_EQ(view->drawContent(nullptr), 10);
    view->setDescriptions({"一行", "两行"});
    const double h = ui::sizeWithFont("一行", ui::Font::systemFont(14), {300, 1e9}).height;
    EXPECT_EQ(view->drawContent(nullptr), 2 * h + 14);
    view->setDescriptions({std::string(200, 'x')});
    EXPECT_GT(view->drawContent(nullptr), 2 * (h + 2) + 10);
    view->setFrame({0, 100, 320, 55});
    EXPECT_EQ(view->viewWithTag(PeriodicPriceDescriptionView::kHairlineTag)->frame().y(), 55);

    auto interval = PeriodicIntervalView::create({0, 0, 320, 0});
    interval->updateInterval(plans(1)->itemList[0]);
    EXPECT_NE(interval->valueLabel()->text().find("每月"), std::string::npos);
}

TEST_F(PurchaseViewsTest, AnAmountDropsTheUnitWordAndIsRedUntilColoured) {
    const std::string unit = base::Bundle::localizedString("common_coin_desc");
    auto price = DetailPurchasePriceView::initWithPriceString("12.50" + unit);
    EXPECT_EQ(price->priceString(), "12.50");
    const ui::Size size = price->sizeThatFits({});
    EXPECT_EQ(price->coinRect().y(), 7);
    EXPECT_EQ(price->priceRect().x(), price->coinRect().width());
    EXPECT_EQ(size.width, price->coinRect().width() + price->priceRect().width());
    EXPECT_FALSE(price->priceColor());
    price->setFrame({0, 0, size.width, size.height});
    ASSERT_TRUE(ui::snapshotView(*price));
    EXPECT_EQ(price->priceColor(), UIColorEX::colorWithHexValue(0xB00000));
}

std::shared_ptr<ZDDetail> presale(int buyers) {
    return KVModel::modelWithJSON<ZDDetail>(base::Json{
        {"presale",
         {{"currentUserAmount", std::to_string(buyers)},
          {"gifts", {{{"from", "1"}, {"to", "10"}, {"content", "甲"}},
                     {{"from", "11"}, {"to", "50"}, {"content", "乙"}},
                     {{"from", "5"}, {"to", "60"}, {"content", "丙"}},
                     {{"from", "51"}, {"to", "100"}, {"content", "丁"}}}}}}});
}

TEST_F(PurchaseViewsTest, OnlyTheFirstTierHoldingTheNextBuyerIsHighlighted) {
    auto darkPrefixes = [](int buyers) {
        auto view = MultiLabelGiftView::create({0, 0, 300, 0}, presale(buyers));
        std::vector<int> dark;
        int index = 0;
        for (const auto& child : view->subviews()) {
            auto label = std::dynamic_pointer_cast<ui::Label>(child);
            if (!label) continue;
            if (label->attributedText().attributesAtIndex(0).foregroundColor == UIColorEX::colorWithHexValue(0x333333)) dark.push_back(index);
            ++index;
        }
        return dark;
    };
    EXPECT_EQ(darkPrefixes(0), std::vector<int>{0});
    EXPECT_EQ(darkPrefixes(20), std::vector<int>{1});  // the overlapping third tier stays grey
    EXPECT_EQ(darkPrefixes(100), std::vector<int>{});
    EXPECT_FALSE(MultiLabelGiftView::create({0, 0, 300, 0}, KVModel::modelWithJSON<ZDDetail>(base::Json::object())));
    EXPECT_EQ(MultiLabelGiftView::calculateHeight({}), 0);
    EXPECT_EQ(MultiLabelGiftView::giftPrefix(*presale(0)->presale->gifts[0]), "第1-10位顾客 ");
    ZDDetailGift single;
    single.from = single.to = "5";
    EXPECT_EQ(MultiLabelGiftView::giftPrefix(single), "第5位顾客 ");

    // Sized by calculateHeight, the view holds every line.
    auto detail = presale(0);
    auto view = MultiLabelGiftView::create({0, 0, 300, MultiLabelGiftView::calculateHeight(detail->presale->gifts)}, detail);
    double bottom = 0;
    for (const auto& child : view->subviews()) bottom = std::max(bottom, child->frame().maxY());
    EXPECT_LE(bottom, view->frame().height());
}

}  // namespace
