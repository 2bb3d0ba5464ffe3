// The detail page's reviews: the credit icons a score earns, a review row's layout, and the
// review section paging to its end against the sandbox's app server (20 to a page, rows
// inserted above the load-more row, the end shown and further touches ignored, a failure shown
// and retried, a reply after closing dropped, one page at a time).
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Logic/Engine/AppServerSandbox.h"
#include "Logic/Engine/ZDDetail.h"
#include "Logic/Engine/ZDRateModels.h"
#include "UI/Detail/DetailController.h"
#include "UI/Detail/DetailReviewCell.h"
#include "sandbox/AppServerRoad.h"
#include "sandbox/Catalogue.h"
#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {

TEST(DetailReviewCellTest, CreditScoresEarnTheirIcons) {
    struct Case {
        uint32_t score;
        const char* icon;
        int count;
    };
    for (const Case c : {Case{0, "", 0}, Case{3, "", 0}, Case{4, "darev_icon_Detail_heart", 1},
                         Case{10, "darev_icon_Detail_heart", 1}, Case{11, "darev_icon_Detail_heart", 2},
                         Case{250, "darev_icon_Detail_heart", 5}, Case{251, "darev_icon_Detail_diamond", 1},
                         Case{10000, "darev_icon_Detail_diamond", 5}, Case{10001, "darev_icon_Detail_crownRed", 1},
                         Case{10000000, "darev_icon_Detail_crownpurple", 4},
                         Case{10000001, "darev_icon_Detail_crownpurple", 5}}) {
        SCOPED_TRACE(c.score);
        int count = -1;
        EXPECT_EQ(DetailReviewCell::creditIconName(c.score, count), c.icon);
        EXPECT_EQ(count, c.count);
    }
}

TEST(DetailReviewCellTest, TheNickLineFollowsTheTextOrTheSkuAndTheDateShowsTheDay) {
    test::TestEnvironment env;
    auto review = std::make_shared<RateItem>();
    review->displayUserNick = "小***鱼";
    review->rateContent = "质量很好，物流也快，下次还会再来买的，推荐给大家。包装完好无损，客服态度很好。";
    review->rateDate = "2014-05-10 10:00:00";
    auto cell = DetailReviewCell::create("r");
    cell->configWithReview(review);
    const ui::Rect content = cell->contentLabel()->frame();
    EXPECT_GT(content.height(), 15);  // wrapped over two lines at least
    EXPECT_DOUBLE_EQ(cell->usernameLable()->frame().y(), content.maxY() + 5);
    EXPECT_TRUE(cell->skuDescLable()->isHidden());
    EXPECT_EQ(cell->dateLabel()->text(), "2014-05-10");
    EXPECT_DOUBLE_EQ(cell->dateLabel()->frame().y(), cell->usernameLable()->frame().y());
    EXPECT_DOUBLE_EQ(cell->cellHeight(), cell->dateLabel()->frame().maxY() + 8);
    EXPECT_DOUBLE_EQ(DetailReviewCell::cellHeightWithReview(review), cell->cellHeight());

    review->auctionSku = "颜色分类:黑色;尺码:M";
    cell->configWithReview(review);
    EXPECT_FALSE(cell->skuDescLable()->isHidden());
    EXPECT_DOUBLE_EQ(cell->skuDescLable()->frame().y(), content.maxY() + 5);
    EXPECT_DOUBLE_EQ(cell->usernameLable()->frame().y(), cell->skuDescLable()->frame().maxY() + 5);
    EXPECT_GT(DetailReviewCell::cellHeightWithReview(review), cell->cellHeight() - 1);

    review->rateDate = "not a date";
    cell->configWithReview(review);
    EXPECT_EQ(cell->dateLabel()->text(), "");
}

class DetailReviewsTest : public testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        page = DetailController::create();
        auto navigation = ui::NavigationController::create();
        navigation->initWithRootViewController(page);
        window->setRootViewController(navigation);
        env.runUntilIdle();
    }
    // The item's detail as the page would have it: its id and its seller.
    void showItem(const sandbox::CatalogueItem& item) {
        page->setItemDetail(KVModel::modelWithJSON<ZDDetail>(base::Json{
            {"item", {{"id", item.id}}}, {"seller", {{"userId", item.shopId}}}}));
    }
    const sandbox::CatalogueItem& itemWithReviews(size_t atLeast) {
        for (const auto& item : sandbox::Catalogue::shared().items)
            if (item.id % 5 == 0 && atLeast > 20)
                return item;
            else if (item.id % 5 != 0 && atLeast <= 20)
                return item;
        throw std::logic_error("the catalogue lacks such an item");
    }
    std::string loadMoreTitle() {
        auto button = std::dynamic_pointer_cast<ui::Button>(
            page->loadMoreView()->viewWithTag(DetailController::kLoadMoreButtonTag));
        return button ? button->currentTitle().value_or("") : "<none>";
    }
    std::shared_ptr<ui::Button> loadMoreButton() {
        return std::dynamic_pointer_cast<ui::Button>(page->loadMoreView()->viewWithTag(DetailController::kLoadMoreButtonTag));
    }
    void touchLoadMore() {
        auto button = loadMoreButton();
        button->sendActionsForControlEvents(ui::ControlEventTouchDown);
        button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    }
    bool settled() {
        return env.runUntil([&] { return !page->isReviewLoading(); });
    }
    size_t rows() { return static_cast<size_t>(page->tableView()->numberOfRowsInSection(DetailController::kReviewSection)); }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<DetailController> page;
};

