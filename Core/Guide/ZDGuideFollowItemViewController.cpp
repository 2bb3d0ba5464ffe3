#include "Core/Guide/ZDGuideFollowItemViewController.h"

#include <algorithm>

#include "Assist/NSURLEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDTipsManager.h"
#include "Core/Guide/ZDGuideFollowCategoryViewController.h"
#include "Core/Guide/ZDNewFeatureGuideController.h"
#include "Logic/Engine/ZDLogicEngine_Feed.h"
#include "Logic/Engine/ZDResponse.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Kit/ZDImageView.h"
#include "base/Bundle.h"
#include "base/NotificationCenter.h"
#include "ui/Image.h"
#include "ui/IndexPath.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace {

constexpr char kItemTitle[] = "关注";
constexpr char kStart[] = "开始体验";
constexpr char kItemSkip[] = "跳过";

}  // namespace

std::shared_ptr<ZDGuideFollowItemViewController> ZDGuideFollowItemViewController::create(
    FollowRecommendList categories, std::weak_ptr<ZDNewFeatureGuideController> guide) {
    auto screen = std::shared_ptr<ZDGuideFollowItemViewController>(new ZDGuideFollowItemViewController());
    screen->init();
    // The screen starts below the navigation bar: its height leaves the bar out.
    screen->edgesForExtendedLayout = ui::RectEdgeNone;
    screen->categoryModels = std::move(categories);
    screen->mainGuideController = std::move(guide);
    screen->items_.reserve(kRoom);
    screen->selected_.reserve(kRoom);
    screen->downloader_ = VariableOrderDownloader::create(20);
    screen->downloader_->useMemoryCache = true;
    screen->downloader_->convertDataToImage = true;
    screen->downloader_->delegate = std::weak_ptr<ZDGuideFollowItemViewController>(screen);
    screen->downloader_->itemFinishedSelector = [](const ZDCacheObject& object, const std::any& userInfo) {
        const auto* target = std::any_cast<std::weak_ptr<ZDImageView>>(&userInfo);
        auto avatar = target ? target->lock() : nullptr;
        if (!avatar) return;
        std::shared_ptr<ui::Image> image = object.image();
        if (!image && object.data()) image = ui::Image::withData(*object.data());
        avatar->setImage(image);
    };
    screen->downloader_->itemFailedSelector = [](const std::optional<net::Error>&, const std::any&) {};
    return screen;
}

ZDGuideFollowItemViewController::~ZDGuideFollowItemViewController() {
    if (downloader_) downloader_->delegate.reset();
    ZDLogicEngine_Feed::sharedEngine()->cancelRequest(this);
    if (finishTask_) base::RunLoop::main().cancel(finishTask_);
    if (loginView_) loginView_->delegate.reset();
}

void ZDGuideFollowItemViewController::viewDidLoad() {
    setTitle(std::string(kItemTitle));
    guide_follow::applyBackground(*view());
    for (const auto& category : categoryModels) {
        for (const auto& account : category->accounts) {
            account->isFollow = 1;
            downloader_->addTask(NSURLEX::URLWithStringAddingPercentEscapes(account->avatar).value_or(""));
            items_.push_back(account);
        }
    }
    tableView_ = ui::TableView::create({0, 0, ui::Screen::mainScreen()->bounds().width(),
                                        guide_follow::contentHeight(*this)});
    tableView_->setBackgroundColor(ui::Color::clear());
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->rowHeight = FolloweeCell::kHeight;
    tableView_->setDataSource(self());
    tableView_->setDelegate(self());
    view()->addSubview(tableView_);
    retitleRightButton();
}

void ZDGuideFollowItemViewController::retitleRightButton() {
    const bool any = std::any_of(items_.begin(), items_.end(), [](const auto& item) { return item->isFollow != 0; });
    const std::string title = any ? kStart : kItemSkip;
    if (title == rightTitle_) return;
    rightTitle_ = title;
    std::weak_ptr<ZDGuideFollowItemViewController> weak = self();
    guide_follow::setRightButton(*this, title, [weak] {
        if (auto screen = weak.lock()) screen->next();
    });
}

int ZDGuideFollowItemViewController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    return static_cast<int>(items_.size());
}

