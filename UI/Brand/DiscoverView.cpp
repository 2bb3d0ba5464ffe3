#include "UI/Brand/DiscoverView.h"

#include <algorithm>

#include "Assist/NSURLEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/ZDChannelResponses.h"
#include "Logic/Engine/ZDLogicEngine.h"
#include "Logic/Engine/ZDLogicEngine_Channel.h"
#include "Logic/Engine/ZDLogicModel_Channel.h"
#include "Logic/Engine/ZDResponse.h"
#include "UI/Brand/LineView.h"
#include "UI/FrontPage/FrontPageModuleHost.h"
#include "base/Bundle.h"
#include "base/Date.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/TableViewCell.h"

namespace discover_view {

constexpr char kCellIdentifier[] = "lineCell_theme";
constexpr double kStatusBarHeight = 20;
constexpr double kNavigationBarHeight = 44;

bool isListCommand(int32_t command) {
    return command == ZDLogicEngine_Channel::kChannelThemes || command == ZDLogicEngine_Channel::kFindThemes ||
           command == ZDLogicEngine_Channel::kHotThemes;
}

// The picture size (points) of list index `index`: the large tile of its row, or a small one.
ui::Size pictureSize(size_t index) {
    const size_t row = index / 3, position = index % 3;
    const bool large = (row % 2 == 0 && position == 0) || (row % 2 == 1 && position == 2);
    return large ? ui::Size{200, 208} : ui::Size{98, 97};
}

bool isOutline(const ZDLogicModel_Channel& theme) { return !theme.name || theme.name->empty(); }

}  // namespace discover_view

std::shared_ptr<DiscoverView> DiscoverView::create(const ui::Rect& frame) {
    auto view = std::make_shared<DiscoverView>();
    view->setFrame(frame);
    view->themes = std::make_shared<ThemeList>();
    view->discoveryThemes = std::make_shared<ThemeList>();
    view->hotThemes = std::make_shared<ThemeList>();
    view->normalThemes = std::make_shared<ThemeList>();
    return view;
}

DiscoverView::~DiscoverView() {
    if (varDownloaderPreview) {
        varDownloaderPreview->delegate.reset();
        varDownloaderPreview->removeAllTasks();
    }
    ZDLogicEngine::sharedEngine()->cancelRequest(static_cast<ZDLogicEngineDelegate*>(this));
}

std::shared_ptr<DiscoverView> DiscoverView::self() {
    return std::static_pointer_cast<DiscoverView>(sharedFromThis());
}

void DiscoverView::initView() {
    setBackgroundColor(ui::Color::clear());
    tableView = ui::TableView::create(bounds(), ui::TableViewStyle::Plain);
    tableView->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView->showsVerticalScrollIndicator = false;
    tableView->setBackgroundColor(ui::Color::clear());
    tableView->allowsSelection = false;
    tableView->setDataSource(self());
    tableView->setDelegate(self());
    addSubview(tableView);

    resetInsets();
    refreshView = ZDRefreshControl::create(tableView);
    refreshView->delegate = self();
    refreshView->refreshLastUpdatedDate();

    if (!varDownloaderPreview) {
        varDownloaderPreview = VariableOrderDownloader::create(20);
        varDownloaderPreview->useMemoryCache = true;
        varDownloaderPreview->downloadCache = ZDURLCache::permanenceCache();
        varDownloaderPreview->delegate = sharedFromThis();
        std::weak_ptr<DiscoverView> weak = self();
        varDownloaderPreview->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& userInfo) {
            auto view = weak.lock();
            const auto* theme = std::any_cast<std::shared_ptr<ZDLogicModel_Channel>>(&userInfo);
            if (!view || !theme || !*theme) return;
            std::shared_ptr<ui::Image> image = object.image();
            if (!image && object.data()) image = ui::Image::withData(*object.data());
            view->loadPreviewImageFinished(image, *theme);
        };
    }
    themes->clear();
    discoveryThemes->clear();
    hotThemes->clear();
    normalThemes->clear();
    currentMode_ = 0;
    requestCategoryThemes();
}

// --- requests --------------------------------------------------------------------------------

