#include "UI/Kit/ZDTableView.h"

#include <algorithm>

#include "Assist/UIColorEX.h"
#include "Assist/UIFontEX.h"
#include "Assist/ZDImage.h"
#include "base/Bundle.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TextLayout.h"
// The base table's inline constructor needs its update batch type complete.

namespace {

constexpr double kEmptyTextSpacing = 20;
constexpr double kEmptyTextMargin = 40;

// The height the special rows fill: the bounds less the insets and the table header.
double visibleHeightOf(const ui::TableView& table) {
    const ui::EdgeInsets inset = table.contentInset();
    double height = table.bounds().height() - inset.top - inset.bottom;
    if (const auto& header = table.tableHeaderView())
        height -= header->frame().height();
    return height;
}

double visibleWidthOf(const ui::TableView& table) {
    const ui::EdgeInsets inset = table.contentInset();
    return table.bounds().width() - inset.left - inset.right;
}

std::string deleteTitle() { return base::Bundle::localizedString("common_delete"); }

}  // namespace

std::shared_ptr<ZDTableView> ZDTableView::create(const ui::Rect& frame, ui::TableViewStyle style) {
    auto table = std::shared_ptr<ZDTableView>(new ZDTableView());
    table->initWithFrameStyle(frame, style);
    return table;
}

void ZDTableView::initWithFrameStyle(const ui::Rect& frame, ui::TableViewStyle style) {
    ui::TableView::initWithFrameStyle(frame, style);
    needLoad = true;
    setBackgroundColor(ui::Color::clear());
    setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
}

std::shared_ptr<ZDTableView> ZDTableView::self() {
    return std::static_pointer_cast<ZDTableView>(sharedFromThis());
}

// --- Set-up -------------------------------------------------------------------------------

void ZDTableView::setDataSource(const std::shared_ptr<ui::TableViewDataSource>& dataSource) {
    originalDataSource_ = dataSource;
    if (dataSource)
        ui::TableView::setDataSource(self());
}

void ZDTableView::setDelegate(const std::shared_ptr<ui::TableViewDelegate>& delegate) {
    originalDelegate_ = delegate;
    if (delegate)
        ui::TableView::setDelegate(self());
}

void ZDTableView::setTableDelegate(const std::shared_ptr<ZDTableViewDelegate>& tableDelegate) {
    tableDelegate_ = tableDelegate;
    if (tableDelegate) {
        ui::TableView::setDataSource(self());
        ui::TableView::setDelegate(self());
    }
}

void ZDTableView::setIsPaging(bool paging) {
    isPaging_ = paging;
    if (paging && !loadMoreView_) {
        loadMoreView_ = ZDLoadMoreView::create({0, 0, frame().width(), kLoadMoreHeight});
        loadMoreView_->delegate = self();
        addSubview(loadMoreView_);
    } else if (!paging && loadMoreView_) {
        loadMoreView_->removeFromSuperview();
        loadMoreView_.reset();
    }
}

void ZDTableView::setRefreshHeader(bool on, const std::string& tipText) {
    if (!on)
        return;
    if (refreshView_)
        refreshView_->removeFromSuperview();  // one header per table
    refreshView_ = ZDRefreshControl::create(self());
    refreshView_->delegate = self();
    if (!tipText.empty())
        refreshView_->setStatusText(tipText, ZDRefreshNormal);
    else
        refreshView_->setState(ZDRefreshNormal);
}

void ZDTableView::reloadData() {
    isLoading_ = false;
    ++reloadCount_;
    ui::TableView::reloadData();
    if (isPaging_ && loadMoreView_)
        loadMoreView_->loadMoreScrollViewDidFinishedLoading(*this);
    if (refreshing_ && refreshView_) {
        refreshing_ = false;
        lastRefreshDate_ = base::Date::now();
        refreshView_->refreshScrollViewDidFinishedLoading();
    }
    if (refreshView_)
        refreshView_->ensureInBack();
}

// --- The special rows -----------------------------------------------------------------------

