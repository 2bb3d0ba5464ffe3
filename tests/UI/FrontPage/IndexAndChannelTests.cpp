// The banner index screen and the channel grid page against the sandbox's app server: the
// local copies shown at once, paging by the last activity's id, the load-more state ending
// with every reply, the blank row and the failure box, and the grid's layout, new tips and
// tap routing, and the banner carousel it hosts above the grid.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDConfig.h"
#include "Assist/ZDProjectConfiguration.h"
#include "Core/LogicLayer.h"
#include "Core/ZDContentFactory.h"
#include "HomeModulesFixture.h"
#include "Logic/Engine/BannerModels.h"
#include "Logic/Engine/ZDDarevChannelResponse.h"
#include "Logic/Gateway/JsonCellData.h"
#include "UI/Detail/DetailController.h"
#include "UI/FrontPage/BannerIndexCell.h"
#include "UI/FrontPage/BannerIndexViewController.h"
#include "UI/FrontPage/BannerListController.h"
#include "UI/FrontPage/ZDChannelViewController.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDUIKits.h"
#include "UI/Search/ItemListController.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/FileManager.h"
#include "base/JsonRead.h"
#include "base/NotificationCenter.h"
#include "sandbox/Catalogue.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace {

base::Json activities(int first, int count, bool more) {
    base::Json rows = base::Json::array();
    for (int id = first; id > first - count; --id)
        rows.push_back({{"id", id}, {"name", "活动" + std::to_string(id)}, {"date", "2026-12-01"}, {"proImg", ""}});
    return {{"hasMore", more}, {"rows", rows}};
}

