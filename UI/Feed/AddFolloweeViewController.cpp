#include "UI/Feed/AddFolloweeViewController.h"

#include <algorithm>

#include "Assist/NSURLEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/Followee.h"
#include "Logic/Engine/ZDFeedResponses.h"
#include "Logic/Engine/ZDLogicEngine_Feed.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Feed/FolloweeHomeController.h"
#include "UI/Kit/ModalAlert.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/ZDImageView.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/IndexedCollation.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

const char* const ZDFolloweeAdderNotification = "ZDFolloweeAdderNotification";

namespace add_followee {

int64_t nowInMilliseconds() { return static_cast<int64_t>(base::Clock::now() * 1000); }

}  // namespace add_followee

std::shared_ptr<AddFolloweeViewController> AddFolloweeViewController::self() {
    return std::static_pointer_cast<AddFolloweeViewController>(sharedFromThis());
}

AddFolloweeViewController::~AddFolloweeViewController() {
    if (downloader_) downloader_->delegate.reset();
    if (portableLogin_) portableLogin_->delegate.reset();
    ZDLogicEngine_Feed::sharedEngine()->cancelRequest(this);
}

void AddFolloweeViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    tableView_ = ZDTableView::create(view()->bounds(), ui::TableViewStyle::Plain);
    tableView_->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    tableView_->setIsPaging(true);
    tableView_->setTableDelegate(self());
    tableView_->pagingDataSource = self();
    tableView_->setRefreshHeader(true, base::Bundle::localizedString("ZD_FolloweeRefresh"));
    view()->addSubview(tableView_);

    downloader_ = VariableOrderDownloader::create(10);
    downloader_->delegate = self();
    downloader_->downloadCache = ZDURLCache::permanenceCache();
    downloader_->convertDataToImage = true;
    downloader_->itemFinishedSelector = [](const ZDCacheObject& object, const std::any& info) {
        const auto* view = std::any_cast<std::weak_ptr<ZDImageView>>(&info);
        auto imageView = view ? view->lock() : nullptr;
        auto image = object.image() ? object.image() : (object.data() ? ui::Image::withData(*object.data()) : nullptr);
        if (!imageView || !image) return;
        if (image->size().width != image->size().height) image = cropAvatar2Square(image);
        imageView->setImage(image);
    };
    setTitle(base::Bundle::localizedString("ZD_AddFollowee"));

    if (followeeSource != kCollectedShopsSource) {
        if (!sourceName.empty()) setTitle(sourceName);
        if (!candidates.empty()) {
            nextHash_ = candidates.front()->hash;
            resetDownloads();
            tableView_->reloadData();
            return;
        }
        ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"));
        ZDLogicEngine_Feed::sharedEngine()->getFolloweeByCategory(static_cast<int32_t>(followeeSource),
                                                                  add_followee::nowInMilliseconds(), self());
        return;
    }
    ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"));
    setTitle(base::Bundle::localizedString("MyShopCollect_title"));
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    std::weak_ptr<AddFolloweeViewController> weak = self();
    navigationItem()->setRightBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        base::Bundle::localizedString("ZD_BatchFollow"), theme.imgNavCommonBtnNormal, theme.imgNavCommonBtnDown,
        shared_from_this(), [weak] {
            if (auto screen = weak.lock()) screen->batchFollow();
        }));
    ZDLogicEngine_Feed::sharedEngine()->getFavoriteShopWithDelegate(self());
}

void AddFolloweeViewController::resetDownloads() {
    downloader_->removeAllTasks();
    for (const auto& followee : candidates)
        downloader_->addTask(NSURLEX::URLWithStringAddingPercentEscapes(followee->avatar).value_or(followee->avatar));
}

bool AddFolloweeViewController::trigRefresh(ZDTableView&) {
    // A handed-over list has no request of its own to renew it: the pull ends at once.
    if (followeeSource == kHandedOverSource) return false;
    refreshing_ = true;
    ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"));
    // The collected shops come again from their own request, a category from its cursor.
    if (followeeSource == kCollectedShopsSource)
        ZDLogicEngine_Feed::sharedEngine()->getFavoriteShopWithDelegate(self());
    else
        ZDLogicEngine_Feed::sharedEngine()->getFolloweeByCategory(
            static_cast<int32_t>(followeeSource), nextHash_ > 0 ? nextHash_ : add_followee::nowInMilliseconds(), self());
    return true;
}

