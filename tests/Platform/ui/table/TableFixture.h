// A table in a window with a data source and delegate that keep their rows as texts and log
// the calls that tests check.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace tabletest {

using ui::IndexPath;
using ui::Point;
using ui::Rect;
using ui::TableView;
using ui::TableViewCell;

// A cell that counts how often it was prepared for reuse.
class CountingCell : public TableViewCell {
public:
    static std::shared_ptr<CountingCell> make(const std::string& identifier) {
        auto cell = std::shared_ptr<CountingCell>(new CountingCell());
        cell->initWithStyle(ui::TableViewCellStyle::Default, identifier);
        return cell;
    }
    void prepareForReuse() override {
        TableViewCell::prepareForReuse();
        ++reuses;
    }
    void didMoveToSuperview() override {
        TableViewCell::didMoveToSuperview();
        ++moves;
    }
    int reuses = 0;
    int moves = 0;  // into or out of a superview

private:
    CountingCell() = default;
};

struct Source : ui::TableViewDataSource, ui::TableViewDelegate {
    std::vector<std::vector<std::string>> rows;  // per section
    std::vector<std::string> headerTitles, footerTitles;
    std::map<IndexPath, double> heights;
    std::map<int, double> headerHeights, footerHeights;
    std::optional<std::vector<std::string>> indexTitles;
    std::map<IndexPath, ui::TableViewCellEditingStyle> editingStyles;
    bool commits = false;         // implements commitEditingStyle
    std::vector<IndexPath> styleAsks;  // the rows whose editing style was asked, in order
    bool deleteOnCommit = true;   // deletes the row from its data and the table when asked
    std::function<std::optional<IndexPath>(const IndexPath&)> willSelect;
    std::vector<std::string> log;
    int cellsMade = 0;
    std::vector<std::shared_ptr<CountingCell>> made;

    void setRows(int sections, int count) {
        rows.assign(sections, {});
        for (int s = 0; s < sections; ++s)
            for (int r = 0; r < count; ++r)
                rows[s].push_back(std::to_string(s) + "." + std::to_string(r));
    }

    // Whether the data has the section (or row) the table asks about; a failure when not, so a
    // wrong index from the table fails the test instead of reading past the data.
    bool hasSection(int section) const {
        if (section >= 0 && section < static_cast<int>(rows.size()))
            return true;
        ADD_FAILURE() << "asked about section " << section << " of " << rows.size();
        return false;
    }
    bool hasRow(const IndexPath& p, bool orEnd = false) const {
        if (!hasSection(p.section))
            return false;
        const int count = static_cast<int>(rows[p.section].size());
        if (p.row >= 0 && (p.row < count || (orEnd && p.row == count)))
            return true;
        ADD_FAILURE() << "asked about row " << p.describe() << " of " << count;
        return false;
    }

