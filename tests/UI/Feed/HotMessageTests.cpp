// The public hot feed page against the sandbox's app server: the newest page asked without a
// session in the feed cells of its styles, a pull whose reply has no entries, a failed pull,
// the empty first reply and the image deck's floating picture.
#include "UI/Feed/HotMessageViewController.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Logic/Engine/AppServerSandbox.h"
#include "UI/Feed/FeedCellOffScreenRender.h"
#include "UI/Feed/FeedsTableLayout.h"
#include "UI/Feed/ImagesWithTextStyleFeedCell.h"
#include "UI/Feed/PersonalFeedCell.h"
#include "UI/Kit/ZDTableView.h"
#include "base/OperationQueue.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "support/TestEnvironment.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

constexpr char kFeedApi[] = "feed.list";

class HotMessageTest : public testing::Test {
protected:
    // Renders still queued finish before the run loop's tasks are dropped with the test.
    void TearDown() override {
        FeedCellOffScreenRenderFactory::defaultFactory().sharedOffScreenRenderQueue()->waitUntilAllOperationsAreFinished();
        env.runUntilIdle();
    }

    size_t calls() { return sandbox.appRoad().calls(kFeedApi).size(); }

    // Runs the page's request to its reply.
    void answer(HotMessageViewController& page, size_t before) {
        ASSERT_TRUE(page.isLoading());
        ASSERT_TRUE(env.runUntil([&] { return calls() > before && !page.isLoading(); }));
    }

    void script(int retCod, const base::Json& data) {
        sandbox.appRoad().script(kFeedApi,
                                 {.body = sandbox::AppServerRoad::replyBody(retCod, retCod ? "服务繁忙" : "成功", data)});
    }

    test::TestEnvironment env;
    test::AppServerSandbox sandbox;
};

TEST_F(HotMessageTest, NewestPageWithoutSessionKeptThroughEmptyAndFailedPulls) {
    auto page = HotMessageViewController::create();
    EXPECT_TRUE(page->hidesBottomBarWhenPushed);
    page->view();
    ASSERT_NO_FATAL_FAILURE(answer(*page, 0));
    const auto first = sandbox.appRoad().calls(kFeedApi).at(0);
    EXPECT_EQ(first.fields.count("sid"), 0u);
    EXPECT_EQ(first.data, (base::Json{{"position", 0}, {"size", 25}, {"direct", -1}}));
    ASSERT_FALSE(page->feeds().empty());
    const auto held = page->feeds();
    auto table = page->listView();
    EXPECT_EQ(table->frame(), page->view()->bounds());
    EXPECT_FALSE(table->isPaging());
    EXPECT_EQ(table->numberOfRowsInSection(0), static_cast<int>(held.size()));
    table->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<PersonalFeedCell>(table->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->data(), held.front());
    EXPECT_EQ(cell->reuseIdentifier(), PersonalFeedCell::reuseIdForCellStyle(held.front()->template_id));
    EXPECT_EQ(cell->sourceLabel()->text(), held.front()->followee_name);
    ASSERT_EQ(page->showFeedHeights().size(), held.size());
    for (size_t row = 0; row < held.size(); ++row)
        EXPECT_DOUBLE_EQ(page->showFeedHeights()[row], FeedsTableLayout::heightForFeed(*held[row]));

    // A pull whose reply has no entries keeps them.
    script(0, {{"rows", base::Json::array()}, {"hasMore", 0}});
    ASSERT_TRUE(page->trigRefresh(*table));
    ASSERT_NO_FATAL_FAILURE(answer(*page, 1));
    EXPECT_EQ(page->feeds(), held);
    EXPECT_EQ(page->showFeeds(), held);

    // A failed pull ends the loading, keeps the entries, and a second pull asks again.
    script(-1, base::Json::object());
    ASSERT_TRUE(page->trigRefresh(*table));
    ASSERT_NO_FATAL_FAILURE(answer(*page, 2));
    EXPECT_FALSE(table->refreshing());
    EXPECT_EQ(page->feeds(), held);
    ASSERT_TRUE(page->trigRefresh(*table));
    ASSERT_NO_FATAL_FAILURE(answer(*page, 3));
    EXPECT_FALSE(page->feeds().empty());
}

