// Tables: visible rows and cell reuse while scrolling, geometry of rows, headers and footers,
// scrolling to rows, the section index.
#include <gtest/gtest.h>

#include "TableFixture.h"
#include "ui/TableViewHeaderFooterView.h"
#include "ui/TableViewIndex.h"

namespace tabletest {
namespace {

using ui::TableViewScrollPosition;
using ui::TableViewStyle;

std::vector<IndexPath> rowsOf(int section, int from, int to) {
    std::vector<IndexPath> paths;
    for (int r = from; r <= to; ++r)
        paths.push_back({section, r});
    return paths;
}

TEST_F(TableTest, ShowsTheRowsInViewAndReusesCellsWhileScrolling) {
    source->setRows(1, 1000);
    makeTable();
    EXPECT_EQ(table->indexPathsForVisibleRows(), rowsOf(0, 0, 9));
    EXPECT_EQ(source->cellsMade, 10);
    EXPECT_EQ(table->contentSize(), (ui::Size{320, 44000}));

    table->setContentOffset({0, 1000});  // rows 22 (from 968) to 32 (up to 1452)
    EXPECT_EQ(table->indexPathsForVisibleRows(), rowsOf(0, 22, 32));
    EXPECT_EQ(source->cellsMade, 11) << "the ten cells that left were used again";
    std::vector<std::string> texts = visibleTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "0.22");
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr) << "only visible rows have cells";
    auto cell = table->cellForRowAtIndexPath({0, 25});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->textLabel()->text(), "0.25");
    EXPECT_EQ(cell->frame(), (Rect{0, 1100, 320, 44}));
    EXPECT_EQ(cell->superview(), table);
    EXPECT_EQ(table->indexPathForCell(*cell), (IndexPath{0, 25}));

    // Through the whole length in small steps: the pool never needs more than a screenful.
    int reusesBefore = 0;
    for (auto& made : source->made)
        reusesBefore += made->reuses;
    for (double y = 1000; y <= 44000 - 440; y += 17)
        table->setContentOffset({0, y});
    table->setContentOffset({0, 44000 - 440});
    EXPECT_EQ(table->indexPathsForVisibleRows(), rowsOf(0, 990, 999));
    EXPECT_LE(source->cellsMade, 12);
    int reuses = 0, inTree = 0;
    for (auto& made : source->made) {
        reuses += made->reuses;
        inTree += made->superview() != nullptr;
    }
    EXPECT_GT(reuses - reusesBefore, 900);
    EXPECT_EQ(inTree, 10) << "cells in the pool are out of the tree";
    texts = visibleTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "0.999");

    EXPECT_EQ(table->indexPathForRowAtPoint({10, 43999}), (IndexPath{0, 999}));
    EXPECT_EQ(table->indexPathForRowAtPoint({10, 44000}), std::nullopt);
    EXPECT_EQ(table->indexPathsForRowsInRect({0, 88, 320, 45}), rowsOf(0, 2, 3));
}

TEST_F(TableTest, ACellTakenAgainInTheSamePassStaysInTheTree) {
    source->setRows(1, 100);
    makeTable();
    ASSERT_FALSE(source->made.empty());
    auto top = source->made.front();
    ASSERT_EQ(table->cellForRowAtIndexPath({0, 0}), top);
    int moves = top->moves;

    table->setContentOffset({0, 44});  // row 0 leaves as row 10 comes
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 10}), top);
    EXPECT_EQ(source->cellsMade, 10);
    EXPECT_EQ(top->reuses, 1);
    EXPECT_EQ(top->moves, moves) << "it moved within the tree";
    EXPECT_EQ(table->subviews().front(), top) << "under the other cells, where a new cell goes";
    EXPECT_EQ(top->frame(), (Rect{0, 440, 320, 44}));
    EXPECT_EQ(top->textLabel()->text(), "0.10");
    EXPECT_EQ(top->contentView()->frame(), (Rect{0, 0, 320, 43})) << "laid out as a new cell";

    table->setContentOffset({0, 64});  // row 11 comes: a cell is made
    table->setContentOffset({0, 88});  // row 1 leaves, none comes
    ASSERT_GE(source->made.size(), 3u);
    auto left = source->made[1];
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1}), nullptr);
    EXPECT_EQ(left->superview(), nullptr) << "a cell in the pool is out of the tree";
    table->setContentOffset({0, 132});  // row 2 leaves as row 12 comes: the last cell given back serves
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 12}), source->made[2]);
    EXPECT_EQ(left->superview(), nullptr);
    EXPECT_EQ(table->indexPathsForVisibleRows(), rowsOf(0, 3, 12));
    table->setContentOffset({0, 150});  // row 13 comes: the pooled cell rejoins the tree
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 13}), left);
    EXPECT_EQ(left->superview(), table);
    EXPECT_EQ(source->cellsMade, 11);
}

