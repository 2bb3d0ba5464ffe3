#include "UI/Feed/FolloweeDetailController.h"
#include "Assist/UIViewEX.h"

#include <algorithm>
#include <set>

#include "Assist/ZDTipsManager.h"
#include "Logic/Database/PersonalFeed.h"
#include "Logic/Engine/Followee.h"
#include "Logic/Engine/ZDFeedResponses.h"
#include "Logic/Engine/ZDLogicEngine_Feed.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "SDK/Gateway/ZAPI.h"
#include "UI/Feed/AddFolloweeViewController.h"
#include "UI/Feed/FolloweeDetailHeaderView.h"
#include "UI/Feed/ImagesWithTextStyleFeedCell.h"
#include "UI/FrontPage/BannerListController.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "base/Bundle.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/StatusBar.h"

namespace {

// Where a dragged deck picture starts, relative to the cell's top left.

}  // namespace

FolloweeDetailController::~FolloweeDetailController() {
    if (followObservation_) base::NotificationCenter::defaultCenter().removeObserver(*followObservation_);
    if (tableViewlayout_) tableViewlayout_->delegate.reset();
    if (feedListView_) {
        feedListView_->setTableDelegate(nullptr);
        feedListView_->pagingDataSource.reset();
    }
    if (portableLogin_) portableLogin_->delegate.reset();
    ZDLogicEngine_Feed::sharedEngine()->cancelRequest(this);
}

void FolloweeDetailController::init() { ZDViewController::init(); }

void FolloweeDetailController::loadView() {
    ZDViewController::loadView();
    view()->setBackgroundColor(ui::Color::whiteColor());
}

std::string FolloweeDetailController::listTypeForFeedType(int feedType) {
    switch (feedType) {
    case 100: return "帐号主页_优选活动_banner";
    case 102: return "帐号主页_优选活动_店铺活动";
    case 200: return "帐号主页_精品推荐";
    case 201: return "帐号主页_店铺推荐";
    case 300: return "帐号主页_品牌主题";
    default: return "帐号主页_优选活动_其它活动";
    }
}

void FolloweeDetailController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    setTitle(base::Bundle::localizedString("ZD_Followee_Info"));
    const ui::Rect bounds = view()->bounds();
    feedListView_ = ZDTableView::create(bounds, ui::TableViewStyle::Plain);
    feedListView_->setTableDelegate(self());
    feedListView_->pagingDataSource = self();
    feedListView_->setIsPaging(true);
    feedListView_->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    feedListView_->setRefreshHeader(true, "");
    // Laid out under the see-through bars of the navigation it pushes on: the rows start below.
    if (const double top = UIViewEX::topBarsInset(edgesForExtendedLayout, navCtrl.lock()); top > 0) {
        feedListView_->setContentInset({top, 0, 0, 0});
        feedListView_->scrollIndicatorInsets = {top, 0, 0, 0};
    }
    view()->addSubview(feedListView_);
    dragHost_.attach(feedListView_, view());

    if (isShowHeader && followee) {
        headerView_ = FolloweeDetailHeaderView::create({0, 0, bounds.width(), FolloweeDetailHeaderView::kHeight});
        headerView_->detailController = self();
        headerView_->uiFillData(*followee);
        feedListView_->setTableHeaderView(headerView_);
        headerView_->updateFollowStatus(followee->isFollow == kFollowed);
    }
    observeFollowee();

    tableViewlayout_ = std::make_shared<FeedsTableLayout>();
    tableViewlayout_->delegate = self();
    isLoading_ = true;
    requestFeeds(0, -1);
}

void FolloweeDetailController::observeFollowee() {
    if (!followee) return;
    std::weak_ptr<FolloweeDetailController> weak = self();
    followObservation_ = base::NotificationCenter::defaultCenter().addObserver(
        self(), Followee::kIsFollowChanged, followee.get(), [weak](const base::Notification& note) {
            auto page = weak.lock();
            if (!page || !page->headerView_ || !note.userInfo.is_object()) return;
            page->headerView_->updateFollowStatus(note.userInfo.value("new", 0) == kFollowed);
        });
}

std::shared_ptr<ui::Label> FolloweeDetailController::headerLabel() const {
    return headerView_ ? headerView_->nameLabel() : nullptr;
}

void FolloweeDetailController::updateListHeight(double height) {
    if (!feedListView_) return;
    ui::Rect frame = feedListView_->frame();
    frame.size.height = height;
    feedListView_->setFrame(frame);
}

void FolloweeDetailController::requestFeeds(int64_t position, int32_t direction) {
    ZDLogicEngine_Feed::sharedEngine()->getFeedListForFollowee(followeeId, followeeType, followeeRawId, position,
                                                               kPageSize, direction, self());
}

