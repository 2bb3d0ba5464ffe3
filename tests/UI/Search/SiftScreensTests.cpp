// The screens an item list's sift page opens (brand, seller service, location, price) and its
// category block, driven by touches on a navigation stack in a window: what each marks, what
// it reports to its delegate, how it leaves and what it tracks.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDImage.h"
#include "Logic/Gateway/KVAreaEX.h"
#include "Logic/Gateway/KVItemListEX.h"
#include "SearchFixture.h"
#include "UI/Kit/ZDSegmentedControl.h"
#include "UI/Search/ItemBrandSiftController.h"
#include "UI/Search/ItemCategorySiftView.h"
#include "UI/Search/ItemLocationSiftController.h"
#include "UI/Search/ItemPriceSiftController.h"
#include "UI/Search/ItemStatusSiftController.h"
#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "base/Sandbox.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TouchDriver.h"

namespace {

// Records the clicks with their arguments.
class ArgsRecorder : public UTExecProxy {
public:
    struct Click {
        std::string control;
        base::Json args;
        std::string page;
    };
    void ctrlClicked(const std::string& control, const base::Json& args, const Text& page) override {
        clicks.push_back({control, args, page.value_or("")});
    }
    std::vector<Click> clicks;
};

// Every result a sift screen reports, as text.
class Results : public ZDBrandSiftDelegate,
                public ZDStatusSiftDelegate,
                public ZDLocationSiftDelegate,
                public ZDPriceSiftDelegate,
                public ZDCategorySiftDelegate {
public:
    void onBrandSiftConfirmed(const SiftConditions& brands) override {
        std::string ids;
        for (const auto& brand : brands) ids += (ids.empty() ? "" : ",") + brand->sId;
        reports.push_back("brands [" + ids + "]");
    }
    void onStatusSiftConfirmedWithPZOnline(int pz, int points, int vip, int flash, int post) override {
        reports.push_back("status " + std::to_string(pz) + " " + std::to_string(points) + " " + std::to_string(vip) +
                          " " + std::to_string(flash) + " " + std::to_string(post));
    }
    void onLocationSiftConfirmed(const std::optional<std::string>& location) override {
        reports.push_back("location " + location.value_or("(none)"));
    }
    void onPriceSiftConfirmedWithMinPrice(uint32_t low, uint32_t high) override {
        reports.push_back("price " + std::to_string(low) + " " + std::to_string(high));
    }
    void onCategorySiftConfirmed(const std::shared_ptr<SiftCondition>& condition) override {
        reports.push_back("category " + condition->sId);
    }
    std::vector<std::string> reports;
};

SiftConditions conditions(std::initializer_list<std::pair<const char*, const char*>> entries) {
    SiftConditions made;
    for (const auto& [id, name] : entries) made.push_back(std::make_shared<SiftCondition>(id, name));
    return made;
}

std::string imageName(const ui::ImageView& view) { return view.image() ? ZDImage::imageName(*view.image()) : ""; }

class SiftScreensTest : public test::SearchFixture {
protected:
    SiftScreensTest() {
        UT::setExecProxy(recorder);
        host = ZDViewController::create();
        show(host);
    }
    // Pushes `screen` over the host, as the sift page does.
    void open(const std::shared_ptr<ZDViewController>& screen) {
        navigation->pushViewController(screen, false);
        env.runUntilIdle();
        ASSERT_EQ(navigation->topViewController(), screen);
    }
    void tapAt(const ui::View& view, ui::Point point) {
        ui::TouchDriver().tap(view.convertPointToView(point, nullptr));
        env.fastForwardBy(1);
    }
    void tapRow(ui::TableView& table, int row) {
        const ui::Rect rect = table.rectForRowAtIndexPath({0, row});
        tapAt(table, {rect.midX(), rect.midY()});
    }
    void confirm(ZDViewController& screen) {
        auto item = screen.navigationItem()->rightBarButtonItem();
        ASSERT_TRUE(item);
        EXPECT_EQ(item->title(), "确定");
        item->performAction();
        env.runUntilIdle();
    }
    const ArgsRecorder::Click& lastClick() {
        static const ArgsRecorder::Click none;
        return recorder->clicks.empty() ? none : recorder->clicks.back();
    }