void DiscoverView::requestCategoryThemes() {
    if (flags.isLoading) return;
    auto engine = ZDLogicEngine_Channel::sharedEngine();
    if (currentMode_ == 1) {
        if (themes != hotThemes) {
            themes = hotThemes;
            if (tableView) tableView->reloadData();
        }
        engine->getHotThemeList(self());
    } else if (currentMode_ == 0) {
        if (themes != discoveryThemes) {
            themes = discoveryThemes;
            if (tableView) tableView->reloadData();
        }
        engine->getFindThemeList(self());
    } else {
        return;
    }
    flags.isLoading = true;
    load_ = Load{currentMode_, 0};
}

void DiscoverView::requestCategoryThemesByChannelId(int32_t channelId) {
    curChannelId = channelId;
    if (flags.isLoading) return;
    normalThemes->clear();
    themes = normalThemes;
    resetInsets();
    sendCategoryPage(0);
}

void DiscoverView::sendCategoryPage(int64_t position) {
    ZDLogicEngine_Channel::sharedEngine()->getThemesByChannel(curChannelId, kCategoryPageSize, position, self());
    flags.isLoading = true;
    load_ = Load{2, curChannelId};
}

void DiscoverView::loadMoreThemeDetails(size_t start) {
    if (isLoadingMore) return;
    isLoadingMore = true;
    base::Json list = base::Json::array();
    detailsAsked_.clear();
    for (size_t at = start; at < themes->size() && list.size() < kDetailBatch; ++at) {
        list.push_back({{"contentType", (*themes)[at]->contentType.value_or("")}, {"id", (*themes)[at]->channelId}});
        detailsAsked_.insert((*themes)[at]->channelId);
    }
    ZDLogicEngine_Channel::sharedEngine()->getFindThemeDetailList(list, "theme", self());
}

void DiscoverView::themeSelected(const std::shared_ptr<ZDLogicModel_Channel>& theme) {
    auto page = del.lock();
    if (page && theme) page->discoverThemeSelected(theme);
}

bool DiscoverView::replyIsCurrent() {
    const std::optional<Load> load = load_;
    load_.reset();
    if (!load) return true;
    return load->mode == currentMode_ && (load->mode != 2 || load->channelId == curChannelId);
}

void DiscoverView::reloadCurrentMode() {
    if (currentMode_ == 2) requestCategoryThemesByChannelId(curChannelId);
    else requestCategoryThemes();
}

// --- replies ---------------------------------------------------------------------------------

void DiscoverView::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponse>& data) {
    if (!data) return;
    const int32_t command = data->publicCMDID;
    if (discover_view::isListCommand(command)) {
        listReplied(command, data);
        return;
    }
    if (command != ZDLogicEngine_Channel::kFindThemeDetails) return;
    isLoadingMore = false;
    auto reply = std::dynamic_pointer_cast<ZDFindThemeDetailsResponse>(data);
    if (!reply || reply->retCode != 0) {
        ZDTipsManager::sharedManager()->postError("操作失败");
        return;
    }
    for (const auto& fresh : reply->themes) {
        detailsAsked_.erase(fresh->channelId);
        for (auto& theme : *themes)
            if (theme->channelId == fresh->channelId) theme = fresh;
    }
    detailsMissing_.insert(detailsAsked_.begin(), detailsAsked_.end());
    detailsAsked_.clear();
    if (tableView) tableView->reloadData();
    for (size_t at = 0; at < themes->size(); ++at)
        if (!(*themes)[at]->imageData) queuePicture((*themes)[at], at);
}

void DiscoverView::listReplied(int32_t command, const std::shared_ptr<ZDResponse>& data) {
    flags.isLoading = false;
    if (!replyIsCurrent()) {
        // The shopper chose another feed while this one loaded: the choice wins.
        if (refreshView) refreshView->refreshScrollViewDidFinishedLoading();
        reloadCurrentMode();
        return;
    }
    if (data->retCode != 0) {
        flags.isLoadFailed = true;
        ZDTipsManager::sharedManager()->postError("操作失败");
        return;
    }
    if (command == ZDLogicEngine_Channel::kChannelThemes) {
        auto reply = std::dynamic_pointer_cast<ZDCategoryThemesResponse>(data);
        if (!reply) return;
        flags.isMore = reply->hasMore;
        removeFooter();
        const bool firstPage = normalThemes->empty();
        if (firstPage) scrollToTop();
        if (!reply->themes.empty()) {
            normalThemes->insert(normalThemes->end(), reply->themes.begin(), reply->themes.end());
            setTableContents(normalThemes);
        }
        flags.isLoadFailed = false;
        if (refreshView) refreshView->refreshScrollViewDidFinishedLoading();
        addPullUpRefreshView();
        return;
    }
    removeFooter();
    std::shared_ptr<ThemeList> list = command == ZDLogicEngine_Channel::kHotThemes ? hotThemes : discoveryThemes;
    if (auto hot = std::dynamic_pointer_cast<ZDHotThemesResponse>(data)) *list = hot->themes;
    else if (auto found = std::dynamic_pointer_cast<ZDFindThemesResponse>(data)) *list = found->themes;
    refreshTableContents(list);
    flags.isLoadFailed = false;
    if (refreshView) refreshView->refreshScrollViewDidFinishedLoading();
    scrollToTop();
}