class BannerIndexTest : public test::HomeModulesTest {
protected:
    std::shared_ptr<BannerIndexViewController> open() {
        auto screen = BannerIndexViewController::create();
        navigation = ui::NavigationController::withRootViewController(screen);
        screen->view();
        return screen;
    }
    void settle(BannerIndexViewController& screen) {
        ASSERT_TRUE(env.runUntil([&] { return !screen.flags.isLoading; }));
        env.runUntilIdle();
    }
    static std::vector<std::string> ids(const BannerIndexViewController& screen) {
        std::vector<std::string> shown;
        for (const auto& banner : screen.banners) shown.push_back(banner->bannerId);
        return shown;
    }
    std::vector<std::string> savedIds() {
        std::vector<std::string> saved;
        const auto text = base::readTextFile(BannerIndexViewController::localBannerListFileName());
        if (!text) return saved;
        for (const auto& row : base::Json::parse(*text)) saved.push_back(std::to_string(row["id"].get<int>()));
        return saved;
    }
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(BannerIndexTest, LocalCopyShowsFirstAndPagesFollowTheLastId) {
    base::writeFileAtomically(BannerIndexViewController::localBannerListFileName(),
                              activities(3, 2, false)["rows"].dump());
    script("banner.activeList", activities(50, 5, true));
    script("banner.activeList", activities(45, 5, true));
    auto screen = open();
    EXPECT_EQ(ids(*screen), (std::vector<std::string>{"3", "2"}));  // before the first reply
    EXPECT_FALSE(screen->activator);
    ASSERT_NO_FATAL_FAILURE(settle(*screen));
    EXPECT_EQ(ids(*screen), (std::vector<std::string>{"50", "49", "48", "47", "46"}));
    EXPECT_EQ(screen->curID, 46);
    EXPECT_EQ(screen->tableView->numberOfRowsInSection(0), 5);
    EXPECT_EQ(screen->tableView->rectForRowAtIndexPath({0, 1}).size.height, 153);

    screen->loadMoreScrollViewDidTriggerLoadMore(*screen->itemloadMoreView);
    ASSERT_NO_FATAL_FAILURE(settle(*screen));
    const auto calls = sandbox.appRoad().calls("banner.activeList");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(base::jsonInt64(calls[0].data, "position"), -1);
    EXPECT_EQ(base::jsonInt64(calls[1].data, "position"), 46);
    EXPECT_EQ(base::jsonInt64(calls[1].data, "size"), 5);
    EXPECT_EQ(screen->banners.size(), 10u);
    EXPECT_FALSE(screen->isLoadingMore);
    EXPECT_EQ(savedIds(), (std::vector<std::string>{"45", "44", "43", "42", "41"}));

    // A load-more answered without rows keeps the list and ends the load-more state.
    script("banner.activeList", activities(0, 0, false));
    screen->loadMoreScrollViewDidTriggerLoadMore(*screen->itemloadMoreView);
    ASSERT_NO_FATAL_FAILURE(settle(*screen));
    EXPECT_EQ(screen->banners.size(), 10u);
    EXPECT_EQ(screen->curID, 0);
    EXPECT_FALSE(screen->isHasMore);
    EXPECT_FALSE(screen->isLoadingMore);
    // So the next refresh replaces the list instead of adding to it.
    script("banner.activeList", activities(60, 1, false));
    screen->actionRefresh();
    ASSERT_NO_FATAL_FAILURE(settle(*screen));
    EXPECT_EQ(ids(*screen), (std::vector<std::string>{"60"}));

    // A tap opens the activity's list.
    screen->tableViewDidSelectRowAtIndexPath(*screen->tableView, {0, 0});
    auto list = std::dynamic_pointer_cast<BannerListController>(navigation->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->bannerId, "60");
    EXPECT_TRUE(list->hidesBottomBarWhenPushed);
    ASSERT_TRUE(screen->userTrackRecordV2);
    EXPECT_EQ(screen->userTrackRecordV2->listType, "活动推荐");
}

TEST_F(BannerIndexTest, FailuresShowTheBlankRowAndAfterAPullTheMessageBox) {
    scriptFailure("banner.activeList");
    auto screen = open();
    ASSERT_TRUE(screen->activator);
    ASSERT_NO_FATAL_FAILURE(settle(*screen));
    EXPECT_FALSE(screen->activator);
    EXPECT_TRUE(screen->flags.isLoadFailed);
    ASSERT_EQ(screen->tableView->numberOfRowsInSection(0), 1);
    auto blank = screen->tableViewCellForRowAtIndexPath(*screen->tableView, {0, 0});
    EXPECT_EQ(blank->reuseIdentifier(), "BlankCellID");
    EXPECT_EQ(screen->tableView->rectForRowAtIndexPath({0, 0}).size.height, screen->tableView->frame().size.height);
    EXPECT_FALSE(ZDUIKits::currentMessageBox());  // no pull yet

    scriptFailure("banner.activeList");
    screen->egoRefreshTableHeaderDidTriggerRefresh(*screen->refreshView);
    ASSERT_NO_FATAL_FAILURE(settle(*screen));
    auto box = ZDUIKits::currentMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->message(), "刷新失败，请稍后再试");
}

class ChannelPage : public ZDChannelViewController {
public:
    void processBeforePush(const std::shared_ptr<ui::ViewController>& screen, const base::Json& context) override {
        contexts.push_back(context);
        ZDChannelViewController::processBeforePush(screen, context);
    }
    std::vector<base::Json> contexts;
};

base::Json entry(int id, int style, const std::string& action, const std::string& icon = "http://img.darev.example/img/i.png") {
    base::Json made = {{"cellId", id}, {"style", style}, {"icon", icon}, {"bgImg", ""}, {"action", action}};
    if (style == 1) made["caption"] = "频道" + std::to_string(id);
    return made;
}

