// The item rows: how each cell formats a record (prices, former price, sold count, postage,
// place, name lines), the history record's mapping, and the two-column cell's taps.
#include "UI/Search/ItemListCell.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Database/HistoryModel.h"
#include "Logic/Gateway/KVItemListEX.h"
#include "UI/Kit/ZDImageView.h"
#include "support/TestEnvironment.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"

namespace {

ItemListData record(const std::string& price, std::optional<std::string> priceOri, const std::string& sold,
                    const std::string& location, int shipping, const std::string& name = "杯子") {
    ItemListData data;
    data.price = price;
    data.priceOri = std::move(priceOri);
    data.soldCount = sold;
    data.location = location;
    data.shipping = shipping;
    data.name = name;
    data.item_id = "41";
    return data;
}

double right(const ui::View& view) { return view.frame().origin.x + view.frame().size.width; }

TEST(ItemListCell, FormatsPricesSalesPostageAndPlace) {
    test::TestEnvironment env;
    auto cell = ItemListCell::create("cellIDNormalStyle");

    auto range = record("99-199", std::nullopt, "", "浙江 杭州", 0);
    cell->configWithListData(range);
    EXPECT_EQ(range.price, "99~199");  // written back
    EXPECT_EQ(cell->priceLabel()->text(), "¥99~199");
    EXPECT_EQ(cell->priceOriLabel()->text(), "");
    EXPECT_TRUE(cell->priceStrokeView()->isHidden());
    EXPECT_EQ(cell->soldLabel()->text(), "已售0件");
    EXPECT_FALSE(cell->shippingImgView()->image());
    EXPECT_EQ(cell->locationLabel()->text(), "杭州");
    EXPECT_DOUBLE_EQ(cell->locationLabel()->frame().origin.x, right(*cell->soldLabel()) + 10);
    EXPECT_EQ(cell->getItemId(), "41");

    auto discounted = record("59.00", "129.00", "321", "上海", -1);
    cell->configWithListData(discounted);
    EXPECT_EQ(cell->priceOriLabel()->text(), "¥129.00");
    EXPECT_FALSE(cell->priceStrokeView()->isHidden());
    EXPECT_EQ(cell->priceStrokeView()->frame(), cell->priceOriLabel()->bounds());
    EXPECT_DOUBLE_EQ(cell->priceOriLabel()->frame().origin.x, right(*cell->priceLabel()) + 5);
    EXPECT_EQ(cell->soldLabel()->text(), "已售321件");
    EXPECT_TRUE(cell->shippingImgView()->image());
    EXPECT_EQ(cell->locationLabel()->text(), "上海");
    EXPECT_DOUBLE_EQ(cell->locationLabel()->frame().origin.x, right(*cell->shippingImgView()) + 10);

    // A long former price stops 8 points before the screen's edge.
    auto longPrice = record("1234567.00", "9876543210987654321.00", "1", "", 0);
    cell->configWithListData(longPrice);
    EXPECT_LE(right(*cell->priceOriLabel()), 312);
}

TEST(ItemListCell, TheNameTakesTwoLabelsAndDropsTheFourthLine) {
    test::TestEnvironment env;
    auto cell = ItemListCell::create("cellIDNormalStyle");
    const ui::Font font = ui::Font::systemFont(14);
    // Four lines of "杯" at 198 points each.
    std::string line;
    while (ui::sizeWithFont(line + "杯", font).width <= 198) line += "杯";
    const std::string lines[] = {line, std::string(line).replace(0, 3, "壶"), std::string(line).replace(0, 3, "碗"),
                                 "盘"};
    auto four = record("1", std::nullopt, "1", "", 0, lines[0] + lines[1] + lines[2] + lines[3]);
    cell->configWithListData(four);
    EXPECT_EQ(cell->nameLabel1()->text(), lines[0]);
    EXPECT_EQ(cell->nameLabel2()->text(), lines[1] + lines[2]);

    auto one = record("1", std::nullopt, "1", "", 0, "杯");
    cell->configWithListData(one);
    EXPECT_EQ(cell->nameLabel1()->text(), "杯");
    EXPECT_EQ(cell->nameLabel2()->text(), "");
}

TEST(ItemListCell, AHistoryRecordShowsAsItsItem) {
    test::TestEnvironment env;
    auto cell = ItemListCell::create("cellIDNormalStyle");
    HistoryModel history;
    history.name = "骨瓷茶杯";
    history.dataId = 41000000037;
    history.image = "http://img.example/a.jpg";
    history.extend = {{"price", "10-20"}, {"priceOri", "30"}, {"soldCount", "7"}, {"shipping", "-1"},
                      {"location", "江苏 苏州"}};
    cell->configWithHistoryData(history);
    EXPECT_EQ(cell->getItemId(), "41000000037");
    EXPECT_EQ(cell->nameLabel1()->text(), "骨瓷茶杯");
    EXPECT_EQ(cell->priceLabel()->text(), "¥10~20");
    EXPECT_EQ(cell->priceOriLabel()->text(), "¥30");
    EXPECT_EQ(cell->soldLabel()->text(), "已售7件");
    EXPECT_TRUE(cell->shippingImgView()->image());
    EXPECT_EQ(cell->locationLabel()->text(), "苏州");
}

class SlotRecorder : public ItemListMultiColumnsCellDelgate {
public:
    void cellDidSelect(ItemListMultiColumnsCell&, int subIndex) override { slots.push_back(subIndex); }
    std::vector<int> slots;
};

TEST(ItemListMultiColumnsCell, TapsChooseTheSlotUnderThemAndAnEmptySlotIgnoresThem) {
    test::TestEnvironment env;
    auto cell = ItemListMultiColumnsCell::create("cellIDMultiColumnsStyle");
    auto recorder = std::make_shared<SlotRecorder>();
    cell->delegate = recorder;
    std::vector<std::shared_ptr<ItemListData>> list;
    for (int at = 0; at < 5; ++at) {
        list.push_back(std::make_shared<ItemListData>(record(std::to_string(at + 1) + "-9", std::nullopt, "", "", 0)));
        list.back()->item_id = std::to_string(at);
    }
    cell->configWithListData(list, 2);
    EXPECT_EQ(cell->itemIds(), (std::array<std::string, 2>{"2", "3"}));
    EXPECT_EQ(cell->priceLabel(1)->text(), "¥4~9");
    for (double x : {1.0, 160.0, 161.0, 200.0, 320.0, 321.0}) cell->singleTap(x);
    EXPECT_EQ(recorder->slots, (std::vector<int>{0, 0, 1, 1, 1}));

    // The last row: the fifth item left, the right slot empty.
    cell->configWithListData(list, 4);
    EXPECT_EQ(cell->itemIds(), (std::array<std::string, 2>{"4", ""}));
    EXPECT_EQ(cell->priceLabel(1)->text(), "");
    recorder->slots.clear();
    cell->singleTap(200);
    cell->singleTap(40);
    EXPECT_EQ(recorder->slots, std::vector<int>{0});
}

TEST(ItemListCells, PicturesAreAskedAtTheSizeShown) {
    test::TestEnvironment env;
    ItemListData data = record("1", std::nullopt, "1", "", 0);
    data.imageURL = "http://img.example/i/mug-1.jpg_310x310.jpg";
    // At scale 2: 160, 600 and 260 pixels, each the nearest size the image server offers at
    // least as wide; the suffix already there goes first.
    struct Case {
        const char* style;
        double side;
        const char* asked;
    };
    const Case cases[] = {
        {"list row", ItemListCell::kPictureSide, "http://img.example/i/mug-1.jpg_160x160.jpg"},
        {"big picture", ItemListBigPictureCell::kPictureSide, "http://img.example/i/mug-1.jpg_620x10000.jpg"},
        {"multi-column slot", ItemListMultiColumnsCell::kPictureSide, "http://img.example/i/mug-1.jpg_300x300.jpg"},
    };
    for (const Case& c : cases) EXPECT_EQ(item_cells::pictureURL(data, c.side), c.asked) << c.style;
    data.imageURL.clear();
    EXPECT_EQ(item_cells::pictureURL(data, 80), "");
}

}  // namespace