TEST_F(TableTest, GeometryOfRowsHeadersAndFooters) {
    struct Case {
        const char* name;
        TableViewStyle style;
        std::map<IndexPath, double> heights;
        std::vector<std::string> headers, footers;
        std::map<int, double> headerHeights;
        double tableHeader;
        Rect row01, row10, header0, footer0, section1;
        double contentHeight;
    } cases[] = {
        // Plain: a titled header is 22, an untitled one 0; no footers without titles.
        {"plain", TableViewStyle::Plain, {{{0, 1}, 60}}, {"A", ""}, {}, {}, 0,
         {0, 66, 320, 60}, {0, 126, 320, 44}, {0, 0, 320, 22}, {0, 126, 320, 0}, {0, 126, 320, 88}, 214},
        {"plain with footer and table header", TableViewStyle::Plain, {}, {"A"}, {"end"}, {}, 50,
         {0, 116, 320, 44}, {0, 182, 320, 44}, {0, 50, 320, 22}, {0, 160, 320, 22}, {0, 182, 320, 88}, 270},
        // Grouped: 10-point headers and footers, 38 / 30 with a title.
        {"grouped", TableViewStyle::Grouped, {}, {"A"}, {"", "note"}, {}, 0,
         {0, 82, 320, 44}, {0, 146, 320, 44}, {0, 0, 320, 38}, {0, 126, 320, 10}, {0, 136, 320, 128}, 264},
        {"delegate heights win", TableViewStyle::Grouped, {{{1, 0}, 10}}, {"A"}, {}, {{0, 5}, {1, 0}}, 0,
         {0, 49, 320, 44}, {0, 103, 320, 10}, {0, 0, 320, 5}, {0, 93, 320, 10}, {0, 103, 320, 64}, 167},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        source = std::make_shared<Source>();
        source->setRows(2, 2);
        source->heights = c.heights;
        source->headerTitles = c.headers;
        source->footerTitles = c.footers;
        source->headerHeights = c.headerHeights;
        if (table)
            table->removeFromSuperview();
        makeTable(c.style);
        if (c.tableHeader > 0)
            table->setTableHeaderView(ui::View::create({0, 0, 100, c.tableHeader}));
        EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}), c.row01);
        EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), c.row10);
        EXPECT_EQ(table->rectForHeaderInSection(0), c.header0);
        EXPECT_EQ(table->rectForFooterInSection(0), c.footer0);
        EXPECT_EQ(table->rectForSection(1), c.section1);
        EXPECT_EQ(table->contentSize().height, c.contentHeight);
        // Points over headers and footers hit no row; each row's rect finds the row again.
        EXPECT_EQ(table->indexPathForRowAtPoint({5, c.header0.midY()}), std::nullopt);
        EXPECT_EQ(table->indexPathForRowAtPoint({5, c.row10.y()}), (IndexPath{1, 0}));
        // The visible cells sit in their rows.
        for (const auto& path : table->indexPathsForVisibleRows()) {
            auto cell = table->cellForRowAtIndexPath(path);
            ASSERT_NE(cell, nullptr) << path.describe();
            EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath(path));
        }
        if (c.tableHeader > 0) {
            ASSERT_NE(table->tableHeaderView(), nullptr);
            EXPECT_EQ(table->tableHeaderView()->frame(), (Rect{0, 0, 320, c.tableHeader}));
        }
    }
    // A title makes a header view with that text.
    auto header = std::dynamic_pointer_cast<ui::TableViewHeaderFooterView>(table->headerViewForSection(0));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->textLabel()->text(), "A");
}

