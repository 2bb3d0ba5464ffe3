#include "UI/FrontPage/BannerListController.h"

#include <algorithm>
#include <cstdlib>

#include "Assist/NSURLEX.h"
#include "Assist/UIColorEX.h"
#include "Assist/UIViewEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/ZDBannerResponses.h"
#include "Logic/Engine/ZDLogicEngine_Banner.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "Logic/Gateway/JsonCellData.h"
#include "UI/Kit/OpenSchemeServices.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDTableView.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/RunLoop.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TextLayout.h"

namespace {

constexpr int kExtraLabelTag = 0x424c;  // the "no more" label inside a pull view
const ui::Color kPullTextColor = UIColorEX::colorWithHexValue(0xAAAAAA);

std::string localized(const std::string& key) { return base::Bundle::localizedString(key); }

int64_t idValue(const std::string& id) { return std::strtoll(id.c_str(), nullptr, 10); }

}  // namespace

std::shared_ptr<BannerListController> BannerListController::init(const std::string& bannerId) {
    auto page = create();
    page->bannerId = bannerId;
    return page;
}

void BannerListController::init() {
    ZDViewController::init();
    edgesForExtendedLayout = ui::RectEdgeNone;
}

BannerListController::~BannerListController() {
    if (tableView_) {
        tableView_->setDelegate(nullptr);
        tableView_->setDataSource(nullptr);
    }
    if (downloader_)
        downloader_->delegate.reset();
    ZDLogicEngine_Banner::sharedEngine()->cancelRequest(this);
}

std::shared_ptr<BannerListController> BannerListController::self() {
    return std::static_pointer_cast<BannerListController>(sharedFromThis());
}

void BannerListController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::black());
    setTitle(title().value_or(""));

    // The back button takes its place on the next turn of the run loop.
    std::weak_ptr<BannerListController> weak = self();
    ZDNavigationBar::setBackButtonOnNextTurn(self(), [weak] {
        if (auto target = weak.lock())
            target->actionBack();
    });

    requestData(bannerId);
    ZDTipsManager::sharedManager()->postLoading(localized("common_loading"));

    tableView_ = ZDTableView::create(view()->bounds(), ui::TableViewStyle::Plain);
    tableView_->setDataSource(self());
    tableView_->setDelegate(self());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    auto background = ui::View::create(view()->frame());
    background->setBackgroundColor(ui::Color::clear());
    logoImg_ = ui::ImageView::create();
    logoImg_->setImage(ZDImage::imageNamed("refreshdata"));
    if (auto logo = logoImg_->image()) {
        const ui::Size size = logo->size();
        logoImg_->setFrame({(320 - size.width) / 2, -size.height, size.width, size.height});
    }
    background->addSubview(logoImg_);
    tableView_->setBackgroundView(background);
    view()->addSubview(tableView_);
    isBeginningBanner = true;
}

void BannerListController::viewDidAppear(bool animated) {
    ZDViewController::viewDidAppear(animated);
    if (title() && !title()->empty())
        prepareAndSendToUsertrack(bannerId, *title());
}

void BannerListController::requestData(const std::string& id) {
    bannerId = id;
    ZDLogicEngine_Banner::sharedEngine()->getBannerItem(idValue(id), self());
    isLoading = true;
}

void BannerListController::loadBannerID(bool previous) {
    loadingPre = previous;
    isToNext = !previous;
    ZDLogicEngine_Banner::sharedEngine()->getBannerIndexList(idValue(bannerId), 1, previous ? -1 : 1, self());
}

void BannerListController::prepareAndSendToUsertrack(const std::string& id, const std::string& name) {
    if (!userTrackRecordV2)
        userTrackRecordV2 = std::make_shared<UserTrackRecordV2>();
    userTrackRecordV2->setListParam(id, 1);
    userTrackRecordV2->setListParam(name, 2);
    userTrackRecordV2->action = "kpv";
    userTrackRecordV2->objectType = "list_id";
    UserTrackManagerV2::updatePageProperties(userTrackRecordV2, UTPage(*this));
}

// --- replies ---------------------------------------------------------------------------------

void BannerListController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&,
                                                const std::shared_ptr<ZDResponse>& data) {
    if (auto item = std::dynamic_pointer_cast<ZDBannerItemResponse>(data))
        activityArrived(*item);
    else if (auto index = std::dynamic_pointer_cast<ZDBannerIndexListResponse>(data))
        indexArrived(*index);
}

