// The column row cell (layout, taps with margins, reuse), the page dots drawn by ZDPageControl,
// and the landscape pager driven through its scroll view and page control.
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UI/Kit/ZDGridViewColumn.h"
#include "UI/Kit/ZDLandscapePageView.h"
#include "UI/Kit/ZDPageControl.h"
#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/Snapshot.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

class Columns : public ZDGridViewColumnDelegate {
public:
    int columns = 4;
    std::vector<ui::Rect> frames;                          // asked frames, in order
    std::vector<std::shared_ptr<ui::View>> previousViews;  // the `previous` handed back
    std::vector<std::shared_ptr<ui::View>> selected;
    std::optional<ui::Rect> headerFrame;

    int numberOfColumns(ZDGridViewColumn&) override { return columns; }
    std::shared_ptr<ui::View> cellForColumns(ZDGridViewColumn&, std::shared_ptr<ui::View> previous, const std::any&,
                                             const ui::Rect& frame) override {
        frames.push_back(frame);
        previousViews.push_back(previous);
        auto view = previous ? previous : ui::View::create();
        view->setFrame(frame);
        return view;
    }
    void cellDidSelect(ZDGridViewColumn&, const std::shared_ptr<ui::View>& column) override {
        selected.push_back(column);
    }
    std::shared_ptr<ui::View> headerForColumns(ZDGridViewColumn&, const std::any&, const ui::Rect& frame) override {
        headerFrame = frame;
        return ui::View::create(frame);
    }
};

class GridColumnTest : public testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        cell->setFrame({0, 0, 320, 44});
        cell->zdGridViewColumnDelegate = columns;
        window->addSubview(cell);
    }
    void configure(int left, int right) {
        cell->leftMargins = left;
        cell->rightMargins = right;
        for (int i = 0; i < columns->columns; ++i)
            cell->configWithData(std::any(), i);
        cell->setColumnSize(columns->columns);
    }
    // The index of the column that a tap at x selects; -1 for none.
    int tapAt(double x) {
        columns->selected.clear();
        ui::TouchDriver(window).tap({x, 22});
        env.runUntilIdle();
        if (columns->selected.empty())
            return -1;
        const auto& cells = cell->arCells();
        for (size_t i = 0; i < cells.size(); ++i)
            if (cells[i] == columns->selected.back())
                return static_cast<int>(i);
        return -2;
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ZDGridViewColumn> cell = ZDGridViewColumn::create("grid");
    std::shared_ptr<Columns> columns = std::make_shared<Columns>();
};

TEST_F(GridColumnTest, NegativeRightMarginWidensColumnsAndTapsUseWholePoints) {
    configure(0, -2);
    ASSERT_EQ(columns->frames.size(), 4u);
    const double xs[] = {0, 80.5, 161, 241.5};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(columns->frames[i], ui::Rect(xs[i], 0, 80.5, 44)) << i;
        EXPECT_EQ(cell->getCellOfColumn(i)->superview(), cell->contentView());
    }
    struct Case {
        double x;
        int column;
    };
    // Taps count whole 80-point columns from the left edge.
    for (const Case c : {Case{0, -1}, Case{1, 0}, Case{80, 0}, Case{81, 1}, Case{161, 2}, Case{319, 3}})
        EXPECT_EQ(tapAt(c.x), c.column) << c.x;
}

TEST_F(GridColumnTest, TapsCountFromAPositiveLeftMargin) {
    configure(20, 0);  // columns of 75 points at 20, 95, 170, 245
    EXPECT_EQ(columns->frames[1].x(), 95);
    struct Case {
        double x;
        int column;
    };
    for (const Case c : {Case{10, -1}, Case{30, 0}, Case{90, 0}, Case{100, 1}, Case{250, 3}})
        EXPECT_EQ(tapAt(c.x), c.column) << c.x;
}

TEST_F(GridColumnTest, ShrinkingHidesColumnsAndReuseHandsViewsBack) {
    configure(0, 0);
    const auto third = cell->getCellOfColumn(2);
    cell->setColumnSize(2);
    EXPECT_EQ(cell->arCells().size(), 4u);
    EXPECT_EQ(third->superview(), nullptr);
    EXPECT_EQ(cell->getCellOfColumn(3)->superview(), nullptr);
    EXPECT_EQ(tapAt(170), -1);
    EXPECT_EQ(tapAt(250), -1);
    EXPECT_EQ(tapAt(100), 1);

    // Configured again (a reused row), each column gets its earlier view back, once.
    columns->previousViews.clear();
    for (int i = 0; i < 4; ++i)
        cell->configWithData(std::any(), i);
    ASSERT_EQ(columns->previousViews.size(), 4u);
    EXPECT_EQ(columns->previousViews[2], third);
    EXPECT_EQ(cell->arCells().size(), 4u);
    EXPECT_EQ(cell->contentView()->subviews().size(), 4u);
    EXPECT_EQ(third->superview(), cell->contentView());

    cell->configWithData(std::any(), 4);  // beyond the columns: nothing
    EXPECT_EQ(cell->arCells().size(), 4u);
    EXPECT_EQ(cell->getCellOfColumn(7), nullptr);
}

