// The paged table of the list screens, driven through touches: the loading and empty-state
// rows of a section without data, paging through the load-more footer, plain mode passing
// messages through, pull-to-refresh, and a picture of a paged table with its loading row.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Kit/ZDTableView.h"
#include "base/Sandbox.h"
#include "support/Golden.h"
#include "support/TestEnvironment.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Snapshot.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

using ui::IndexPath;
using ui::Point;
using ui::Rect;
using Log = std::vector<std::string>;

// A list screen: rows of text, a paging data source and the optional parts switched on by flags.
struct ListScreen : ZDTableViewDelegate, ZDTableViewPagingDelegate {
    std::vector<std::string> rows;
    std::optional<std::string> emptyImage, emptyText;
    bool handlesRefresh = true;
    bool hasMore = true;
    bool acceptsLoad = true;
    bool deletes = false;
    Log log;
    std::optional<IndexPath> selectedWhenTold;

    int dataCountInSection(int) override { return static_cast<int>(rows.size()); }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ZDTableView& table,
                                                                      const IndexPath& p) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell)
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "row");
        cell->textLabel()->setText(rows[p.row]);
        return cell;
    }
    double tableViewHeightForRowAtIndexPath(ZDTableView&, const IndexPath&) override { return 44; }
    void tableViewDidSelectRowAtIndexPath(ZDTableView& table, const IndexPath& p) override {
        selectedWhenTold = table.indexPathForSelectedRow();
        log.push_back("select " + rows[p.row]);
    }
    std::optional<std::string> tableViewEmptyImage() override { return emptyImage; }
    std::optional<std::string> tableViewEmptyText() override { return emptyText; }
    std::optional<ui::TableViewCellEditingStyle> editStyleAtIndexPath(const IndexPath&) override {
        return deletes ? std::optional(ui::TableViewCellEditingStyle::Delete) : std::nullopt;
    }
    bool handleEndEditAtIndexPath(const IndexPath& p) override {
        log.push_back("delete " + rows[p.row]);
        return true;
    }
    bool trigRefresh(ZDTableView&) override {
        if (handlesRefresh)
            log.push_back("refresh");
        return handlesRefresh;
    }
    bool hasMoreDataForTableView(ZDTableView&) override { return hasMore; }
    bool loadMoreDataForTableView(ZDTableView&) override {
        log.push_back("load more");
        return acceptsLoad;
    }

    void setRows(int count) {
        rows.clear();
        for (int i = 0; i < count; ++i)
            rows.push_back("row " + std::to_string(i));
    }
};

class ZDTableViewTest : public testing::Test {
protected:
    void SetUp() override { window->makeKeyAndVisible(); }
    void TearDown() override { base::Sandbox::setBundle(shippedBundle); }

    // The table, 320 × 440 at the window's origin, in table-delegate mode on the screen.
    void makeTable(bool paging = false) {
        table = ZDTableView::create({0, 0, 320, 440});
        table->setTableDelegate(screen);
        table->pagingDataSource = screen;
        table->setIsPaging(paging);
        window->addSubview(table);
        table->layoutIfNeeded();
    }
    // The finger goes down at `from` and moves by `dy` points (negative: up) in ten steps.
    ui::TouchDriver::Finger moveFinger(double dy, Point from) {
        auto finger = driver.down(from);
        for (int i = 1; i <= 10; ++i) {
            env.fastForwardBy(0.02);
            driver.move(finger, {from.x, from.y + dy * i / 10});
        }
        return finger;
    }
    // A drag up the screen by `distance` points (at most 400) that holds still before lifting
    // (no fling); the table comes to rest.
    void dragUp(double distance) {
        auto finger = moveFinger(-distance, {160, 430});
        env.fastForwardBy(0.2);
        driver.up(finger);
        env.fastForwardBy(3);
    }
    Point centerOfRow(const IndexPath& p) const {
        Rect r = table->rectForRowAtIndexPath(p);
        return table->convertPointToView({r.midX(), r.midY()}, nullptr);
    }
    std::shared_ptr<ui::TableViewCell> onlyCell() const {
        auto cells = table->visibleCells();
        return cells.size() == 1 ? cells[0] : nullptr;
    }
    template <class T>
    static std::shared_ptr<T> firstOf(const ui::View& parent) {
        for (const auto& v : parent.subviews())
            if (auto t = std::dynamic_pointer_cast<T>(v))
                return t;
        return nullptr;
    }

