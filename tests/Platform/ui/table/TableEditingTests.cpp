// Tables: selection by touch, swipe-to-delete and editing mode, batched updates.
#include <gtest/gtest.h>

#include "TableFixture.h"

namespace tabletest {
namespace {

using Log = std::vector<std::string>;
using ui::TableViewCellEditingStyle;
using ui::TableViewRowAnimation;

TEST_F(TableTest, TapSelectsThroughWillSelectAndDidSelect) {
    source->setRows(1, 20);
    makeTable();
    // The row lights up while the finger is down and is selected when it lifts.
    auto finger = driver.down(centerOfRow({0, 2}));
    env.fastForwardBy(0.2);  // past any delay of content touches
    auto cell = table->cellForRowAtIndexPath({0, 2});
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->isHighlighted());
    driver.up(finger);
    cell = table->cellForRowAtIndexPath({0, 2});
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_EQ(source->log, (Log{"willSelect [0, 2]", "didSelect [0, 2]"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_TRUE(cell->isSelected());

    // Another row: the previous one is deselected between will- and didSelect.
    source->log.clear();
    env.fastForwardBy(1);  // no double tap
    driver.tap(centerOfRow({0, 3}));
    EXPECT_EQ(source->log, (Log{"willSelect [0, 3]", "willDeselect [0, 2]", "didDeselect [0, 2]", "didSelect [0, 3]"}));
    cell = table->cellForRowAtIndexPath({0, 2});
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->isSelected());

    // willSelect may redirect or cancel.
    source->willSelect = [](const IndexPath& p) -> std::optional<IndexPath> {
        if (p.row == 4)
            return IndexPath{0, 5};
        if (p.row == 6)
            return std::nullopt;
        return p;
    };
    source->log.clear();
    env.fastForwardBy(1);
    driver.tap(centerOfRow({0, 4}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 5}));
    ASSERT_FALSE(source->log.empty());
    EXPECT_EQ(source->log.back(), "didSelect [0, 5]");
    source->log.clear();
    env.fastForwardBy(1);
    driver.tap(centerOfRow({0, 6}));
    EXPECT_EQ(source->log, (Log{"willSelect [0, 6]"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 5}));

    // A drag is a scroll, not a tap.
    source->log.clear();
    env.fastForwardBy(1);
    Point start = centerOfRow({0, 7});
    driver.pan({start, {start.x, start.y - 15}, {start.x, start.y - 40}}, 0.2);
    env.fastForwardBy(0.5);
    EXPECT_TRUE(source->log.empty());
    cell = table->cellForRowAtIndexPath({0, 7});
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->isHighlighted());

    // Without allowsSelection nothing is asked.
    table->allowsSelection = false;
    env.fastForwardBy(1);
    driver.tap(centerOfRow({0, 8}));
    EXPECT_TRUE(source->log.empty());

    // Programmatic deselection calls no delegate method; reloadData clears the selection.
    table->deselectRowAtIndexPath({0, 5}, true);
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    table->selectRowAtIndexPath(IndexPath{0, 9}, false, ui::TableViewScrollPosition::None);
    table->reloadData();
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    EXPECT_TRUE(source->log.empty());
}

TEST_F(TableTest, SwipeShowsTheDeleteButtonWhichCommitsTheDeletion) {
    source->setRows(1, 20);
    source->commits = true;
    makeTable();
    Point row1 = centerOfRow({0, 1});
    driver.swipe({row1.x + 80, row1.y}, {row1.x - 40, row1.y});
    env.fastForwardBy(0.5);
    EXPECT_EQ(table->indexPathForDeleteConfirmation(), (IndexPath{0, 1}));
    auto cell = table->cellForRowAtIndexPath({0, 1});
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->showingDeleteConfirmation());
    auto button = cell->deleteConfirmationButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->currentTitle(), "删除") << "the system's title, in the phone's language";
    EXPECT_EQ(button->frame().maxX(), 320);
    EXPECT_LE(cell->contentView()->frame().maxX(), button->frame().x());
    EXPECT_TRUE(source->log.empty()) << "a swipe selects nothing";

    driver.tap(centerOf(*button));
    EXPECT_EQ(source->log, (Log{"commit delete [0, 1]"}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 19);
    EXPECT_EQ(table->contentSize().height, 19 * 44);
    EXPECT_EQ(table->indexPathForDeleteConfirmation(), std::nullopt);
    auto moved = table->cellForRowAtIndexPath({0, 1});
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->textLabel()->text(), "0.2") << "the next row moved up";
    EXPECT_EQ(moved->frame(), (Rect{0, 44, 320, 44}));
    EXPECT_EQ(cell->superview(), table) << "the deleted row fades out first";
    env.fastForwardBy(ui::TableView::kRowAnimationDuration);
    EXPECT_EQ(cell->superview(), nullptr);

    // A tap elsewhere only puts the button away.
    source->log.clear();
    env.fastForwardBy(1);
    driver.swipe({row1.x + 80, row1.y}, {row1.x - 40, row1.y});
    env.fastForwardBy(1);
    ASSERT_TRUE(table->indexPathForDeleteConfirmation());
    driver.tap(centerOfRow({0, 5}));
    EXPECT_EQ(table->indexPathForDeleteConfirmation(), std::nullopt);
    EXPECT_TRUE(source->log.empty());

    // No swipe-to-delete without commitEditingStyle, nor for rows whose style is not Delete.
    source->commits = false;
    env.fastForwardBy(1);
    driver.swipe({row1.x + 80, row1.y}, {row1.x - 40, row1.y});
    env.fastForwardBy(1);
    EXPECT_EQ(table->indexPathForDeleteConfirmation(), std::nullopt);
    source->commits = true;
    source->editingStyles[{0, 1}] = TableViewCellEditingStyle::None;
    driver.swipe({row1.x + 80, row1.y}, {row1.x - 40, row1.y});
    env.fastForwardBy(1);
    EXPECT_EQ(table->indexPathForDeleteConfirmation(), std::nullopt);
}

