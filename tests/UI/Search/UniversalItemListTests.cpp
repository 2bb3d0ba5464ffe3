// The universal item list with a data source that answers each request at once (the list
// never talks to a server itself): merging pages and facets, the end of paging, the list
// styles, the sort bar's codes and arrows, sift results, and the navigation bar shrinking
// with the shopper's scrolling.
#include "UI/Search/UniversalItemListViewController.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDConfig.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/KVItemListEX.h"
#include "SearchFixture.h"
#include "UI/Detail/DetailController.h"
#include "UI/Kit/ZDSegmentedControl.h"
#include "base/Bundle.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "UI/Kit/ZDImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/PanGestureRecognizer.h"

namespace {

using Rows = std::vector<std::shared_ptr<ItemListData>>;

std::shared_ptr<ItemListData> row(const std::string& id) {
    auto data = std::make_shared<ItemListData>();
    data->item_id = id;
    data->name = "杯子 " + id;
    data->price = "10.00";
    return data;
}

Rows rows(int from, int count) {
    Rows made;
    for (int at = from; at < from + count; ++at) made.push_back(row(std::to_string(at)));
    return made;
}

SiftConditions conditions(std::initializer_list<const char*> ids) {
    SiftConditions made;
    for (const char* id : ids) made.push_back(std::make_shared<SiftCondition>(id, std::string("名") + id));
    return made;
}

// The host: records the requests (page and order) and the bar's decrease.
class ListHost : public ZDViewController, public ItemListDataSource, public ItemListViewControllerDelegate {
public:
    std::string className() const override { return "ItemListHost"; }
    void requestItemList(ItemSearchFilter& filter) override {
        requests.push_back(std::to_string(list->pageNo) + " " + filter.orderBy.value_or("-"));
    }
    void navigationBarDidDecrease(double decrease) override { decreases.push_back(decrease); }
    std::shared_ptr<UniversalItemListViewController> list;
    std::vector<std::string> requests;
    std::vector<double> decreases;
};

class UniversalItemListTest : public test::SearchFixture {
protected:
    void make(int style = 0) {
        ZDConfig::setIntegerValue(UniversalItemListViewController::kStyleKey, style);
        host = ZDViewController::create<ListHost>();
        host->edgesForExtendedLayout = ui::RectEdgeNone;
        show(host);
        list = UniversalItemListViewController::create();
        host->list = list;
        list->setParentController(host);
        list->setDataSource(host);
        list->setDelegate(host);
        list->filter().keyword = "杯子";
        host->addChildViewController(list);
        list->view()->setFrame(host->view()->bounds());
        host->view()->addSubview(list->view());
        env.runUntilIdle();
    }
    void answer(const Rows& page, int64_t total, const SiftConditions* brands = nullptr,
                const SiftConditions* categories = nullptr) {
        list->refreshData(std::optional(page), total, brands, categories, nullptr);
    }
    // Drags the table from `from` to `to` (content offsets), as the scroll events come.
    void drag(double from, double to) {
        auto table = list->tableView();
        table->setContentOffset({0, from});
        list->scrollViewWillBeginDragging(*table);
        const double step = to > from ? 2 : -2;
        for (double y = from + step; step > 0 ? y <= to : y >= to; y += step) {
            table->setContentOffset({0, y});
            list->scrollViewDidScroll(*table);
        }
    }
    double barHeight() { return navigation->navigationBar()->frame().size.height; }

