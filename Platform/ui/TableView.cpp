// Tables: set-up, data loading and geometry, reuse, scrolling to rows. Visible views are laid out
// in TableViewLayout.cpp, selection and editing in TableViewSelection.cpp, updates in
// TableViewUpdates.cpp.
#include "ui/TableView.h"

#include <algorithm>
#include <cstdio>

#include "ui/GestureRecognizer.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TableViewIndex.h"
#include "ui/TableViewUpdates.h"
#include "ui/ViewSupport.h"

namespace ui {

namespace {
constexpr double kGroupedTitledHeaderHeight = 38;
constexpr double kGroupedTitledFooterHeight = 30;
const Color kGroupedBackground = Color::rgba(0.94, 0.94, 0.96);
}  // namespace

// The swipe that shows a row's delete button runs alongside the scroll view's pan.
struct TableView::Gestures final : GestureRecognizerDelegate {
    std::weak_ptr<TableView> table;
    std::shared_ptr<SwipeGestureRecognizer> swipe;

    std::optional<bool> gestureRecognizerShouldBegin(GestureRecognizer&) override {
        auto t = table.lock();
        return t && t->swipeCanBegin();
    }
    std::optional<bool> gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(
        GestureRecognizer&, GestureRecognizer&) override {
        return true;
    }
};

std::shared_ptr<TableView> TableView::create(const Rect& frame, TableViewStyle style) {
    auto table = std::shared_ptr<TableView>(new TableView());
    table->initWithFrameStyle(frame, style);
    return table;
}

TableView::TableView() = default;
TableView::~TableView() = default;

void TableView::initWithFrameStyle(const Rect& frame, TableViewStyle style) {
    style_ = style;
    if (style == TableViewStyle::Grouped) {
        sectionHeaderHeight = 10;
        sectionFooterHeight = 10;
    }
    ScrollView::initWithFrame(frame);
    setBackgroundColor(style == TableViewStyle::Grouped ? kGroupedBackground : Color::whiteColor());
    alwaysBounceVertical = true;

    std::weak_ptr<TableView> weak = std::static_pointer_cast<TableView>(sharedFromThis());
    gestures_ = std::make_shared<Gestures>();
    gestures_->table = weak;
    gestures_->swipe = SwipeGestureRecognizer::create([weak](GestureRecognizer&) {
        if (auto self = weak.lock())
            self->handleSwipe();
    });
    gestures_->swipe->direction = SwipeDirectionLeft | SwipeDirectionRight;
    gestures_->swipe->delegate = gestures_;
    swipe_ = gestures_->swipe;
    addGestureRecognizer(swipe_);
}

void TableView::setDataSource(const std::shared_ptr<TableViewDataSource>& dataSource) {
    dataSource_ = dataSource;
    needsReload_ = true;
    setNeedsLayout();
}

std::shared_ptr<TableViewDelegate> TableView::delegate() const {
    return std::dynamic_pointer_cast<TableViewDelegate>(ScrollView::delegate());
}

void TableView::setDelegate(const std::shared_ptr<TableViewDelegate>& delegate) {
    ScrollView::setDelegate(delegate);
    needsReload_ = true;
    setNeedsLayout();
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
    separatorStyle_ = style;
    for (auto& [path, cell] : cells_)
        cell->setSeparator(separatorStyle_, separatorColor_, separatorInset_);
}

void TableView::setSeparatorColor(const Color& color) {
    separatorColor_ = color;
    setSeparatorStyle(separatorStyle_);
}

void TableView::setSeparatorInset(const EdgeInsets& inset) {
    separatorInset_ = inset;
    setSeparatorStyle(separatorStyle_);
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
    view_support::replaceBackgroundView(*this, backgroundView_, std::move(view));
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (tableHeaderView_)
        tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    if (tableHeaderView_)
        insertSubviewAtIndex(tableHeaderView_, backgroundView_ ? 1 : 0);
    if (needsReload_)
        return;
    geometry_.tableHeaderHeight = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    geometry_.finish();
    framesDirty_ = true;
    updateContentSize();
    layoutVisible();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (tableFooterView_)
        tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(view);
    if (tableFooterView_)
        insertSubviewAtIndex(tableFooterView_, backgroundView_ ? 1 : 0);
    if (needsReload_)
        return;
    geometry_.tableFooterHeight = tableFooterView_ ? tableFooterView_->frame().height() : 0;
    updateContentSize();
    layoutVisible();
}

// ---- Data and geometry ----

void TableView::ensureLoaded() {
    if (needsReload_)
        reloadData();
}

double TableView::headerHeightFor(int section, TableViewDataSource* ds, TableViewDelegate* d) {
    if (d) {
        if (auto h = d->tableViewHeightForHeaderInSection(*this, section))
            return std::max(0.0, *h);
    }
    auto title = ds ? ds->tableViewTitleForHeaderInSection(*this, section) : std::nullopt;
    bool titled = title && !title->empty();
    if (style_ == TableViewStyle::Grouped)
        return titled ? std::max(sectionHeaderHeight, kGroupedTitledHeaderHeight) : sectionHeaderHeight;
    if (titled || (d && d->tableViewViewForHeaderInSection(*this, section)))
        return sectionHeaderHeight;
    return 0;
}

double TableView::footerHeightFor(int section, TableViewDataSource* ds, TableViewDelegate* d) {
    if (d) {
        if (auto h = d->tableViewHeightForFooterInSection(*this, section))
            return std::max(0.0, *h);
    }
    auto title = ds ? ds->tableViewTitleForFooterInSection(*this, section) : std::nullopt;
    bool titled = title && !title->empty();
    if (style_ == TableViewStyle::Grouped)
        return titled ? std::max(sectionFooterHeight, kGroupedTitledFooterHeight) : sectionFooterHeight;
    if (titled || (d && d->tableViewViewForFooterInSection(*this, section)))
        return sectionFooterHeight;
    return 0;
}

void TableView::loadGeometry() {
    auto ds = dataSource();
    auto d = delegate();
    TableGeometry g;
    g.tableHeaderHeight = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    g.tableFooterHeight = tableFooterView_ ? tableFooterView_->frame().height() : 0;
    int sections = ds ? std::max(0, ds->numberOfSectionsInTableView(*this).value_or(1)) : 0;
    g.sections.resize(sections);
    for (int s = 0; s < sections; ++s) {
        TableGeometry::Section& section = g.sections[s];
        section.headerHeight = headerHeightFor(s, ds.get(), d.get());
        int rows = std::max(0, ds->tableViewNumberOfRowsInSection(*this, s));
        section.rowEnds.reserve(rows);
        for (int r = 0; r < rows; ++r) {
            double h = rowHeight;
            if (d) {
                if (auto answer = d->tableViewHeightForRowAtIndexPath(*this, {s, r}))
                    h = *answer;
            }
            section.addRow(std::max(0.0, h));
        }
        section.footerHeight = footerHeightFor(s, ds.get(), d.get());
    }
    g.finish();
    geometry_ = std::move(g);
    framesDirty_ = true;
}

void TableView::updateContentSize() {
    Size size{bounds().width(), geometry_.contentHeight()};
    if (contentSize() != size)
        setContentSize(size);
    // A shorter content pulls a resting offset back within range.
    if (!isDragging() && !isDecelerating()) {
        Point offset = contentOffset();
        double maxY = maximumContentOffset().y;
        if (offset.y > maxY)
            setContentOffset({offset.x, std::max(maxY, minimumContentOffset().y)});
    }
}

bool TableView::isValid(const IndexPath& path) const {
    return path.section >= 0 && path.section < geometry_.numberOfSections() && path.row >= 0 &&
           path.row < geometry_.numberOfRows(path.section);
}

void TableView::reloadData() {
    needsReload_ = false;
    if (swipedRow_)
        hideDeleteConfirmation(false);
    for (auto& [path, cell] : cells_)
        enqueueCell(cell);
    cells_.clear();
    for (auto& cell : leavingCells_)
        enqueueCell(cell);
    leavingCells_.clear();
    for (auto* views : {&headers_, &footers_}) {
        for (auto& [section, view] : *views) {
            if (view)
                view->removeFromSuperview();
        }
        views->clear();
    }
    selected_.reset();
    loadGeometry();
    updateSectionIndex();
    bool was = inLayout_;
    inLayout_ = true;  // the offset may be pulled back; lay out once below
    updateContentSize();
    inLayout_ = was;
    layoutVisible();
}

int TableView::numberOfSections() {
    ensureLoaded();
    return geometry_.numberOfSections();
}

int TableView::numberOfRowsInSection(int section) {
    ensureLoaded();
    return geometry_.numberOfRows(section);
}

Rect TableView::rectForSection(int section) {
    ensureLoaded();
    return geometry_.rectForSection(section, cellWidth());
}

Rect TableView::rectForHeaderInSection(int section) {
    ensureLoaded();
    return geometry_.rectForHeader(section, cellWidth());
}

Rect TableView::rectForFooterInSection(int section) {
    ensureLoaded();
    return geometry_.rectForFooter(section, cellWidth());
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& path) {
    ensureLoaded();
    return geometry_.rectForRow(path, cellWidth());
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) {
    ensureLoaded();
    if (point.x < 0 || point.x >= bounds().width())
        return std::nullopt;
    return geometry_.rowAtY(point.y);
}

std::vector<IndexPath> TableView::indexPathsForRowsInRect(const Rect& rect) {
    ensureLoaded();
    if (rect.isNull() || rect.maxX() <= 0 || rect.minX() >= bounds().width())
        return {};
    return geometry_.rowsInBand(rect.minY(), rect.maxY());
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (const auto& [path, visible] : cells_) {
        if (visible.get() == &cell)
            return path;
    }
    return std::nullopt;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& path) const {
    auto it = cells_.find(path);
    return it == cells_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
    std::vector<std::shared_ptr<TableViewCell>> cells;
    cells.reserve(cells_.size());
    for (const auto& [path, cell] : cells_)
        cells.push_back(cell);
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> paths;
    paths.reserve(cells_.size());
    for (const auto& [path, cell] : cells_)
        paths.push_back(path);
    return paths;
}

std::shared_ptr<View> TableView::headerViewForSection(int section) const {
    auto it = headers_.find(section);
    return it == headers_.end() ? nullptr : it->second;
}

std::shared_ptr<View> TableView::footerViewForSection(int section) const {
    auto it = footers_.find(section);
    return it == footers_.end() ? nullptr : it->second;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto it = reusePool_.find(identifier);
    if (it == reusePool_.end() || it->second.empty())
        return nullptr;
    auto cell = std::move(it->second.back());
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

void TableView::enqueueCell(const std::shared_ptr<TableViewCell>& cell) {
    cell->removeFromSuperview();
    poolCell(cell);
}

void TableView::poolCell(const std::shared_ptr<TableViewCell>& cell) {
    if (auto touched = touchedCell_.lock(); touched == cell)
        touchedCell_.reset();
    if (!cell->reuseIdentifier().empty())
        reusePool_[cell->reuseIdentifier()].push_back(cell);
}

// ---- Scrolling ----

void TableView::scrollToRowAtIndexPath(const IndexPath& path, TableViewScrollPosition position, bool animated) {
    ensureLoaded();
    if (!isValid(path)) {
        std::fprintf(stderr, "TableView: scrollToRowAtIndexPath: no row %s\n", path.describe().c_str());
        return;
    }
    Rect row = geometry_.rectForRow(path, cellWidth());
    Rect b = bounds();
    EdgeInsets inset = contentInset();
    // In a plain table the section's header floats over the top of the rows.
    double header = style_ == TableViewStyle::Plain ? geometry_.sections[path.section].headerHeight : 0;
    double visibleHeight = b.height() - inset.top - inset.bottom;
    double y = b.y();
    if (position == TableViewScrollPosition::None) {
        if (row.minY() < b.y() + inset.top + header)
            position = TableViewScrollPosition::Top;
        else if (row.maxY() > b.maxY() - inset.bottom)
            position = TableViewScrollPosition::Bottom;
        else
            return;
    }
    switch (position) {
    case TableViewScrollPosition::Top: y = row.minY() - header - inset.top; break;
    case TableViewScrollPosition::Middle: y = row.midY() - header / 2 - visibleHeight / 2 - inset.top; break;
    case TableViewScrollPosition::Bottom: y = row.maxY() - b.height() + inset.bottom; break;
    case TableViewScrollPosition::None: break;
    }
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({b.x(), y}, animated);
}

void TableView::scrollToNearestSelectedRow(TableViewScrollPosition position, bool animated) {
    if (selected_)
        scrollToRowAtIndexPath(*selected_, position, animated);
}

// ---- Section index ----

void TableView::updateSectionIndex() {
    auto ds = dataSource();
    auto titles = ds ? ds->sectionIndexTitlesForTableView(*this) : std::nullopt;
    bool show = titles && !titles->empty() && geometry_.totalRows() >= sectionIndexMinimumDisplayRowCount;
    indexTitles_ = show ? *titles : std::vector<std::string>{};
    if (!show) {
        if (indexView_) {
            indexView_->removeFromSuperview();
            indexView_ = nullptr;
        }
        return;
    }
    if (!indexView_) {
        indexView_ = TableViewIndex::create(std::static_pointer_cast<TableView>(sharedFromThis()));
        addSubview(indexView_);
    }
    indexView_->setTitles(indexTitles_);
}

void TableView::reloadSectionIndexTitles() {
    ensureLoaded();
    updateSectionIndex();
    layoutVisible();
}

std::shared_ptr<View> TableView::sectionIndexView() const {
    return indexView_;
}

void TableView::sectionIndexTapped(int index) {
    if (index < 0 || index >= static_cast<int>(indexTitles_.size()))
        return;
    auto ds = dataSource();
    int section = index;
    if (ds) {
        if (auto answer = ds->tableViewSectionForSectionIndexTitle(*this, indexTitles_[index], index))
            section = *answer;
    }
    if (section < 0 || section >= geometry_.numberOfSections())
        return;
    if (geometry_.numberOfRows(section) > 0) {
        scrollToRowAtIndexPath({section, 0}, TableViewScrollPosition::Top, false);
        return;
    }
    double y = geometry_.rectForSection(section, 0).y() - contentInset().top;
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffset({contentOffset().x, y});
}

}  // namespace ui