    std::shared_ptr<ArgsRecorder> recorder = std::make_shared<ArgsRecorder>();
    std::shared_ptr<Results> results = std::make_shared<Results>();
    std::shared_ptr<ZDViewController> host;
};

// --- brands ----------------------------------------------------------------------------------

class BrandSiftTest : public SiftScreensTest {
protected:
    void make(const SiftConditions& selected) {
        screen = ItemBrandSiftController::create();
        screen->brandArr = brands;
        screen->selectedBrandArr = selected;
        screen->delegate = results;
        open(screen);
    }
    std::vector<bool> marks() {
        std::vector<bool> made;
        for (const auto& brand : brands) made.push_back(brand->isSelect);
        return made;
    }
    std::vector<std::string> icons() {
        std::vector<std::string> made;
        for (int row = 0; row < static_cast<int>(brands.size()); ++row) {
            auto cell = std::dynamic_pointer_cast<BrandTableViewCell>(screen->tableView()->cellForRowAtIndexPath({0, row}));
            made.push_back(cell ? imageName(*cell->iconView()) : "(none)");
        }
        return made;
    }
    SiftConditions brands = conditions({{"0", "全部品牌"}, {"3100", "瓷韵"}, {"3107", "山禾"}, {"3114", "木言"}});
    std::shared_ptr<ItemBrandSiftController> screen;
};

TEST_F(BrandSiftTest, AllBrandsAndBrandsExcludeEachOtherAndConfirmInListOrder) {
    make({});
    EXPECT_EQ(screen->title(), "品牌");
    EXPECT_EQ(screen->selectedBrandLbl()->text(), "全部品牌");
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(screen->tableView()->frame(), (ui::Rect{0, 50, 320, 568 - 20 - 44 - 50}));

    tapRow(*screen->tableView(), 3);
    tapRow(*screen->tableView(), 1);
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(icons(), (std::vector<std::string>{"darev_icon_shopcart_choose", "darev_icon_shopcart_chooseD",
                                                 "darev_icon_shopcart_choose", "darev_icon_shopcart_chooseD"}));
    EXPECT_EQ(screen->selectedBrandLbl()->text(), "瓷韵,木言");

    confirm(*screen);
    EXPECT_EQ(results->reports, std::vector<std::string>{"brands [3100,3114]"});
    EXPECT_EQ(navigation->topViewController(), host);
    EXPECT_EQ(lastClick().control, "Button-ConfirmBrand");
    EXPECT_EQ(lastClick().args, (base::Json{{"brandName", "瓷韵;木言"}}));
    EXPECT_EQ(lastClick().page, "ItemBrandSiftController");
}

TEST_F(BrandSiftTest, TheMarkedAllBrandsEntryStaysAndUnmarkingTheLastBrandReportsNothing) {
    make({});
    tapRow(*screen->tableView(), 0);  // already marked: nothing changes
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(screen->selectedBrandLbl()->text(), "全部品牌");

    tapRow(*screen->tableView(), 2);
    tapRow(*screen->tableView(), 2);
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(screen->selectedBrandLbl()->text(), "");
    confirm(*screen);
    EXPECT_EQ(results->reports, std::vector<std::string>{"brands []"});
    EXPECT_EQ(lastClick().args, (base::Json{{"brandName", ""}}));
}

TEST_F(BrandSiftTest, AllBrandsClearsTheBrandsAndGoingBackKeepsTheMarksUnreported) {
    brands[2]->isSelect = true;
    make({brands[2]});
    EXPECT_EQ(screen->selectedBrandLbl()->text(), "山禾");
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, true, false}));
    tapRow(*screen->tableView(), 0);
    EXPECT_EQ(marks(), (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(icons()[2], "darev_icon_shopcart_choose");
    tapRow(*screen->tableView(), 1);

    navigation->popViewControllerAnimated(false);
    env.runUntilIdle();
    EXPECT_TRUE(results->reports.empty());
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false, false}));
}