void AddFolloweeViewController::takeList(std::vector<std::shared_ptr<Followee>> followees) {
    if (followees.empty()) return;
    if (followeeSource == kCollectedShopsSource) {
        const auto& collation = ui::IndexedCollation::currentCollation();
        std::stable_sort(followees.begin(), followees.end(), [&](const auto& a, const auto& b) {
            const int sa = collation.sectionForName(a->name), sb = collation.sectionForName(b->name);
            return sa != sb ? sa < sb : collation.less(a->name, b->name);
        });
        indexContent_ = collation.sectionIndexTitles();
        wordIndices_.clear();
        for (const auto& followee : followees) wordIndices_.push_back(collation.sectionForName(followee->name));
    }
    candidates = std::move(followees);
    nextHash_ = candidates.front()->hash;
    resetDownloads();
}

int AddFolloweeViewController::dataCountInSection(int) { return static_cast<int>(candidates.size()); }

std::shared_ptr<ui::TableViewCell> AddFolloweeViewController::tableViewCellForRowAtIndexPath(
    ZDTableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<FolloweeCell>(table.dequeueReusableCellWithIdentifier(FolloweeCell::kReuseIdentifier));
    if (!cell) {
        cell = FolloweeCell::create();
        cell->delegate = self();
        cell->setShowFollowState(true);
        cell->toggleOnTap = true;
    }
    if (path.row < 0 || path.row >= static_cast<int>(candidates.size())) return cell;
    cell->rowIndex = path.row;
    cell->setFollowed(candidates[path.row]->isFollow == 2);
    cell->configCell(*candidates[path.row]);
    if (static_cast<uint32_t>(path.row) < downloader_->count())
        downloader_->startTaskAtIndex(static_cast<uint32_t>(path.row), std::any(std::weak_ptr<ZDImageView>(cell->avatarView())));
    return cell;
}

void AddFolloweeViewController::tableViewDidSelectRowAtIndexPath(ZDTableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, false);
    if (path.row < 0 || path.row >= static_cast<int>(candidates.size())) return;
    auto home = FolloweeHomeController::create();
    home->followee = candidates[path.row];
    home->setTitle(candidates[path.row]->name);
    if (auto navigation = navigationController()) navigation->pushViewController(home, true);
}

std::optional<std::string> AddFolloweeViewController::tableViewEmptyImage() {
    return std::string("darev_notice_timeline_blank_withouttext");
}

std::optional<std::string> AddFolloweeViewController::tableViewEmptyText() {
    return base::Bundle::localizedString("ZD_NO_FOLLOWEE");
}

std::optional<std::vector<std::string>> AddFolloweeViewController::sectionIndexTitlesForTableView(ZDTableView&) {
    if (followeeSource != kCollectedShopsSource) return std::nullopt;
    return indexContent_;
}

std::optional<int> AddFolloweeViewController::tableViewSectionForSectionIndexTitle(ZDTableView& table,
                                                                                   const std::string& title, int) {
    const auto& titles = ui::IndexedCollation::currentCollation().sectionIndexTitles();
    for (size_t row = 0; row < wordIndices_.size() && row < candidates.size(); ++row) {
        const int section = wordIndices_[row];
        if (section >= 0 && section < static_cast<int>(titles.size()) && titles[section] == title) {
            table.scrollToRowAtIndexPath(ui::IndexPath::indexPathForRow(static_cast<int>(row), 0),
                                         ui::TableViewScrollPosition::Top, true);
            break;
        }
    }
    return -1;
}

void AddFolloweeViewController::follow(const Followee& followee) {
    ZDLogicEngine_Feed::sharedEngine()->follow(followee.followeeId, followee.followeeRawId, followee.followeeType,
                                               self());
}

void AddFolloweeViewController::toggleFollowState(FolloweeCell& cell) {
    if (!ZAPI::isLoggedIn()) {
        cell.setFollowed(false);
        loginRow_ = cell.rowIndex;
        portableLogin_ = ZDPortableLogin::create();
        portableLogin_->delegate = self();
        portableLogin_->showLoginBox();
        return;
    }
    if (cell.rowIndex < 0 || cell.rowIndex >= static_cast<int>(candidates.size())) return;
    const auto& followee = *candidates[cell.rowIndex];
    if (cell.followed()) {
        UserTrackManagerV2::sendActionRecordtoUserTrack(userTrackRecordV2, "follow", "followee_id",
                                                        std::to_string(followee.followeeId), "首页关注列表添加关注",
                                                        UTPage(*this));
        follow(followee);
    } else {
        ZDLogicEngine_Feed::sharedEngine()->unfollow(followee.followeeId, followee.followeeRawId,
                                                     followee.followeeType, self());
    }
}

void AddFolloweeViewController::zdPortableLoginSuccess(ZDPortableLogin&) {
    if (loginRow_ >= 0 && loginRow_ < static_cast<int>(candidates.size())) follow(*candidates[loginRow_]);
}

