// The shop half of the search results against the sandbox's open-platform shop search over
// HTTP: what each page asks, paging to the real total, failures stepping back, the empty
// state, the promotion sift screen, the shrinking navigation bar and opening a shop.
#include "UI/Search/CombinedShopResult.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/VariableOrderDownloader.h"
#include "Logic/Gateway/KVShopListEX.h"
#include "SDK/Gateway/GatewaySandbox.h"
#include "SDK/Gateway/VADODConfiguration.h"
#include "SearchFixture.h"
#include "UI/Kit/ZDImageView.h"
#include "UI/Search/ShopListSiftController.h"
#include "UI/Shop/ShopController.h"
#include "UI/Shop/ShopListCell.h"
#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "sandbox/Catalogue.h"
#include "sandbox/OpenPlatformRoad.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/PanGestureRecognizer.h"

namespace {

// Records control clicks with their arguments.
class ShopClickRecorder : public test::ClickRecorder {
public:
    void ctrlClicked(const std::string& control, const base::Json& args, const Text& page) override {
        ClickRecorder::ctrlClicked(control, args, page);
        arguments.push_back(args);
    }
    std::vector<base::Json> arguments;
};

// The result page's part: records what the list pushes and how far the bar shrank.
class ResultPage : public ZDViewController, public CombinedShopResultDelegate {
public:
    std::string className() const override { return "ShopResultPage"; }
    void pushNewCtrl(const std::shared_ptr<ui::ViewController>& controller) override {
        pushed.push_back(controller);
        if (auto navigation = navigationController()) navigation->pushViewController(controller, false);
    }
    void navigationBarDidDecrease(double decrease) override { decreases.push_back(decrease); }
    std::vector<std::shared_ptr<ui::ViewController>> pushed;
    std::vector<double> decreases;
};

class ShopSearchTest : public test::SearchFixture {
protected:
    ShopSearchTest() {
        UT::setExecProxy(recorder);
        openPlatform = dynamic_cast<sandbox::OpenPlatformRoad*>(sandbox.server().road("openplatform"));
        EXPECT_NE(openPlatform, nullptr);
        if (!openPlatform) return;
        openPlatform->registerApp(test::kSandboxAppKey, test::kSandboxAppSecret);
        openPlatform->setClock([] { return base::Clock::now(); });
        VADODConfiguration::shareInstance()->setZapiAPIURL(endpoint());
    }
    std::string endpoint() { return sandbox.server().baseURL() + sandbox::OpenPlatformRoad::kEndpointPath; }

    // Shows the shop list of `keyword` in a page and waits for its first answer.
    void make(const std::string& keyword) {
        page = ZDViewController::create<ResultPage>();
        page->edgesForExtendedLayout = ui::RectEdgeNone;
        show(page);
        list = CombinedShopResult::create();
        list->resultDel = page;
        list->navCtrl = navigation;
        list->keyword = keyword;
        page->addChildViewController(list);
        list->view()->setFrame(page->view()->bounds());
        page->view()->addSubview(list->view());
        ASSERT_TRUE(env.runUntil([&] { return !list->isLoading(); }));
    }
    std::vector<base::Json> searches() {
        std::vector<base::Json> sent;
        for (const auto& call : openPlatform->calls())
            if (call.method == "darev.shops.search") sent.push_back(call.params);
        return sent;
    }
    // Drags the table from `from` to `to`, as the scroll events come.
    void drag(double from, double to, double step = 2) {
        auto table = list->tableView();
        table->setContentOffset({0, from});
        list->scrollViewWillBeginDragging(*table);
        if (to < from) step = -step;
        for (double y = from + step; step > 0 ? y <= to : y >= to; y += step) {
            table->setContentOffset({0, y});
            list->scrollViewDidScroll(*table);
        }
    }
    // Drags past the end of the rows shown.
    void dragPastEnd() {
        auto table = list->tableView();
        const double end = table->contentSize().height - table->frame().size.height;
        drag(end - 4, end + 30);
    }
    double barHeight() { return navigation->navigationBar()->frame().size.height; }