    std::shared_ptr<ListHost> host;
    std::shared_ptr<UniversalItemListViewController> list;
};

TEST_F(UniversalItemListTest, PagesMergeWithoutRepeatsAndPagingEnds) {
    make();
    EXPECT_EQ(host->requests, std::vector<std::string>{"1 -"});
    ASSERT_TRUE(list->isLoading());
    auto& table = *list->tableView();
    EXPECT_FALSE(list->hasMoreDataForTableView(table));  // loading

    answer(rows(0, 10), 25, nullptr, nullptr);
    EXPECT_EQ(list->listDatas().size(), 10u);
    EXPECT_EQ(list->downloader()->count(), 10u);
    EXPECT_TRUE(list->hasMoreDataForTableView(table));
    ASSERT_TRUE(list->loadMoreDataForTableView(table));
    EXPECT_EQ(host->requests.back(), "2 -");
    // Page 2 repeats two rows of page 1: they are listed once.
    answer(rows(8, 10), 25);
    EXPECT_EQ(list->listDatas().size(), 18u);
    EXPECT_EQ(list->downloader()->count(), 18u);
    list->loadMoreDataForTableView(table);
    // A failed page steps back, so the next load asks it again.
    list->refreshFailed();
    EXPECT_EQ(list->pageNo, 2u);
    list->loadMoreDataForTableView(table);
    EXPECT_EQ(host->requests.back(), "3 -");
    answer(rows(18, 5), 25);
    // 23 rows of 25, but three pages of ten cover the total: the end.
    EXPECT_EQ(list->listDatas().size(), 23u);
    EXPECT_FALSE(list->hasMoreDataForTableView(table));

    // A page that brings nothing new ends paging too.
    list->pageNo = 1;
    answer(rows(0, 10), 40);
    list->loadMoreDataForTableView(table);
    answer(rows(0, 10), 40);
    EXPECT_EQ(list->listDatas().size(), 10u);
    EXPECT_FALSE(list->hasMoreDataForTableView(table));
}

// The texts of the labels under a view, in tree order.
void collectTexts(const ui::View& view, std::vector<std::string>& into) {
    if (auto label = dynamic_cast<const ui::Label*>(&view); label && !label->text().empty())
        into.push_back(label->text());
    for (const auto& subview : view.subviews()) collectTexts(*subview, into);
}

TEST_F(UniversalItemListTest, AFailedFirstPageLeavesAnEmptyListWithoutMore) {
    make();
    list->refreshFailed();
    EXPECT_EQ(list->pageNo, 0u);
    EXPECT_FALSE(list->hasMoreDataForTableView(*list->tableView()));
    EXPECT_EQ(list->dataCountInSection(0), 0);
    // Page 0 is asked as page 1 by the data source (the engine's rule); the list asks it again.
    list->reqItemList();
    EXPECT_EQ(host->requests.back(), "0 -");
}

// The empty row tells a failed list from one that matched nothing, and a pull asks page 1
// again; a pull that fails keeps the rows and the page number it found.
TEST_F(UniversalItemListTest, AFailureSaysSoAndAPullLoadsTheListAgain) {
    make();
    auto& table = *list->tableView();
    const auto emptyRow = [&] {
        table.reloadData();
        table.layoutIfNeeded();
        std::vector<std::string> texts;
        if (auto cell = table.cellForRowAtIndexPath({0, 0})) collectTexts(*cell, texts);
        return texts;
    };
    const std::vector<std::string> failed = {base::Bundle::localizedString("itemlist_failed_msg"),
                                             base::Bundle::localizedString("itemlist_failed_msg1")};
    const std::vector<std::string> nothing = {base::Bundle::localizedString("itemlist_null_msg"),
                                              base::Bundle::localizedString("itemlist_null_msg1")};
    list->refreshFailed();
    EXPECT_TRUE(list->showsLoadFailure());
    EXPECT_EQ(emptyRow(), failed);
    ASSERT_TRUE(table.refreshView()) << "the list takes a pull";

    ASSERT_TRUE(list->trigRefresh(table));
    EXPECT_EQ(host->requests.back(), "1 -");
    answer({}, 0);
    EXPECT_FALSE(list->showsLoadFailure());
    EXPECT_EQ(emptyRow(), nothing);

    ASSERT_TRUE(list->trigRefresh(table));
    answer(rows(0, 10), 30);
    list->loadMoreDataForTableView(table);
    answer(rows(10, 10), 30);
    ASSERT_EQ(list->pageNo, 2u);
    ASSERT_TRUE(list->trigRefresh(table));
    EXPECT_EQ(host->requests.back(), "1 -");
    list->refreshFailed();
    EXPECT_EQ(list->pageNo, 2u);
    EXPECT_EQ(list->listDatas().size(), 20u);
    EXPECT_FALSE(list->showsLoadFailure()) << "the rows are still there";
    list->loadMoreDataForTableView(table);
    EXPECT_EQ(host->requests.back(), "3 -");
}

TEST_F(UniversalItemListTest, FacetsMergeBySidAndBrandsStartWithAll) {
    make();
    auto brands = conditions({"3100", "3107"});
    auto categories = conditions({"50010"});
    answer(rows(0, 10), 30, &brands, &categories);
    ASSERT_EQ(list->brandArr().size(), 3u);
    EXPECT_EQ(list->brandArr()[0]->sId, "0");
    EXPECT_EQ(list->brandArr()[0]->sName, "全部品牌");
    auto more = conditions({"3107", "3114"});
    list->loadMoreDataForTableView(*list->tableView());
    answer(rows(10, 10), 30, &more, &categories);
    EXPECT_EQ(list->brandArr().size(), 4u);
    EXPECT_EQ(list->categoryArr().size(), 1u);

    // A sift by brand then a first page without brand facets still offers "all brands".
    list->onBrandSiftConfirmed(conditions({"3100", "3114"}));
    EXPECT_EQ(list->filter().brandIds, "3100,3114");
    EXPECT_EQ(list->pageNo, 1u);
    answer(rows(0, 3), 3);
    ASSERT_EQ(list->brandArr().size(), 1u);
    EXPECT_EQ(list->brandArr()[0]->sId, "0");
    EXPECT_EQ(list->listDatas().size(), 3u);

    list->onBrandSiftConfirmed({});  // ignored
    EXPECT_EQ(list->filter().brandIds, "3100,3114");
    list->onBrandSiftConfirmed(conditions({"0"}));
    EXPECT_EQ(list->filter().brandIds, std::nullopt);
}

TEST_F(UniversalItemListTest, ACategoryCutsTheBreadcrumbAndSiftsAskPageOne) {
    make();
    auto first = std::make_shared<SiftCondition>("50010", "家居日用");
    auto second = std::make_shared<SiftCondition>("50011", "运动鞋服");
    auto third = std::make_shared<SiftCondition>("50012", "数码配件");
    list->onCategorySiftConfirmed(first);
    list->onCategorySiftConfirmed(second);
    list->onCategorySiftConfirmed(third);
    EXPECT_EQ(list->historyCategoryArr().size(), 3u);
    list->onCategorySiftConfirmed(second);
    EXPECT_EQ(list->historyCategoryArr().size(), 2u);
    EXPECT_EQ(list->filter().categoryId, "50011");

    list->onPriceSiftConfirmedWithMinPrice(20, 500);
    list->onLocationSiftConfirmed(std::string("杭州"));
    list->onStatusSiftConfirmedWithPZOnline(0, 1, 0, 0, -1);
    list->onAuctionTagConfirmed("");
    EXPECT_EQ(list->filter().startPrice, 20u);
    EXPECT_EQ(list->filter().endPrice, 500u);
    EXPECT_EQ(list->filter().location, "杭州");
    EXPECT_EQ(list->filter().manyPoints, 1);
    EXPECT_EQ(list->filter().postFee, -1);
    EXPECT_EQ(list->filter().auctionTag, "");
    EXPECT_EQ(host->requests.size(), 9u);
    for (const auto& request : host->requests) EXPECT_EQ(request.substr(0, 2), "1 ");
}

TEST_F(UniversalItemListTest, SortSegmentsWriteTheirCodesAndArrows) {
    make();
    answer(rows(0, 10), 30);
    auto bar = list->headerView();
    // A fresh bar: popularity highlighted.
    EXPECT_EQ(bar->arrowName(0), "darev_icon_arrow_down_w");
    EXPECT_EQ(bar->arrowName(1), "darev_icon_arrow_down_r");
    EXPECT_EQ(bar->arrowName(2), "darev_icon_arrow_uo_r");
    // Every title sits 8 points left, clear of its arrow.
    for (size_t at = 0; at < 3; ++at)
        EXPECT_EQ(bar->sortControl()->contentOffsetForSegmentAtIndex(at), (ui::Size{-8, 0})) << at;

    list->priceSortButtonPressed();
    EXPECT_EQ(host->requests.back(), "1 p");
    EXPECT_EQ(bar->arrowName(2), "darev_icon_arrow_up_w");
    EXPECT_EQ(bar->sortControl()->selectedSegmentIndex(), 2);
    list->priceSortButtonPressed();
    EXPECT_EQ(host->requests.back(), "1 pd");
    EXPECT_EQ(bar->arrowName(2), "darev_icon_arrow_down_w");
    // Popularity, then price again: the price keeps its last direction.
    bar->sortControl()->setSelectedSegmentIndex(0);
    list->sortSegmentClick();
    EXPECT_EQ(host->requests.back(), "1 s");
    EXPECT_EQ(bar->arrowName(2), "darev_icon_arrow_down_r");
    list->priceSortButtonPressed();
    EXPECT_EQ(host->requests.back(), "1 pd");
    bar->sortControl()->setSelectedSegmentIndex(1);
    list->sortSegmentClick();
    EXPECT_EQ(host->requests.back(), "1 d");
    EXPECT_EQ(bar->arrowName(1), "darev_icon_arrow_down_w");
    EXPECT_EQ(tracker->clicks, (std::vector<std::string>{"Tab-SortByPrice", "Tab-SortByPrice", "Tab-SortByPopularity",
                                                         "Tab-SortByPrice", "Tab-SortBySales"}));
}

TEST_F(UniversalItemListTest, StylesSetRowsHeightsAndTapsOpenTheDetail) {
    struct Case {
        int style;
        int rowsFor5;
        double height;
        const char* cell;
    } cases[] = {{0, 5, 100, "ItemListCell"}, {1, 5, 400, "ItemListBigPictureCell"},
                 {2, 3, 211, "ItemListMultiColumnsCell"}};
    for (const Case& c : cases) {
        make(c.style);
        answer(rows(0, 5), 5);
        auto& table = *list->tableView();
        EXPECT_EQ(list->listStyle(), c.style);
        EXPECT_EQ(list->dataCountInSection(0), c.rowsFor5);
        EXPECT_EQ(list->tableViewHeightForRowAtIndexPath(table, {0, 0}), c.height);
        auto cell = list->tableViewCellForRowAtIndexPath(table, {0, c.rowsFor5 - 1});
        EXPECT_EQ(cell->className(), c.cell);
        if (c.style == 2) {
            auto columns = std::dynamic_pointer_cast<ItemListMultiColumnsCell>(cell);
            ASSERT_TRUE(columns);
            EXPECT_EQ(columns->itemIds()[0], "4");
            EXPECT_EQ(columns->itemIds()[1], "");
        } else {
            list->tableViewDidSelectRowAtIndexPath(table, {0, 3});
            env.runUntilIdle();
            auto detail = std::dynamic_pointer_cast<DetailController>(navigation->topViewController());
            ASSERT_TRUE(detail) << c.style;
            navigation->popViewControllerAnimated(false);
            env.fastForwardBy(1);
        }
    }
}

TEST_F(UniversalItemListTest, TheBarShrinksWithTheScrollAndComesBack) {
    make();
    answer(rows(0, 10), 10);
    navigation->setGestureEnabled(true);
    ASSERT_DOUBLE_EQ(barHeight(), 44);
    // Pulling below the top changes nothing.
    drag(0, -30);
    EXPECT_EQ(list->barHiddenState(), 1);
    EXPECT_DOUBLE_EQ(barHeight(), 44);

    drag(0, 10);
    EXPECT_EQ(list->barHiddenState(), 2);
    EXPECT_DOUBLE_EQ(barHeight(), 34);
    EXPECT_DOUBLE_EQ(host->decreases.back(), 10);
    ASSERT_TRUE(list->fakeTitleView());
    EXPECT_EQ(list->fakeTitleView()->text(), "杯子");
    EXPECT_FALSE(navigation->interactivePopGestureRecognizer()->isEnabled());
    // Sort taps are ignored while the bar moves.
    list->headerView()->sortControl()->setSelectedSegmentIndex(1);
    list->sortSegmentClick();
    EXPECT_EQ(host->requests.size(), 1u);

    drag(10, 60);
    EXPECT_EQ(list->barHiddenState(), 0);
    EXPECT_DOUBLE_EQ(barHeight(), 20);
    EXPECT_DOUBLE_EQ(list->snapshotView()->alpha(), 0);
    EXPECT_FALSE(list->fakeTitleView()->isHidden());

    // Back up: 20 points keep the strip, 30 give 30, 44 the whole bar.
    drag(60, 40);
    EXPECT_DOUBLE_EQ(barHeight(), 20);
    drag(40, 10);
    EXPECT_DOUBLE_EQ(barHeight(), 30);
    drag(10, -40);
    EXPECT_DOUBLE_EQ(barHeight(), 44);
    EXPECT_EQ(list->barHiddenState(), 1);
    EXPECT_FALSE(list->fakeTitleView()->superview());
    EXPECT_TRUE(navigation->interactivePopGestureRecognizer()->isEnabled());
    EXPECT_DOUBLE_EQ(host->decreases.back(), 0);

    // Leaving the list with the bar on its way gives the next screen the whole bar back.
    drag(0, 10);
    ASSERT_EQ(list->barHiddenState(), 2);
    list->viewWillDisappear(false);
    EXPECT_EQ(list->barHiddenState(), 1);
    EXPECT_DOUBLE_EQ(barHeight(), 44);
    for (const auto& view : navigation->navigationBar()->subviews()) {
        if (view != list->snapshotView() && view != list->fakeTitleView()) {
            EXPECT_FALSE(view->isHidden());
        }
    }
}

}  // namespace