TEST_F(BrandSiftTest, BrandsOfAnEarlierResultNameTheLabelWithoutMarkingRows) {
    auto earlier = conditions({{"0", "全部品牌"}});
    earlier[0]->isSelect = true;
    make(earlier);
    // The earlier all-brands entry is another object: it names the label, and marks entry 0.
    EXPECT_EQ(screen->selectedBrandLbl()->text(), "全部品牌");
    EXPECT_TRUE(brands[0]->isSelect);

    auto other = conditions({{"3200", "旧牌"}});
    other[0]->isSelect = true;
    brands[0]->isSelect = false;
    make(other);
    EXPECT_EQ(screen->selectedBrandLbl()->text(), "旧牌");
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, false, false}));
}

// --- seller services -------------------------------------------------------------------------

TEST_F(SiftScreensTest, SellerServicesMarkTheirFlagsAndReportOnlineOff) {
    struct Case {
        int flags[5];             // pzOnline, manyPoints, vip, miaosha, postFee handed in
        std::vector<int> taps;    // rows tapped
        std::vector<bool> marks;  // before the taps
        const char* report;
        const char* services;
    } cases[] = {
        {{0, 0, 0, 0, 0}, {}, {false, false, false, false}, "status 0 0 0 0 0", ""},
        {{0, 0, 0, 0, -1}, {}, {false, false, false, true}, "status 0 0 0 0 -1", "免运费"},
        {{0, 0, 0, 0, 1}, {}, {false, false, false, false}, "status 0 0 0 0 0", ""},
        {{1, 1, 0, 0, 0}, {}, {true, false, false, false}, "status 0 1 0 0 0", "多倍积分"},
        {{0, 0, 0, 0, 0}, {3, 2}, {false, false, false, false}, "status 0 0 0 1 -1", "限时抢购;免运费"},
        {{0, 1, 1, 0, 0}, {0}, {true, true, false, false}, "status 0 0 1 0 0", "会员折扣"},
    };
    for (const Case& c : cases) {
        auto screen = ItemStatusSiftController::create();
        screen->configWithPZOnline(c.flags[0], c.flags[1], c.flags[2], c.flags[3], c.flags[4]);
        screen->delegate = results;
        open(screen);
        std::vector<bool> marks;
        for (const auto& row : screen->statusArr()) marks.push_back(row.isSelect);
        EXPECT_EQ(marks, c.marks) << c.report;
        for (int row : c.taps) tapRow(*screen->tableView(), row);
        results->reports.clear();
        confirm(*screen);
        EXPECT_EQ(results->reports, std::vector<std::string>{c.report});
        EXPECT_EQ(navigation->topViewController(), host);
        EXPECT_EQ(lastClick().control, "Button-ConfirmSellerService");
        EXPECT_EQ(lastClick().args, (base::Json{{"serviceName", c.services}}));
    }
}

// --- location --------------------------------------------------------------------------------

class LocationSiftTest : public SiftScreensTest {
protected:
    void make(std::optional<std::string> previous) {
        screen = ItemLocationSiftController::create();
        screen->selLocation = std::move(previous);
        screen->delegate = results;
        open(screen);
    }
    std::vector<std::string> names() {
        std::vector<std::string> made;
        for (const auto& row : screen->locationArray())
            made.push_back((row.type == LocationTableViewCellData::kHeader ? "# " : "") + row.name);
        return made;
    }
    std::vector<std::string> marked() {
        std::vector<std::string> made;
        for (const auto& row : screen->locationArray())
            if (row.isSelect) made.push_back(row.name);
        return made;
    }
    int rowOf(const std::string& name) {
        const auto& rows = screen->locationArray();
        for (size_t at = 0; at < rows.size(); ++at)
            if (rows[at].name == name) return static_cast<int>(at);
        ADD_FAILURE() << name << " is not listed";
        return 0;
    }
    void tapName(const std::string& name) {
        const int row = rowOf(name);
        screen->tableView()->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Middle, false);
        env.runUntilIdle();
        tapRow(*screen->tableView(), row);
    }
    std::shared_ptr<ItemLocationSiftController> screen;
};