bool FolloweeDetailController::trigRefresh(ZDTableView&) {
    isLoading_ = true;
    requestFeeds(feeds_.empty() ? 0 : feeds_.front()->timestamp, -1);
    return true;
}

bool FolloweeDetailController::loadMoreDataForTableView(ZDTableView&) {
    if (feeds_.empty()) return false;
    requestFeeds(feeds_.back()->timestamp, 1);
    return true;
}

void FolloweeDetailController::takeRows(const std::vector<std::shared_ptr<PersonalFeed>>& rows, int32_t direction) {
    // A post the page holds already (the one at a page's boundary time, say) is not shown twice.
    std::set<int64_t> held;
    for (const auto& feed : feeds_) held.insert(feed->feed_id);
    std::vector<std::shared_ptr<PersonalFeed>> fresh;
    for (const auto& feed : rows)
        if (feed && held.insert(feed->feed_id).second) fresh.push_back(feed);
    if (direction == 1) feeds_.insert(feeds_.end(), fresh.begin(), fresh.end());
    else feeds_.insert(feeds_.begin(), fresh.begin(), fresh.end());
}

void FolloweeDetailController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest& request,
                                                    const std::shared_ptr<ZDResponse>& data) {
    auto keep = self();
    switch (request.publicCMDID) {
    case ZDLogicEngine_Feed::kFolloweeFeed: {
        isLoading_ = false;
        loaded_ = true;
        ZDTipsManager::sharedManager()->cleanUp(false);
        auto page = std::dynamic_pointer_cast<ZDFeedListResponse>(data);
        if (!page || page->rows.empty()) {
            if (feedListView_) feedListView_->reloadData();
            return;
        }
        hasMore_ = page->hasMore != 0;
        const auto* direction = std::any_cast<int32_t>(&request.userInfo);
        takeRows(page->rows, direction ? *direction : -1);
        if (followee && followee->feedNumber < static_cast<int32_t>(feeds_.size()))
            followee->feedNumber = static_cast<int32_t>(feeds_.size());
        tableViewlayout_->startLayouting(feeds_);
        return;
    }
    case ZDLogicEngine_Feed::kFollow:
        ZDTipsManager::sharedManager()->postSuccess(base::Bundle::localizedString("ZD_Follow_Success"), kTipTime);
        base::NotificationCenter::defaultCenter().postNotificationName(ZDFolloweeAdderNotification, sharedFromThis());
        if (followee) followee->setIsFollow(kFollowed);
        return;
    case ZDLogicEngine_Feed::kUnfollow:
        ZDTipsManager::sharedManager()->postSuccess(base::Bundle::localizedString("ZD_UnFollow_Success"), kTipTime);
        if (followee) followee->setIsFollow(kNotFollowed);
        return;
    case ZDLogicEngine_Feed::kCheckFollow: {
        auto check = std::dynamic_pointer_cast<ZDCheckFollowResponse>(data);
        if (followee && check) followee->setIsFollow(check->result);
        if (waitFollow_) {
            if (followee && followee->isFollow > kNotFollowed) {
                ZDTipsManager::sharedManager()->cleanUp(false);
                ZDTipsManager::sharedManager()->postSuccess(base::Bundle::localizedString("ZD_Follow_Success"),
                                                            kTipTime);
            } else {
                doToggleFollowState();
            }
            waitFollow_ = false;
        }
        return;
    }
    default:
        return;
    }
}

void FolloweeDetailController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest& request,
                                                 const std::shared_ptr<ZDResponseError>& data) {
    auto keep = self();
    isLoading_ = false;
    const std::string text = data ? data->errorString : std::string();
    auto* tips = ZDTipsManager::sharedManager().get();
    switch (request.publicCMDID) {
    case ZDLogicEngine_Feed::kFollow:
        tips->postError(text);
        if (data && data->errorCode == kAlreadyFollowedCode && followee) followee->setIsFollow(kFollowed);
        return;
    case ZDLogicEngine_Feed::kFolloweeFeed:
        loaded_ = true;
        tips->postError(data && data->errorCode == kNotOpenCode ? std::string(kNotOpenText) : text);
        if (feedListView_) feedListView_->reloadData();
        return;
    default:
        tips->postError(text);
        return;
    }
}

void FolloweeDetailController::onPrepareFinished(FeedsTableLayout& layout) {
    showFeeds_ = feeds_;
    showFeedHeights_ = layout.feedHeights();
    cellAdditionParams_.clear();
    for (const auto& feed : showFeeds_)
        cellAdditionParams_.push_back(feed->template_id == 4 ? FeedAdditionParam(static_cast<int>(feed->pics.size()))
                                                             : FeedAdditionParam());
    if (feedListView_) feedListView_->reloadData();
}