    std::shared_ptr<ShopClickRecorder> recorder = std::make_shared<ShopClickRecorder>();
    sandbox::OpenPlatformRoad* openPlatform = nullptr;
    std::shared_ptr<ResultPage> page;
    std::shared_ptr<CombinedShopResult> list;
    const sandbox::Catalogue& catalogue = sandbox::Catalogue::shared();
};

TEST_F(ShopSearchTest, PagesGoOnToTheRealTotalOnePageADrag) {
    make("店");
    auto sent = searches();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["q"], "%E5%BA%97");
    EXPECT_EQ(sent[0]["start"], "0");
    EXPECT_EQ(sent[0]["cat"], "2");
    EXPECT_EQ(sent[0]["sort"], "s");
    EXPECT_EQ(sent[0]["loc"], "");
    EXPECT_EQ(sent[0]["from"], "wm");
    EXPECT_EQ(sent[0]["style"], "n");
    EXPECT_FALSE(sent[0].contains("filter_promotion_4"));

    const uint32_t total = list->totalItem();
    ASSERT_GT(total, 10u) << "the catalogue has more than a page of shops named 店";
    ASSERT_EQ(list->listDatas().size(), 10u);
    EXPECT_EQ(list->downloader()->count(), 10u);
    EXPECT_EQ(list->pageSize(), 10);
    EXPECT_EQ(list->tableView()->backgroundView()->backgroundColor(), ui::Color::hex(0xEFEFF4));
    EXPECT_TRUE(list->emptyViews().empty());
    EXPECT_TRUE(list->tableView()->bounces);
    // Each row shows its shop; the last row has no cut line.
    auto first = std::dynamic_pointer_cast<ShopListCell>(list->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->nameLabel()->text(), list->listDatas()[0]->title);
    EXPECT_EQ(first->goodsLabel()->text(), list->listDatas()[0]->count + "件相关商品");
    // Its logo comes from the picture server in place of the placeholder.
    const auto placeholder = first->logoView()->image();
    EXPECT_TRUE(env.runUntil([&] { return first->logoView()->image() != placeholder; }));

    // One drag past the end asks one page, however far it goes.
    dragPastEnd();
    EXPECT_TRUE(list->isFooterShown());
    drag(list->tableView()->contentOffset().y, list->tableView()->contentOffset().y + 40);
    ASSERT_TRUE(env.runUntil([&] { return !list->isLoading(); }));
    sent = searches();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1]["start"], "10");
    EXPECT_FALSE(list->isFooterShown());
    EXPECT_EQ(list->pageNo, 2u);
    // The rows are every matching shop, each once.
    ASSERT_EQ(list->listDatas().size(), total);
    std::vector<std::string> ids;
    for (const auto& shop : list->listDatas()) ids.push_back(shop->uid);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
    EXPECT_EQ(list->downloader()->count(), total);

    // Everything listed: the end asks nothing more.
    dragPastEnd();
    env.runUntilIdle();
    EXPECT_EQ(searches().size(), 2u);
}

TEST_F(ShopSearchTest, FailedPagesStepBackAndAreAskedAgain) {
    VADODConfiguration::shareInstance()->setZapiAPIURL("http://127.0.0.1:" + std::to_string(test::closedPort()) +
                                                       sandbox::OpenPlatformRoad::kEndpointPath);
    make("店");
    // The first page failed: page 0 and an empty list, without an empty-state picture.
    EXPECT_EQ(list->pageNo, 0u);
    EXPECT_TRUE(list->listDatas().empty());

    VADODConfiguration::shareInstance()->setZapiAPIURL(endpoint());
    list->pageNo = 1;
    list->reqShopList();
    ASSERT_TRUE(env.runUntil([&] { return !list->isLoading(); }));
    ASSERT_EQ(list->listDatas().size(), 10u);

    // A later page fails: the page steps back, the rows stay, the next drag asks it again.
    VADODConfiguration::shareInstance()->setZapiAPIURL("http://127.0.0.1:" + std::to_string(test::closedPort()) +
                                                       sandbox::OpenPlatformRoad::kEndpointPath);
    dragPastEnd();
    ASSERT_TRUE(env.runUntil([&] { return !list->isLoading(); }));
    EXPECT_EQ(list->pageNo, 1u);
    EXPECT_EQ(list->listDatas().size(), 10u);
    EXPECT_FALSE(list->isFooterShown());
    VADODConfiguration::shareInstance()->setZapiAPIURL(endpoint());
    dragPastEnd();
    ASSERT_TRUE(env.runUntil([&] { return !list->isLoading(); }));
    EXPECT_EQ(searches().back()["start"], "10");
    EXPECT_GT(list->listDatas().size(), 10u);
}