TEST_F(TableTest, PlainHeadersStickToTheTopUntilTheirSectionEnds) {
    source->setRows(3, 10);  // sections of 22 + 440 points
    source->headerTitles = {"A", "B", "C"};
    makeTable();
    table->setContentOffset({0, 100});
    auto a = table->headerViewForSection(0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->frame(), (Rect{0, 100, 320, 22})) << "floats at the top";
    table->setContentOffset({0, 450});  // section 0 ends at 462: its header is pushed up
    auto pushed = table->headerViewForSection(0), next = table->headerViewForSection(1);
    ASSERT_NE(pushed, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(pushed->frame().y(), 440);
    EXPECT_EQ(next->frame().y(), 462);
    table->setContentOffset({0, 600});
    EXPECT_EQ(table->headerViewForSection(0), nullptr) << "its section has left the view";
    auto floating = table->headerViewForSection(1);
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->frame().y(), 600);

    // Grouped headers scroll with their sections.
    table->removeFromSuperview();
    makeTable(TableViewStyle::Grouped);
    table->setContentOffset({0, 20});
    auto grouped = table->headerViewForSection(0);
    ASSERT_NE(grouped, nullptr);
    EXPECT_EQ(grouped->frame().y(), 0);
}

TEST_F(TableTest, ScrollsRowsToThePositionAsked) {
    source->setRows(1, 100);  // 4400 points in a 440-point view
    makeTable();
    struct Case {
        double from;
        int row;
        TableViewScrollPosition position;
        double expected;
    } cases[] = {
        {0, 10, TableViewScrollPosition::Top, 440},
        {0, 10, TableViewScrollPosition::Middle, 242},
        {0, 10, TableViewScrollPosition::Bottom, 44},
        {0, 50, TableViewScrollPosition::None, 1804},   // below: to the bottom
        {3000, 50, TableViewScrollPosition::None, 2200},  // above: to the top
        {0, 2, TableViewScrollPosition::None, 0},       // already in view
        {0, 99, TableViewScrollPosition::Top, 3960},    // limited to the end
        {500, 0, TableViewScrollPosition::Bottom, 0},   // limited to the start
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " from " << c.from);
        table->setContentOffset({0, c.from});
        table->scrollToRowAtIndexPath({0, c.row}, c.position, false);
        EXPECT_EQ(table->contentOffset().y, c.expected);
        EXPECT_NE(table->cellForRowAtIndexPath({0, c.row}), nullptr);
    }
    // A plain table keeps the row clear of its floating header.
    source->headerTitles = {"A"};
    table->reloadData();
    table->scrollToRowAtIndexPath({0, 10}, TableViewScrollPosition::Top, false);
    EXPECT_EQ(table->contentOffset().y, 440);  // row 10 at 462, under the 22-point header
    table->setContentInset({64, 0, 0, 0});
    table->scrollToRowAtIndexPath({0, 10}, TableViewScrollPosition::Top, false);
    EXPECT_EQ(table->contentOffset().y, 440 - 64);
}

TEST_F(TableTest, TappingTheSectionIndexScrollsToTheSection) {
    source->setRows(5, 10);
    source->headerTitles = {"A", "B", "C", "D", "E"};
    source->indexTitles = std::vector<std::string>{"A", "B", "C", "D", "E"};
    makeTable();
    auto index = std::dynamic_pointer_cast<ui::TableViewIndex>(table->sectionIndexView());
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->frame(), (Rect{304, 0, 16, 440}));
    EXPECT_EQ(index->dumpText(), "A B C D E");
    auto first = table->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->frame().width(), 304) << "rows leave room for the index";

    Rect c = index->rectForTitle(2);
    driver.tap(index->convertPointToView({c.midX(), c.midY()}, nullptr));
    env.runUntilIdle();
    EXPECT_EQ(source->log, (std::vector<std::string>{"sectionFor C 2"}));
    EXPECT_EQ(table->contentOffset().y, table->rectForSection(2).y());
    EXPECT_EQ(index->frame().y(), table->contentOffset().y) << "the index stays in view";

    // Without titles (or with too few rows) there is no index.
    table->sectionIndexMinimumDisplayRowCount = 100;
    table->reloadData();
    EXPECT_EQ(table->sectionIndexView(), nullptr);
    const std::vector<IndexPath> visible = table->indexPathsForVisibleRows();
    ASSERT_FALSE(visible.empty());
    auto fullWidth = table->cellForRowAtIndexPath(visible.front());
    ASSERT_NE(fullWidth, nullptr);
    EXPECT_EQ(fullWidth->frame().width(), 320);
}

}  // namespace
}  // namespace tabletest
