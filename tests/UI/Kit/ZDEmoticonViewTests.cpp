// The emoticon picker's frame: page count, key size, visible columns, the page dots following
// the scrolling, pooling of keys that scrolled away, its backdrop, and the key's layers.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "UI/Kit/ZDEmoticonView.h"
#include "support/TestEnvironment.h"
#include "ui/GradientLayer.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/Snapshot.h"
#include "ui/TextLayer.h"

namespace {

class Grid : public ZDEmoticonViewDelegate {
public:
    int count = 57, rows = 4, columns = 7;
    int numberOfEmoticons() override { return count; }
    int numberofRowsPerPage() override { return rows; }
    int numberOfColumnsPerRow() override { return columns; }
};

class EmoticonViewTest : public testing::Test {
protected:
    void SetUp() override {
        view->delegate = grid;
        view->reloadData();
    }
    test::TestEnvironment env;
    std::shared_ptr<ZDEmoticonView> view = ZDEmoticonView::create({0, 0, 320, 216});
    std::shared_ptr<Grid> grid = std::make_shared<Grid>();
};

TEST_F(EmoticonViewTest, PagesAndKeySizeFollowTheGrid) {
    EXPECT_EQ(view->scrollView()->frame(), ui::Rect(0, 0, 320, 176));
    EXPECT_EQ(view->pageView()->frame(), ui::Rect(0, 176, 320, 40));
    EXPECT_EQ(view->cellWidth, 40);
    EXPECT_EQ(view->cellHeight, 40);
    struct Case { int count, rows, columns, pages; };
    for (Case c : {Case{57, 4, 7, 3}, Case{56, 4, 7, 2}, Case{28, 4, 7, 1}, Case{0, 4, 7, 1}, Case{10, 0, 7, 1},
                   Case{10, 4, 0, 1}}) {
        grid->count = c.count;
        grid->rows = c.rows;
        grid->columns = c.columns;
        view->reloadData();
        EXPECT_EQ(view->pageView()->numberOfPages(), c.pages) << c.count << " in " << c.rows << "x" << c.columns;
        EXPECT_EQ(view->scrollView()->contentSize(), ui::Size(320.0 * c.pages, 176));
    }
}

TEST_F(EmoticonViewTest, ScrollingMovesTheVisibleColumnsAndThePageDots) {
    EXPECT_EQ(view->startVisibleColumn, 0);
    EXPECT_EQ(view->endVisibleColumn, 7);
    view->scrollView()->setContentOffset({320, 0});
    view->refreshMainScrollView();
    EXPECT_EQ(view->startVisibleColumn, 7);
    EXPECT_EQ(view->endVisibleColumn, 14);
    EXPECT_EQ(view->pageView()->currentPage(), 1);
    view->scrollView()->setContentOffset({470, 0});  // short of half the next page
    EXPECT_EQ(view->pageView()->currentPage(), 1);
    view->scrollView()->setContentOffset({490, 0});
    EXPECT_EQ(view->pageView()->currentPage(), 2);
}

TEST_F(EmoticonViewTest, KeysThatScrolledAwayArePooledOnce) {
    EXPECT_EQ(view->columnOfEmoticon(30), 9);
    EXPECT_EQ(view->columnOfEmoticon(60), 18);
    for (int index : {0, 30, 60}) {
        auto cell = ZDEmoticonViewCell::create({0, 0, 40, 40});
        cell->index = index;
        cell->inUse = true;
        view->usingCells[index] = cell;
    }
    auto first = view->usingCells[0];
    view->scrollView()->setContentOffset({320, 0});
    view->refreshMainScrollView();
    EXPECT_EQ(view->usingCells.size(), 1u);
    EXPECT_TRUE(view->usingCells.contains(30));
    ASSERT_EQ(view->canBeUseCells.size(), 2u);
    EXPECT_FALSE(first->inUse);
    view->refreshMainScrollView();
    EXPECT_EQ(view->canBeUseCells.size(), 2u);
}

TEST_F(EmoticonViewTest, BackdropIsDarkerAtTheBottom) {
    auto image = ui::snapshotView(*view);
    ASSERT_TRUE(image);
    ui::Bitmap bits = image->bitmap();
    EXPECT_NEAR(bits.pixel(2, 215).r, 0xD5, 2);
    EXPECT_NEAR(bits.pixel(2, 0).r, 0xEE, 2);
    EXPECT_EQ(view->scrollView()->superview().get(), view.get());
}

TEST(EmoticonViewCellTest, PictureAboveCaption) {
    test::TestEnvironment env;
    auto cell = ZDEmoticonViewCell::create({0, 0, 40, 60});
    EXPECT_EQ(cell->imageLayer()->bounds(), ui::Rect(0, 0, 32, 32));
    EXPECT_EQ(cell->imageLayer()->position(), ui::Point(4, 0));
    EXPECT_EQ(cell->textLayer()->bounds(), ui::Rect(0, 0, 40, 26));
    EXPECT_EQ(cell->textLayer()->position(), ui::Point(4, 34));
    EXPECT_EQ(cell->textLayer()->fontSize(), 12);
    auto picture = ui::Image::filled({32, 32}, ui::Color::black());
    cell->setImage(picture, "smile");
    EXPECT_EQ(cell->imageLayer()->contents(), picture);
    EXPECT_EQ(cell->textLayer()->string(), "smile");
}

}  // namespace