namespace {

TEST_F(UniversalItemListTest, TheBarComesBackWithOnlyTheViewsItsShrinkingHid) {
    make();
    answer(rows(0, 10), 10);
    auto bar = navigation->navigationBar();
    // A view another screen keeps hidden on the bar (a search field's fake back, say).
    auto keptHidden = ui::View::create({100, 0, 40, 44});
    keptHidden->setHidden(true);
    bar->addSubview(keptHidden);
    auto item = ui::View::create({8, 7, 40, 30});  // one of the bar's own views
    bar->addSubview(item);
    drag(0, 30);
    ASSERT_EQ(list->barHiddenState(), 0);
    int shown = 0;
    for (const auto& view : bar->subviews())
        shown += !view->isHidden() && view != list->snapshotView() && view != list->fakeTitleView() &&
                 !bar->isBackgroundView(*view);
    EXPECT_EQ(shown, 0) << "the bar's own views hide while it is shrunk";
    list->resetUIOnBarHidden();
    list->viewDidAppear(false);
    EXPECT_DOUBLE_EQ(barHeight(), 44);
    EXPECT_TRUE(keptHidden->isHidden());
    EXPECT_FALSE(item->isHidden());
}

TEST_F(UniversalItemListTest, RowsShowTheirPicturesFromTheImageServer) {
    for (int style : {0, 1}) {
        make(style);
        auto page = rows(0, 2);
        for (auto& data : page) data->imageURL = sandbox.server().baseURL() + "/img/mug-2.jpg";
        answer(page, 2);
        list->tableView()->layoutIfNeeded();
        auto cell = list->tableView()->cellForRowAtIndexPath({0, 0});
        ASSERT_TRUE(cell) << style;
        auto picture = [&]() -> std::shared_ptr<ui::Image> {
            if (auto normal = std::dynamic_pointer_cast<ItemListCell>(cell)) return normal->imgView()->image();
            return std::dynamic_pointer_cast<ItemListBigPictureCell>(cell)->imgView()->image();
        };
        const auto placeholder = picture();
        EXPECT_TRUE(env.runUntil([&] { return picture() && picture() != placeholder; })) << style;
        // Decoded by the downloader off the main loop: memory holds the picture, not its bytes.
        const std::string asked = item_cells::pictureURL(*page[0], ItemListCell::kPictureSide);
        EXPECT_TRUE(ZDURLCache::sharedCache()->decodedImageWithUrl(asked)) << style;
    }
}

}  // namespace