TEST_F(LocationSiftTest, RowsFollowTheRegionsCitiesAndTheShippedProvinceTree) {
    make(std::nullopt);
    // The shipped tree's provinces all begin with a big city: no further city rows.
    EXPECT_EQ(names(), (std::vector<std::string>{"所有区域", "# 地区", "珠三角", "港澳台", "海外", "江浙沪",
                                                 "# 城市", "北京市", "上海市", "广州市", "深圳市", "杭州市",
                                                 "# 省份", "北京", "上海", "浙江省", "广东省"}));
    EXPECT_EQ(marked(), std::vector<std::string>{"所有区域"});
    EXPECT_EQ(screen->selectedLocationLbl()->text(), "所有区域");
    auto cell = std::dynamic_pointer_cast<LocationTableViewCell>(screen->tableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->nameLabel()->frame().origin.y, 10);
    EXPECT_FALSE(cell->iconView()->image());
    confirm(*screen);
    EXPECT_EQ(results->reports, std::vector<std::string>{"location (none)"});
    EXPECT_EQ(lastClick().control, "Button-ConfirmLocation");
    EXPECT_EQ(lastClick().args, (base::Json{{"locationName", "所有区域"}}));
}

TEST_F(LocationSiftTest, ATappedPlaceIsTheOneChoiceAndHeadersAreNotChosen) {
    make(std::string("杭州市"));
    EXPECT_EQ(marked(), std::vector<std::string>{"杭州市"});
    EXPECT_EQ(screen->selectedLocationLbl()->text(), "杭州市");
    tapName("城市");  // a header
    EXPECT_EQ(marked(), std::vector<std::string>{"杭州市"});
    EXPECT_EQ(screen->selectedLocationLbl()->text(), "杭州市");
    tapName("江浙沪");
    EXPECT_EQ(marked(), std::vector<std::string>{"江浙沪"});
    EXPECT_EQ(screen->selectedLocationLbl()->text(), "江浙沪");
    confirm(*screen);
    EXPECT_EQ(results->reports, std::vector<std::string>{"location 江浙沪"});
    EXPECT_EQ(lastClick().args, (base::Json{{"locationName", "江浙沪"}}));
}

TEST_F(LocationSiftTest, AnUnknownEarlierPlaceMarksNothingAndConfirmsAllRegions) {
    make(std::string("拉萨"));
    EXPECT_TRUE(marked().empty());
    EXPECT_EQ(screen->selectedLocationLbl()->text(), "拉萨");
    confirm(*screen);
    EXPECT_EQ(results->reports, std::vector<std::string>{"location (none)"});
}