TEST_F(ShopSearchTest, RepeatedShopsAreListedOnceAndAPageOfRepeatsEndsThePaging) {
    make("店");
    ASSERT_EQ(list->listDatas().size(), 10u);
    // Page 2 repeats the shops of page 1 under a total of 30.
    base::Json rows = base::Json::array();
    for (const auto& shop : list->listDatas())
        rows.push_back({{"title", shop->title}, {"pic", ""}, {"type", 3}, {"uid", std::stoll(shop->uid)}});
    const base::Json reply = {{"darev_shops_search_response",
                               {{"total_results", 30}, {"page_size", 10}, {"page", 2},
                                {"shop_list", {{"darev_shop", rows}}}}}};
    openPlatform->script("darev.shops.search", {200, base::dumpJson(reply)});
    dragPastEnd();
    ASSERT_TRUE(env.runUntil([&] { return !list->isLoading(); }));
    EXPECT_EQ(searches().size(), 2u);
    EXPECT_EQ(list->listDatas().size(), 10u);
    EXPECT_EQ(list->downloader()->count(), 10u);
    EXPECT_EQ(list->totalItem(), 30u);
    // Nothing new came: the end asks nothing more.
    dragPastEnd();
    env.runUntilIdle();
    EXPECT_EQ(searches().size(), 2u);
}

TEST_F(ShopSearchTest, NoShopsShowsTheEmptyStateOnWhite) {
    make("没有这种店");
    EXPECT_TRUE(list->listDatas().empty());
    EXPECT_EQ(list->tableView()->backgroundView()->backgroundColor(), ui::Color::whiteColor());
    ASSERT_EQ(list->emptyViews().size(), 2u);
    auto message = std::dynamic_pointer_cast<ui::Label>(list->emptyViews()[1]);
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), "没有找到相关的店铺");
    EXPECT_FALSE(list->tableView()->bounces);
}

TEST_F(ShopSearchTest, TheSiftScreenSendsItsPromotionsAndAsksPageOneAgain) {
    make("店");
    list->showSiftPage();
    env.runUntilIdle();
    ASSERT_EQ(page->pushed.size(), 1u);
    auto sift = std::dynamic_pointer_cast<ShopListSiftController>(page->pushed[0]);
    ASSERT_TRUE(sift);
    EXPECT_TRUE(sift->hidesBottomBarWhenPushed);
    EXPECT_EQ(recorder->clicks.back(), "Button-ShopSift");
    auto table = sift->tableView();
    sift->tableViewDidSelectRowAtIndexPath(*table, {0, 0});  // 包邮
    sift->tableViewDidSelectRowAtIndexPath(*table, {0, 2});  // 返现金
    EXPECT_EQ(sift->promotionSelect(), 5);
    EXPECT_EQ(sift->promotionSelectLabel()->text(), "包邮 等");
    sift->confirm();
    EXPECT_EQ(recorder->clicks.back(), "Button-ConfirmSiftShop");
    EXPECT_EQ(recorder->arguments.back(), (base::Json{{"serviceName", "包邮_返现金"}}));
    ASSERT_TRUE(env.runUntil([&] { return !list->isLoading(); }));
    const auto sent = searches();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1]["filter_promotion_4"], "4");
    EXPECT_EQ(sent[1]["filter_promotion_2"], "1");
    EXPECT_FALSE(sent[1].contains("filter_promotion_1"));
    EXPECT_EQ(sent[1]["start"], "0");
    EXPECT_EQ(list->promotion, 5);
    ASSERT_FALSE(list->listDatas().empty());
    for (const auto& shop : list->listDatas()) {
        EXPECT_NE(shop->promotions.find("包邮"), std::string::npos) << shop->title;
        EXPECT_NE(shop->promotions.find("返现金"), std::string::npos) << shop->title;
    }
}