void BannerListController::activityArrived(const ZDBannerItemResponse& reply) {
    ZDTipsManager::sharedManager()->cleanUp(true);
    isLoading = false;
    dropPullViews();
    std::shared_ptr<ui::Image> snapshot;
    if (!isBeginningBanner) {
        double barHeight = 0;
        if (auto navigation = navigationController(); navigation && navigation->navigationBar())
            barHeight = navigation->navigationBar()->frame().size.height;
        const ui::Rect bounds = view()->bounds();
        snapshot = UIViewEX::captureImageInRect(view(), {0, 0, bounds.size.width, bounds.size.height - barHeight});
    }
    if (reply.rows.empty())
        return;

    if (reply.rows.front()->bannerStyle)
        applyBackground(reply.rows.front()->bannerStyle->bg);
    jsonRows.clear();
    for (const auto& row : reply.rows)
        jsonRows.push_back(row->toJsonCellData());
    setTitle(reply.title);
    prepareAndSendToUsertrack(bannerId, reply.title);

    if (isBeginningBanner) {
        isBeginningBanner = false;
        tableView_->bounces = true;
        tableView_->reloadData();
        tableView_->setContentOffset({0, 0}, false);
    } else if (isToNext) {
        scrollToNext(snapshot);
    } else {
        scrollToPrevious(snapshot);
    }
    if (!notNeededRefresh)
        addPullViews();
    tableView_->reloadData();
}

void BannerListController::indexArrived(const ZDBannerIndexListResponse& reply) {
    ZDTipsManager::sharedManager()->cleanUp(true);
    isLoading = false;
    (loadingPre ? prevBannerId : nextBannerId) = bannerId;
    if (!reply.rows.empty()) {
        prevBannerId.clear();
        nextBannerId.clear();
        requestData(reply.rows.back()->bannerId);
        return;
    }
    dropPullViews();
    if (!notNeededRefresh)
        addPullViews();
}

void BannerListController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest& request,
                                             const std::shared_ptr<ZDResponseError>& data) {
    ZDTipsManager::sharedManager()->postMessage(data ? data->errorString : std::string());
    if (tableView_)
        tableView_->bounces = false;
    dropPullViews();
    if (request.publicCMDID == ZDLogicEngine_Banner::kGetBannerIndexList) {
        ZDTipsManager::sharedManager()->cleanUp(true);
        isLoading = false;
        if (tableView_)
            tableView_->reloadData();
    } else {
        // The page can only go back now, but a later pull must not find it still waiting.
        isLoading = false;
    }
}

// --- background ------------------------------------------------------------------------------

void BannerListController::applyBackground(const std::string& bg) {
    if (bg.empty())
        return;
    std::string head = bg.substr(0, 4);
    if (head == "http") {
        if (!downloader_) {
            downloader_ = VariableOrderDownloader::create();
            downloader_->delegate = self();
            downloader_->downloadCache = ZDURLCache::permanenceCache();
            std::weak_ptr<BannerListController> weak = self();
            downloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any&) {
                auto page = weak.lock();
                if (!page || !page->tableView_ || !page->tableView_->backgroundView())
                    return;
                auto picture = object.isImage() ? object.image()
                               : object.isData() && object.data() ? ui::Image::withData(*object.data())
                                                                  : nullptr;
                if (picture)
                    page->tableView_->backgroundView()->setBackgroundColor(ui::Color::patternImage(picture));
            };
            downloader_->itemFailedSelector = [](const std::optional<net::Error>&, const std::any&) {};
        } else {
            downloader_->removeAllTasks();
        }
        const auto escaped = NSURLEX::URLWithStringAddingPercentEscapes(bg);
        if (!escaped)
            return;
        downloader_->addTask(*escaped);
        downloader_->startTaskAtIndex(0, bg);
        return;
    }
    char* end = nullptr;
    const unsigned long value = std::strtoul(bg.c_str(), &end, 16);
    if (end == bg.c_str())
        return;  // no hexadecimal digits: nothing to show
    tableView_->setBackgroundColor(UIColorEX::colorWithHexValue(static_cast<uint32_t>(value)));
}

// --- pull views ------------------------------------------------------------------------------