TEST_F(LocationSiftTest, APackageTreeAddsEachProvincesFirstCityUnlessItIsABigCity) {
    // A package whose tree has a province starting with a big city, one with another city
    // and one without cities.
    const std::string bundle = base::Sandbox::tmp() + "/bundle";
    ASSERT_TRUE(base::createDirectories(bundle));
    for (const auto& entry : std::filesystem::directory_iterator(base::Sandbox::bundle()))
        if (entry.path().filename() != "addressManager.data")
            std::filesystem::create_symlink(entry.path(), bundle + "/" + entry.path().filename().string());
    auto area = [](const char* name, std::vector<std::shared_ptr<KVAreaEX>> children) {
        auto made = std::make_shared<KVAreaEX>();
        made->divisionName = name;
        made->children = std::move(children);
        return made;
    };
    const std::vector<std::shared_ptr<KVAreaEX>> tree = {area("浙江省", {area("杭州市", {}), area("宁波市", {})}),
                                                         area("江苏省", {area("南京市", {}), area("苏州市", {})}),
                                                         area("台湾省", {})};
    ASSERT_TRUE(base::KeyedArchive::archiveObjectsToFile(bundle + "/addressManager.data", tree));
    const std::string shipped = base::Sandbox::bundle();
    base::Sandbox::setBundle(bundle);
    make(std::nullopt);
    base::Sandbox::setBundle(shipped);
    EXPECT_EQ(names(), (std::vector<std::string>{"所有区域", "# 地区", "珠三角", "港澳台", "海外", "江浙沪",
                                                 "# 城市", "北京市", "上海市", "广州市", "深圳市", "杭州市", "南京市",
                                                 "# 省份", "浙江省", "江苏省", "台湾省"}));
    // Lines: full width under a header and under the last row of a section, indented within.
    auto lineX = [&](const std::string& name) {
        const int row = rowOf(name);
        screen->tableView()->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Middle, false);
        auto cell = std::dynamic_pointer_cast<LocationTableViewCell>(screen->tableView()->cellForRowAtIndexPath({0, row}));
        return cell ? cell->splitLine()->frame().origin.x : -1;
    };
    EXPECT_EQ(lineX("所有区域"), 0);
    EXPECT_EQ(lineX("珠三角"), 20);
    EXPECT_EQ(lineX("江浙沪"), 0);
    EXPECT_EQ(lineX("南京市"), 0);
    EXPECT_EQ(lineX("江苏省"), 20);
}

// --- price -----------------------------------------------------------------------------------

class PriceSiftTest : public SiftScreensTest {
protected:
    void make(uint32_t start, uint32_t end) {
        screen = ItemPriceSiftController::create();
        screen->startPrice = start;
        screen->endPrice = end;
        screen->delegate = results;
        open(screen);
    }
    double centre(const ui::Button& knob) { return knob.center().x; }
    // A finger down on the knob's centre, moved by each of `moves` in turn (points), then up
    // unless `lift` is false.
    ui::TouchDriver::Finger drag(const ui::Button& knob, std::vector<double> moves, bool lift = true) {
        const ui::Point start = knob.convertPointToView({13.5, 13.5}, nullptr);
        ui::TouchDriver fingers;
        auto finger = fingers.down(start);
        for (double dx : moves) {
            env.advanceClock(0.05);
            fingers.move(finger, {start.x + dx, start.y});
        }
        if (lift) fingers.up(finger);
        env.runUntilIdle();
        return finger;
    }
    std::shared_ptr<ItemPriceSiftController> screen;
};

TEST_F(PriceSiftTest, KnobsOpenOnTheStepsOfTheRangeInForce) {
    struct Case {
        uint32_t start, end;
        size_t low, high;
        const char* label;
        const char* report;
        const char* from;
        const char* to;
    } cases[] = {
        {0, 0, 0, 7, "0 ~ ∞", "price 0 0", "0", "∞"},
        {20, 500, 1, 5, "20 ~ 500", "price 20 500", "20", "500"},
        {30, 0, 0, 7, "30 ~ ∞", "price 0 0", "0", "∞"},      // 30 is no step
        {100, 300, 3, 7, "100 ~ 300", "price 100 0", "100", "∞"},
    };
    for (const Case& c : cases) {
        make(c.start, c.end);
        EXPECT_EQ(screen->minPriceIndex(), c.low) << c.label;
        EXPECT_EQ(screen->maxPriceIndex(), c.high) << c.label;
        EXPECT_EQ(centre(*screen->sliderMin()), screen->stepPosition(c.low)) << c.label;
        EXPECT_EQ(centre(*screen->sliderMax()), screen->stepPosition(c.high)) << c.label;
        EXPECT_EQ(screen->selectedPrice()->text(), c.label);
        const ui::Rect bar = screen->sliderSelectBg()->frame();
        EXPECT_EQ(bar.origin.x, screen->stepPosition(c.low) - 13.5) << c.label;
        EXPECT_EQ(bar.size.width, screen->stepPosition(c.high) - screen->stepPosition(c.low) + 27) << c.label;
        results->reports.clear();
        confirm(*screen);
        EXPECT_EQ(results->reports, std::vector<std::string>{c.report});
        EXPECT_EQ(lastClick().control, "Button-ConfirmPrice");
        EXPECT_EQ(lastClick().args, (base::Json{{"fromPrice", c.from}, {"toPrice", c.to}}));
    }
    EXPECT_EQ(screen->stepPosition(0), 13.5);
    EXPECT_EQ(screen->stepPosition(7), 286.5);
}