std::shared_ptr<ui::TableViewCell> ZDTableView::createLoadingCell(ui::TableView& table) {
    if (auto reused = table.dequeueReusableCellWithIdentifier(kLoadCellId))
        return reused;
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kLoadCellId);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(ui::Color::clear());

    if (auto td = tableDelegate()) {
        if (auto name = td->tableViewEmptyCellBackground()) {
            auto background = ui::View::create(table.bounds());
            if (auto pattern = ZDImage::imageNamed(*name))
                background->setBackgroundColor(ui::Color::patternImage(pattern));
            cell->contentView()->addSubview(background);
        }
    }

    const double x = (visibleWidthOf(table) - 100) / 2;
    const double y = (visibleHeightOf(table) - 20) / 2;
    auto indicator = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
    indicator->setFrame({x, y, 20, 20});
    indicator->startAnimating();
    cell->contentView()->addSubview(indicator);

    auto label = ui::Label::create({x + 23, y, 100, 20});
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(UIColorEX::colorWithHexValue(0x9E9E9E));
    label->setFont(ui::Font::named("HelveticaNeue-Bold", 12));
    label->setTextAlignment(ui::TextAlignment::Left);
    label->setText(kLoadingText);
    cell->contentView()->addSubview(label);
    return cell;
}

std::shared_ptr<ui::TableViewCell> ZDTableView::createEmptyCell(ui::TableView& table,
                                                                const std::optional<std::string>& imageName,
                                                                const std::optional<std::string>& tips) {
    if (auto reused = table.dequeueReusableCellWithIdentifier(kEmptyCellId))
        return reused;
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kEmptyCellId);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto td = tableDelegate();
    if (td && td->customEmptyCell(*cell))
        return cell;

    const double width = visibleWidthOf(table);
    const double height = visibleHeightOf(table);
    auto image = imageName ? ZDImage::imageNamed(*imageName) : nullptr;
    const ui::Size imageSize = image ? image->size() : ui::Size{};
    auto imageView = ui::ImageView::withImage(image);
    if (!tips) {
        imageView->setFrame({(width - imageSize.width) / 2, (height - imageSize.height) / 2, imageSize.width,
                             imageSize.height});
        cell->contentView()->addSubview(imageView);
        return cell;
    }

    const ui::Font font = ui::Font::systemFont(17);
    const double lineHeight = UIFontEX::rowHeight(font);
    const double imageY = (height - (imageSize.height + kEmptyTextSpacing + lineHeight)) / 2;
    imageView->setFrame({(width - imageSize.width) / 2, imageY, imageSize.width, imageSize.height});
    cell->contentView()->addSubview(imageView);

    const double textWidth = width - 2 * kEmptyTextMargin;
    const ui::Size measured =
        ui::sizeWithFont(*tips, font, {textWidth, height - imageSize.height}, ui::LineBreakMode::WordWrap);
    auto label = ui::Label::create({kEmptyTextMargin, imageY + imageSize.height + kEmptyTextSpacing,
                                    std::max(measured.width, textWidth), measured.height});
    label->setNumberOfLines(0);
    label->setBackgroundColor(ui::Color::clear());
    label->setText(*tips);
    if (!(td && td->tableViewEmptyLabel(*label))) {
        label->setFont(font);
        label->setTextColor(UIColorEX::colorWithHexValue(0x888888));
        label->shadowColor = UIColorEX::colorWithHexValue(0xFFFFFF);
        label->shadowOffset = {0, 1};
        label->setTextAlignment(ui::TextAlignment::Center);
    }
    cell->contentView()->addSubview(label);
    return cell;
}

// --- Data source ----------------------------------------------------------------------------

int ZDTableView::tableViewNumberOfRowsInSection(ui::TableView& table, int section) {
    if (auto td = tableDelegate()) {
        const int count = td->dataCountInSection(section);
        if (count < 1)
            return 1;
        needLoad = false;
        return count;
    }
    auto ds = originalDataSource();
    return ds ? ds->tableViewNumberOfRowsInSection(table, section) : 0;
}

std::shared_ptr<ui::TableViewCell> ZDTableView::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                               const ui::IndexPath& path) {
    if (auto td = tableDelegate()) {
        if (td->dataCountInSection(path.section) >= 1)
            return td->tableViewCellForRowAtIndexPath(*this, path);
        if (needLoad) {
            needLoad = false;
            return createLoadingCell(table);
        }
        return createEmptyCell(table, td->tableViewEmptyImage(), td->tableViewEmptyText());
    }
    auto ds = originalDataSource();
    return ds ? ds->tableViewCellForRowAtIndexPath(table, path) : nullptr;
}