TEST_F(ShopSearchTest, TheSiftScreenMarksAndReportsItsMask) {
    struct Case {
        int32_t mask;
        std::vector<int> taps;
        std::string label;
        int32_t reported;
        std::string service;
    };
    const Case cases[] = {
        {0, {}, "", 0, ""},
        {8, {}, "送礼品", 8, "送礼品"},
        {0, {1, 3}, "送积分 等", 10, "送积分_送礼品"},
        {4, {2}, "", 0, ""},  // unmarking the last marked row
    };
    class Listener : public ZDShopSiftDelegate {
    public:
        void onSiftConfirm(ShopListSiftController&, int32_t promotion) override { reported.push_back(promotion); }
        std::vector<int32_t> reported;
    };
    for (const Case& c : cases) {
        auto sift = ShopListSiftController::create();
        auto listener = std::make_shared<Listener>();
        sift->shopSiftDelegate = listener;
        sift->configWithData(c.mask);
        show(sift);
        for (size_t row = 0; row < 4; ++row) {
            auto cell = std::dynamic_pointer_cast<PromotionTableViewCell>(
                sift->tableView()->cellForRowAtIndexPath({0, static_cast<int>(row)}));
            ASSERT_TRUE(cell);
            EXPECT_EQ(sift->promotionArray()[row]->_isSelect, (c.mask & (1 << row)) != 0) << c.mask << " " << row;
        }
        for (int row : c.taps) sift->tableViewDidSelectRowAtIndexPath(*sift->tableView(), {0, row});
        EXPECT_EQ(sift->promotionSelectLabel()->text(), c.label) << c.mask;
        sift->confirm();
        EXPECT_EQ(listener->reported, std::vector<int32_t>{c.reported}) << c.mask;
        EXPECT_EQ(recorder->arguments.back(), (base::Json{{"serviceName", c.service}})) << c.mask;
    }
}

TEST_F(ShopSearchTest, TheBarShrinksWithTheDragAndTapsWaitForIt) {
    make("店");
    navigation->setGestureEnabled(true);
    ASSERT_DOUBLE_EQ(barHeight(), 44);
    // Pulling below the top with the bar whole changes nothing.
    drag(0, -30);
    EXPECT_EQ(list->barHiddenState(), 1);
    EXPECT_DOUBLE_EQ(barHeight(), 44);

    drag(0, 10);
    EXPECT_EQ(list->barHiddenState(), 2);
    EXPECT_DOUBLE_EQ(barHeight(), 34);
    EXPECT_DOUBLE_EQ(page->decreases.back(), 10);
    ASSERT_TRUE(list->fakeTitleView());
    EXPECT_EQ(list->fakeTitleView()->text(), "店");
    EXPECT_FALSE(navigation->interactivePopGestureRecognizer()->isEnabled());
    // Taps on a row or the sift button wait while the bar moves.
    list->tableViewDidSelectRowAtIndexPath(*list->tableView(), {0, 0});
    list->showSiftPage();
    EXPECT_TRUE(page->pushed.empty());

    drag(10, 60);
    EXPECT_EQ(list->barHiddenState(), 0);
    EXPECT_DOUBLE_EQ(barHeight(), 20);
    EXPECT_DOUBLE_EQ(list->snapshotView()->alpha(), 0);
    // Going to the background brings the whole bar back.
    base::NotificationCenter::defaultCenter().postNotificationName("ZDAppDidEnterBackNotification");
    EXPECT_DOUBLE_EQ(barHeight(), 44);
    EXPECT_EQ(list->barHiddenState(), 1);
    EXPECT_TRUE(navigation->interactivePopGestureRecognizer()->isEnabled());

    drag(60, 90);
    EXPECT_DOUBLE_EQ(barHeight(), 20);
    drag(90, 40);
    EXPECT_DOUBLE_EQ(barHeight(), 44);
    EXPECT_EQ(list->barHiddenState(), 1);
    EXPECT_FALSE(list->fakeTitleView()->superview());
    EXPECT_DOUBLE_EQ(page->decreases.back(), 0);
}

TEST_F(ShopSearchTest, ARowOpensItsSellersShop) {
    make("店");
    ASSERT_FALSE(list->listDatas().empty());
    list->tableViewDidSelectRowAtIndexPath(*list->tableView(), {0, 1});
    ASSERT_EQ(page->pushed.size(), 1u);
    auto shop = std::dynamic_pointer_cast<ShopController>(page->pushed[0]);
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->sellerId, list->listDatas()[1]->uid);
    EXPECT_EQ(shop->shopId, "");
}

}  // namespace
