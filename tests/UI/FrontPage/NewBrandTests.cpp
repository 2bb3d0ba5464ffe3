// The new-brand list screen and the home page's new-brand block against the sandbox's
// gateway: paging two brands a row, the next page as the last rows come into view, failures
// that leave the screen able to ask again, the algorithm id every tap reports, and the block's
// tiles and the screens they open.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "HomeModulesFixture.h"
#include "UI/Brand/NewBrandDetailViewController.h"
#include "UI/FrontPage/NewBrandListViewController.h"
#include "UI/FrontPage/NewBrandView.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDImageView.h"
#include "UI/Kit/ZDViewController.h"
#include "base/JsonRead.h"
#include "net/NetworkQueue.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"

namespace {

class NewBrandTest : public test::HomeModulesTest {
protected:
    // The service answers `total` brands in pages; algorithm id "alg-<page>" (none when
    // `withAlg` is false).
    void serveBrands(size_t total, bool withAlg = true) {
        sandbox.road().handleApi(ZOZEBrandNewGetBrandList::kApiName, [total, withAlg](const base::Json& data) {
            const size_t page = std::stoul(base::jsonString(data, "page", "1"));
            const size_t size = std::stoul(base::jsonString(data, "needCount", "8"));
            base::Json brands = base::Json::array();
            for (size_t at = (page - 1) * size; at < total && brands.size() < size; ++at)
                brands.push_back({{"brand", std::to_string(at + 1)}, {"brandName", "品牌" + std::to_string(at + 1)},
                                  {"brandImg", nullptr}, {"item", "9"}, {"itemImg", nullptr}});
            base::Json result = {{"hasMore", page * size < total}, {"brandList", brands}};
            if (withAlg) result["algId"] = "alg-" + std::to_string(page);
            sandbox::GatewayRoad::ApiAnswer answer;
            answer.data = {{"resultValue", result}};
            return answer;
        });
    }
    std::vector<std::string> pagesAsked() {
        std::vector<std::string> pages;
        for (const auto& call : sandbox.road().calls(ZOZEBrandNewGetBrandList::kApiName))
            pages.push_back(base::jsonString(call.params["data"], "page") + "/" +
                            base::jsonString(call.params["data"], "needCount"));
        return pages;
    }
    std::shared_ptr<NewBrandListViewController> openList() {
        auto list = NewBrandListViewController::create();
        navigation = ui::NavigationController::withRootViewController(list);
        list->view();
        return list;
    }
    // Runs until no brand request is out.
    void settle(NewBrandListViewController& list) {
        ASSERT_TRUE(env.runUntil([&] { return !list.flags.isRefreshing && !list.flags.isLoadingMore; }));
        env.runUntilIdle();
    }
    void showRow(NewBrandListViewController& list, int row) {
        auto cell = list.tableViewCellForRowAtIndexPath(*list.tableView, ui::IndexPath{0, row});
        list.tableViewWillDisplayCell(*list.tableView, *cell, ui::IndexPath{0, row});
    }
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(NewBrandTest, ListPagesTwoBrandsARowUntilTheLastPage) {
    serveBrands(17);
    auto list = openList();
    EXPECT_EQ(list->title(), "全部品牌新品");
    ASSERT_NO_FATAL_FAILURE(settle(*list));
    ASSERT_EQ(list->brandList.size(), 8u);
    EXPECT_EQ(list->algId, "alg-1");
    ASSERT_TRUE(list->userTrackRecordV2);
    EXPECT_EQ(list->userTrackRecordV2->action, "kpv");
    EXPECT_EQ(list->userTrackRecordV2->objectType, "list_id");
    EXPECT_EQ(list->userTrackRecordV2->otherParam["alg_id"], "alg-1");
    EXPECT_EQ(list->tableView->numberOfRowsInSection(0), 4);

    showRow(*list, 2);  // 4 < 6: not yet
    EXPECT_FALSE(list->flags.isLoadingMore);
    showRow(*list, 3);  // 6 >= 8 - 2
    EXPECT_TRUE(list->flags.isLoadingMore);
    list->refreshNewBrandList();  // a pull while a page loads does nothing
    ASSERT_NO_FATAL_FAILURE(settle(*list));
    showRow(*list, 7);
    ASSERT_NO_FATAL_FAILURE(settle(*list));
    EXPECT_EQ(pagesAsked(), (std::vector<std::string>{"1/8", "2/8", "3/8"}));
    ASSERT_EQ(list->brandList.size(), 17u);
    EXPECT_FALSE(list->hasMore);
    EXPECT_EQ(list->algId, "alg-1");  // later pages keep the first page's id
    ASSERT_EQ(list->tableView->numberOfRowsInSection(0), 9);
    auto last = std::dynamic_pointer_cast<NewBrandListCell>(
        list->tableViewCellForRowAtIndexPath(*list->tableView, ui::IndexPath{0, 8}));
    ASSERT_TRUE(last);
    EXPECT_FALSE(last->itemButton1->isHidden());
    EXPECT_EQ(last->itemButton1->textLabel->text(), "品牌17");
    EXPECT_TRUE(last->itemButton2->isHidden());
    showRow(*list, 8);  // no more pages
    EXPECT_FALSE(list->flags.isLoadingMore);

    // A tap on a later page's brand reports the first page's id and opens the brand.
    last->itemButton1->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    ASSERT_EQ(tracker->clicks.size(), 1u);
    EXPECT_EQ(tracker->clicks[0], "Button-NewBrand-All-Item NewBrandListViewController");
    EXPECT_EQ(tracker->arguments[0], (base::Json{{"alg_id", "alg-1"}}));
    auto detail = std::dynamic_pointer_cast<NewBrandDetailViewController>(navigation->topViewController());
    ASSERT_TRUE(detail);
    ASSERT_TRUE(detail->brandData);
    EXPECT_EQ(detail->brandData->brandName, "品牌17");
    EXPECT_TRUE(detail->hidesBottomBarWhenPushed);
}

TEST_F(NewBrandTest, ListWithOneBrandNeverPagesAndAFailureLetsTheShopperRetry) {
    serveBrands(1);
    auto list = openList();
    ASSERT_NO_FATAL_FAILURE(settle(*list));
    ASSERT_EQ(list->brandList.size(), 1u);
    auto cell = std::dynamic_pointer_cast<NewBrandListCell>(
        list->tableViewCellForRowAtIndexPath(*list->tableView, ui::IndexPath{0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->itemButton2->isHidden());
    list->hasMore = true;
    showRow(*list, 0);
    EXPECT_FALSE(list->flags.isLoadingMore);

    // A failed refresh shows the network tip and ends the refresh, so a pull asks again.
    sandbox.road().script(ZOZEBrandNewGetBrandList::kApiName, {.status = 503, .body = "busy"});
    list->refreshNewBrandList();
    ASSERT_NO_FATAL_FAILURE(settle(*list));
    EXPECT_EQ(tip(), "网络不给力，请稍后再试");
    EXPECT_EQ(list->brandList.size(), 1u);  // the list keeps what it shows
    list->refreshNewBrandList();
    EXPECT_TRUE(list->flags.isRefreshing);
    ASSERT_NO_FATAL_FAILURE(settle(*list));
    EXPECT_EQ(pagesAsked().size(), 3u);
}

class NewBrandViewTest : public NewBrandTest {
protected:
    NewBrandViewTest() {
        controller = ZDViewController::create();
        navigation = ui::NavigationController::withRootViewController(controller);
        home->controller = controller;
    }
    std::shared_ptr<ZOZEBrandNewGetBrandListResponse> answer(size_t count, std::optional<std::string> alg) {
        auto made = std::make_shared<ZOZEBrandNewGetBrandListResponse>();
        made->algId = std::move(alg);
        for (size_t at = 0; at < count; ++at) {
            auto brand = std::make_shared<ZOZEBrandNewBrand>();
            brand->brandName = "新品" + std::to_string(at + 1);
            made->brandList.push_back(brand);
        }
        return made;
    }
    std::shared_ptr<NewBrandView> block() {
        auto view = NewBrandView::create({0, 900, 320, 200});
        view->del = home;
        view->buildViewDetail();
        view->layoutIfNeeded();
        return view;
    }
    std::shared_ptr<ZDViewController> controller;
};

TEST_F(NewBrandViewTest, ThreeTilesShareThePanelAndRebuildingReplacesThem) {
    home->brands = answer(3, "alg-x");
    auto view = block();
    EXPECT_EQ(view->bgView->frame(), (ui::Rect{0, 35, 320, 170}));
    ASSERT_EQ(view->itemsArray.size(), 3u);
    const double xs[] = {0, 106.8333, 213.6667};
    for (size_t at = 0; at < 3; ++at) {
        const ui::Rect frame = view->itemsArray[at]->frame();
        EXPECT_NEAR(frame.origin.x, xs[at], 1e-3);
        EXPECT_NEAR(frame.size.width, 106.3333, 1e-3);
        EXPECT_EQ(frame.size.height, 169.5);
    }
    view->itemsArray[0]->layoutIfNeeded();
    EXPECT_NEAR(view->itemsArray[0]->logoView->frame().origin.x, (106.3333 - 45) / 2, 1e-3);
    EXPECT_EQ(view->itemsArray[0]->titleLabel->frame().origin.y, 139);

    view->setBrandItems(answer(2, std::nullopt)->brandList);
    size_t tiles = 0;
    for (const auto& child : view->bgView->subviews()) tiles += std::dynamic_pointer_cast<NewBrandItem>(child) != nullptr;
    EXPECT_EQ(tiles, 2u);
    EXPECT_EQ(view->itemsArray[1]->titleLabel->text(), "新品2");

    // An empty answer keeps the title, the button and an empty panel.
    home->brands = answer(0, std::nullopt);
    auto empty = block();
    EXPECT_TRUE(empty->itemsArray.empty());
    EXPECT_EQ(empty->titleLabel->text(), "品牌新品");
}

TEST_F(NewBrandViewTest, ACachedItemPictureShowsWithoutADownload) {
    home->brands = answer(1, "alg-x");
    home->brands->brandList[0]->itemImg = "http://img.darev.example/img/item-1.jpg";
    // Sized for a third of the panel, as the block asks for it.
    const std::string sized = sizedPictureURL(*home->brands->brandList[0]->itemImg, 318.0 / 3, 106);
    auto image = ZDImage::imageNamed("front_market");
    ASSERT_TRUE(image);
    ZDURLCache::sharedCache()->addUrl(sized, ZDCacheObject(image));
    auto view = block();
    ASSERT_EQ(view->itemsArray.size(), 1u);
    EXPECT_EQ(view->itemsArray[0]->imageButton->imageForState(ui::ControlStateNormal), image);
    EXPECT_EQ(view->itemsArray[0]->imageButton->imageForState(ui::ControlStateHighlighted), image);
}

TEST_F(NewBrandViewTest, EveryTilesPictureAndLogoGoOutAtOnce) {
    // Held in the network queue, so what the block asked for is counted before any answer.
    auto queue = net::NetworkQueue::sharedQueue();
    queue->setSuspended(true);
    home->brands = answer(3, "alg-x");
    for (size_t at = 0; at < 3; ++at) {
        auto& brand = *home->brands->brandList[at];
        brand.itemImg = sandbox.server().baseURL() + "/img/logo-" + std::to_string(at + 1) + ".png";
        brand.brandImg = sandbox.server().baseURL() + "/img/logo-" + std::to_string(at + 4) + ".png";
    }
    auto view = block();
    // Six pictures, none waiting for the round trip of another.
    EXPECT_EQ(queue->requestsCount(), 6u);
    queue->setSuspended(false);
    EXPECT_TRUE(env.runUntil([&] {
        for (const auto& tile : view->itemsArray)
            if (!tile->imageButton->imageForState(ui::ControlStateNormal) || !tile->logoView->image()) return false;
        return true;
    }));
}

TEST_F(NewBrandViewTest, TapsReportOnTheHomePageAndOpenTheirScreens) {
    struct Case {
        std::optional<std::string> alg;
        std::string sent;
    } cases[] = {{"alg-7", "alg-7"}, {std::nullopt, ""}};
    for (const Case& c : cases) {
        tracker->clicks.clear();
        tracker->arguments.clear();
        home->brands = answer(3, c.alg);
        auto view = block();
        view->itemsArray[1]->imageButton->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        ASSERT_EQ(tracker->clicks.size(), 1u);
        EXPECT_EQ(tracker->clicks[0], "Homepage-品牌新品-2 ZDViewController");
        EXPECT_EQ(tracker->arguments[0], (base::Json{{"alg_id", c.sent}}));
        auto detail = std::dynamic_pointer_cast<NewBrandDetailViewController>(navigation->topViewController());
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->brandData, home->brands->brandList[1]);
        ASSERT_TRUE(detail->userTrackRecordV2);
        EXPECT_EQ(detail->userTrackRecordV2->listType, "品牌新品");
        navigation->popToRootViewControllerAnimated(false);
    }

    serveBrands(3);
    auto view = block();
    view->showAllButton->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(tracker->clicks.back(), "Homepage-品牌新品-All ZDViewController");
    auto list = std::dynamic_pointer_cast<NewBrandListViewController>(navigation->topViewController());
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->hidesBottomBarWhenPushed);
    ASSERT_TRUE(list->userTrackRecordV2);
    EXPECT_EQ(list->userTrackRecordV2->listType, "品牌新品");
}

}  // namespace
