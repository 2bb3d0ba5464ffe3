// The sift page of an item list: its rows and their titles, the mobile-special toggle and its
// sale window, the category block, the root view's place around pushes; and, end to end, an
// item list page against the sandbox whose sift button opens the page, whose screens narrow
// the search the app server answers.
#include "UI/Search/ItemListSiftController.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDImage.h"
#include "Core/AppShellServices.h"
#include "Logic/Gateway/KVItemListEX.h"
#include "SearchFixture.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Search/ItemListController.h"
#include "sandbox/Catalogue.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/TouchDriver.h"

namespace {

// Every result the page passes on, as text.
class ListSide : public ZDItemSiftDelegate {
public:
    void onCategorySiftConfirmed(const std::shared_ptr<SiftCondition>& c) override { reports.push_back("cat " + c->sId); }
    void onBrandSiftConfirmed(const SiftConditions& brands) override {
        reports.push_back("brands " + std::to_string(brands.size()));
    }
    void onLocationSiftConfirmed(const std::optional<std::string>& l) override { reports.push_back("loc " + l.value_or("-")); }
    void onPriceSiftConfirmedWithMinPrice(uint32_t a, uint32_t b) override {
        reports.push_back("price " + std::to_string(a) + " " + std::to_string(b));
    }
    void onStatusSiftConfirmedWithPZOnline(int, int, int, int, int) override { reports.push_back("status"); }
    void onAuctionTagConfirmed(const std::string& tag) override { reports.push_back("tag " + tag); }
    std::vector<std::string> reports;
};

// The shell's services with a server clock the test sets.
class ServerClock : public ZDShellServices {
public:
    int64_t serverTimeSince1970() override { return now; }
    int64_t now = 0;
};

constexpr int64_t kSpecialStart = 1383872400;  // 2013-11-08 09:00:00 UTC+8
constexpr int64_t kSpecialEnd = 1384084800;    // 2013-11-10 20:00:00 UTC+8

SiftConditions facetList(std::initializer_list<std::pair<const char*, const char*>> entries) {
    SiftConditions made;
    for (const auto& [id, name] : entries) made.push_back(std::make_shared<SiftCondition>(id, name));
    return made;
}

class ItemListSiftTest : public test::SearchFixture {
protected:
    ~ItemListSiftTest() override { AppShellServices::install(); }

    // A page filled as the list fills it, shown as the root of a navigation in the window.
    void make(const SiftConditions& brands, const SiftConditions& categories, const SiftConditions& properties,
              const std::optional<std::string>& location = std::nullopt, uint32_t low = 0, uint32_t high = 0,
              std::array<int, 5> flags = {}) {
        page = ItemListSiftController::create();
        page->siftDelegate = side;
        auto container = ZDNavigationController::withNavigationBarClass(nullptr, nullptr);
        container->setViewControllers({page});
        window->setRootViewController(container);
        page->setBrands(brands);
        page->setCategories(categories);
        page->setProperties(properties);
        page->configStatusWithPZOnline(flags[0], flags[1], flags[2], flags[3], flags[4]);
        page->configWithLocation(location, low, high, {}, {}, {});
        env.runUntilIdle();
    }
    void setServerTime(int64_t seconds) {
        clock->now = seconds;
        ZDShellServices::install(clock);
    }
    void tapRow(ui::TableView& table, int row) {
        const ui::Rect rect = table.rectForRowAtIndexPath({0, row});
        ui::TouchDriver().tap(table.convertPointToView({rect.midX(), rect.midY()}, nullptr));
        env.fastForwardBy(1);
    }