TEST_F(DetailReviewsTest, ReviewsPageToTheEndTwentyAtATime) {
    const auto& item = itemWithReviews(45);
    showItem(item);
    page->setReviewSectionOpen(true);
    ASSERT_TRUE(page->loadMoreView());
    EXPECT_EQ(loadMoreTitle(), "       加载中...");
    page->loadReviewsWithPage(2);  // one page at a time: ignored while page 1 loads
    ASSERT_TRUE(settled());
    auto calls = sandbox.appRoad().calls("rate.getRates");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].data, (base::Json{{"itemId", item.id}, {"sellerId", item.shopId}, {"order", 0}, {"source", 1},
                                         {"pageNum", 1}, {"pageSize", 20}}));
    EXPECT_EQ(rows(), 21u);  // 20 reviews and the load-more row
    EXPECT_EQ(page->totalReviewSize(), 45u);
    EXPECT_FALSE(page->noReviews());
    EXPECT_EQ(loadMoreTitle(), "       查看更多评论");
    EXPECT_EQ(page->reviews().back().marker, "       查看更多评论");

    touchLoadMore();
    ASSERT_TRUE(settled());
    EXPECT_EQ(rows(), 41u);
    EXPECT_EQ(page->currentReviewPage(), 2);
    touchLoadMore();
    ASSERT_TRUE(settled());
    EXPECT_EQ(rows(), 46u);
    EXPECT_TRUE(page->noReviews());
    EXPECT_EQ(loadMoreTitle(), "没有更多评论");
    EXPECT_FALSE(page->reviews()[44].review == nullptr);
    EXPECT_EQ(page->reviews()[45].marker, "没有更多评论");

    touchLoadMore();  // at the end a touch does nothing
    env.runUntilIdle();
    EXPECT_EQ(sandbox.appRoad().calls("rate.getRates").size(), 3u);
    EXPECT_FALSE(page->isReviewLoading());
}

TEST_F(DetailReviewsTest, AFirstPageThatIsTheLastEndsAtOnce) {
    const auto& item = itemWithReviews(5);
    showItem(item);
    page->setReviewSectionOpen(true);
    ASSERT_TRUE(settled());
    EXPECT_TRUE(page->noReviews());
    EXPECT_EQ(rows(), page->totalReviewSize() + 1);
    EXPECT_EQ(loadMoreTitle(), "没有更多评论");
    loadMoreButton()->sendActionsForControlEvents(ui::ControlEventTouchDown);
    EXPECT_NE(loadMoreButton()->backgroundColor(), ui::Color::hex(0xE2E2E2));
}

TEST_F(DetailReviewsTest, EmptyPagesFailuresAndLateRepliesChangeNoRows) {
    const auto& item = itemWithReviews(45);
    showItem(item);
    // An empty page that is not the last inserts nothing and invites another load.
    sandbox.appRoad().script("rate.getRates", {.body = sandbox::AppServerRoad::replyBody(
                                                   0, "ok", {{"totalCount", 45}, {"currPage", 1}, {"lastPage", 3},
                                                             {"rateList", base::Json::array()}})});
    page->setReviewSectionOpen(true);
    ASSERT_TRUE(settled());
    EXPECT_EQ(rows(), 1u);
    EXPECT_EQ(loadMoreTitle(), "       查看更多评论");

    // A failure shows in the row; the next touch asks for the page after the current one.
    sandbox.appRoad().script("rate.getRates", {.body = sandbox::AppServerRoad::replyBody(-1, "系统繁忙")});
    touchLoadMore();
    ASSERT_TRUE(settled());
    EXPECT_EQ(loadMoreTitle(), "加载评论失败");
    EXPECT_EQ(rows(), 1u);
    touchLoadMore();
    ASSERT_TRUE(settled());
    auto calls = sandbox.appRoad().calls("rate.getRates");
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].data["pageNum"], 2);
    EXPECT_EQ(calls[2].data["pageNum"], 2);
    EXPECT_EQ(rows(), 21u);

    // A reply that arrives after the section was closed is dropped.
    touchLoadMore();
    page->setReviewSectionOpen(false);
    ASSERT_TRUE(settled());
    EXPECT_EQ(rows(), 0u);
    EXPECT_TRUE(page->reviews().empty());
}

}  // namespace