    test::TestEnvironment env;
    const std::string shippedBundle = base::Sandbox::bundle();
    std::shared_ptr<ui::Window> window = ui::Window::create();
    ui::TouchDriver driver{window};
    std::shared_ptr<ListScreen> screen = std::make_shared<ListScreen>();
    std::shared_ptr<ZDTableView> table;
};

// A package holding the shipped resources and one extra picture, "empty_box" (60 × 40).
void usePackageWithEmptyPicture() {
    namespace fs = std::filesystem;
    const fs::path shipped = base::Sandbox::bundle();
    const fs::path package = fs::path(base::Sandbox::root()) / "package";
    fs::create_directories(package);
    for (const auto& entry : fs::directory_iterator(shipped))
        fs::create_directory_symlink(entry.path(), package / entry.path().filename());
    auto picture = ui::Image::filled({60, 40}, ui::Color::rgba(0.2, 0.5, 0.9));
    ASSERT_TRUE(ui::writePng(*picture, (package / "empty_box.png").string()));
    base::Sandbox::setBundle(package.string());
}

TEST_F(ZDTableViewTest, AnEmptySectionShowsTheLoadingRowFirstThenTheEmptyStateRow) {
    usePackageWithEmptyPicture();
    screen->emptyImage = "empty_box";
    screen->emptyText = "No orders yet";
    table = ZDTableView::create({0, 0, 320, 440});
    table->setContentInset({20, 0, 0, 0});
    table->setTableHeaderView(ui::View::create({0, 0, 320, 40}));
    table->setTableDelegate(screen);
    window->addSubview(table);
    table->layoutIfNeeded();
    const double visibleHeight = 440 - 20 - 40;

    EXPECT_EQ(table->numberOfRowsInSection(0), 1);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(), visibleHeight);
    auto loading = onlyCell();
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading->reuseIdentifier(), "loadCellId");
    auto spinner = firstOf<ui::ActivityIndicatorView>(*loading->contentView());
    auto label = firstOf<ui::Label>(*loading->contentView());
    ASSERT_TRUE(spinner && label);
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_EQ(spinner->frame(), (Rect{110, (visibleHeight - 20) / 2, 20, 20}));
    EXPECT_EQ(label->text(), "正在载入...");
    EXPECT_EQ(label->frame(), (Rect{133, (visibleHeight - 20) / 2, 100, 20}));
    EXPECT_FALSE(table->needLoad);

    table->reloadData();
    table->layoutIfNeeded();
    auto empty = onlyCell();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->reuseIdentifier(), "emptyCellId");
    auto picture = firstOf<ui::ImageView>(*empty->contentView());
    auto text = firstOf<ui::Label>(*empty->contentView());
    ASSERT_TRUE(picture && text);
    ASSERT_TRUE(picture->image());
    EXPECT_EQ(picture->frame().size, (ui::Size{60, 40}));
    EXPECT_EQ(picture->frame().x(), 130) << "centred in the width";
    EXPECT_EQ(text->text(), "No orders yet");
    EXPECT_EQ(text->frame().x(), 40);
    EXPECT_EQ(text->frame().width(), 240);
    EXPECT_EQ(text->frame().y(), picture->frame().maxY() + 20);
    EXPECT_NEAR((picture->frame().y() + text->frame().maxY()) / 2, visibleHeight / 2, 1)
        << "picture and text are centred together";

    // Taps on the special rows do nothing; the row, made once, keeps its first text.
    driver.tap(centerOfRow({0, 0}));
    env.fastForwardBy(1);
    EXPECT_TRUE(screen->log.empty());
    screen->emptyText = "Still nothing";
    table->reloadData();
    table->layoutIfNeeded();
    EXPECT_EQ(firstOf<ui::Label>(*onlyCell()->contentView())->text(), "No orders yet");
}

