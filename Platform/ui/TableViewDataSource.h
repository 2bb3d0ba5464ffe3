// The data source and delegate protocols of ui::TableView, and the table's enums.
//
// Contract: see ui/TableView.h. Both are held weakly by the table; every optional method's
// default says "not implemented" (std::nullopt, nullptr, or the path it was given) and the
// table then does what the platform does without it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/IndexPath.h"
#include "ui/ScrollView.h"
#include "ui/TableViewCell.h"

namespace ui {

class TableView;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle, Automatic };

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int tableViewNumberOfRowsInSection(TableView&, int section) = 0;
    virtual std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView&, const IndexPath&) = 0;
    // Default 1.
    virtual std::optional<int> numberOfSectionsInTableView(TableView&) { return std::nullopt; }
    virtual std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, int) { return std::nullopt; }
    virtual std::optional<std::string> tableViewTitleForFooterInSection(TableView&, int) { return std::nullopt; }
    // Default true.
    virtual std::optional<bool> tableViewCanEditRowAtIndexPath(TableView&, const IndexPath&) { return std::nullopt; }
    // Default: whether tableViewMoveRowAtIndexPath is implemented.
    virtual std::optional<bool> tableViewCanMoveRowAtIndexPath(TableView&, const IndexPath&) { return std::nullopt; }
    // The titles of the section index; none when not implemented.
    virtual std::optional<std::vector<std::string>> sectionIndexTitlesForTableView(TableView&) {
        return std::nullopt;
    }
    // The section an index title leads to (default: the title's index); negative: none.
    virtual std::optional<int> tableViewSectionForSectionIndexTitle(TableView&, const std::string& /*title*/,
                                                                   int /*index*/) {
        return std::nullopt;
    }
    // The user asked to delete or insert a row. Swipe-to-delete and the editing controls are
    // offered only by a data source that implements this: override
    // implementsCommitEditingStyle() to answer true along with it.
    virtual void tableViewCommitEditingStyle(TableView&, TableViewCellEditingStyle, const IndexPath&) {}
    virtual bool implementsCommitEditingStyle() const { return false; }
    // The user moved a row (the table has already moved it on screen). Reordering is offered only
    // when implementsMoveRow() answers true.
    virtual void tableViewMoveRowAtIndexPath(TableView&, const IndexPath& /*from*/, const IndexPath& /*to*/) {}
    virtual bool implementsMoveRow() const { return false; }
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // Defaults: rowHeight, sectionHeaderHeight, sectionFooterHeight (see TableView).
    virtual std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) {
        return std::nullopt;
    }
    virtual std::optional<double> tableViewHeightForHeaderInSection(TableView&, int) { return std::nullopt; }
    virtual std::optional<double> tableViewHeightForFooterInSection(TableView&, int) { return std::nullopt; }
    // Default: a header made from the section's title, if any.
    virtual std::shared_ptr<View> tableViewViewForHeaderInSection(TableView&, int) { return nullptr; }
    virtual std::shared_ptr<View> tableViewViewForFooterInSection(TableView&, int) { return nullptr; }
    virtual void tableViewWillDisplayCell(TableView&, TableViewCell&, const IndexPath&) {}
    // The row to select instead (default: the same row); nullopt cancels the selection.
    virtual std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(TableView&, const IndexPath& path) {
        return path;
    }
    virtual void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath&) {}
    // The row to deselect (default: the same row); nullopt keeps it selected.
    virtual std::optional<IndexPath> tableViewWillDeselectRowAtIndexPath(TableView&, const IndexPath& path) {
        return path;
    }
    virtual void tableViewDidDeselectRowAtIndexPath(TableView&, const IndexPath&) {}
    // Default: Delete for a row the data source lets edit.
    virtual std::optional<TableViewCellEditingStyle> tableViewEditingStyleForRowAtIndexPath(TableView&,
                                                                                          const IndexPath&) {
        return std::nullopt;
    }
    // Default "Delete".
    virtual std::optional<std::string> tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(TableView&,
                                                                                                const IndexPath&) {
        return std::nullopt;
    }
    virtual void tableViewAccessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath&) {}
};

}  // namespace ui