std::shared_ptr<ui::Label> BannerListController::extraLabelOf(EGORefreshTableHeaderView& view) {
    return std::dynamic_pointer_cast<ui::Label>(view.viewWithTag(kExtraLabelTag));
}

std::shared_ptr<EGORefreshTableHeaderView> BannerListController::makePullView(bool top) {
    const ui::Rect table = tableView_->bounds();
    const double y = top ? -kPullHeight : std::max(table.size.height, tableView_->contentSize().height);
    auto pull = EGORefreshTableHeaderView::create({0, y, table.size.width, kPullHeight},
                                                  top ? "darev_icon_banner_down" : "darev_icon_banner_up",
                                                  kPullTextColor);
    pull->setDelegate(self());
    pull->lastUpdatedLabel()->setHidden(true);
    pull->refreshLastUpdatedDate();

    auto status = pull->statusLabel();
    status->setFont(ui::Font::systemFont(12));
    status->setTextColor(kPullTextColor);
    status->shadowColor = UIColorEX::colorWithHexValue(0x333333);
    status->shadowOffset = {0, 1};
    const std::string prefix = top ? "banner_down_refresh_" : "banner_up_refresh_";
    pull->setStatusText(localized(prefix + "normal"), EGOOPullRefreshNormal);
    pull->setStatusText(localized(prefix + "pulling"), EGOOPullRefreshPulling);
    pull->setStatusText(localized(prefix + "loading"), EGOOPullRefreshLoading);

    const double textWidth = ui::sizeWithFont(status->text(), status->font()).width;
    if (top)
        status->setFrame({310 - textWidth, 39, textWidth, 20});
    else
        status->setFrame({10, 6, textWidth, 20});
    const ui::Rect statusFrame = status->frame();
    if (auto arrow = pull->arrowImage()) {
        arrow->setFrame(top ? ui::Rect{statusFrame.origin.x - 17, 43, 12, 12}
                            : ui::Rect{statusFrame.origin.x + statusFrame.size.width + 5, 10, 12, 12});
    }

    auto extra = ui::Label::create({10, top ? 18.0 : 28.0, 300, 20});
    extra->tag = kExtraLabelTag;
    extra->autoresizingMask = ui::Autoresizing::FlexibleWidth;
    extra->setFont(ui::Font::boldSystemFont(12));
    extra->setTextColor(status->textColor());
    extra->shadowColor = status->shadowColor;
    extra->shadowOffset = status->shadowOffset;
    extra->setBackgroundColor(status->backgroundColor());
    extra->setTextAlignment(top ? ui::TextAlignment::Right : ui::TextAlignment::Left);
    const bool exhausted = top ? prevBannerId == bannerId : nextBannerId == bannerId;
    extra->setText(exhausted ? localized(top ? "banner_down_refresh_no_banner" : "banner_up_refresh_no_banner")
                             : std::string());
    pull->addSubview(extra);

    if (auto spinner = pull->activityView()) {
        spinner->setActivityIndicatorViewStyle(ui::ActivityIndicatorViewStyle::White);
        spinner->setFrame(top ? ui::Rect{20, 25, 20, 20} : ui::Rect{280, 20, 20, 20});
    }
    tableView_->addSubview(pull);
    return pull;
}

void BannerListController::addPullViews() {
    if (!tableView_)
        return;
    prevLoadView_ = makePullView(true);
    nextLoadView_ = makePullView(false);
}

void BannerListController::dropPullViews() {
    for (auto* pull : {&prevLoadView_, &nextLoadView_}) {
        if (!*pull)
            continue;
        if (tableView_)
            tableView_->setContentInset({});
        (*pull)->removeFromSuperview();
        pull->reset();
    }
}

void BannerListController::scrollViewDidScroll(ui::ScrollView& scrollView) {
    const double offsetY = scrollView.contentOffset().y;
    const double tableHeight = scrollView.bounds().size.height;
    if (prevLoadView_ && offsetY < -kHoldDistance) {
        scrollView.setContentOffset({scrollView.contentOffset().x, -kHoldDistance});
        return;
    }
    if (nextLoadView_) {
        const double top = nextLoadView_->frame().origin.y;
        if (top - tableHeight - offsetY < -kHoldDistance) {
            scrollView.setContentOffset({scrollView.contentOffset().x, top - tableHeight + kHoldDistance});
            return;
        }
    }
    if (prevLoadView_)
        prevLoadView_->egoRefreshScrollViewDidScroll(scrollView);
    if (nextLoadView_)
        nextLoadView_->egoRefreshScrollViewDidScroll(scrollView);
}