TEST_F(ZDTableViewTest, DataRowsAreDeselectedBeforeTheDelegateHearsOfTheTapAndCanBeDeleted) {
    screen->setRows(3);
    screen->deletes = true;
    makeTable();
    EXPECT_FALSE(table->needLoad) << "data came before any loading row";
    driver.tap(centerOfRow({0, 1}));
    env.fastForwardBy(1);
    EXPECT_EQ(screen->log, (Log{"select row 1"}));
    EXPECT_EQ(screen->selectedWhenTold, std::nullopt);

    Point row2 = centerOfRow({0, 2});
    driver.swipe({row2.x + 80, row2.y}, {row2.x - 40, row2.y});
    env.fastForwardBy(0.5);
    auto button = table->cellForRowAtIndexPath({0, 2})->deleteConfirmationButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->currentTitle(), "删除");
    Rect b = button->bounds();
    driver.tap(button->convertPointToView({b.midX(), b.midY()}, nullptr));
    EXPECT_EQ(screen->log.back(), "delete row 2");
}

TEST_F(ZDTableViewTest, ScrollingToTheEndAsksForTheNextPageOnceUntilReloadData) {
    screen->setRows(20);  // 880 points in a 440-point table
    table = ZDTableView::create({0, 0, 320, 440});
    table->setContentInset({0, 0, 44, 0});  // a toolbar under the list
    table->setTableDelegate(screen);
    table->pagingDataSource = screen;
    table->setIsPaging(true);
    window->addSubview(table);
    table->layoutIfNeeded();
    auto footer = table->loadMoreView();
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->bottomDistance(), 44);

    dragUp(300);
    EXPECT_TRUE(screen->log.empty());
    dragUp(300);  // past the end
    EXPECT_EQ(screen->log, (Log{"load more"}));
    EXPECT_TRUE(table->isLoading());
    EXPECT_FALSE(footer->isHidden());
    EXPECT_EQ(footer->frame(), (Rect{0, 880, 320, 50}));
    EXPECT_EQ(table->contentInset().bottom, 50 + 44);

    dragUp(200);  // while the page loads
    EXPECT_EQ(screen->log.size(), 1u);

    screen->setRows(40);  // the page came in
    table->reloadData();
    EXPECT_FALSE(table->isLoading());
    EXPECT_TRUE(footer->isHidden());
    EXPECT_FALSE(footer->indicator()->isAnimating());
    EXPECT_EQ(table->contentInset().bottom, 44);
    EXPECT_EQ(table->contentSize().height, 40 * 44);

    for (int i = 0; i < 3; ++i)
        dragUp(390);
    EXPECT_EQ(screen->log, (Log{"load more", "load more"}));
}

