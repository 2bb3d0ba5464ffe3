// Tables: selection by touch and by call, editing mode, swipe-to-delete.
#include <cmath>
#include <cstdio>

#include "base/Device.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TableView.h"
#include "ui/Touch.h"

namespace ui {

// ---- Selection ----

void TableView::setSelectedRow(const std::optional<IndexPath>& path, bool animated) {
    if (selected_ == path)
        return;
    if (selected_) {
        if (auto cell = cellForRowAtIndexPath(*selected_))
            cell->setSelected(false, animated);
    }
    selected_ = path;
    if (selected_) {
        if (auto cell = cellForRowAtIndexPath(*selected_))
            cell->setSelected(true, animated);
    }
}

void TableView::selectRowAtIndexPath(const std::optional<IndexPath>& path, bool animated,
                                     TableViewScrollPosition position) {
    ensureLoaded();
    if (path && !isValid(*path)) {
        std::fprintf(stderr, "TableView: selectRowAtIndexPath: no row %s\n", path->describe().c_str());
        return;
    }
    setSelectedRow(path, animated);
    if (path && position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(*path, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& path, bool animated) {
    if (selected_ == path)
        setSelectedRow(std::nullopt, animated);
}

void TableView::userSelectRow(const IndexPath& path) {
    auto d = delegate();
    std::optional<IndexPath> target = d ? d->tableViewWillSelectRowAtIndexPath(*this, path) : path;
    if (!target || !isValid(*target))
        return;
    if (selected_ && *selected_ != *target) {
        IndexPath previous = *selected_;
        std::optional<IndexPath> leaving = d ? d->tableViewWillDeselectRowAtIndexPath(*this, previous) : previous;
        setSelectedRow(std::nullopt, false);
        if (leaving && (d = delegate()))
            d->tableViewDidDeselectRowAtIndexPath(*this, *leaving);
    }
    if (!isValid(*target))  // the delegate may have changed the data
        return;
    setSelectedRow(target, false);
    if ((d = delegate()))
        d->tableViewDidSelectRowAtIndexPath(*this, *target);
}

std::shared_ptr<TableViewCell> TableView::cellForTouchedView(View* view) const {
    for (; view; view = view->superview().get()) {
        if (view->superview().get() == this) {
            for (const auto& [path, cell] : cells_) {
                if (cell.get() == view)
                    return cell;
            }
            return nullptr;
        }
    }
    return nullptr;
}

void TableView::touchesBegan(const TouchSet& touches, Event& event) {
    swallowTouch_ = false;
    if (swipedRow_) {
        // A touch anywhere but on the delete button only puts the button away.
        hideDeleteConfirmation(true);
        swallowTouch_ = true;
        return;
    }
    bool selectable = allowsSelection && (!editing_ || allowsSelectionDuringEditing);
    auto cell = selectable ? cellForTouchedView(touches.front()->view().get()) : nullptr;
    if (!cell) {
        ScrollView::touchesBegan(touches, event);
        return;
    }
    touchedCell_ = cell;
    touchStart_ = touches.front()->locationInView(nullptr);
    cell->setHighlighted(true, false);
}

void TableView::touchesMoved(const TouchSet& touches, Event& event) {
    if (swallowTouch_)
        return;
    if (auto cell = touchedCell_.lock()) {
        // A finger that travels is no tap, whichever way it goes and whether or not a gesture
        // takes it: the row goes dark and the rest of the touch is dropped.
        const Point at = touches.front()->locationInView(nullptr);
        if (std::hypot(at.x - touchStart_.x, at.y - touchStart_.y) > kTapSlop) {
            touchedCell_.reset();
            cell->setHighlighted(false, false);
            swallowTouch_ = true;
        }
        return;
    }
    ScrollView::touchesMoved(touches, event);
}

void TableView::touchesEnded(const TouchSet& touches, Event& event) {
    if (swallowTouch_) {
        swallowTouch_ = false;
        return;
    }
    auto cell = touchedCell_.lock();
    touchedCell_.reset();
    if (!cell) {
        ScrollView::touchesEnded(touches, event);
        return;
    }
    cell->setHighlighted(false, false);
    if (auto path = indexPathForCell(*cell))
        userSelectRow(*path);
}

void TableView::touchesCancelled(const TouchSet& touches, Event& event) {
    swallowTouch_ = false;
    auto cell = touchedCell_.lock();
    touchedCell_.reset();
    if (!cell) {
        ScrollView::touchesCancelled(touches, event);
        return;
    }
    cell->setHighlighted(false, false);
}

// ---- Editing ----

bool TableView::canEditRow(const IndexPath& path) {
    auto ds = dataSource();
    return ds && ds->tableViewCanEditRowAtIndexPath(*this, path).value_or(true);
}

TableViewCellEditingStyle TableView::editingStyleFor(const IndexPath& path) {
    if (!canEditRow(path))
        return TableViewCellEditingStyle::None;
    auto d = delegate();
    auto style = d ? d->tableViewEditingStyleForRowAtIndexPath(*this, path) : std::nullopt;
    return style.value_or(TableViewCellEditingStyle::Delete);
}

void TableView::setEditing(bool editing, bool animated) {
    if (editing == editing_)
        return;
    ensureLoaded();
    hideDeleteConfirmation(false);
    editing_ = editing;
    if (editing && !allowsSelectionDuringEditing && selected_)
        setSelectedRow(std::nullopt, animated);
    for (auto& [path, cell] : cells_) {
        if (editing) {
            cell->setEditingStyle(editingStyleFor(path));
            cell->setEditing(true, animated);
        } else {
            cell->setEditing(false, animated);
            cell->setEditingStyle(TableViewCellEditingStyle::None);
        }
    }
}

void TableView::showDeleteConfirmation(const IndexPath& path) {
    if (swipedRow_ == path)
        return;
    hideDeleteConfirmation(true);
    auto cell = cellForRowAtIndexPath(path);
    if (!cell)
        return;
    auto d = delegate();
    auto title = d ? d->tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(*this, path) : std::nullopt;
    swipedRow_ = path;
    // Without a title of the app's, the system's own, in the phone's language.
    const bool chinese = base::Device::current().localeIdentifier.rfind("zh", 0) == 0;
    cell->showDeleteConfirmation(title.value_or(chinese ? "删除" : "Delete"), true);
}

void TableView::hideDeleteConfirmation(bool animated) {
    if (!swipedRow_)
        return;
    auto cell = cellForRowAtIndexPath(*swipedRow_);
    swipedRow_.reset();
    if (cell)
        cell->hideDeleteConfirmation(animated);
}

bool TableView::swipeCanBegin() {
    if (editing_)
        return false;
    auto ds = dataSource();
    if (!ds || !ds->implementsCommitEditingStyle())
        return false;
    auto path = indexPathForRowAtPoint(swipe_->locationInView(this));
    return path && cellForRowAtIndexPath(*path) && canEditRow(*path);
}

void TableView::handleSwipe() {
    if (!swipeCanBegin())
        return;
    // The style is asked once, when the swipe is taken: a delegate answering None may show a
    // delete control of its own in the row.
    auto path = indexPathForRowAtPoint(swipe_->locationInView(this));
    if (path && editingStyleFor(*path) == TableViewCellEditingStyle::Delete)
        showDeleteConfirmation(*path);
}

void TableView::cellAccessoryTapped(TableViewCell& cell) {
    auto path = indexPathForCell(cell);
    auto d = delegate();
    if (path && d)
        d->tableViewAccessoryButtonTappedForRowWithIndexPath(*this, *path);
}

void TableView::cellEditingControlTapped(TableViewCell& cell) {
    auto path = indexPathForCell(cell);
    if (!path)
        return;
    if (cell.editingStyle() == TableViewCellEditingStyle::Insert) {
        if (auto ds = dataSource(); ds && ds->implementsCommitEditingStyle())
            ds->tableViewCommitEditingStyle(*this, TableViewCellEditingStyle::Insert, *path);
        return;
    }
    if (swipedRow_ == path)
        hideDeleteConfirmation(true);
    else
        showDeleteConfirmation(*path);
}

void TableView::cellDeleteTapped(TableViewCell& cell) {
    auto path = indexPathForCell(cell);
    if (!path)
        return;
    if (auto ds = dataSource(); ds && ds->implementsCommitEditingStyle())
        ds->tableViewCommitEditingStyle(*this, TableViewCellEditingStyle::Delete, *path);
    // The data source normally deleted the row (which put the button away); otherwise the
    // button goes now.
    if (swipedRow_ && cellForRowAtIndexPath(*swipedRow_).get() == &cell)
        hideDeleteConfirmation(true);
}

}  // namespace ui