void DiscoverView::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&, const std::shared_ptr<ZDResponseError>& data) {
    if (!data) return;
    const int32_t command = data->publicCMDID;
    const bool list = discover_view::isListCommand(command);
    if (!list && command != ZDLogicEngine_Channel::kFindThemeDetails) return;
    if (list) {
        flags.isLoading = false;
        flags.isLoadFailed = true;
    } else {
        isLoadingMore = false;
    }
    if (refreshView) refreshView->refreshScrollViewDidFinishedLoading();
    if (nextLoadView) {
        nextLoadView->removeFromSuperview();
        nextLoadView.reset();
        resetInsets();
    }
    if (flags.isPullDownRefresh) ZDTipsManager::sharedManager()->postMessage(data->errorString);
    if (list && !replyIsCurrent()) reloadCurrentMode();
}

// --- contents and pictures -------------------------------------------------------------------

void DiscoverView::setTableContents(const std::shared_ptr<ThemeList>& list) {
    if (varDownloaderPreview) varDownloaderPreview->removeAllTasks();
    themes = list;
    if (tableView) tableView->reloadData();
    for (size_t at = 0; at < themes->size(); ++at) queuePicture((*themes)[at], at);
}

void DiscoverView::queuePicture(const std::shared_ptr<ZDLogicModel_Channel>& theme, size_t index) {
    if (!varDownloaderPreview || !theme || !isHttpPicture(theme->image)) return;
    const ui::Size size = discover_view::pictureSize(index);
    const auto escaped = NSURLEX::URLWithStringAddingPercentEscapes(sizedPictureURL(*theme->image, size.width, size.height));
    if (!escaped) return;
    varDownloaderPreview->addTask(*escaped);
    varDownloaderPreview->startTaskAtIndex(varDownloaderPreview->count() - 1, theme);
}

void DiscoverView::loadPreviewImageFinished(const std::shared_ptr<ui::Image>& image,
                                            const std::shared_ptr<ZDLogicModel_Channel>& theme) {
    if (!image) return;
    theme->imageData = image;
    if (!tableView) return;
    const int row = theme->indexPath.row;
    if (row < tableViewNumberOfRowsInSection(*tableView, 0))
        tableView->reloadRowsAtIndexPaths({theme->indexPath}, ui::TableViewRowAnimation::None);
}

// --- insets, header and footer ---------------------------------------------------------------

void DiscoverView::resetInsets() {
    if (!tableView) return;
    ui::EdgeInsets inset{};
    auto page = del.lock();
    if (page && page->laysOutUnderTopBar()) inset.top = discover_view::kStatusBarHeight + discover_view::kNavigationBarHeight;
    tableView->setContentInset(inset);
}

void DiscoverView::removeFooter() {
    if (!nextLoadView) return;
    if (nextLoadView->superview()) resetInsets();
    nextLoadView->removeFromSuperview();
    nextLoadView.reset();
}

void DiscoverView::scrollToTop() {
    if (tableView) tableView->setContentOffset({0, -tableView->contentInset().top});
}