    int tableViewNumberOfRowsInSection(TableView&, int section) override {
        return hasSection(section) ? static_cast<int>(rows[section].size()) : 0;
    }
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& p) override {
        auto cell = std::dynamic_pointer_cast<CountingCell>(table.dequeueReusableCellWithIdentifier("row"));
        if (!cell) {
            cell = CountingCell::make("row");
            ++cellsMade;
            made.push_back(cell);
        }
        if (hasRow(p))
            cell->textLabel()->setText(rows[p.section][p.row]);
        return cell;
    }
    std::optional<int> numberOfSectionsInTableView(TableView&) override { return static_cast<int>(rows.size()); }
    std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, int s) override {
        if (s < static_cast<int>(headerTitles.size()))
            return headerTitles[s];
        return std::nullopt;
    }
    std::optional<std::string> tableViewTitleForFooterInSection(TableView&, int s) override {
        if (s < static_cast<int>(footerTitles.size()))
            return footerTitles[s];
        return std::nullopt;
    }
    std::optional<std::vector<std::string>> sectionIndexTitlesForTableView(TableView&) override {
        return indexTitles;
    }
    std::optional<int> tableViewSectionForSectionIndexTitle(TableView&, const std::string& title, int index) override {
        log.push_back("sectionFor " + title + " " + std::to_string(index));
        return index;
    }
    void tableViewCommitEditingStyle(TableView& table, ui::TableViewCellEditingStyle style,
                                     const IndexPath& p) override {
        bool insert = style == ui::TableViewCellEditingStyle::Insert;
        log.push_back(std::string(insert ? "commit insert " : "commit delete ") + p.describe());
        if (!hasRow(p, insert))
            return;
        if (insert) {
            rows[p.section].insert(rows[p.section].begin() + p.row, "new");
            table.insertRowsAtIndexPaths({p}, ui::TableViewRowAnimation::Fade);
        } else if (deleteOnCommit) {
            rows[p.section].erase(rows[p.section].begin() + p.row);
            table.deleteRowsAtIndexPaths({p}, ui::TableViewRowAnimation::Fade);
        }
    }
    bool implementsCommitEditingStyle() const override { return commits; }

    std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath& p) override {
        auto it = heights.find(p);
        return it == heights.end() ? std::nullopt : std::optional<double>(it->second);
    }
    std::optional<double> tableViewHeightForHeaderInSection(TableView&, int s) override {
        auto it = headerHeights.find(s);
        return it == headerHeights.end() ? std::nullopt : std::optional<double>(it->second);
    }
    std::optional<double> tableViewHeightForFooterInSection(TableView&, int s) override {
        auto it = footerHeights.find(s);
        return it == footerHeights.end() ? std::nullopt : std::optional<double>(it->second);
    }
    std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(TableView&, const IndexPath& p) override {
        log.push_back("willSelect " + p.describe());
        return willSelect ? willSelect(p) : p;
    }
    void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& p) override {
        log.push_back("didSelect " + p.describe());
    }
    std::optional<IndexPath> tableViewWillDeselectRowAtIndexPath(TableView&, const IndexPath& p) override {
        log.push_back("willDeselect " + p.describe());
        return p;
    }
    void tableViewDidDeselectRowAtIndexPath(TableView&, const IndexPath& p) override {
        log.push_back("didDeselect " + p.describe());
    }
    std::optional<ui::TableViewCellEditingStyle> tableViewEditingStyleForRowAtIndexPath(TableView&,
                                                                                      const IndexPath& p) override {
        styleAsks.push_back(p);
        auto it = editingStyles.find(p);
        return it == editingStyles.end() ? std::nullopt : std::optional(it->second);
    }
};

class TableTest : public testing::Test {
protected:
    void SetUp() override { window->makeKeyAndVisible(); }

    // Makes the table (320 × 440 at the window's origin) on the source.
    void makeTable(ui::TableViewStyle style = ui::TableViewStyle::Plain) {
        table = TableView::create({0, 0, 320, 440}, style);
        table->setDataSource(source);
        table->setDelegate(source);
        window->addSubview(table);
        table->layoutIfNeeded();
    }
    // The texts of the visible cells, in row order.
    std::vector<std::string> visibleTexts() const {
        std::vector<std::string> texts;
        for (const auto& cell : table->visibleCells()) {
            if (!cell) {
                ADD_FAILURE() << "a visible cell is null";
                texts.push_back("(no cell)");
                continue;
            }
            texts.push_back(cell->textLabel()->text());
        }
        return texts;
    }
    // A point of the table's content in window coordinates.
    Point inWindow(Point p) const { return table->convertPointToView(p, nullptr); }
    Point centerOfRow(const IndexPath& p) const {
        Rect r = table->rectForRowAtIndexPath(p);
        return inWindow({r.midX(), r.midY()});
    }
    Point centerOf(const ui::View& view) const {
        Rect b = view.bounds();
        return view.convertPointToView({b.midX(), b.midY()}, nullptr);
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    ui::TouchDriver driver{window};
    std::shared_ptr<Source> source = std::make_shared<Source>();
    std::shared_ptr<TableView> table;
};

}  // namespace tabletest