class ChannelGridTest : public test::HomeModulesTest {
protected:
    ChannelGridTest() {
        // Making the logic layer asks the configuration service for the supermarket list; that
        // answer comes first, so the channel grid's scripted answers reach the grid.
        LogicLayer::sharedInstance()->isRequestDarevChannelCellSuccess = false;
        env.runUntil([&] { return !sandbox.appRoad().calls("oss.config").empty(); });
        env.runUntilIdle();
    }
    std::shared_ptr<ChannelPage> open() {
        auto page = ZDViewController::create<ChannelPage>();
        navigation = ui::NavigationController::withRootViewController(page);
        page->view();
        page->viewWillAppear(false);
        return page;
    }
    void configure(const base::Json& elements) { script("oss.config", {{"elements", elements}}); }
    std::vector<std::shared_ptr<DarevChannelStyle1CellView>> cells(ZDChannelViewController& page) {
        std::vector<std::shared_ptr<DarevChannelStyle1CellView>> found;
        if (!page.gridView) return found;
        for (const auto& child : page.gridView->subviews())
            if (auto cell = std::dynamic_pointer_cast<DarevChannelStyle1CellView>(child)) found.push_back(cell);
        return found;
    }
    std::shared_ptr<ui::NavigationController> navigation;
};

TEST_F(ChannelGridTest, EntriesFillRowsOfThreeAndSkipOtherStyles) {
    base::Json elements = base::Json::array();
    for (int id = 1; id <= 7; ++id) {
        elements.push_back(entry(id, 1, "banner:id=" + std::to_string(200 + id)));
        if (id == 2) elements.push_back(entry(90, 2, "link:x"));
    }
    elements.push_back(entry(8, 1, ""));  // no action: no button
    configure(elements);
    auto page = open();
    ASSERT_TRUE(env.runUntil([&] { return cells(*page).size() == 8; }));
    EXPECT_EQ(page->gridView->frame(), (ui::Rect{0, 140, 320, 318}));
    EXPECT_EQ(page->contentView->contentSize(), (ui::Size{320, 458}));
    auto shown = cells(*page);
    const ui::Point at[] = {{0, 0}, {107, 0}, {214, 0}, {0, 106}, {107, 106}, {214, 106}, {0, 212}, {107, 212}};
    for (size_t k = 0; k < shown.size(); ++k) EXPECT_EQ(shown[k]->frame().origin, at[k]) << k;
    EXPECT_TRUE(shown[0]->btn);
    EXPECT_FALSE(shown[7]->btn);
    EXPECT_FALSE(shown[7]->isNewCell());
    // The reply became the cached copy.
    auto cached = ZDDarevChannelResponse::readCachedResponse();
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->cells.size(), 9u);
}

TEST_F(ChannelGridTest, ShortAndLongCaptionsOfARowSitAtOneHeight) {
    base::Json elements = base::Json::array();
    const char* captions[] = {"出行", "一周新发现", "全部活动"};
    for (int id = 1; id <= 3; ++id) {
        auto made = entry(id, 1, "banner:id=1");
        made["caption"] = captions[id - 1];
        elements.push_back(made);
    }
    configure(elements);
    auto page = open();
    ASSERT_TRUE(env.runUntil([&] { return cells(*page).size() == 3; }));
    auto shown = cells(*page);
    for (const auto& cell : shown) {
        ASSERT_TRUE(cell->captionLabel);
        EXPECT_EQ(cell->captionLabel->frame(), shown[0]->captionLabel->frame()) << cell->captionLabel->text();
        EXPECT_EQ(cell->captionLabel->numberOfLines(), 1);
    }
}