std::optional<int> ZDTableView::numberOfSectionsInTableView(ui::TableView& table) {
    auto ds = originalDataSource();
    return ds ? ds->numberOfSectionsInTableView(table) : std::nullopt;
}

std::optional<std::string> ZDTableView::tableViewTitleForHeaderInSection(ui::TableView& table, int section) {
    auto ds = originalDataSource();
    return ds ? ds->tableViewTitleForHeaderInSection(table, section) : std::nullopt;
}

std::optional<std::string> ZDTableView::tableViewTitleForFooterInSection(ui::TableView& table, int section) {
    auto ds = originalDataSource();
    return ds ? ds->tableViewTitleForFooterInSection(table, section) : std::nullopt;
}

std::optional<bool> ZDTableView::tableViewCanEditRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    auto ds = originalDataSource();
    return ds ? ds->tableViewCanEditRowAtIndexPath(table, path) : std::nullopt;
}

std::optional<bool> ZDTableView::tableViewCanMoveRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    auto ds = originalDataSource();
    return ds ? ds->tableViewCanMoveRowAtIndexPath(table, path) : std::nullopt;
}

std::optional<std::vector<std::string>> ZDTableView::outerSectionIndexTitles() {
    auto ds = originalDataSource();
    return ds ? ds->sectionIndexTitlesForTableView(*this) : std::nullopt;
}

std::optional<int> ZDTableView::outerSectionForSectionIndexTitle(const std::string& title, int index) {
    auto ds = originalDataSource();
    auto answer = ds ? ds->tableViewSectionForSectionIndexTitle(*this, title, index) : std::nullopt;
    return answer ? answer : std::optional<int>(-1);
}

std::optional<std::vector<std::string>> ZDTableView::sectionIndexTitlesForTableView(ui::TableView&) {
    if (auto td = tableDelegate()) {
        if (td->dataCountInSection(0) < 1)
            return std::nullopt;
        if (auto titles = td->sectionIndexTitlesForTableView(*this))
            return titles;
    }
    return outerSectionIndexTitles();
}

std::optional<int> ZDTableView::tableViewSectionForSectionIndexTitle(ui::TableView&, const std::string& title,
                                                                     int index) {
    if (auto td = tableDelegate()) {
        if (td->dataCountInSection(0) < 1)
            return -1;
        if (auto section = td->tableViewSectionForSectionIndexTitle(*this, title, index))
            return section;
    }
    return outerSectionForSectionIndexTitle(title, index);
}

void ZDTableView::tableViewCommitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                              const ui::IndexPath& path) {
    if (auto td = tableDelegate()) {
        if (td->dataCountInSection(path.section) > 0)
            td->handleEndEditAtIndexPath(path);
        return;
    }
    auto ds = originalDataSource();
    if (ds && ds->implementsCommitEditingStyle())
        ds->tableViewCommitEditingStyle(table, style, path);
}

void ZDTableView::tableViewMoveRowAtIndexPath(ui::TableView& table, const ui::IndexPath& from,
                                              const ui::IndexPath& to) {
    auto ds = originalDataSource();
    if (ds && ds->implementsMoveRow())
        ds->tableViewMoveRowAtIndexPath(table, from, to);
}

bool ZDTableView::implementsMoveRow() const {
    auto ds = originalDataSource();
    return ds && ds->implementsMoveRow();
}

// --- Delegate -------------------------------------------------------------------------------

std::optional<double> ZDTableView::tableViewHeightForRowAtIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) {
    if (auto td = tableDelegate()) {
        if (td->dataCountInSection(path.section) >= 1)
            return td->tableViewHeightForRowAtIndexPath(*this, path);
        return visibleHeightOf(table);
    }
    auto d = originalDelegate();
    auto height = d ? d->tableViewHeightForRowAtIndexPath(table, path) : std::nullopt;
    return height.value_or(0);
}