void AddFolloweeViewController::zdPortableLoginCancelled(ZDPortableLogin&) {
    if (loginRow_ >= 0 && loginRow_ < static_cast<int>(candidates.size()))
        tableView_->reloadRowsAtIndexPaths({ui::IndexPath::indexPathForRow(loginRow_, 0)},
                                           ui::TableViewRowAnimation::None);
}

void AddFolloweeViewController::batchFollow() {
    if (!ModalAlert::ask(base::Bundle::localizedString("ZD_AddFollowees"))) return;
    std::vector<std::shared_ptr<ZDFollowOpParam>> operations;
    for (const auto& followee : candidates) {
        if (followee->isFollow > 1) continue;
        auto operation = KVModel::model<ZDFollowOpParam>();
        operation->followeeId = followee->followeeId;
        operation->followeeType = followee->followeeType;
        operation->followeeRawId = followee->followeeRawId;
        operation->follow = 1;
        operations.push_back(std::move(operation));
    }
    if (operations.empty()) return;
    ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"));
    ZDLogicEngine_Feed::sharedEngine()->batchFollow(operations, self());
}

void AddFolloweeViewController::setFollowState(int64_t followeeId, int32_t isFollow) {
    auto found = std::find_if(candidates.begin(), candidates.end(),
                              [&](const auto& followee) { return followee->followeeId == followeeId; });
    if (found == candidates.end()) return;
    (*found)->isFollow = isFollow;
    tableView_->reloadRowsAtIndexPaths({ui::IndexPath::indexPathForRow(static_cast<int>(found - candidates.begin()), 0)},
                                       ui::TableViewRowAnimation::None);
}

void AddFolloweeViewController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest& request,
                                                     const std::shared_ptr<ZDResponse>& data) {
    const auto* id = std::any_cast<int64_t>(&request.userInfo);
    switch (request.publicCMDID) {
    case ZDLogicEngine_Feed::kFavoriteShop:
    case ZDLogicEngine_Feed::kFolloweeInCategory: {
        ZDTipsManager::sharedManager()->cleanUp(false);
        refreshing_ = false;
        std::vector<std::shared_ptr<Followee>> followees;
        if (auto reply = std::dynamic_pointer_cast<ZDFolloweeListResponse>(data))
            for (const auto& model : reply->followees)
                if (auto followee = std::dynamic_pointer_cast<Followee>(model)) followees.push_back(followee);
        takeList(std::move(followees));
        tableView_->reloadData();
        return;
    }
    case ZDLogicEngine_Feed::kFollow:
        ZDTipsManager::sharedManager()->postSuccess(base::Bundle::localizedString("ZD_Follow_Success"), kTipTime);
        if (id) setFollowState(*id, 2);
        base::NotificationCenter::defaultCenter().postNotificationName(ZDFolloweeAdderNotification, sharedFromThis());
        return;
    case ZDLogicEngine_Feed::kUnfollow:
        ZDTipsManager::sharedManager()->postSuccess(base::Bundle::localizedString("ZD_UnFollow_Success"), kTipTime);
        if (id) setFollowState(*id, 1);
        return;
    case ZDLogicEngine_Feed::kBatchFollow:
    {
        ZDTipsManager::sharedManager()->cleanUp(true);
        // Only the operations the reply reports as done (or as followed already) are marked,
        // and only for accounts that were asked for.
        bool followedAny = false;
        auto reply = std::dynamic_pointer_cast<ZDFolloweeListResponse>(data);
        for (const auto& model : reply ? reply->followees : std::vector<std::shared_ptr<KVModel>>{}) {
            auto operation = std::dynamic_pointer_cast<ZDFollowOpParam>(model);
            if (!operation || (operation->code != 0 && operation->code != kAlreadyFollowedCode)) continue;
            for (const auto& followee : candidates) {
                if (followee->followeeId != operation->followeeId || followee->isFollow > 1) continue;
                followee->isFollow = 2;
                followedAny = true;
            }
        }
        tableView_->reloadData();
        if (followedAny)
            base::NotificationCenter::defaultCenter().postNotificationName(ZDFolloweeAdderNotification, sharedFromThis());
        return;
    }
    default:
        return;
    }
}

void AddFolloweeViewController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest& request,
                                                  const std::shared_ptr<ZDResponseError>& data) {
    refreshing_ = false;
    ZDTipsManager::sharedManager()->postMessage(data ? data->errorString : std::string());
    const auto* id = std::any_cast<int64_t>(&request.userInfo);
    if (id && request.publicCMDID == ZDLogicEngine_Feed::kUnfollow) setFollowState(*id, 2);
    if (id && request.publicCMDID == ZDLogicEngine_Feed::kFollow)
        setFollowState(*id, data && data->errorCode == kAlreadyFollowedCode ? 2 : 1);
    tableView_->reloadData();
}