    std::shared_ptr<ServerClock> clock = std::make_shared<ServerClock>();
    std::shared_ptr<ListSide> side = std::make_shared<ListSide>();
    std::shared_ptr<ItemListSiftController> page;
};

TEST_F(ItemListSiftTest, RowsShowTheConditionsInForce) {
    setServerTime(kSpecialStart);
    struct Case {
        bool brands, properties;
        std::optional<std::string> location;
        uint32_t low, high;
        std::array<int, 5> flags;
        SiftConditions selected;
        std::vector<std::string> rows;
    } cases[] = {
        {false, false, std::nullopt, 0, 0, {}, {},
         {"所在地 所有区域", "价格 0 ~ ∞", "卖家服务 不限"}},
        {true, true, std::string("杭州市"), 100, 0, {1, 1, 0, 1, -1}, {},
         {"品牌 全部品牌", "属性 全部", "所在地 杭州市", "价格 100 ~ ∞", "卖家服务 卖家在线,多倍积分,限时抢购,免运费"}},
        {true, false, std::nullopt, 20, 500, {0, 0, 1, 0, 1}, facetList({{"3100", "瓷韵"}, {"3107", "山禾"}}),
         {"品牌 瓷韵,山禾", "所在地 所有区域", "价格 20 ~ 500", "卖家服务 会员折扣"}},
    };
    for (const Case& c : cases) {
        make(c.brands ? facetList({{"0", "全部品牌"}, {"3100", "瓷韵"}}) : SiftConditions{}, {},
             c.properties ? facetList({{"1627207:28320", "白色"}}) : SiftConditions{}, c.location, c.low, c.high,
             c.flags);
        page->configWithLocation(c.location, c.low, c.high, c.selected, {}, {});
        EXPECT_EQ(page->cellNames(), c.rows);
        ASSERT_EQ(page->tableView()->numberOfRowsInSection(0), static_cast<int>(c.rows.size()));
        auto cell = std::dynamic_pointer_cast<ItemListSiftCell>(page->tableView()->cellForRowAtIndexPath({0, 0}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->titleLabel()->text(), c.rows[0]);
        EXPECT_EQ(cell->iconView()->frame(), (ui::Rect{270, 16.5, 8, 11}));
    }
    // The property row opens nothing.
    make({}, {}, facetList({{"1627207:28320", "白色"}}));
    tapRow(*page->tableView(), 0);
    EXPECT_EQ(page->navigationController()->topViewController(), page);
}

TEST_F(ItemListSiftTest, TheMobileSpecialRowTogglesTheTagOnlyInsideItsWindow) {
    for (int64_t time : {kSpecialStart, kSpecialEnd, kSpecialStart - 100}) {
        setServerTime(time);
        make({}, {}, {});
        EXPECT_EQ(std::count(page->cellNames().begin(), page->cellNames().end(), "无线专场"), 0) << time;
    }
    setServerTime(kSpecialStart + 1);
    make({}, {}, {});
    ASSERT_EQ(page->cellNames().back(), "无线专场");
    const int row = static_cast<int>(page->cellNames().size()) - 1;
    auto icon = [&] {
        auto cell = std::dynamic_pointer_cast<ItemListSiftCell>(page->tableView()->cellForRowAtIndexPath({0, row}));
        return cell && cell->iconView()->image() ? ZDImage::imageName(*cell->iconView()->image()) : "";
    };
    EXPECT_EQ(icon(), "darev_icon_checkbox_0");
    tapRow(*page->tableView(), row);
    EXPECT_EQ(icon(), "darev_icon_checkbox_1");
    tapRow(*page->tableView(), row);
    EXPECT_EQ(side->reports, (std::vector<std::string>{"tag 21314", "tag "}));
    tapRow(*page->tableView(), row);
    EXPECT_TRUE(page->selectSpecialTag());

    // The toggle lives with the page: out of the window the row goes and the toggle stays; a
    // new page starts off whatever the list's filter holds.
    setServerTime(kSpecialEnd);
    page->configWithLocation(std::nullopt, 0, 0, {}, {}, {});
    EXPECT_EQ(page->cellNames().size(), 3u);
    EXPECT_TRUE(page->selectSpecialTag());
    setServerTime(kSpecialStart + 1);
    make({}, {}, {});
    EXPECT_FALSE(page->selectSpecialTag());
    tapRow(*page->tableView(), row);
    EXPECT_EQ(side->reports.back(), "tag 21314");
}

TEST_F(ItemListSiftTest, TheCategoryBlockIsMadeOnlyForFacetsWhenTheContentIsBuilt) {
    make({}, {}, {});
    EXPECT_FALSE(page->categoryView());
    EXPECT_EQ(page->tableView()->frame(), (ui::Rect{20, 21, 300, 548}));
    // Facets of a later result do not make it.
    page->setCategories(facetList({{"50010", "家居日用"}}));
    page->configWithLocation(std::nullopt, 0, 0, {}, facetList({{"2", "全部类目"}}), {});
    EXPECT_FALSE(page->categoryView());

    make({}, facetList({{"50010", "家居日用"}, {"50011", "运动鞋服"}}), {});
    ASSERT_TRUE(page->categoryView());
    EXPECT_EQ(page->categoryView()->frame(), (ui::Rect{20, 20, 300, 232}));
    EXPECT_EQ(page->tableView()->frame().origin.y, 20 + 232 + 1);
    // The breadcrumb's last entry is the category in force.
    page->configWithLocation(std::nullopt, 0, 0, {}, facetList({{"2", "全部类目"}, {"50011", "运动鞋服"}}), {});
    EXPECT_EQ(page->categoryView()->titleLbl()->text(), "类目 运动鞋服");
    EXPECT_EQ(page->categoryView()->historyCategories().size(), 2u);
    tapRow(*page->categoryView()->tableView(), 0);
    EXPECT_EQ(side->reports, std::vector<std::string>{"cat 50010"});

    // The block follows the facets of each result: one without any opens on the history.
    page->setCategories({});
    page->configWithLocation(std::nullopt, 0, 0, {}, facetList({{"2", "全部类目"}, {"50010", "家居日用"}}), {});
    EXPECT_TRUE(page->categoryView()->showsHistory());
    EXPECT_TRUE(page->categoryView()->categories().empty());
}

// --- end to end --------------------------------------------------------------------------------

class ItemListSiftJourneyTest : public test::SearchFixture {
protected:
    void SetUp() override {
        list = ItemListController::create();
        list->setKeyword(kKeyword);
        list->setTitle(std::string(kKeyword));
        show(list);
        ASSERT_TRUE(env.runUntil([&] { return !list->items().empty(); })) << "the first page";
    }
    // The sift button of the list's navigation bar, then the slide.
    void openSiftPage() {
        auto button = list->navigationItem()->rightBarButtonItem();
        ASSERT_TRUE(button);
        ASSERT_EQ(button->title(), "筛选");
        button->performAction();
        env.fastForwardBy(1);
        ASSERT_TRUE(list->itemList()->isSiftPageVisible());
        page = std::dynamic_pointer_cast<ItemListSiftController>(topOfSiftNavigation());
        ASSERT_TRUE(page);
    }
    std::shared_ptr<ui::ViewController> topOfSiftNavigation() {
        for (const auto& view : window->subviews())
            if (auto container = std::dynamic_pointer_cast<ui::NavigationController>(view->nextResponder()))
                if (container != navigation) return container->topViewController();
        return nullptr;
    }
    // Taps the page's row whose title starts with `label`.
    void tapCondition(const std::string& label) {
        const auto& names = page->cellNames();
        auto at = std::find_if(names.begin(), names.end(), [&](const auto& n) { return n.rfind(label, 0) == 0; });
        ASSERT_NE(at, names.end()) << label;
        const ui::Rect rect = page->tableView()->rectForRowAtIndexPath({0, static_cast<int>(at - names.begin())});
        ui::TouchDriver().tap(page->tableView()->convertPointToView({rect.midX(), rect.midY()}, nullptr));
        env.fastForwardBy(1);
    }
    void tapAt(const ui::View& view, ui::Point point) {
        ui::TouchDriver().tap(view.convertPointToView(point, nullptr));
        env.fastForwardBy(1);
    }
    // The next item search the list asks, once its rows are back.
    std::vector<std::string> requested(const char* field) { return received("darevSearch.searchItems", field); }
    void awaitRows(size_t requestsBefore) {
        ASSERT_TRUE(env.runUntil([&] {
            return requested("q").size() > requestsBefore && !list->itemList()->isLoading();
        })) << "the sifted page";
    }
    std::shared_ptr<ui::View> rootView() { return navigation->view(); }

    static constexpr char kKeyword[] = "杯";
    std::shared_ptr<ItemListController> list;
    std::shared_ptr<ItemListSiftController> page;
};

TEST_F(ItemListSiftJourneyTest, ThePriceScreenNarrowsTheSearchAndThePageCloses) {
    openSiftPage();
    EXPECT_EQ(rootView()->frame().origin.x, -300);
    EXPECT_EQ(window->subviews().back(), rootView());

    tapCondition("价格");
    auto screen = std::dynamic_pointer_cast<ItemPriceSiftController>(topOfSiftNavigation());
    ASSERT_TRUE(screen);
    // The sub-screen has the whole window: the root view went behind, hidden.
    EXPECT_EQ(window->subviews().front(), rootView());
    EXPECT_TRUE(rootView()->isHidden());
    EXPECT_EQ(tracker->clicks.back(), "Cell-PriceFilter");

    // The min knob to 20, the max knob to 200.
    auto drag = [&](const ui::Button& knob, double dx) {
        const ui::Point start = knob.convertPointToView({13.5, 13.5}, nullptr);
        ui::TouchDriver fingers;
        auto finger = fingers.down(start);
        for (double moved = 10; moved <= std::abs(dx); moved += 10) {
            env.advanceClock(0.05);
            fingers.move(finger, {start.x + (dx < 0 ? -moved : moved), start.y});
        }
        fingers.up(finger);
        env.runUntilIdle();
    };
    drag(*screen->sliderMin(), 40);
    drag(*screen->sliderMax(), -120);
    ASSERT_EQ(screen->selectedPrice()->text(), "20 ~ 200");
    const size_t before = requested("q").size();
    screen->navigationItem()->rightBarButtonItem()->performAction();
    env.fastForwardBy(1);
    awaitRows(before);
    EXPECT_EQ(requested("start_price").back(), "20");
    EXPECT_EQ(requested("end_price").back(), "200");
    EXPECT_EQ(requested("start").back(), "1");
    for (const auto& item : list->items()) {
        const double price = std::strtod(item->price.c_str(), nullptr);
        EXPECT_GE(price, 20) << item->name;
        EXPECT_LE(price, 201) << item->name;  // whole yuan: 200.xx is still 200
    }
    // The page closed and the list is back in front, shown.
    EXPECT_FALSE(list->itemList()->isSiftPageVisible());
    EXPECT_EQ(window->subviews().back(), rootView());
    EXPECT_FALSE(rootView()->isHidden());
    EXPECT_EQ(rootView()->frame().origin.x, 0);

    // Opened again, the page shows the range in force.
    openSiftPage();
    EXPECT_NE(std::find(page->cellNames().begin(), page->cellNames().end(), "价格 20 ~ 200"), page->cellNames().end());
}

TEST_F(ItemListSiftJourneyTest, ABrandAndAPlaceNarrowTheSearchAndBackLeavesThePageOpen) {
    openSiftPage();
    ASSERT_GE(list->itemList()->brandArr().size(), 3u) << "the keyword's results come from several brands";
    tapCondition("品牌");
    auto brands = std::dynamic_pointer_cast<ItemBrandSiftController>(topOfSiftNavigation());
    ASSERT_TRUE(brands);
    EXPECT_EQ(tracker->clicks.back(), "Cell-BrandFilter");
    // Back without confirming: the page is there again, in front of nothing.
    brands->navigationController()->popViewControllerAnimated(true);
    env.fastForwardBy(1);
    EXPECT_EQ(topOfSiftNavigation(), page);
    EXPECT_TRUE(list->itemList()->isSiftPageVisible());
    EXPECT_EQ(window->subviews().back(), rootView());
    EXPECT_FALSE(rootView()->isHidden());

    tapCondition("品牌");
    brands = std::dynamic_pointer_cast<ItemBrandSiftController>(topOfSiftNavigation());
    ASSERT_TRUE(brands);
    const ui::Rect second = brands->tableView()->rectForRowAtIndexPath({0, 1});
    tapAt(*brands->tableView(), {second.midX(), second.midY()});
    const std::string brandId = list->itemList()->brandArr()[1]->sId;
    size_t before = requested("q").size();
    brands->navigationItem()->rightBarButtonItem()->performAction();
    env.fastForwardBy(1);
    awaitRows(before);
    EXPECT_EQ(requested("brand").back(), brandId);
    EXPECT_EQ(list->itemList()->filter().brandIds, brandId);

    openSiftPage();
    tapCondition("所在地");
    auto places = std::dynamic_pointer_cast<ItemLocationSiftController>(topOfSiftNavigation());
    ASSERT_TRUE(places);
    const auto& rows = places->locationArray();
    const auto at = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.name == "江浙沪"; });
    ASSERT_NE(at, rows.end());
    const ui::Rect rect = places->tableView()->rectForRowAtIndexPath({0, static_cast<int>(at - rows.begin())});
    tapAt(*places->tableView(), {rect.midX(), rect.midY()});
    before = requested("q").size();
    places->navigationItem()->rightBarButtonItem()->performAction();
    env.fastForwardBy(1);
    awaitRows(before);
    EXPECT_EQ(requested("loc").back(), "江浙沪");
    EXPECT_EQ(requested("brand").back(), brandId);  // the earlier condition stays
    for (const auto& item : list->items()) {
        const std::string province = item->location.substr(0, item->location.find(' '));
        EXPECT_TRUE(province == "江苏" || province == "浙江" || province == "上海") << item->location;
    }
}

TEST_F(ItemListSiftJourneyTest, AListGoneWhileAConditionsScreenShowsLeavesTheRootViewShown) {
    openSiftPage();
    tapCondition("卖家服务");
    ASSERT_TRUE(std::dynamic_pointer_cast<ItemStatusSiftController>(topOfSiftNavigation()));
    ASSERT_TRUE(rootView()->isHidden());
    // The list page leaves its navigation (an outside link opening another page, say).
    navigation->setViewControllers({ZDViewController::create()});
    list.reset();
    env.runUntilIdle();
    EXPECT_EQ(topOfSiftNavigation(), nullptr);
    EXPECT_EQ(window->subviews().back(), rootView());
    EXPECT_FALSE(rootView()->isHidden());
}

}  // namespace