TEST_F(ChannelGridTest, TappingANewEntryRemembersItAndRoutesWithItsContext) {
    base::removeItem(DarevChannelStyle1CellView::seenEntriesPath());
    configure({entry(5, 1, "banner:id=205"), entry(7, 1, "banner:id=207")});
    auto page = open();
    ASSERT_TRUE(env.runUntil([&] { return cells(*page).size() == 2; }));
    auto shown = cells(*page);
    EXPECT_TRUE(shown[0]->tipView);  // without the file every entry is new
    EXPECT_TRUE(shown[1]->tipView);

    shown[0]->btn->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_FALSE(shown[0]->tipView);
    shown[1]->btn->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(tracker->clicks, (std::vector<std::string>{"Button-ChannelCell-频道5 ZDChannelViewController",
                                                         "Button-ChannelCell-频道7 ZDChannelViewController"}));
    ASSERT_EQ(page->contexts.size(), 2u);
    EXPECT_TRUE(page->contexts[0].is_null());
    EXPECT_EQ(page->contexts[1], (base::Json{{"fromAction", 2}}));

    // Built again, the tapped entries are no longer new.
    page->drawEntries();
    for (const auto& cell : cells(*page)) EXPECT_FALSE(cell->tipView);
    const auto seen = base::Json::parse(*base::readTextFile(DarevChannelStyle1CellView::seenEntriesPath()));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0]["cellId"], 5);
    EXPECT_EQ(seen[0]["bgImg"], "");
}

TEST_F(ChannelGridTest, AFailedRequestKeepsTheCachedGridAndTheForegroundAsksAgain) {
    ZDDarevChannelResponse cached;
    cached.cells = ZDDarevChannelResponse::cellsFromArray(base::Json::array({entry(1, 1, "banner:id=201")}));
    ASSERT_TRUE(cached.writeCachedResponse());
    scriptFailure("oss.config");
    auto page = open();
    EXPECT_EQ(cells(*page).size(), 1u);  // from the cached copy, before any reply
    ASSERT_TRUE(env.runUntil([&] { return !tip().empty(); }));
    EXPECT_EQ(cells(*page).size(), 1u);

    configure({entry(1, 1, "banner:id=201"), entry(2, 1, "banner:id=202")});
    base::NotificationCenter::defaultCenter().postNotificationName(base::kApplicationWillEnterForegroundNotification);
    EXPECT_TRUE(page->flags.isRequsting);
    ASSERT_TRUE(env.runUntil([&] { return cells(*page).size() == 2; }));
    EXPECT_FALSE(page->flags.isRequsting);
}

TEST_F(ChannelGridTest, TheCarouselSitsAboveTheGridAndRoutesItsBanners) {
    configure({entry(7, 1, "link:url=http://m.darev.example/weekly.htm"), entry(3, 1, "banner:id=203")});
    auto page = open();
    ASSERT_TRUE(page->bannerView);
    EXPECT_EQ(page->bannerView->superview(), page->contentView);
    EXPECT_EQ(page->bannerView->frame(), (ui::Rect{0, 0, 320, 140}));
    ASSERT_EQ(page->carouselCells.size(), 1u);  // the logo banner until the list arrives
    ASSERT_TRUE(page->carouselCells[0]->jsonCell);
    EXPECT_EQ(page->carouselCells[0]->jsonCell->action, "static");

    const auto* group = sandbox::Catalogue::shared().bannerGroup("home");
    ASSERT_TRUE(group);
    ASSERT_TRUE(env.runUntil([&] { return page->bids.size() == group->activities.size() && cells(*page).size() == 2; }));
    EXPECT_EQ(page->bids.front(), std::to_string(group->activities.front()));
    EXPECT_EQ(page->bannerView->items(), page->carouselCells);
    EXPECT_EQ(page->gridView->frame().origin.y, page->bannerView->frame().size.height);

    // The weekly-discovery entry opens its web page with that list type.
    cells(*page)[0]->btn->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    env.runUntilIdle();
    auto web = std::dynamic_pointer_cast<ZDWebViewController>(navigation->topViewController());
    ASSERT_TRUE(web);
    ASSERT_TRUE(web->userTrackRecordV2);
    EXPECT_EQ(web->userTrackRecordV2->listType, "一周新发现");
    navigation->popViewControllerAnimated(false);

    // A banner tap opens its activity with the banner's position, tracked on this page.
    auto element = std::make_shared<JsonCellData>();
    element->action = "bannerid:" + page->bids.front();
    page->cellDidSelect(*page->carouselCells.front(), element);
    env.runUntilIdle();
    auto list = std::dynamic_pointer_cast<BannerListController>(navigation->topViewController());
    ASSERT_TRUE(list);
    EXPECT_EQ(list->bannerId, page->bids.front());
    ASSERT_TRUE(list->userTrackRecordV2);
    EXPECT_EQ(list->userTrackRecordV2->listType, "banner");
    ASSERT_FALSE(list->userTrackRecordV2->listParam.empty());
    EXPECT_EQ(list->userTrackRecordV2->listParam[0], "横幅0");
    ASSERT_FALSE(tracker->clicks.empty());
    EXPECT_EQ(tracker->clicks.back(), "Button-Banner ZDChannelViewController");
    EXPECT_EQ(tracker->arguments.back(), (base::Json{{"bannerID", page->bids.front()}}));
    ASSERT_EQ(page->contexts.size(), 2u);
    EXPECT_EQ(page->contexts[1]["fromAction"], 1);
}