std::optional<double> ZDTableView::tableViewHeightForHeaderInSection(ui::TableView& table, int section) {
    auto d = originalDelegate();
    return d ? d->tableViewHeightForHeaderInSection(table, section) : std::nullopt;
}

std::optional<double> ZDTableView::tableViewHeightForFooterInSection(ui::TableView& table, int section) {
    auto d = originalDelegate();
    return d ? d->tableViewHeightForFooterInSection(table, section) : std::nullopt;
}

std::shared_ptr<ui::View> ZDTableView::tableViewViewForHeaderInSection(ui::TableView& table, int section) {
    auto d = originalDelegate();
    return d ? d->tableViewViewForHeaderInSection(table, section) : nullptr;
}

std::shared_ptr<ui::View> ZDTableView::tableViewViewForFooterInSection(ui::TableView& table, int section) {
    auto d = originalDelegate();
    return d ? d->tableViewViewForFooterInSection(table, section) : nullptr;
}

void ZDTableView::tableViewWillDisplayCell(ui::TableView& table, ui::TableViewCell& cell,
                                           const ui::IndexPath& path) {
    if (auto d = originalDelegate())
        d->tableViewWillDisplayCell(table, cell, path);
}

std::optional<ui::IndexPath> ZDTableView::tableViewWillSelectRowAtIndexPath(ui::TableView& table,
                                                                            const ui::IndexPath& path) {
    auto d = originalDelegate();
    return d ? d->tableViewWillSelectRowAtIndexPath(table, path) : std::optional(path);
}

void ZDTableView::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    if (auto td = tableDelegate()) {
        if (td->dataCountInSection(path.section) > 0) {
            deselectRowAtIndexPath(path, true);
            td->tableViewDidSelectRowAtIndexPath(*this, path);
        }
        return;
    }
    if (auto d = originalDelegate())
        d->tableViewDidSelectRowAtIndexPath(table, path);
}

std::optional<ui::IndexPath> ZDTableView::tableViewWillDeselectRowAtIndexPath(ui::TableView& table,
                                                                              const ui::IndexPath& path) {
    auto d = originalDelegate();
    return d ? d->tableViewWillDeselectRowAtIndexPath(table, path) : std::optional(path);
}

void ZDTableView::tableViewDidDeselectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    if (auto d = originalDelegate())
        d->tableViewDidDeselectRowAtIndexPath(table, path);
}

std::optional<ui::TableViewCellEditingStyle> ZDTableView::tableViewEditingStyleForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    std::optional<ui::TableViewCellEditingStyle> style;
    if (auto td = tableDelegate()) {
        if (td->dataCountInSection(path.section) >= 1)
            style = td->editStyleAtIndexPath(path);
    } else if (auto d = originalDelegate()) {
        style = d->tableViewEditingStyleForRowAtIndexPath(table, path);
    }
    return style.value_or(ui::TableViewCellEditingStyle::None);
}

std::optional<std::string> ZDTableView::tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    std::optional<std::string> title;
    if (auto td = tableDelegate()) {
        if (td->dataCountInSection(path.section) > 0)
            title = td->titleForDeleteConfirmAtIndexPath(path);
    } else if (auto d = originalDelegate()) {
        title = d->tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(table, path);
    }
    return title ? title : deleteTitle();
}

void ZDTableView::tableViewAccessoryButtonTappedForRowWithIndexPath(ui::TableView& table,
                                                                    const ui::IndexPath& path) {
    if (auto d = originalDelegate())
        d->tableViewAccessoryButtonTappedForRowWithIndexPath(table, path);
}

// --- Scrolling ------------------------------------------------------------------------------

void ZDTableView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (!needLoad && refreshView_)
        refreshView_->refreshScrollViewDidScroll();
    if (loadMoreView_ && contentOffset().y > 0)
        loadMoreView_->loadMoreScrollViewDidScroll(*this);
    if (auto d = originalDelegate())
        d->scrollViewDidScroll(scrollView);
}

void ZDTableView::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) {
    if (auto header = refreshView_) {
        pullTriggered_ = false;
        header->refreshScrollViewDidEndDragging();
        // A pull nobody took (or one already finished inside trigRefresh) must not leave the
        // header loading: nothing would ever end it.
        if (pullTriggered_ && !refreshing_)
            header->refreshScrollViewDidFinishedLoading();
        pullTriggered_ = false;
    }
    if (auto d = originalDelegate())
        d->scrollViewDidEndDragging(scrollView, willDecelerate);
}