TEST_F(GridColumnTest, HeaderPushesColumnsDownWithoutShorteningThem) {
    cell->buildHeader(std::any(), 30);
    EXPECT_EQ(cell->headerHeight(), 30);
    EXPECT_EQ(columns->headerFrame, ui::Rect(0, 0, 320, 30));
    EXPECT_EQ(cell->headerView()->superview(), cell->contentView());
    configure(0, 0);
    EXPECT_EQ(columns->frames[0], ui::Rect(0, 30, 80, 44));
}

// ---- page dots ----

ui::Rgba pixelAt(const ui::Image& image, int x, int y) {
    return image.bitmap().pixel(x, y);
}

TEST(ZDPageControlTest, DotsAreCentredAndTheCurrentOneIsOpaque) {
    test::TestEnvironment env;
    auto control = ZDPageControl::create({0, 0, 100, 20});
    control->setNumberOfPages(5);
    control->setCurrentPage(2);
    EXPECT_EQ(control->sizeForNumberOfPages(5), ui::Size(60, 4));
    EXPECT_EQ(control->sizeThatFits({}), ui::Size(100, 20));
    control->setFrame({0, 0, 10, 2});
    EXPECT_EQ(control->sizeThatFits({}), ui::Size(60, 4));
    control->setFrame({0, 0, 100, 20});

    auto image = ui::snapshotView(*control, 1);
    ASSERT_TRUE(image);
    // The first dot fills (20, 8, 4, 4); each next one 14 points on.
    for (int i = 0; i < 5; ++i) {
        const ui::Rgba inside = pixelAt(*image, 21 + 14 * i, 9);
        EXPECT_GT(inside.r, 250) << i;
        EXPECT_NEAR(inside.a, i == 2 ? 255 : 127, 2) << i;
        EXPECT_EQ(pixelAt(*image, 21 + 14 * i, 6).a, 0) << i;  // above the dot
    }
    EXPECT_EQ(pixelAt(*image, 18, 10).a, 0);
    EXPECT_EQ(pixelAt(*image, 27, 10).a, 0);  // the gap
    EXPECT_EQ(pixelAt(*image, 82, 10).a, 0);
}

