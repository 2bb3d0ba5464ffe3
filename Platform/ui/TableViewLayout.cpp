// Tables: the views of the visible area (cells, section headers and footers, the fixed views).
#include <algorithm>
#include <cstdio>

#include "ui/TableView.h"
#include "ui/TableViewHeaderFooterView.h"
#include "ui/TableViewIndex.h"

namespace ui {

double TableView::cellWidth() const {
    return bounds().width() - (indexView_ ? kSectionIndexWidth : 0);
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    ensureLoaded();
    if (contentSize().width != bounds().width())
        setContentSize({bounds().width(), geometry_.contentHeight()});
    layoutVisible();
}

void TableView::contentOffsetDidChange() {
    if (needsReload_ || inLayout_)
        return;
    if (swipedRow_ && isDragging())
        hideDeleteConfirmation(true);
    layoutVisible();
}

void TableView::layoutVisible() {
    if (inLayout_ || needsReload_)
        return;
    inLayout_ = true;
    layoutCells();
    layoutHeadersAndFooters();
    layoutFixedViews();
    inLayout_ = false;
}

void TableView::layoutCells() {
    Rect b = bounds();
    double width = cellWidth();
    auto range = geometry_.rowRangeInBand(b.minY(), b.maxY(), visibleRange_);
    visibleRange_ = range;
    // Rows that left the bounds give their cells back to the pool. The cells stay in the tree
    // until the end of the pass, so that one the data source takes again for a row coming
    // in moves within the tree instead of leaving and rejoining it.
    std::vector<std::shared_ptr<TableViewCell>> released;
    auto release = [&](auto from, auto to) {
        for (auto it = from; it != to; ++it) {
            poolCell(it->second);
            released.push_back(std::move(it->second));
        }
        return cells_.erase(from, to);
    };
    if (!range) {
        release(cells_.begin(), cells_.end());
    } else {
        // In the order of their rows (the pool hands out the last cell given back first).
        release(cells_.begin(), cells_.lower_bound(range->first));
        release(cells_.upper_bound(range->second), cells_.end());
    }
    if (range) {
        if (width != laidOutWidth_) {
            laidOutWidth_ = width;
            framesDirty_ = true;
        }
        bool refresh = framesDirty_;
        framesDirty_ = false;
        auto [first, last] = *range;
        int rows = 0;
        for (int s = first.section; s <= last.section; ++s)
            rows += (s == last.section ? last.row + 1 : geometry_.numberOfRows(s)) -
                    (s == first.section ? first.row : 0);
        // The same rows as before keep their cells and, unless the geometry changed, their frames.
        if (refresh || cells_.size() != static_cast<size_t>(rows))
            fillRows(first, last, width, refresh, released);
    }
    for (const auto& cell : released) {
        if (cell->superview().get() == this && !indexPathForCell(*cell))
            cell->removeFromSuperview();
    }
}

// Gives each row of [first, last] its cell, walking the visible cells alongside the rows.
void TableView::fillRows(const IndexPath& first, const IndexPath& last, double width, bool refresh,
                         const std::vector<std::shared_ptr<TableViewCell>>& released) {
    auto it = cells_.begin();
    for (int s = first.section; s <= last.section; ++s) {
        int from = s == first.section ? first.row : 0;
        int to = s == last.section ? last.row : geometry_.numberOfRows(s) - 1;
        for (int r = from; r <= to; ++r) {
            IndexPath path{s, r};
            while (it != cells_.end() && it->first < path)
                ++it;
            if (it != cells_.end() && it->first == path) {
                if (refresh) {
                    Rect rect = geometry_.rectForRow(path, width);
                    if (it->second->frame() != rect)
                        it->second->setFrame(rect);
                }
                ++it;
                continue;
            }
            Rect rect = geometry_.rectForRow(path, width);
            auto cell = makeCell(path);
            View::performWithoutAnimation([&] { cell->setFrame(rect); });
            if (cell->superview().get() == this &&
                std::find(released.begin(), released.end(), cell) != released.end()) {
                // Still in the tree from this pass: it takes the place a new cell takes, and
                // is laid out as one.
                View::performWithoutAnimation([&] { insertSubviewAtIndex(cell, backgroundView_ ? 1 : 0); });
                cell->setNeedsLayout();
            }
            placeCell(cell, path);
            // The data source may have changed the visible cells.
            it = cells_.upper_bound(path);
        }
    }
}

std::shared_ptr<TableViewCell> TableView::makeCell(const IndexPath& path) {
    auto ds = dataSource();
    std::shared_ptr<TableViewCell> cell = ds ? ds->tableViewCellForRowAtIndexPath(*this, path) : nullptr;
    if (!cell) {
        std::fprintf(stderr, "TableView: the data source gave no cell for row %s; showing an empty one\n",
                     path.describe().c_str());
        cell = TableViewCell::create();
    }
    configureCell(*cell, path);
    cells_[path] = cell;
    return cell;
}

void TableView::configureCell(TableViewCell& cell, const IndexPath& path) {
    cell.setTable(std::static_pointer_cast<TableView>(sharedFromThis()));
    cell.setSeparator(separatorStyle_, separatorColor_, separatorInset_);
    if (editing_) {
        cell.setEditingStyle(editingStyleFor(path));
        cell.setEditing(true, false);
    } else {
        cell.setEditing(false, false);
        cell.setEditingStyle(TableViewCellEditingStyle::None);
    }
    cell.setSelected(selected_ == path, false);
}

// Puts a configured cell into the tree (under the other views of the table), lays it out and
// tells the delegate it will show.
void TableView::placeCell(const std::shared_ptr<TableViewCell>& cell, const IndexPath& path) {
    View::performWithoutAnimation([&] {
        if (cell->superview().get() != this)
            insertSubviewAtIndex(cell, backgroundView_ ? 1 : 0);
        cell->layoutIfNeeded();
    });
    if (auto d = delegate())
        d->tableViewWillDisplayCell(*this, *cell, path);
}

void TableView::placeHeaderFooter(const std::shared_ptr<View>& view) {
    if (indexView_ && indexView_->superview().get() == this)
        insertSubviewBelowSubview(view, indexView_.get());
    else
        addSubview(view);
}

Rect TableView::displayedHeaderRect(int section) const {
    Rect rect = geometry_.rectForHeader(section, cellWidth());
    if (style_ != TableViewStyle::Plain)
        return rect;
    // A plain table's header sticks to the top while its section passes, until the section's
    // end pushes it up.
    double top = contentOffset().y + contentInset().top;
    double bottom = geometry_.sections[section].bottom() - rect.height();
    rect.origin.y = std::min(std::max(rect.y(), top), std::max(rect.y(), bottom));
    return rect;
}

std::shared_ptr<View> TableView::makeHeaderFooter(int section, bool header) {
    auto d = delegate();
    std::shared_ptr<View> view;
    if (d)
        view = header ? d->tableViewViewForHeaderInSection(*this, section)
                      : d->tableViewViewForFooterInSection(*this, section);
    if (view)
        return view;
    auto ds = dataSource();
    if (!ds)
        return nullptr;
    auto title = header ? ds->tableViewTitleForHeaderInSection(*this, section)
                        : ds->tableViewTitleForFooterInSection(*this, section);
    if (!title || title->empty())
        return nullptr;
    return TableViewHeaderFooterView::create(*title, style_ == TableViewStyle::Grouped, !header);
}

void TableView::layoutHeadersAndFooters() {
    Rect b = bounds();
    auto [first, end] = geometry_.sectionRangeInBand(b.minY(), b.maxY());
    for (auto* views : {&headers_, &footers_}) {
        for (auto it = views->begin(); it != views->end();) {
            if (it->first < first || it->first >= end) {
                if (it->second)
                    it->second->removeFromSuperview();
                it = views->erase(it);
            } else {
                ++it;
            }
        }
    }
    double width = cellWidth();
    for (int s = first; s < end; ++s) {
        for (bool header : {true, false}) {
            Rect rect = header ? displayedHeaderRect(s) : geometry_.rectForFooter(s, width);
            auto& views = header ? headers_ : footers_;
            bool shown = rect.height() > 0 && rect.maxY() > b.minY() && rect.minY() < b.maxY();
            auto it = views.find(s);
            if (!shown) {
                if (it != views.end()) {
                    if (it->second)
                        it->second->removeFromSuperview();
                    views.erase(it);
                }
                continue;
            }
            if (it == views.end()) {
                auto view = makeHeaderFooter(s, header);
                it = views.emplace(s, view).first;
                if (view) {
                    View::performWithoutAnimation([&] {
                        view->setFrame(rect);
                        placeHeaderFooter(view);
                        view->layoutIfNeeded();
                    });
                }
            }
            if (it->second && it->second->frame() != rect)
                it->second->setFrame(rect);
        }
    }
}

void TableView::layoutFixedViews() {
    Rect b = bounds();
    if (backgroundView_ && backgroundView_->frame() != b)
        backgroundView_->setFrame(b);
    if (tableHeaderView_) {
        Rect r{0, 0, b.width(), tableHeaderView_->frame().height()};
        if (tableHeaderView_->frame() != r)
            tableHeaderView_->setFrame(r);
    }
    if (tableFooterView_) {
        double h = tableFooterView_->frame().height();
        Rect r{0, geometry_.contentHeight() - h, b.width(), h};
        if (tableFooterView_->frame() != r)
            tableFooterView_->setFrame(r);
    }
    if (indexView_) {
        EdgeInsets inset = contentInset();
        Rect r{b.width() - kSectionIndexWidth, b.y() + inset.top, kSectionIndexWidth,
               std::max(0.0, b.height() - inset.top - inset.bottom)};
        if (indexView_->frame() != r)
            indexView_->setFrame(r);
    }
}

}  // namespace ui