std::shared_ptr<ui::TableViewCell> FolloweeDetailController::tableViewCellForRowAtIndexPath(
    ZDTableView& table, const ui::IndexPath& path) {
    const size_t row = static_cast<size_t>(path.row);
    if (path.row < 0 || row >= showFeeds_.size()) return ui::TableViewCell::create(ui::TableViewCellStyle::Default, "");
    const auto& feed = showFeeds_[row];
    auto cell = std::dynamic_pointer_cast<PersonalFeedCell>(
        table.dequeueReusableCellWithIdentifier(PersonalFeedCell::reuseIdForCellStyle(feed->template_id)));
    if (!cell) {
        cell = PersonalFeedCell::createForStyle(feed->template_id);
        cell->delegate = self();
    }
    cell->row = path.row;
    const double height = row < showFeedHeights_.size() ? showFeedHeights_[row] : FeedsTableLayout::heightForFeed(*feed);
    cell->configCell(feed, height, row < cellAdditionParams_.size() ? cellAdditionParams_[row] : FeedAdditionParam());
    return cell;
}

double FolloweeDetailController::tableViewHeightForRowAtIndexPath(ZDTableView&, const ui::IndexPath& path) {
    const size_t row = static_cast<size_t>(path.row);
    if (path.row >= 0 && row < showFeedHeights_.size()) return showFeedHeights_[row];
    return path.row >= 0 && row < showFeeds_.size() ? FeedsTableLayout::heightForFeed(*showFeeds_[row]) : 0;
}

void FolloweeDetailController::tableViewDidSelectRowAtIndexPath(ZDTableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    const size_t row = static_cast<size_t>(path.row);
    if (path.row < 0 || row >= feeds_.size()) return;
    const auto& feed = feeds_[row];
    if (!userTrackRecordV2) userTrackRecordV2 = std::make_shared<UserTrackRecordV2>();
    userTrackRecordV2->listType = listTypeForFeedType(feed->feed_type);
    userTrackRecordV2->setListParam(std::to_string(feed->feed_id), 0);
    ZDShellServices::shared().doAction(self(), feed->action, navCtrl.lock(), base::Json());
}

void FolloweeDetailController::processBeforePush(const std::shared_ptr<ui::ViewController>& screen,
                                                 const base::Json&) {
    if (auto page = std::dynamic_pointer_cast<ZDViewController>(screen); page && userTrackRecordV2)
        page->userTrackRecordV2 = userTrackRecordV2->copy();
    if (auto banner = std::dynamic_pointer_cast<BannerListController>(screen)) banner->notNeededRefresh = true;
}

void FolloweeDetailController::feedCellRefresh(PersonalFeedCell& cell, double newHeight) {
    const size_t row = static_cast<size_t>(cell.row);
    if (cell.row < 0 || row >= feeds_.size() || row >= showFeedHeights_.size()) return;
    showFeedHeights_[row] = newHeight;
    if (feedListView_)
        feedListView_->reloadRowsAtIndexPaths({ui::IndexPath::indexPathForRow(cell.row, 0)},
                                              ui::TableViewRowAnimation::None);
}

void FolloweeDetailController::onImagesDragStart(PersonalFeedCell& cell, const std::shared_ptr<ui::Image>& image,
                                                 ui::Point) {
    dragHost_.onImagesDragStart(cell, image);
}

void FolloweeDetailController::onImageDragEnd(PersonalFeedCell& cell, int leftImageCount, bool fade) {
    const size_t row = static_cast<size_t>(cell.row);
    if (cell.row >= 0 && row < cellAdditionParams_.size()) cellAdditionParams_[row] = leftImageCount;
    dragHost_.onImageDragEnd(cell, fade);
}

void FolloweeDetailController::onChangingFollow() {
    if (ZAPI::isLoggedIn()) {
        doToggleFollowState();
        return;
    }
    waitFollow_ = true;
    portableLogin_ = ZDPortableLogin::create();
    portableLogin_->delegate = self();
    portableLogin_->showLoginBox();
}

void FolloweeDetailController::zdPortableLoginSuccess(ZDPortableLogin&) {
    if (!followee) return;
    ZDLogicEngine_Feed::sharedEngine()->checkFollow(followee->followeeId, followee->followeeRawId,
                                                    followee->followeeType, self());
}

void FolloweeDetailController::doToggleFollowState() {
    if (!followee) return;
    auto* engine = ZDLogicEngine_Feed::sharedEngine().get();
    if (followee->isFollow == kFollowed) {
        engine->unfollow(followee->followeeId, followee->followeeRawId, followee->followeeType, self());
    } else {
        UserTrackManagerV2::sendActionRecordtoUserTrack(userTrackRecordV2, "follow", "followee_id",
                                                        std::to_string(followee->followeeId), "首页关注列表添加关注",
                                                        UTPage(*this));
        engine->follow(followee->followeeId, followee->followeeRawId, followee->followeeType, self());
    }
    ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"));
}