TEST(ZDPageControlTest, BackdropPicturesAndSinglePageHiding) {
    test::TestEnvironment env;
    auto control = ZDPageControl::create({0, 0, 100, 20});
    control->maskColor = ui::Color(0, 0, 1, 1);
    control->maskAlpha = 0.5;
    control->setNumberOfPages(1);
    control->hidesForSinglePage = true;
    control->setNeedsDisplay();
    auto image = ui::snapshotView(*control, 1);
    EXPECT_EQ(pixelAt(*image, 50, 10).a, 0);  // neither dot
    EXPECT_EQ(pixelAt(*image, 2, 2).a, 0);    // nor backdrop

    control->hidesForSinglePage = false;
    control->setNumberOfPages(3);
    control->normalImage = ui::Image::withBitmap(ui::Bitmap(4, 4, {0, 255, 0, 255}));
    control->selectedImage = ui::Image::withBitmap(ui::Bitmap(4, 4, {255, 0, 0, 255}));
    control->setStyle(1);
    image = ui::snapshotView(*control, 1);
    const ui::Rgba backdrop = pixelAt(*image, 2, 2);
    EXPECT_NEAR(backdrop.a, 127, 2);
    EXPECT_GT(backdrop.b, 250);
    // Three dots need 32 points: they start at 34.
    EXPECT_EQ(pixelAt(*image, 35, 9), (ui::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(*image, 49, 9), (ui::Rgba{0, 255, 0, 255}));

    control->setStyle(2);  // an unknown style draws the backdrop only
    image = ui::snapshotView(*control, 1);
    EXPECT_EQ(pixelAt(*image, 35, 9), pixelAt(*image, 2, 2));
}

// ---- the landscape pager ----

class Pages : public ZDLandscapePageViewDataSource, public ZDLandscapePageViewDataDelegate {
public:
    int count = 3;
    bool fresh = false;  // a new view at every request
    std::vector<std::shared_ptr<ui::View>> views;
    std::vector<int> stops;

    int numberOfPagesInPageView(ZDLandscapePageView&) override { return count; }
    std::shared_ptr<ui::View> zdLandscapePageViewViewForPageAtIndex(ZDLandscapePageView&, int index) override {
        if (fresh || static_cast<size_t>(index) >= views.size()) {
            auto view = ui::View::create({0, 0, 300, 150});
            view->tag = 100 + index;
            if (static_cast<size_t>(index) >= views.size())
                views.resize(index + 1);
            views[index] = view;
        }
        return views[index];
    }
    bool zdLandscapePageViewDidStopToPage(ZDLandscapePageView&, int page) override {
        stops.push_back(page);
        return true;
    }
};

class PagerTest : public testing::Test {
protected:
    void SetUp() override {
        window->makeKeyAndVisible();
        pager->dataSource = pages;
        pager->delegate = pages;
        window->addSubview(pager);
        relayout();
    }
    // The page views in the scroll view (its indicators aside), by tag.
    std::vector<int> pageTags() const {
        std::vector<int> tags;
        for (const auto& view : pager->pagingScrollView()->subviews())
            if (view->tag >= 100)
                tags.push_back(view->tag);
        return tags;
    }
    void relayout() {
        pager->setNeedsLayout();
        pager->layoutIfNeeded();
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ZDLandscapePageView> pager = ZDLandscapePageView::create({0, 0, 320, 200});
    std::shared_ptr<Pages> pages = std::make_shared<Pages>();
};

TEST_F(PagerTest, LaysOutPagesAndDotsOnce) {
    auto scroll = pager->pagingScrollView();
    EXPECT_EQ(pager->numberOfPage(), 3u);
    EXPECT_EQ(scroll->contentSize(), ui::Size(960, 200));
    EXPECT_EQ(pageTags(), (std::vector<int>{100, 101, 102}));
    EXPECT_EQ(pages->views[2]->frame(), ui::Rect(640, 0, 300, 150));  // the page keeps its size
    const ui::Rect dots = pager->pageControl()->frame();
    EXPECT_EQ(pager->pageControl()->numberOfPages(), 3);
    EXPECT_DOUBLE_EQ(dots.x() + dots.width() / 2, 160);
    EXPECT_DOUBLE_EQ(dots.y() + dots.height(), 200);

    relayout();
    relayout();
    EXPECT_EQ(pageTags(), (std::vector<int>{100, 101, 102}));

    // A data source that makes new views, and one that shrinks: no old page stays behind.
    pages->fresh = true;
    relayout();
    EXPECT_EQ(pageTags(), (std::vector<int>{100, 101, 102}));
    pages->count = 2;
    relayout();
    EXPECT_EQ(pageTags(), (std::vector<int>{100, 101}));
    EXPECT_EQ(scroll->contentSize(), ui::Size(640, 200));
}

TEST_F(PagerTest, ScrollingPicksThePageAndTheDotsFollow) {
    struct Case {
        double offset;
        int page;
    };
    for (const Case c : {Case{470, 1}, Case{490, 2}, Case{100, 0}, Case{170, 1}}) {
        pager->pagingScrollView()->setContentOffset({c.offset, 0});
        EXPECT_EQ(pager->selectedIndex, c.page) << c.offset;
        EXPECT_EQ(pager->pageControl()->currentPage(), c.page) << c.offset;
    }
}

TEST_F(PagerTest, TappingTheDotsSelectsWithoutScrolling) {
    const ui::Rect dots = pager->pageControl()->frame();
    ui::TouchDriver(window).tap({dots.x() + dots.width() - 2, dots.y() + dots.height() / 2});
    env.runUntilIdle();
    EXPECT_EQ(pager->pageControl()->currentPage(), 1);
    EXPECT_EQ(pager->selectedIndex, 1);
    EXPECT_EQ(pager->pagingScrollView()->contentOffset(), ui::Point(0, 0));
}

TEST_F(PagerTest, FlingReportsThePageWhereItStopsAndSelectScrolls) {
    ui::TouchDriver(window).swipe({250, 80}, {60, 80});
    env.fastForwardBy(3);
    EXPECT_EQ(pager->pagingScrollView()->contentOffset(), ui::Point(320, 0));
    EXPECT_EQ(pages->stops, std::vector<int>{1});

    pager->setSelectedIndex(2, false);
    EXPECT_EQ(pager->selectedIndex, 2);
    EXPECT_EQ(pager->pagingScrollView()->contentOffset(), ui::Point(640, 0));
    EXPECT_EQ(pager->pageControl()->currentPage(), 2);
}

}  // namespace