TEST_F(TableTest, AHorizontalSwipeIsNeverATap) {
    // Whether or not the table takes the swipe, the row is not selected; a taken swipe asks the
    // row's style once, and only Delete shows the table's own button.
    struct Case {
        const char* name;
        bool commits;
        std::optional<TableViewCellEditingStyle> style;
        bool confirms;
        size_t asks;
    };
    for (const Case& c : {Case{"no commitEditingStyle", false, std::nullopt, false, 0},
                          Case{"style None: the delegate's own control", true, TableViewCellEditingStyle::None, false, 1},
                          Case{"style Delete", true, std::nullopt, true, 1}}) {
        SCOPED_TRACE(c.name);
        source->setRows(1, 20);
        source->commits = c.commits;
        source->editingStyles.clear();
        if (c.style)
            source->editingStyles[{0, 3}] = *c.style;
        if (table)
            table->removeFromSuperview();
        makeTable();
        source->log.clear();
        source->styleAsks.clear();
        Point row = centerOfRow({0, 3});
        driver.swipe({row.x + 80, row.y}, {row.x - 40, row.y});
        env.fastForwardBy(0.5);
        EXPECT_TRUE(source->log.empty()) << source->log.front();
        EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
        EXPECT_EQ(table->indexPathForDeleteConfirmation().has_value(), c.confirms);
        EXPECT_EQ(source->styleAsks.size(), c.asks);
        auto cell = table->cellForRowAtIndexPath({0, 3});
        ASSERT_NE(cell, nullptr);
        EXPECT_FALSE(cell->isHighlighted());
        env.fastForwardBy(1);
    }

    // A short wobble of the finger is still a tap.
    source->commits = false;
    table->removeFromSuperview();
    makeTable();
    source->log.clear();
    Point row = centerOfRow({0, 4});
    auto finger = driver.down(row);
    env.fastForwardBy(0.2);  // past any delay of content touches
    driver.move(finger, {row.x + 6, row.y});
    driver.up(finger);
    EXPECT_EQ(source->log, (Log{"willSelect [0, 4]", "didSelect [0, 4]"}));
}

TEST_F(TableTest, EditingModeShowsControlsForDeleteAndInsert) {
    source->setRows(1, 5);
    source->commits = true;
    source->editingStyles[{0, 4}] = TableViewCellEditingStyle::Insert;
    makeTable();
    table->selectRowAtIndexPath(IndexPath{0, 0}, false, ui::TableViewScrollPosition::None);
    table->setEditing(true, true);
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    auto cell = table->cellForRowAtIndexPath({0, 2});
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->isEditing());
    ASSERT_NE(cell->editingControl(), nullptr);
    EXPECT_EQ(cell->contentView()->frame().x(), 38) << "the content makes room for the control";
    env.fastForwardBy(0.5);

    ASSERT_NE(cell->editingControl(), nullptr);
    driver.tap(centerOf(*cell->editingControl()));
    ASSERT_TRUE(cell->showingDeleteConfirmation());
    ASSERT_NE(cell->deleteConfirmationButton(), nullptr);
    driver.tap(centerOf(*cell->deleteConfirmationButton()));
    EXPECT_EQ(source->log, (Log{"commit delete [0, 2]"}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);

    auto last = table->cellForRowAtIndexPath({0, 3});  // the row that inserts
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->editingStyle(), TableViewCellEditingStyle::Insert);
    env.fastForwardBy(1);
    ASSERT_NE(last->editingControl(), nullptr);
    driver.tap(centerOf(*last->editingControl()));
    ASSERT_FALSE(source->log.empty());
    EXPECT_EQ(source->log.back(), "commit insert [0, 3]");
    EXPECT_EQ(table->numberOfRowsInSection(0), 5);

    // Taps on rows select nothing while editing.
    source->log.clear();
    env.fastForwardBy(1);
    driver.tap(centerOfRow({0, 0}));
    EXPECT_TRUE(source->log.empty());
    table->setEditing(false, false);
    auto first = table->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->isEditing());
    EXPECT_EQ(first->editingControl(), nullptr);
    EXPECT_EQ(first->contentView()->frame().x(), 0);
}