void ZDTableView::scrollViewDidZoom(ui::ScrollView& s) {
    if (auto d = originalDelegate())
        d->scrollViewDidZoom(s);
}

void ZDTableView::scrollViewWillBeginDragging(ui::ScrollView& s) {
    if (auto d = originalDelegate())
        d->scrollViewWillBeginDragging(s);
}

void ZDTableView::scrollViewWillEndDragging(ui::ScrollView& s, ui::Point velocity, ui::Point& target) {
    if (auto d = originalDelegate())
        d->scrollViewWillEndDragging(s, velocity, target);
}

void ZDTableView::scrollViewWillBeginDecelerating(ui::ScrollView& s) {
    if (auto d = originalDelegate())
        d->scrollViewWillBeginDecelerating(s);
}

void ZDTableView::scrollViewDidEndDecelerating(ui::ScrollView& s) {
    if (auto d = originalDelegate())
        d->scrollViewDidEndDecelerating(s);
}

void ZDTableView::scrollViewDidEndScrollingAnimation(ui::ScrollView& s) {
    if (auto d = originalDelegate())
        d->scrollViewDidEndScrollingAnimation(s);
}

std::shared_ptr<ui::View> ZDTableView::viewForZoomingInScrollView(ui::ScrollView& s) {
    auto d = originalDelegate();
    return d ? d->viewForZoomingInScrollView(s) : nullptr;
}

void ZDTableView::scrollViewWillBeginZooming(ui::ScrollView& s, ui::View* view) {
    if (auto d = originalDelegate())
        d->scrollViewWillBeginZooming(s, view);
}

void ZDTableView::scrollViewDidEndZooming(ui::ScrollView& s, ui::View* view, double scale) {
    if (auto d = originalDelegate())
        d->scrollViewDidEndZooming(s, view, scale);
}

std::optional<bool> ZDTableView::scrollViewShouldScrollToTop(ui::ScrollView& s) {
    auto d = originalDelegate();
    return d ? d->scrollViewShouldScrollToTop(s) : std::nullopt;
}

void ZDTableView::scrollViewDidScrollToTop(ui::ScrollView& s) {
    if (auto d = originalDelegate())
        d->scrollViewDidScrollToTop(s);
}

// --- Refresh header -------------------------------------------------------------------------

void ZDTableView::refreshDidTriggerRefresh(ZDRefreshControl&) {
    pullTriggered_ = true;
    auto td = tableDelegate();
    if (!td)
        return;
    // Set before the call: a delegate that reloads at once ends the refresh inside it.
    refreshing_ = true;
    if (!td->trigRefresh(*this))
        refreshing_ = false;
}

bool ZDTableView::refreshDataSourceIsLoading(ZDRefreshControl&) {
    auto td = tableDelegate();
    return td && td->tableViewIsRefreshing(*this).value_or(false);
}

std::optional<base::Date> ZDTableView::refreshDataSourceLastUpdated(ZDRefreshControl&) {
    if (!lastRefreshDate_)
        lastRefreshDate_ = base::Date::now();
    return lastRefreshDate_;
}

// --- Load-more footer -----------------------------------------------------------------------

void ZDTableView::loadMoreScrollViewDidTriggerLoadMore(ZDLoadMoreView& footer) {
    auto paging = pagingDataSource.lock();
    const unsigned reloadsBefore = reloadCount_;
    const bool started = paging && paging->loadMoreDataForTableView(*this);
    if (reloadCount_ != reloadsBefore)
        return;  // the page came in at once and reloadData has already ended the load
    if (started)
        isLoading_ = true;
    else
        footer.loadMoreScrollViewDidFinishedLoading(*this);  // nothing is loading: hide at once
}

bool ZDTableView::loadMoreScrollViewIsLoading(ZDLoadMoreView&) { return isLoading_; }

bool ZDTableView::loadMoreScrollViewNeedLoadMore(ZDLoadMoreView&) {
    auto paging = pagingDataSource.lock();
    return paging && paging->hasMoreDataForTableView(*this);
}