TEST_F(PriceSiftTest, KnobsFollowTheFingerWithinTheirLimitsAndSnapOnRelease) {
    make(0, 0);
    // The max knob pulled far left stops a step above the min knob.
    drag(*screen->sliderMax(), {-20, -100, -400});
    EXPECT_EQ(centre(*screen->sliderMax()), screen->stepPosition(1));
    EXPECT_EQ(screen->maxPriceIndex(), 1u);
    EXPECT_EQ(screen->selectedPrice()->text(), "0 ~ 20");
    // Back right to between steps 4 and 5: on release it sits on step 5 (its window).
    drag(*screen->sliderMax(), {20, 80, 150});  // centre 52.5 + 150 = 202.5
    EXPECT_EQ(screen->maxPriceIndex(), 5u);
    EXPECT_EQ(centre(*screen->sliderMax()), screen->stepPosition(5));
    EXPECT_FALSE(screen->sliderMax()->isHighlighted());
    // The min knob pushed right stops a step below the max knob.
    drag(*screen->sliderMin(), {30, 400});
    EXPECT_EQ(screen->minPriceIndex(), 4u);
    EXPECT_EQ(centre(*screen->sliderMin()), screen->stepPosition(4));
    EXPECT_EQ(screen->selectedPrice()->text(), "200 ~ 500");
    const ui::Rect bar = screen->sliderSelectBg()->frame();
    EXPECT_EQ(bar.origin.x, screen->stepPosition(4) - 13.5);
    EXPECT_EQ(bar.size.width, screen->stepPosition(5) - screen->stepPosition(4) + 27);
    confirm(*screen);
    EXPECT_EQ(results->reports, std::vector<std::string>{"price 200 500"});
}

TEST_F(PriceSiftTest, AKnobReleasedOnTheBoundBetweenTwoStepsSnapsToTheNearer) {
    make(0, 0);
    // The min knob moved to x 33, the bound between the windows of steps 0 and 1: it keeps
    // its step on the tie, and sits on it.
    drag(*screen->sliderMin(), {12, 19.5});
    EXPECT_EQ(screen->minPriceIndex(), 0u);
    EXPECT_EQ(centre(*screen->sliderMin()), screen->stepPosition(0));
    // Dragged across into step 1's window and back onto the bound: the step it named.
    drag(*screen->sliderMin(), {12, 45, 19.5});
    EXPECT_EQ(screen->minPriceIndex(), 1u);
    EXPECT_EQ(centre(*screen->sliderMin()), screen->stepPosition(1));
    EXPECT_EQ(screen->selectedPrice()->text(), "20 ~ ∞");
    confirm(*screen);
    EXPECT_EQ(results->reports, std::vector<std::string>{"price 20 0"});
}