TEST_F(ZDTableViewTest, ShortContentAsksOnAnyScrollAndOnlyAnAcceptedLoadKeepsTheFooter) {
    struct Case {
        const char* name;
        bool hasMore, accepts;
        bool asked, footerShown;
        double insetBottom;
    } cases[] = {
        {"no more data", false, true, false, false, 0},
        {"the data source refuses the load", true, false, true, false, 0},
        {"a load starts", true, true, true, true, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen->setRows(3);  // 132 points in a 440-point table
        screen->hasMore = c.hasMore;
        screen->acceptsLoad = c.accepts;
        screen->log.clear();
        makeTable(true);
        dragUp(30);
        EXPECT_EQ(!screen->log.empty(), c.asked);
        EXPECT_EQ(!table->loadMoreView()->isHidden(), c.footerShown);
        EXPECT_EQ(table->loadMoreView()->indicator()->isAnimating(), c.footerShown);
        EXPECT_EQ(table->isLoading(), c.footerShown);
        EXPECT_EQ(table->contentInset().bottom, c.insetBottom);
        table->removeFromSuperview();
    }
}

TEST_F(ZDTableViewTest, TurningPagingOffRemovesTheFooter) {
    screen->setRows(3);
    makeTable(true);
    auto footer = table->loadMoreView();
    EXPECT_EQ(footer->superview(), table);
    EXPECT_EQ(footer->frame(), (Rect{0, 0, 320, 50}));
    table->setIsPaging(false);
    EXPECT_EQ(table->loadMoreView(), nullptr);
    EXPECT_EQ(footer->superview(), nullptr);
    dragUp(30);
    EXPECT_TRUE(screen->log.empty());
}

// An outer data source and delegate as a screen sets them on a platform table.
struct PlainScreen : ui::TableViewDataSource, ui::TableViewDelegate {
    int sections = 1;
    int rowsPerSection = 3;
    std::optional<double> height;
    Log log;

    int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return rowsPerSection; }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const IndexPath& p) override {
        auto cell = ui::TableViewCell::create();
        cell->textLabel()->setText(p.describe());
        return cell;
    }
    std::optional<int> numberOfSectionsInTableView(ui::TableView&) override { return sections; }
    void tableViewCommitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle, const IndexPath& p) override {
        log.push_back("commit " + p.describe());
    }
    bool implementsCommitEditingStyle() const override { return true; }
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const IndexPath&) override {
        return height;
    }
    std::optional<ui::TableViewCellEditingStyle> tableViewEditingStyleForRowAtIndexPath(ui::TableView&,
                                                                                      const IndexPath&) override {
        return ui::TableViewCellEditingStyle::Delete;
    }
    void tableViewWillDisplayCell(ui::TableView&, ui::TableViewCell&, const IndexPath& p) override {
        log.push_back("display " + p.describe());
    }
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const IndexPath& p) override {
        log.push_back("select " + p.describe());
    }
    void scrollViewWillBeginDragging(ui::ScrollView&) override { log.push_back("drag"); }
};

TEST_F(ZDTableViewTest, PlainModePassesMessagesToTheOuterDataSourceAndDelegate) {
    auto plain = std::make_shared<PlainScreen>();
    plain->sections = 2;
    plain->height = 50;
    table = ZDTableView::create({0, 0, 320, 440});
    table->setDataSource(plain);
    table->setDelegate(plain);
    window->addSubview(table);
    table->layoutIfNeeded();
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->contentSize().height, 6 * 50);
    EXPECT_EQ(plain->log.front(), "display [0, 0]");

    plain->log.clear();
    driver.tap(centerOfRow({1, 0}));
    env.fastForwardBy(1);
    EXPECT_EQ(plain->log, (Log{"select [1, 0]"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{1, 0})) << "plain mode keeps the selection";

    Point row = centerOfRow({0, 1});
    driver.swipe({row.x + 80, row.y}, {row.x - 40, row.y});
    env.fastForwardBy(0.5);
    auto button = table->cellForRowAtIndexPath({0, 1})->deleteConfirmationButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->currentTitle(), "删除") << "the outer delegate gives no title";
    Rect b = button->bounds();
    driver.tap(button->convertPointToView({b.midX(), b.midY()}, nullptr));
    EXPECT_EQ(plain->log.back(), "commit [0, 1]");
    driver.swipe({160, 300}, {160, 200});  // a drag along the table
    env.fastForwardBy(1);
    EXPECT_EQ(std::count(plain->log.begin(), plain->log.end(), "drag"), 1) << "scroll messages pass too";

    // Without a height from the outer delegate the rows are 0 high, not the default 44.
    plain->height.reset();
    table->reloadData();
    EXPECT_EQ(table->contentSize().height, 0);

    // Dropping the data source keeps the table in place and answers no rows.
    table->setDataSource(nullptr);
    table->reloadData();
    EXPECT_EQ(table->dataSource(), table);
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);
}