void BannerListController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
    // A trigger may drop the pull views: hold them while both are told.
    auto prev = prevLoadView_;
    auto next = nextLoadView_;
    if (prev)
        prev->egoRefreshScrollViewDidEndDragging(scrollView);
    if (next)
        next->egoRefreshScrollViewDidEndDragging(scrollView);
}

void BannerListController::egoRefreshTableHeaderDidTriggerRefresh(EGORefreshTableHeaderView& view) {
    loadBannerID(&view == prevLoadView_.get());
}

bool BannerListController::egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView&) { return isLoading; }

std::optional<base::Date> BannerListController::egoRefreshTableHeaderDataSourceLastUpdated(
    EGORefreshTableHeaderView&) {
    return base::Date::now();
}

// --- slides ----------------------------------------------------------------------------------

void BannerListController::slide(const std::shared_ptr<ui::Image>& snapshot, bool toNext) {
    view()->userInteractionEnabled = false;
    tableView_->userInteractionEnabled = false;
    const ui::Rect tableFrame = tableView_->frame();
    const double height = tableFrame.size.height;
    auto cover = ui::ImageView::create({0, 0, tableFrame.size.width, height});
    cover->setImage(snapshot);
    view()->addSubview(cover);

    ui::Rect start = tableFrame;
    start.origin.y += toNext ? height : -height;
    tableView_->setFrame(start);
    tableView_->reloadData();
    if (toNext) {
        tableView_->setContentOffset({0, 0}, false);
    } else {
        const double end = tableView_->contentSize().height - height;
        tableView_->setContentOffset({0, std::max(0.0, end)}, false);
    }

    std::weak_ptr<BannerListController> weak = self();
    std::weak_ptr<ui::ImageView> weakCover = cover;
    ui::View::animateWithDuration(
        kSlideDuration, 0, ui::AnimationOptions::CurveEaseOut,
        [weak, cover, tableFrame, toNext, height] {
            auto page = weak.lock();
            if (!page)
                return;
            ui::Rect snapFrame = cover->frame();
            snapFrame.origin.y += toNext ? -height : height;
            cover->setFrame(snapFrame);
            page->tableView_->setFrame(tableFrame);
        },
        [weak, weakCover](bool) {
            if (auto picture = weakCover.lock())
                picture->removeFromSuperview();
            auto page = weak.lock();
            if (!page)
                return;
            page->view()->userInteractionEnabled = true;
            page->tableView_->userInteractionEnabled = true;
        });
}

void BannerListController::scrollToNext(const std::shared_ptr<ui::Image>& snapshot) { slide(snapshot, true); }

void BannerListController::scrollToPrevious(const std::shared_ptr<ui::Image>& snapshot) { slide(snapshot, false); }

// --- back and routing ------------------------------------------------------------------------

void BannerListController::actionBack() {
    auto schemes = OpenSchemeServices::sharedInstance();
    if (auto url = schemes->go2ExternalApp(this)) {
        base::Application::shared()->openURL(*url);
        schemes->leaveAfterReturning(self());
        return;
    }
    if (auto listener = delegate.lock(); listener && listener->bannerListControllerDidNavigationBack(*this))
        return;
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

void BannerListController::cellDidSelect(ZDStyledCell&, const std::shared_ptr<JsonCellData>& cellData) {
    if (!cellData)
        return;
    ZDShellServices::shared().doAction(self(), cellData->action, navigationController(), base::Json());
}

// --- table -----------------------------------------------------------------------------------

int BannerListController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(jsonRows.size());
}

std::optional<double> BannerListController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                             const ui::IndexPath& path) {
    const size_t row = static_cast<size_t>(path.row);
    return row < jsonRows.size() && jsonRows[row] ? jsonRows[row]->height : 0.0;
}

std::shared_ptr<ui::TableViewCell> BannerListController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                       const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<ZDStyledCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = ZDStyledCell::create(kCellIdentifier);
        cell->sourceName = className();
        cell->enableInnerDownload = true;
        cell->imageAnimated = true;
    }
    const size_t row = static_cast<size_t>(path.row);
    if (row < jsonRows.size())
        cell->configWithJsonCell(jsonRows[row]);
    cell->zdStyledCellDelegate = self();
    return cell;
}
