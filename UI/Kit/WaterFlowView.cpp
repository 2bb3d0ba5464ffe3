#include "UI/Kit/WaterFlowView.h"

#include <algorithm>
#include <cstdio>

#include "UI/Kit/ZDTableView.h"

std::string WaterFlowIndexPath::description() const {
    char text[64];
    std::snprintf(text, sizeof text, "[row:%d, column:%d]", row, column);
    return text;
}

std::shared_ptr<WaterFlowView> WaterFlowView::create(const ui::Rect& frame) {
    std::shared_ptr<WaterFlowView> view(new WaterFlowView());
    view->initWithFrame(frame);
    return view;
}

WaterFlowView::~WaterFlowView() {
    for (const auto& table : tableViews_) {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

void WaterFlowView::setWaterFlowDelegate(const std::shared_ptr<WaterFlowViewDelegate>& delegate) {
    delegate_ = delegate;
    setDelegate(delegate);
}

double WaterFlowView::columnWidth() {
    if (columnCount_ == 0)
        reloadData();
    return columnWidth_;
}

void WaterFlowView::reloadData() {
    auto source = dataSource.lock();
    columnCount_ = source ? source->numberOfColumnsInWaterFlowView(*this).value_or(0) : 0;
    relayoutSubTablesWithReloadData(true);
}

void WaterFlowView::layoutSubviews() {
    ui::ScrollView::layoutSubviews();
    relayoutSubTablesWithReloadData(false);
}

void WaterFlowView::relayoutSubTablesWithReloadData(bool reload) {
    if (columnCount_ <= 0)
        return;
    const ui::Rect frame = this->frame();
    const double available = frame.width() - marginInset.left - marginInset.right;
    columnWidth_ = (available - columnSpace * std::max(columnCount_ - 1, 0)) / columnCount_;
    if (tableViews_.size() != static_cast<size_t>(columnCount_)) {
        auto self = std::dynamic_pointer_cast<WaterFlowView>(sharedFromThis());
        tableViews_.clear();
        for (int i = 0; i < columnCount_; ++i) {
            auto table = ZDTableView::create({}, ui::TableViewStyle::Plain);
            table->setDelegate(self);
            table->setDataSource(self);
            table->tag = kColumnTagBase + i;
            table->showsVerticalScrollIndicator = false;
            table->scrollEnabled = false;
            table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
            table->setBackgroundColor(ui::Color::clear());
            addSubview(table);
            sendSubviewToBack(table.get());
            tableViews_.push_back(table);
        }
    }
    const ui::Point offset = contentOffset();
    double tallest = 0;
    for (int i = 0; i < columnCount_; ++i) {
        const auto& table = tableViews_[static_cast<size_t>(i)];
        table->setFrame({marginInset.left + i * (columnWidth_ + columnSpace), marginInset.top + offset.y,
                         columnWidth_, frame.height() - (marginInset.top + marginInset.bottom)});
        if (reload)
            table->reloadData();
        table->setClipsToBounds(false);
        table->setContentOffset(offset, false);
        tallest = std::max(tallest, table->contentSize().height);
    }
    setContentSize({frame.width(), tallest});
}

int WaterFlowView::columnOf(const ui::TableView& table) {
    return table.tag - kColumnTagBase;
}

int WaterFlowView::numberOfRowsInColumn(int column) {
    checkColumn(column);
    return tableViews_[static_cast<size_t>(column)]->numberOfRowsInSection(0);
}

std::shared_ptr<ui::TableViewCell> WaterFlowView::cellForRowAtIndexPath(
    const std::optional<WaterFlowIndexPath>& path) const {
    if (!path || path->column < 0 || path->column >= static_cast<int>(tableViews_.size()))
        return nullptr;
    return tableViews_[static_cast<size_t>(path->column)]->cellForRowAtIndexPath({0, path->row});
}

std::shared_ptr<ui::TableViewCell> WaterFlowView::dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                                   int column) {
    checkColumn(column);
    return tableViews_[static_cast<size_t>(column)]->dequeueReusableCellWithIdentifier(identifier);
}

void WaterFlowView::insertRowsAtIndexPaths(const std::vector<WaterFlowIndexPath>& paths,
                                           ui::TableViewRowAnimation animation) {
    if (auto groups = generateNSIndexPathArray(paths)) {
        for (size_t c = 0; c < groups->size() && c < tableViews_.size(); ++c) {
            const auto& table = tableViews_[c];
            // A column that shows no rows yet gets its rows at the next reloadData.
            if (table->numberOfRowsInSection(0) > 0 && !(*groups)[c].empty())
                table->insertRowsAtIndexPaths((*groups)[c], animation);
        }
    }
    relayoutSubTablesWithReloadData(false);
}

void WaterFlowView::deselectRowAtIndexPath(const WaterFlowIndexPath& path, bool animated) {
    if (path.column < 0 || path.column >= static_cast<int>(tableViews_.size()))
        return;
    tableViews_[static_cast<size_t>(path.column)]->deselectRowAtIndexPath({0, path.row}, animated);
}

std::optional<std::vector<std::vector<ui::IndexPath>>> WaterFlowView::generateNSIndexPathArray(
    const std::vector<WaterFlowIndexPath>& paths) const {
    if (paths.empty())
        return std::nullopt;
    std::vector<std::vector<ui::IndexPath>> groups(tableViews_.size());
    for (const auto& path : paths)
        if (path.column >= 0 && path.column < static_cast<int>(groups.size()))
            groups[static_cast<size_t>(path.column)].push_back({0, path.row});
    return groups;
}

void WaterFlowView::checkColumn(int column) const {
    if (column < 0 || column >= static_cast<int>(tableViews_.size()))
        throw base::Exception(kIllegalArgument, "Column number is wrong!");
}

void WaterFlowView::touchesBegan(const ui::TouchSet& touches, ui::Event& event) {
    ui::ScrollView::touchesBegan(touches, event);
    scrollEnabled = false;
}

void WaterFlowView::touchesEnded(const ui::TouchSet& touches, ui::Event& event) {
    ui::ScrollView::touchesEnded(touches, event);
    scrollEnabled = true;
}

void WaterFlowView::touchesCancelled(const ui::TouchSet& touches, ui::Event& event) {
    ui::ScrollView::touchesCancelled(touches, event);
    scrollEnabled = true;
}

int WaterFlowView::tableViewNumberOfRowsInSection(ui::TableView& table, int) {
    auto source = dataSource.lock();
    if (!source)
        return 0;
    return source->waterFlowViewNumberOfRowsInColumn(*this, columnOf(table)).value_or(0);
}

std::shared_ptr<ui::TableViewCell> WaterFlowView::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                 const ui::IndexPath& path) {
    auto source = dataSource.lock();
    std::shared_ptr<ui::TableViewCell> cell;
    if (source)
        cell = source->waterFlowViewCellForRowAtIndexPath(*this, {path.row, columnOf(table)});
    // A data source that fails to give a cell gets an empty one rather than a broken table.
    return cell ? cell : ui::TableViewCell::create(ui::TableViewCellStyle::Default, "");
}

std::optional<double> WaterFlowView::tableViewHeightForRowAtIndexPath(ui::TableView& table,
                                                                     const ui::IndexPath& path) {
    auto delegate = delegate_.lock();
    if (!delegate)
        return 0.0;
    return delegate->waterFlowViewHeightForRowAtIndexPath(*this, {path.row, columnOf(table)}).value_or(0.0);
}

void WaterFlowView::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    for (const auto& other : tableViews_) {
        if (other.get() == &table)
            continue;
        if (auto selected = other->indexPathForSelectedRow())
            other->deselectRowAtIndexPath(*selected, false);
    }
    if (auto delegate = delegate_.lock())
        delegate->waterFlowViewDidSelectRowAtIndexPath(*this, {path.row, columnOf(table)});
}
