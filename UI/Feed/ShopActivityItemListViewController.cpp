#include "UI/Feed/ShopActivityItemListViewController.h"

#include <any>
#include <cstdlib>

#include "Assist/NSURLEX.h"
#include "Assist/UIColorEX.h"
#include "Assist/UIDeviceEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/ZDActivityResponses.h"
#include "Logic/Engine/ZDLogicEngine_Activity.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "Logic/Gateway/JsonCellData.h"
#include "SDK/Analytics/UT.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"

namespace {

constexpr double kOldSystemBarHeight = 44;

}  // namespace

std::shared_ptr<ShopActivityItemListViewController> ShopActivityItemListViewController::create() {
    auto screen = ZDViewController::create<ShopActivityItemListViewController>();
    screen->downloader_ = VariableOrderDownloader::create(10);
    screen->downloader_->delegate = screen;
    screen->downloader_->downloadCache = ZDURLCache::permanenceCache();
    screen->downloader_->convertDataToImage = true;
    std::weak_ptr<ShopActivityItemListViewController> weak = screen;
    screen->downloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& info) {
        if (auto page = weak.lock())
            page->itemFinishedSelector(object, info);
    };
    // A background picture that cannot be had leaves the table clear.
    return screen;
}

ShopActivityItemListViewController::~ShopActivityItemListViewController() {
    if (tableView_) {
        tableView_->setTableDelegate(nullptr);
        tableView_->pagingDataSource.reset();
        tableView_->setDelegate(nullptr);
        tableView_->setDataSource(nullptr);
    }
    if (downloader_) {
        downloader_->removeAllTasks();
        downloader_->delegate.reset();
    }
    ZDLogicEngine_Activity::sharedEngine()->cancelRequest(this);
}

void ShopActivityItemListViewController::init() {
    ZDViewController::init();
    // The list starts below the navigation bar.
    edgesForExtendedLayout = ui::RectEdgeNone;
}

void ShopActivityItemListViewController::loadView() {
    ZDViewController::loadView();
    tableView_ = ZDTableView::create(view()->bounds(), ui::TableViewStyle::Plain);
    tableView_->setIsPaging(true);
    tableView_->setTableDelegate(self());
    tableView_->pagingDataSource = self();
    tableView_->alwaysBounceVertical = true;
    tableView_->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    if (DeviceSystemMajorVersion() <= 6) {
        ui::Rect frame = tableView_->frame();
        double barHeight = kOldSystemBarHeight;
        if (auto navigation = navigationController(); navigation && navigation->navigationBar())
            barHeight = navigation->navigationBar()->frame().size.height;
        frame.size.height -= barHeight;
        tableView_->setFrame(frame);
    }
    tableView_->setRefreshHeader(true, "");
    // Set after the header, so that the background lies behind every row.
    auto background = ui::View::create(tableView_->frame());
    background->setBackgroundColor(ui::Color::clear());
    tableView_->setBackgroundView(background);
    view()->addSubview(tableView_);
}

void ShopActivityItemListViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::patternImage(ZDImage::imageNamed(ZDNavigationBar::themeLib().imgBgFurley)));
    if (userTrackRecordV2 &&
        (userTrackRecordV2->listType == kHomeListType || userTrackRecordV2->listType == kAccountListType))
        userTrackRecordV2->setListParam(activityId, 1);
    reqActivityItemList();
}

void ShopActivityItemListViewController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    UserTrackManagerV2::updateShopPageProperty(userTrackRecordV2, UTPage(*this));
    if (userTrackRecordV2) {
        userTrackRecordV2->action = "kpv";
        userTrackRecordV2->objectType = "list_id";
    }
    UserTrackManagerV2::updatePageProperties(userTrackRecordV2, UTPage(*this));
}

void ShopActivityItemListViewController::reqActivityItemList() {
    ZDLogicEngine_Activity::sharedEngine()->getActivityItemList(activityId, lastSortId_, kPageSize, self());
    ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"));
    isLoading_ = true;
}