TEST_F(TableTest, BatchedInsertDeleteAndMoveFollowTheData) {
    source->rows = {{"a", "b", "c", "d", "e", "f"}};
    makeTable();
    auto cellOf = [&](const std::string& text) {
        for (const auto& cell : table->visibleCells())
            if (cell && cell->textLabel()->text() == text)
                return cell;
        return std::shared_ptr<TableViewCell>();
    };
    auto cellB = cellOf("b"), cellD = cellOf("d"), cellF = cellOf("f");
    ASSERT_NE(cellB, nullptr);
    ASSERT_NE(cellD, nullptr);
    ASSERT_NE(cellF, nullptr);
    table->selectRowAtIndexPath(IndexPath{0, 3}, false, ui::TableViewScrollPosition::None);  // "d"

    // Deletions name old rows, insertions new ones, in any order.
    source->rows = {{"x", "a", "f", "c", "d", "e"}};
    table->beginUpdates();
    table->insertRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Left);
    table->moveRowAtIndexPath({0, 5}, {0, 2});
    table->deleteRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::Fade);
    EXPECT_EQ(table->numberOfRowsInSection(0), 6);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 3}), cellD) << "nothing changes before endUpdates";
    table->endUpdates();

    EXPECT_EQ(visibleTexts(), (Log{"x", "a", "f", "c", "d", "e"}));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 4}), cellD) << "a row that stays keeps its cell";
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2}), cellF) << "a moved row keeps its cell";
    EXPECT_EQ(cellD->frame(), (Rect{0, 176, 320, 44}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 4})) << "the selection follows its row";
    EXPECT_TRUE(cellD->isSelected());
    // The animation runs on the clock: the moves are recorded, the deleted cell leaves at the end.
    EXPECT_NE(cellD->layer()->animationForKey("position"), nullptr);
    EXPECT_EQ(cellB->superview(), table);
    EXPECT_EQ(cellB->alpha(), 0);
    env.fastForwardBy(ui::TableView::kRowAnimationDuration);
    EXPECT_EQ(cellB->superview(), nullptr);
    EXPECT_EQ(table->visibleCells().size(), 6u);

    // Sections: insert one before, delete the old first one.
    source->rows = {{"s"}, {"a2"}};
    table->beginUpdates();
    table->deleteSections({0}, TableViewRowAnimation::Fade);
    table->insertSections({0, 1}, TableViewRowAnimation::Fade);
    table->endUpdates();
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(visibleTexts(), (Log{"s", "a2"}));
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    env.fastForwardBy(ui::TableView::kRowAnimationDuration);
    EXPECT_EQ(table->visibleCells().size(), 2u);
}

TEST_F(TableTest, UpdatesThatDoNotMatchTheDataReloadInstead) {
    source->rows = {{"a", "b", "c"}};
    makeTable();
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> data;
        std::function<void(TableView&)> update;
        const char* message;
    } cases[] = {
        {"count", {{"a", "b", "c", "d", "e"}}, [](TableView& t) { t.insertRowsAtIndexPaths({{0, 3}}, {}); },
         "the number of rows in section 0 after the update (5) must equal the number before (3) plus those inserted (1)"},
        {"out of range", {{"a", "b"}}, [](TableView& t) { t.deleteRowsAtIndexPaths({{0, 7}}, {}); },
         "attempt to delete row [0, 7]"},
        {"sections", {{"a"}, {"b"}}, [](TableView& t) { t.deleteRowsAtIndexPaths({{0, 1}}, {}); },
         "the number of sections after the update (2) must equal the number before (1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        source->rows = c.data;
        testing::internal::CaptureStderr();
        c.update(*table);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("invalid update"), std::string::npos) << err;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
        Log all;
        for (const auto& section : c.data)
            all.insert(all.end(), section.begin(), section.end());
        EXPECT_EQ(visibleTexts(), all) << "reloaded from the data source";
        env.fastForwardBy(1);
    }
    // Reloading a row gives it a new cell from the data source.
    source->rows = {{"a", "b"}};
    table->reloadData();
    auto old = table->cellForRowAtIndexPath({0, 1});
    source->rows[0][1] = "B";
    table->reloadRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::Fade);
    auto reloaded = table->cellForRowAtIndexPath({0, 1});
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->textLabel()->text(), "B");
    EXPECT_NE(table->cellForRowAtIndexPath({0, 1}), old);
}

}  // namespace
}  // namespace tabletest