TEST_F(PriceSiftTest, ACancelledDragLeavesTheKnobHighlightedWhereItStood) {
    make(0, 0);
    auto finger = drag(*screen->sliderMax(), {-20, -60}, false);
    ASSERT_TRUE(screen->sliderMax()->isHighlighted());
    ui::TouchDriver().cancel({finger});
    env.runUntilIdle();
    EXPECT_TRUE(screen->sliderMax()->isHighlighted());
    EXPECT_EQ(centre(*screen->sliderMax()), 286.5 - 60);
    EXPECT_EQ(screen->maxPriceIndex(), 5u);  // the window it stands in, unsnapped
}

// --- categories ------------------------------------------------------------------------------

class CategorySiftTest : public SiftScreensTest {
protected:
    void make(const SiftConditions& facets, const SiftConditions& history) {
        view = ItemCategorySiftView::create({20, 100, 300, 232}, facets);  // below the bar
        view->delegate = results;
        host->view()->addSubview(view);
        if (!history.empty()) view->setSelectedCategory(history.back());
        view->setHistoryCategories(history);
        view->reloadCategoryView();
        env.runUntilIdle();
    }
    void switchTo(int segment) {
        const ui::Rect rect = view->switcher()->rectForSegmentAtIndex(static_cast<size_t>(segment));
        tapAt(*view->switcher(), {rect.midX(), rect.midY()});
    }
    std::vector<std::string> rows() {
        std::vector<std::string> made;
        for (int row = 0; row < view->tableView()->numberOfRowsInSection(0); ++row) {
            auto cell = std::dynamic_pointer_cast<ItemCategorySiftCell>(view->tableView()->cellForRowAtIndexPath({0, row}));
            made.push_back(cell ? cell->nameLabel()->text() : "(none)");
        }
        return made;
    }
    SiftConditions facets = conditions({{"50010", "家居日用"}, {"50011", "运动鞋服"}});
    std::shared_ptr<ItemCategorySiftView> view;
};

TEST_F(CategorySiftTest, CurrentAndHistoryListsSwitchWithTheirTitles) {
    auto history = conditions({{"2", "全部类目"}, {"50011", "运动鞋服"}});
    make(facets, history);
    EXPECT_EQ(view->switcher()->selectedSegmentIndex(), 0);
    EXPECT_EQ(view->titleLbl()->text(), "类目 运动鞋服");
    EXPECT_EQ(rows(), (std::vector<std::string>{"家居日用", "运动鞋服"}));

    switchTo(1);
    EXPECT_EQ(view->titleLbl()->text(), "历史类目");
    EXPECT_EQ(rows(), (std::vector<std::string>{"全部类目", "运动鞋服"}));
    EXPECT_EQ(lastClick().control, "Button-HistoryCategory");
    EXPECT_EQ(lastClick().page, "ItemCategorySiftView");
    tapRow(*view->tableView(), 0);
    EXPECT_EQ(results->reports, std::vector<std::string>{"category 2"});

    switchTo(0);
    EXPECT_EQ(lastClick().control, "Button-CurrentCategory");
    EXPECT_EQ(view->titleLbl()->text(), "类目 运动鞋服");
    tapRow(*view->tableView(), 0);
    EXPECT_EQ(results->reports.back(), "category 50010");
}

TEST_F(CategorySiftTest, AnEmptyListShowsItsMessageUntilTheListHasEntries) {
    make(facets, {});
    EXPECT_EQ(view->titleLbl()->text(), "类目 全部类目");
    EXPECT_FALSE(view->noCategoryView());
    switchTo(1);
    ASSERT_TRUE(view->noCategoryView());
    EXPECT_EQ(view->noCategoryView()->superview(), view->tableView());
    EXPECT_TRUE(rows().empty());
    switchTo(0);
    EXPECT_FALSE(view->noCategoryView());

    // A result without facets after an earlier choice opens on the history.
    make({}, conditions({{"50010", "家居日用"}}));
    EXPECT_TRUE(view->showsHistory());
    EXPECT_EQ(view->switcher()->selectedSegmentIndex(), 1);
    EXPECT_EQ(rows(), std::vector<std::string>{"家居日用"});
}

}  // namespace