void ShopActivityItemListViewController::popToParentViewController() {
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

// --- replies ---------------------------------------------------------------------------------

void ShopActivityItemListViewController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest& request,
                                                              const std::shared_ptr<ZDResponse>& data) {
    if (request.publicCMDID != ZDLogicEngine_Activity::kGetActivityItemList)
        return;
    auto reply = std::dynamic_pointer_cast<ZDActivityItemListResponse>(data);
    ZDTipsManager::sharedManager()->cleanUp(true);
    isLoading_ = false;
    hasMore_ = reply && reply->hasMore == 1;
    if (!reply || reply->rows.empty()) {
        if (tableView_)
            tableView_->reloadData();
        return;
    }

    const std::string title = reply->title.value_or("");
    std::weak_ptr<ShopActivityItemListViewController> weak = self();
    base::RunLoop::main().postDelayed(kTitleDelay, weak, [weak, title] {
        if (auto page = weak.lock())
            page->setTitle(title);
    });

    const auto& style = reply->rows.front()->bannerStyle;
    applyBackground(style ? style->bg : std::string());

    if (lastSortId_ == 0)
        jsonRows_.clear();
    for (const auto& row : reply->rows)
        jsonRows_.push_back(row->toJsonCellData());
    // The row's signed sort key, widened as it stands.
    lastSortId_ = static_cast<uint64_t>(static_cast<int64_t>(reply->rows.back()->sort));
    if (tableView_)
        tableView_->reloadData();
}

void ShopActivityItemListViewController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest& request,
                                                           const std::shared_ptr<ZDResponseError>& data) {
    ZDTipsManager::sharedManager()->postError(data ? data->errorString : std::string());
    isLoading_ = false;
    // The table leaves its loading state, so a later pull or page can ask again.
    if (tableView_)
        tableView_->reloadData();
    if (request.publicCMDID != ZDLogicEngine_Activity::kGetActivityItemList)
        return;
    std::weak_ptr<ShopActivityItemListViewController> weak = self();
    base::RunLoop::main().postDelayed(kPopDelay, weak, [weak] {
        if (auto page = weak.lock())
            page->popToParentViewController();
    });
}

// --- background ------------------------------------------------------------------------------

void ShopActivityItemListViewController::applyBackground(const std::string& bg) {
    if (!bg.empty() && bg.rfind("http", 0) != 0) {
        // The leading hexadecimal digits, as 0xRRGGBB; none leaves the colour as it is.
        char* end = nullptr;
        const unsigned long value = std::strtoul(bg.c_str(), &end, 16);
        if (end != bg.c_str() && tableView_)
            tableView_->setBackgroundColor(UIColorEX::colorWithHexValue(static_cast<uint32_t>(value)));
        return;
    }
    downloader_->removeAllTasks();
    if (bg.empty())
        return;
    const auto escaped = NSURLEX::URLWithStringAddingPercentEscapes(bg);
    if (!escaped)
        return;
    downloader_->addTask(*escaped);
    downloader_->startTaskAtIndex(downloader_->count() - 1, bg);
}

void ShopActivityItemListViewController::itemFinishedSelector(const ZDCacheObject& object, const std::any&) {
    if (!tableView_ || !tableView_->backgroundView())
        return;
    auto picture = object.isImage() ? object.image()
                   : object.isData() && object.data() ? ui::Image::withData(*object.data())
                                                      : nullptr;
    if (picture)
        tableView_->backgroundView()->setBackgroundColor(ui::Color::patternImage(picture));
}

// --- table -----------------------------------------------------------------------------------

std::shared_ptr<ui::TableViewCell> ShopActivityItemListViewController::tableViewCellForRowAtIndexPath(
    ZDTableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<ZDStyledCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = ZDStyledCell::create(kCellIdentifier);
        cell->sourceName = className();
        cell->enableInnerDownload = true;
        cell->imageAnimated = true;
    }
    const size_t row = static_cast<size_t>(path.row);
    if (path.row >= 0 && row < jsonRows_.size())
        cell->configWithJsonCell(jsonRows_[row]);
    cell->zdStyledCellDelegate = self();
    return cell;
}

double ShopActivityItemListViewController::tableViewHeightForRowAtIndexPath(ZDTableView&,
                                                                           const ui::IndexPath& path) {
    const size_t row = static_cast<size_t>(path.row);
    return path.row >= 0 && row < jsonRows_.size() && jsonRows_[row] ? jsonRows_[row]->height : 0.0;
}

bool ShopActivityItemListViewController::trigRefresh(ZDTableView&) {
    lastSortId_ = 0;
    reqActivityItemList();
    return true;
}

bool ShopActivityItemListViewController::loadMoreDataForTableView(ZDTableView&) {
    reqActivityItemList();
    return true;
}

// --- routing ---------------------------------------------------------------------------------

void ShopActivityItemListViewController::cellDidSelect(ZDStyledCell&, const std::shared_ptr<JsonCellData>& cellData) {
    if (!cellData)
        return;
    ZDShellServices::shared().doAction(self(), cellData->action, navigationController(), base::Json());
}

void ShopActivityItemListViewController::processBeforePush(const std::shared_ptr<ui::ViewController>& screen,
                                                           const base::Json&) {
    if (auto page = std::dynamic_pointer_cast<ZDViewController>(screen))
        page->unionId = unionId;
}