std::shared_ptr<ui::TableViewCell> ZDGuideFollowItemViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<FolloweeCell>(table.dequeueReusableCellWithIdentifier(FolloweeCell::kReuseIdentifier));
    if (!cell) cell = FolloweeCell::create();
    const int row = indexPath.row;
    const auto& item = items_[static_cast<size_t>(row)];
    cell->setFollowee(*item);
    cell->setShowFollowState(true);
    cell->toggleOnTap = true;
    cell->setFollowed(item->isFollow != 0);
    cell->rowIndex = row;
    cell->delegate = self();
    downloader_->startTaskAtIndex(static_cast<uint32_t>(row), std::weak_ptr<ZDImageView>(cell->avatarView()), true);
    return cell;
}

void ZDGuideFollowItemViewController::followeeCellToggled(FolloweeCell& cell) {
    if (cell.rowIndex < 0 || static_cast<size_t>(cell.rowIndex) >= items_.size()) return;
    items_[static_cast<size_t>(cell.rowIndex)]->isFollow = cell.followed() ? 1 : 0;
    retitleRightButton();
}

void ZDGuideFollowItemViewController::next() {
    selected_.clear();
    for (const auto& item : items_)
        if (item->isFollow != 0) selected_.push_back(item);
    if (selected_.empty()) {
        endGuide();
        return;
    }
    if (ZAPI::isLoggedIn()) {
        follow();
        return;
    }
    // Over the guide's whole window: the follow screens are presented above the guide's view.
    auto guide = mainGuideController.lock();
    std::shared_ptr<ui::View> host = guide && guide->isViewLoaded() ? guide->view()->window() : nullptr;
    if (!host) host = view()->window();
    if (!host && guide) host = guide->view();
    loginView_ = ZDGuideLoginView::create();
    loginView_->delegate = self();
    loginView_->showModal(host);
}

bool ZDGuideFollowItemViewController::ZDGuideLoginSuccess(ZDGuideLoginView&) {
    loginView_.reset();
    follow();
    return true;
}

bool ZDGuideFollowItemViewController::ZDGuideLoginCancelled(ZDGuideLoginView&) {
    loginView_.reset();
    endGuide();
    return true;
}

void ZDGuideFollowItemViewController::follow() {
    ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"));
    std::weak_ptr<ZDGuideFollowItemViewController> weak = self();
    if (finishTask_) base::RunLoop::main().cancel(finishTask_);
    finishTask_ = base::RunLoop::main().postDelayed(kFinishDelay, weak, [weak] {
        if (auto screen = weak.lock()) {
            screen->finishTask_ = 0;
            screen->timeout();
        }
    });
    std::vector<std::shared_ptr<ZDFollowOpParam>> operations;
    for (const auto& account : selected_) {
        auto operation = KVModel::model<ZDFollowOpParam>();
        operation->followeeId = account->followeeId;
        operation->followeeType = account->followeeType;
        operation->followeeRawId = account->followeeRawId;
        operation->follow = 1;
        operations.push_back(operation);
    }
    if (!ZDLogicEngine_Feed::sharedEngine()->batchFollow(operations, self())) finishNow();
}

void ZDGuideFollowItemViewController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest&,
                                                           const std::shared_ptr<ZDResponse>& data) {
    if (data && data->publicCMDID == ZDLogicEngine_Feed::kBatchFollow) finishNow();
}

void ZDGuideFollowItemViewController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&,
                                                        const std::shared_ptr<ZDResponseError>&) {
    finishNow();
}

void ZDGuideFollowItemViewController::finishNow() {
    if (!finishTask_) return;  // the step has run already
    base::RunLoop::main().cancel(finishTask_);
    finishTask_ = 0;
    timeout();
}

void ZDGuideFollowItemViewController::timeout() {
    auto me = self();
    endGuide();
    ZDTipsManager::sharedManager()->cleanUp(true);
    base::NotificationCenter::defaultCenter().postNotificationName(kZDPersonalCenterRefreshFeedNotification, nullptr);
}

void ZDGuideFollowItemViewController::endGuide() {
    if (auto guide = mainGuideController.lock()) guide->scrollOut();
}