void DiscoverView::addPullUpRefreshView() {
    if (!tableView) return;
    if (nextLoadView) nextLoadView->removeFromSuperview();
    nextLoadView = ZDRefreshControl::create(tableView);
    nextLoadView->setAttachBottom(true);
    nextLoadView->canTriggerRefresh = false;
    if (currentMode_ == 2) nextLoadView->canTriggerRefresh = true;
    nextLoadView->lastUpdatedLabel()->setHidden(true);
    // Looked up with the text itself as key, so the text shows when the tables have none.
    nextLoadView->setStatusText(base::Bundle::localizedString("上拉获取更多主题"), ZDRefreshNormal);
    nextLoadView->setStatusText(base::Bundle::localizedString("松开加载更多主题"), ZDRefreshPulling);
    nextLoadView->setStatusText(base::Bundle::localizedString("正在加载更多主题"), ZDRefreshLoading);
    if (!flags.isMore) {
        nextLoadView->setStatusText("没有更多主题", ZDRefreshNormal);
        nextLoadView->setStatusText(base::Bundle::localizedString("没有更多主题"), ZDRefreshPulling);
        nextLoadView->canTriggerRefresh = false;
    }
    const auto& status = nextLoadView->statusLabel();
    status->setFont(ui::Font::systemFont(12));
    status->setTextColor(ui::Color::hex(0x333333));
    const double width = status->sizeThatFits({1000, 20}).width;
    status->setFrame({10, 6, width, 20});
    nextLoadView->delegate = self();
    nextLoadView->refreshLastUpdatedDate();
}

void DiscoverView::refreshDidTriggerRefresh(ZDRefreshControl& control) {
    if (&control == nextLoadView.get()) {
        // One list request at a time: a second pull-up while a page loads would append the
        // same page twice.
        if (flags.isLoading) {
            control.refreshScrollViewDidFinishedLoading();
            return;
        }
        sendCategoryPage(normalThemes->empty() ? 0 : normalThemes->back()->sort);
        return;
    }
    if (varDownloaderPreview) varDownloaderPreview->removeAllTasks();
    if (flags.isLoading) return;
    flags.isPullDownRefresh = true;
    if (currentMode_ == 2) {
        normalThemes->clear();
        requestCategoryThemesByChannelId(curChannelId);
    } else {
        requestCategoryThemes();
    }
}

std::optional<base::Date> DiscoverView::refreshDataSourceLastUpdated(ZDRefreshControl&) { return base::Date::now(); }

// --- table -----------------------------------------------------------------------------------

int DiscoverView::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>((themes->size() + 2) / 3);
}

std::shared_ptr<ui::TableViewCell> DiscoverView::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(discover_view::kCellIdentifier);
    if (!cell) cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, discover_view::kCellIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(ui::Color::clear());
    auto line = std::dynamic_pointer_cast<LineView>(cell->contentView()->viewWithTag(LineView::kTag));
    if (!line) {
        line = LineView::create({8, 8, table.frame().size.width - 16, 200});
        line->tag = LineView::kTag;
        cell->contentView()->addSubview(line);
    }
    std::shared_ptr<ZDLogicModel_Channel>* slots[] = {&line->theme1, &line->theme2, &line->theme3};
    for (size_t at = 0; at < 3; ++at) {
        const size_t index = static_cast<size_t>(path.row) * 3 + at;
        *slots[at] = index < themes->size() ? (*themes)[index] : nullptr;
        if (*slots[at]) (*slots[at])->indexPath = path;
    }
    line->del = self();
    line->loadLineView(path.row % 2 == 0);
    return cell;
}

void DiscoverView::tableViewWillDisplayCell(ui::TableView&, ui::TableViewCell&, const ui::IndexPath& path) {
    const size_t first = static_cast<size_t>(path.row) * 3;
    if (path.row > 0 && first < themes->size() && discover_view::isOutline(*(*themes)[first]) &&
        !detailsMissing_.contains((*themes)[first]->channelId))
        loadMoreThemeDetails(first);
}

void DiscoverView::scrollViewDidScroll(ui::ScrollView& scrollView) {
    if (refreshView) refreshView->refreshScrollViewDidScroll();
    if (!nextLoadView) return;
    const double footerTop = nextLoadView->frame().origin.y;
    const double visible = scrollView.bounds().size.height;
    const double d = footerTop - visible - scrollView.contentOffset().y;
    if (d < -kPullUpLimit) scrollView.setContentOffset({scrollView.contentOffset().x, footerTop - visible + kPullUpLimit});
    else nextLoadView->refreshScrollViewDidScroll();
}

void DiscoverView::scrollViewDidEndDragging(ui::ScrollView&, bool) {
    if (refreshView) refreshView->refreshScrollViewDidEndDragging();
    if (nextLoadView) nextLoadView->refreshScrollViewDidEndDragging();
}