TEST_F(HotMessageTest, AFirstReplyWithoutEntriesShowsTheEmptyRow) {
    script(0, {{"rows", base::Json::array()}});
    auto page = HotMessageViewController::create();
    page->view();
    ASSERT_NO_FATAL_FAILURE(answer(*page, 0));
    EXPECT_TRUE(page->feeds().empty());
    auto table = page->listView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 1);  // the empty-state row
    table->layoutIfNeeded();
    auto cell = table->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), ZDTableView::kEmptyCellId);
    bool saysEmpty = false;
    for (const auto& view : cell->contentView()->subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(view))
            saysEmpty = saysEmpty || label->text() == "没有内容";
    EXPECT_TRUE(saysEmpty);
}

TEST_F(HotMessageTest, UnderSeeThroughBarsTheFeedFillsThePageAndTheFirstPostStartsBelowThem) {
    auto window = ui::Window::create();
    window->makeKeyAndVisible();
    auto root = ui::ViewController::create();
    auto navigation = ui::NavigationController::withRootViewController(root);
    window->setRootViewController(navigation);
    ASSERT_TRUE(navigation->navigationBar()->isTranslucent());
    auto page = HotMessageViewController::create();
    navigation->pushViewController(page, false);
    ASSERT_TRUE(env.runUntil([&] { return calls() > 0 && !page->isLoading(); }));
    ASSERT_FALSE(page->feeds().empty());
    auto table = page->listView();
    table->layoutIfNeeded();
    auto cell = table->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(cell);
    const auto bar = navigation->navigationBar();
    EXPECT_GE(cell->convertRectToView(cell->bounds(), nullptr).minY(),
              bar->convertRectToView(bar->bounds(), nullptr).maxY());
    // Laid out in the pushed page, the table reaches the screen's bottom: no band below it.
    const ui::Rect shown = table->convertRectToView(table->bounds(), nullptr);
    EXPECT_EQ(shown.y(), 0);
    EXPECT_EQ(shown.maxY(), window->bounds().size.height);
    window->setRootViewController(nullptr);
}

TEST_F(HotMessageTest, TheDeckFloatsItsPictureFromThePagesOwnOffset) {
    base::Json deck = {{"id", 41}, {"followeeId", 7}, {"type", 300}, {"templateId", 4}, {"followeeName", "Deck"},
                       {"title", "Three"}, {"timestamp", 1700000000000},
                       {"picts", {"http://127.0.0.1:9/a.jpg", "http://127.0.0.1:9/b.jpg", "http://127.0.0.1:9/c.jpg"}}};
    script(0, {{"list", {deck}}, {"hasMore", 0}});
    auto page = HotMessageViewController::create();
    page->view();
    ASSERT_NO_FATAL_FAILURE(answer(*page, 0));
    ASSERT_EQ(page->cellAdditionParams(), (std::vector<FeedAdditionParam>{3}));
    auto table = page->listView();
    table->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<ImagesWithTextStyleFeedCell>(
        table->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(cell);
    page->onImagesDragStart(*cell, ui::Image::filled({10, 10}, ui::Color::black()), {50, 50});
    const auto& floating = page->dragHost().draggingImageView();
    ASSERT_TRUE(floating);
    EXPECT_EQ(floating->frame(), (ui::Rect{table->frame().origin.x + cell->frame().origin.x + 181,
                                           table->frame().origin.y + cell->frame().origin.y -
                                               table->contentOffset().y + 17,
                                           114, 114}));
    page->onImageDragEnd(*cell, 2, false);
    EXPECT_TRUE(floating->isHidden());
    EXPECT_EQ(page->cellAdditionParams(), (std::vector<FeedAdditionParam>{2}));
}

}  // namespace