TEST_F(ZDTableViewTest, PullingPastSixtyPointsAndReleasingAsksTheDelegateToRefresh) {
    struct Case {
        const char* name;
        bool handles;
    } cases[] = {{"the delegate refreshes", true}, {"nobody handles the pull", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen->setRows(3);
        screen->handlesRefresh = c.handles;
        screen->log.clear();
        makeTable();
        table->setRefreshHeader(true, "");
        auto header = table->refreshView();
        ASSERT_TRUE(header);

        // 160 points of finger travel pull the content down by about 75.
        auto finger = moveFinger(160, {160, 100});
        env.fastForwardBy(0.2);
        EXPECT_LT(table->contentOffset().y, -60);
        EXPECT_EQ(header->state(), ZDRefreshPulling);
        driver.up(finger);

        if (c.handles) {
            EXPECT_EQ(screen->log, (Log{"refresh"}));
            EXPECT_TRUE(table->refreshing());
            EXPECT_EQ(header->state(), ZDRefreshLoading);
            EXPECT_EQ(table->contentInset().top, 60);
            env.fastForwardBy(3);
            EXPECT_EQ(table->contentOffset().y, -60) << "held open while loading";

            table->reloadData();
            EXPECT_FALSE(table->refreshing());
            EXPECT_TRUE(table->lastRefreshDate());
        } else {
            EXPECT_TRUE(screen->log.empty());
            EXPECT_FALSE(table->refreshing());
        }
        EXPECT_EQ(header->state(), ZDRefreshNormal);
        env.fastForwardBy(3);
        EXPECT_EQ(table->contentInset().top, 0);
        EXPECT_EQ(table->contentOffset().y, 0);
        table->removeFromSuperview();
    }
}

// The header keeps to the back, yet above a background view: rows, which the table puts just
// above its background view, stay in front of it in either order of setting them up.
TEST_F(ZDTableViewTest, RowsLieInFrontOfTheBackgroundViewBesideARefreshHeader) {
    for (bool backgroundFirst : {true, false}) {
        SCOPED_TRACE(backgroundFirst ? "background first" : "header first");
        screen->setRows(3);
        makeTable();
        auto background = ui::View::create(table->bounds());
        if (backgroundFirst)
            table->setBackgroundView(background);
        table->setRefreshHeader(true, "");
        if (!backgroundFirst)
            table->setBackgroundView(background);
        table->reloadData();
        table->layoutIfNeeded();
        const auto& views = table->subviews();
        auto at = [&](const ui::View* view) {
            return std::find_if(views.begin(), views.end(), [&](const auto& v) { return v.get() == view; }) -
                   views.begin();
        };
        ASSERT_EQ(table->visibleCells().size(), 3u);
        for (const auto& cell : table->visibleCells())
            EXPECT_GT(at(cell.get()), at(background.get()));
        EXPECT_LT(at(table->refreshView().get()), at(table->visibleCells()[0].get()));
        table->removeFromSuperview();
    }
}

TEST_F(ZDTableViewTest, APagedTableWithItsLoadingRowLooksAsExpected) {
    auto root = ui::View::create({0, 0, 320, 200});
    root->setBackgroundColor(ui::Color::whiteColor());
    table = ZDTableView::create({0, 0, 320, 200});
    table->setTableDelegate(screen);
    table->pagingDataSource = screen;
    table->setIsPaging(true);
    root->addSubview(table);
    auto image = ui::snapshotView(*root, 1);
    ASSERT_TRUE(image);
    test::expectMatchesGolden(*image, __FILE__, "paged_table_loading", 16);
}

}  // namespace