TEST_F(ChannelGridTest, TitledAndInDebugRunsTheTestButton) {
    ZDContentFactory::sharedInstance()->loadConfig(base::Bundle::pathForResource("app_config", "json"));
    auto page = open();
    EXPECT_EQ(page->title(), std::optional<std::string>("频道"));
    EXPECT_EQ(page->navigationItem()->title(), std::optional<std::string>("频道"));
    EXPECT_FALSE(page->navigationItem()->rightBarButtonItem());  // "ZC_DEBUG" is off

#ifdef DAREV_DEVELOPER_PANEL
    ZDConfig::setBoolValue("ZC_DEBUG", true);
    auto debugPage = open();
    auto button = debugPage->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(button);
    button->performAction();
    env.runUntilIdle();
    ASSERT_TRUE(navigation->topViewController());
    EXPECT_EQ(navigation->topViewController()->className(), "KVTestController");
    ZDConfig::setBoolValue("ZC_DEBUG", false);
#endif
}

TEST_F(ChannelGridTest, TheSampleEntriesEachOpenARealPage) {
    // The sandbox's own configuration, routed through the package's page registry.
    ZDContentFactory::sharedInstance()->loadConfig(base::Bundle::pathForResource("app_config", "json"));
    const auto& catalogue = sandbox::Catalogue::shared();
    ASSERT_GE(catalogue.categories.size(), catalogue.channels.size());
    auto page = open();
    ASSERT_TRUE(env.runUntil([&] { return cells(*page).size() == catalogue.channels.size() + 3; }));
    std::vector<std::string> opened;
    for (const auto& cell : cells(*page)) {
        ASSERT_TRUE(cell->btn);
        cell->btn->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
        env.runUntilIdle();
        auto top = navigation->topViewController();
        ASSERT_NE(top, page) << cell->styleData->action.value_or("");
        opened.push_back(top->className());
        if (auto list = std::dynamic_pointer_cast<ItemListController>(top)) {
            // A channel lists its category's goods under its own name.
            const size_t index = opened.size() - 1;
            EXPECT_EQ(list->categoryId(), std::to_string(catalogue.categories[index].id));
            EXPECT_EQ(list->title(), std::optional<std::string>(catalogue.channels[index].name));
            EXPECT_TRUE(std::any_of(catalogue.items.begin(), catalogue.items.end(), [&](const auto& item) {
                return item.categoryId == catalogue.categories[index].id;
            }));
        }
        navigation->popToRootViewControllerAnimated(false);
        env.runUntilIdle();
    }
    std::vector<std::string> expected(catalogue.channels.size(), "ItemListController");
    expected.push_back("DetailController");           // the weekly discovery's new item
    expected.push_back("BannerIndexViewController");  // every activity
    expected.push_back("DailyBrandController");       // the daily brand diary
    EXPECT_EQ(opened, expected);
}

}  // namespace
