#include "UI/Feed/PersonalCenterViewController.h"

#include <algorithm>

#include "Assist/UIColorEX.h"
#include "Assist/UIImageEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Database/ZDLocalPersonalFeedManager.h"
#include "Logic/Engine/ZDLocalAdvertisementManager.h"
#include "Logic/Engine/ZDLogicEngine_Advertisement.h"
#include "Logic/Engine/ZDLogicModel_Advertisement.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Gateway/ZDUserInfoMgr.h"
#include "UI/Feed/AddFolloweeViewController.h"
#include "UI/Feed/AdvertisementView.h"
#include "UI/Feed/FeedShellServices.h"
#include "UI/Feed/FolloweeHomeController.h"
#include "UI/Feed/FolloweeListViewController.h"
#include "UI/Feed/FollowingViewController.h"
#include "UI/Feed/MyFolloweeCache.h"
#include "UI/Brand/ThemeMultiController.h"
#include "UI/FrontPage/BannerListController.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDGuideMaskView.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/Web/ZDWebViewController.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/Device.h"
#include "base/NotificationCenter.h"
#include "base/TextEncoding.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"
#include "ui/TextLayout.h"
#include "ui/Window.h"

namespace {

constexpr uint32_t kPcEmptyTextColor = 0x9E9E9E;
constexpr uint32_t kPcAddButtonColor = 0xD00000;
constexpr uint32_t kPcAddButtonPressedColor = 0xAC0000;
constexpr double kPcEmptyImageSize = 80;
constexpr double kPcAddButtonWidth = 145;
constexpr double kPcAddButtonHeight = 40;

// The tracking list type of a feed row by its entry's feed type.
std::string pcListTypeOfFeed(int64_t feedType) {
    switch (feedType) {
    case 100:
        return "主页_优选活动_banner";
    case 102:
        return "主页_优选活动_店铺活动";
    case 200:
        return "主页_精品推荐";
    case 201:
        return "主页_店铺推荐";
    case 300:
        return "主页_品牌主题";
    default:
        return "主页_优选活动_其它活动";
    }
}

// The row parameters of a list: the picture count for the image deck, none for the others.
std::vector<FeedAdditionParam> pcAdditionParams(const std::vector<std::shared_ptr<PersonalFeed>>& feeds) {
    std::vector<FeedAdditionParam> params;
    params.reserve(feeds.size());
    for (const auto& feed : feeds)
        params.push_back(feed && feed->template_id == 4 ? FeedAdditionParam(static_cast<int>(feed->pics.size()))
                                                        : std::nullopt);
    return params;
}

}  // namespace

std::shared_ptr<PersonalCenterViewController> PersonalCenterViewController::create() {
    return ZDViewController::create<PersonalCenterViewController>();
}

std::shared_ptr<PersonalCenterViewController> PersonalCenterViewController::self() {
    return std::static_pointer_cast<PersonalCenterViewController>(sharedFromThis());
}

void PersonalCenterViewController::init() {
    ZDViewController::init();
    edgesForExtendedLayout = ui::RectEdgeNone;
    dataManager_ = std::make_shared<ZDLocalPersonalFeedManager>();
    registerNotifications();
}

PersonalCenterViewController::~PersonalCenterViewController() {
    if (varDownloader_)
        varDownloader_->delegate.reset();
    if (tableViewlayout_)
        tableViewlayout_->delegate.reset();
    if (feedsTableView_) {
        feedsTableView_->setTableDelegate(nullptr);
        feedsTableView_->pagingDataSource.reset();
    }
    ZDLogicEngine_Advertisement::sharedEngine()->cancelRequest(this);
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

void PersonalCenterViewController::registerNotifications() {
    auto& center = base::NotificationCenter::defaultCenter();
    std::weak_ptr<PersonalCenterViewController> weak = self();
    auto on = [&](const char* name, void (PersonalCenterViewController::*act)()) {
        center.addObserver(self(), name, nullptr, [weak, act](const base::Notification&) {
            if (auto page = weak.lock())
                ((*page).*act)();
        });
    };
    on(ZDUserDatabaseOpenNotification, &PersonalCenterViewController::onDatebaseChange);
    on(ZDFolloweeAdderNotification, &PersonalCenterViewController::onFolloweeAdded);
    on(kRefreshFeedNotification, &PersonalCenterViewController::onRefreshFeeds);
    on(ZDUserManualLoginNotification, &PersonalCenterViewController::onManualLogin);
}

void PersonalCenterViewController::loadView() {
    ZDViewController::loadView();
    view()->setBackgroundColor(UIColorEX::colorWithHexValue(0xFFFFFF));
    feedsTableView_ = ZDTableView::create(view()->bounds(), ui::TableViewStyle::Plain);
    feedsTableView_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    feedsTableView_->setTableDelegate(self());
    feedsTableView_->pagingDataSource = self();
    feedsTableView_->setIsPaging(true);
    feedsTableView_->setRefreshHeader(true, "");
    view()->addSubview(feedsTableView_);
    dragHost_.attach(feedsTableView_, view());

    auto& center = base::NotificationCenter::defaultCenter();
    std::weak_ptr<PersonalCenterViewController> weak = self();
    center.addObserver(self(), KV_NOTIFICATION_USER_LOGGED_OUT, nullptr, [weak](const base::Notification&) {
        if (auto page = weak.lock())
            page->userLoggedOut();
    });
    center.addObserver(self(), KV_NOTIFICATION_USER_LOGGED_IN, nullptr, [weak](const base::Notification&) {
        if (auto page = weak.lock())
            page->userLoggedIn();
    });
}

void PersonalCenterViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    setTitle(base::Bundle::localizedString("tabbar_personalcenter_title"));
    std::weak_ptr<PersonalCenterViewController> weak = self();
    navigationItem()->setRightBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        "", "", "", "darev_icon_followlist_nor", "darev_icon_followlist_press", self(), [weak] {
            if (auto page = weak.lock())
                page->gotoFolloweeList();
        }));

    flags_.isLoading = true;
    flags_.needRefreshWhenReLogin = false;
    if (ZAPI::isLoggedIn()) {
        lastUserName_ = ZAPI::userNick();
    } else {
        flags_.needRefreshWhenReLogin = true;
        lastUserName_ = ZDUserInfoMgr::lastLoginUserName();
        showLoginView();
    }
    dataManager_->setDatebase(FeedShellServices::shared().userDatabase());
    tableViewlayout_ = std::make_shared<FeedsTableLayout>();
    tableViewlayout_->delegate = self();
    doRefreshFeeds(0);
}

void PersonalCenterViewController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    if (flags_.advWaitForRefresh)
        loadAdvertisementData();
    if (ZAPI::isLoggedIn())
        hideLoginView();
    else
        showLoginView();
}

void PersonalCenterViewController::viewDidAppear(bool animated) {
    ZDViewController::viewDidAppear(animated);
    showGuideMaskView();
}

void PersonalCenterViewController::showGuideMaskView() {
    ZDGuideMaskView::presentGuideView(kGuideKey, kGuideImage, ZDGuideMaskView::kDefaultAlpha);
}

// --- refreshing -----------------------------------------------------------------------------

void PersonalCenterViewController::checkFeedsForUpdate() {
    if (!feedsTableView_)
        return;
    if (lastRefreshDate_ && base::Clock::now() - *lastRefreshDate_ <= kRefreshInterval)
        return;
    doRefreshFeeds(2);
}

void PersonalCenterViewController::doRefreshFeeds(int kind) {
    lastRefreshFlag_ = kind | kRefreshStarted;
    std::weak_ptr<PersonalCenterViewController> weak = self();
    auto failed = [weak, kind] {
        if (auto page = weak.lock()) {
            page->lastRefreshFlag_ = kind | kRefreshFailed;
            page->flags_.isLoading = false;
        }
    };
    if (kind == 2) {
        dataManager_->getLatestFeeds(
            [weak, kind](const ZDLocalPersonalFeedManager::Feeds& feeds, bool keep) {
                auto page = weak.lock();
                if (!page)
                    return;
                page->lastRefreshFlag_ = kind | kRefreshSucceeded;
                page->flags_.isLoading = false;
                if (keep)
                    page->loadAdvertisementData();
                else if (!page->headerView_)
                    page->userLoggedOut();
                page->layoutFeeds(feeds);
            },
            [weak, kind] {
                auto page = weak.lock();
                if (!page)
                    return;
                page->lastRefreshFlag_ = kind | kRefreshFailed;
                page->flags_.isLoading = false;
                // A failed pull counts as a refresh for checkFeedsForUpdate.
                page->lastRefreshDate_ = base::Clock::now();
                if (page->feedsTableView_)
                    page->feedsTableView_->reloadData();
            });
        return;
    }
    if (!ZAPI::isLoggedIn()) {
        dataManager_->getLatestFeeds(
            [weak, kind](const ZDLocalPersonalFeedManager::Feeds& feeds, bool) {
                auto page = weak.lock();
                if (!page)
                    return;
                page->lastRefreshFlag_ = kind | kRefreshSucceeded;
                page->flags_.isLoading = false;
                page->layoutFeeds(feeds);
            },
            failed);
        return;
    }
    dataManager_->getHistoryFeeds(
        [weak, kind, failed](const ZDLocalPersonalFeedManager::Feeds& stored) {
            auto page = weak.lock();
            if (!page)
                return;
            // The stored entries show before the network answers.
            page->layoutFeeds(stored);
            page->dataManager_->getLatestFeeds(
                [weak, kind](const ZDLocalPersonalFeedManager::Feeds& feeds, bool keep) {
                    auto page = weak.lock();
                    if (!page)
                        return;
                    page->lastRefreshFlag_ = kind | kRefreshSucceeded;
                    page->flags_.isLoading = false;
                    if (!keep) {
                        page->flags_.needRefreshWhenReLogin = true;
                        // The layout waits for the automatic login's outcome.
                        if (page->handleSessionInvalid())
                            return;
                    } else {
                        page->loadAdvertisementData();
                    }
                    page->layoutFeeds(feeds);
                },
                failed);
        },
        failed);
}

void PersonalCenterViewController::layoutFeeds(const std::vector<std::shared_ptr<PersonalFeed>>& feeds) {
    if (tableViewlayout_)
        tableViewlayout_->startLayouting(feeds);
}

void PersonalCenterViewController::onPrepareFinished(FeedsTableLayout& layout) {
    auto tips = ZDTipsManager::sharedManager();
    if (tips->maskWindow && !tips->maskWindow->isHidden())
        tips->cleanUp(true);
    flags_.isLoading = false;
    rowCount_ = layout.feedCount();
    showFeeds_ = layout.feeds();
    showFeedHeights_ = layout.feedHeights();
    cellAdditionParams_ = pcAdditionParams(showFeeds_);
    if (feedsTableView_)
        feedsTableView_->reloadData();
    if (lastRefreshFlag_ == (2 | kRefreshSucceeded))
        lastRefreshDate_ = base::Clock::now();
}

void PersonalCenterViewController::clearShownFeeds() {
    rowCount_ = 0;
    showFeeds_.clear();
    showFeedHeights_.clear();
    cellAdditionParams_.clear();
    if (feedsTableView_)
        feedsTableView_->reloadData();
}

bool PersonalCenterViewController::trigRefresh(ZDTableView&) {
    doRefreshFeeds(2);
    return true;
}

bool PersonalCenterViewController::hasMoreDataForTableView(ZDTableView&) {
    return dataManager_->hasMore && !dataManager_->feeds().empty();
}

bool PersonalCenterViewController::loadMoreDataForTableView(ZDTableView&) {
    std::weak_ptr<PersonalCenterViewController> weak = self();
    dataManager_->getHistoryFeeds(
        [weak](const ZDLocalPersonalFeedManager::Feeds& feeds) {
            if (auto page = weak.lock()) {
                page->lastRefreshFlag_ = kOlderPageArrived;
                page->layoutFeeds(feeds);
            }
        },
        [weak] {
            // The footer stops at once, so the shopper can ask for the page again.
            if (auto page = weak.lock(); page && page->feedsTableView_)
                page->feedsTableView_->reloadData();
        });
    return true;
}

// --- rows -----------------------------------------------------------------------------------

std::shared_ptr<ui::TableViewCell> PersonalCenterViewController::tableViewCellForRowAtIndexPath(
    ZDTableView& table, const ui::IndexPath& path) {
    const size_t row = static_cast<size_t>(path.row);
    if (path.row < 0 || row >= showFeeds_.size() || !showFeeds_[row])
        return ui::TableViewCell::create(ui::TableViewCellStyle::Default, "");
    const auto& feed = showFeeds_[row];
    const std::string reuseId = PersonalFeedCell::reuseIdForCellStyle(static_cast<int>(feed->template_id));
    auto cell = std::dynamic_pointer_cast<PersonalFeedCell>(table.dequeueReusableCellWithIdentifier(reuseId));
    if (!cell) {
        cell = PersonalFeedCell::createForStyle(static_cast<int>(feed->template_id));
        cell->delegate = self();
    }
    cell->row = path.row;
    cell->configCell(feed, showFeedHeights_.at(row), row < cellAdditionParams_.size() ? cellAdditionParams_[row]
                                                                                    : std::nullopt);
    return cell;
}

double PersonalCenterViewController::tableViewHeightForRowAtIndexPath(ZDTableView&, const ui::IndexPath& path) {
    const size_t row = static_cast<size_t>(path.row);
    return path.row >= 0 && row < showFeedHeights_.size() ? showFeedHeights_[row] : 0;
}

std::optional<size_t> PersonalCenterViewController::rowOfCell(PersonalFeedCell& cell) const {
    if (!feedsTableView_)
        return std::nullopt;
    auto path = feedsTableView_->indexPathForCell(cell);
    if (!path || path->row < 0)
        return std::nullopt;
    return static_cast<size_t>(path->row);
}

void PersonalCenterViewController::feedCellRefresh(PersonalFeedCell& cell, double newHeight) {
    auto row = rowOfCell(cell);
    if (!row || *row >= showFeeds_.size() || *row >= showFeedHeights_.size())
        return;
    showFeedHeights_[*row] = newHeight;
    if (tableViewlayout_ && *row < tableViewlayout_->feedHeights().size())
        tableViewlayout_->feedHeights()[*row] = newHeight;
    feedsTableView_->reloadRowsAtIndexPaths({ui::IndexPath::indexPathForRow(static_cast<int>(*row), 0)},
                                            ui::TableViewRowAnimation::None);
}

void PersonalCenterViewController::tableViewDidSelectRowAtIndexPath(ZDTableView&, const ui::IndexPath& path) {
    const size_t row = static_cast<size_t>(path.row);
    if (rowCount_ <= 0 || path.row < 0 || row >= showFeeds_.size() || !showFeeds_[row])
        return;
    if (FeedShellServices::shared().barHiddenState() == FeedShellServices::kBarsMoving)
        return;
    const auto& feed = showFeeds_[row];
    if (!userTrackRecordV2)
        userTrackRecordV2 = std::make_shared<UserTrackRecordV2>();
    userTrackRecordV2->listType = pcListTypeOfFeed(feed->feed_type);
    userTrackRecordV2->setListParam(std::to_string(feed->feed_id), 0);
    ZDShellServices::shared().doAction(self(), feed->action, navigationController(), base::Json());
}

void PersonalCenterViewController::onClickCellAvatar(PersonalFeedCell& cell) {
    auto row = rowOfCell(cell);
    if (!row || *row >= static_cast<size_t>(rowCount_) || *row >= showFeeds_.size())
        return;
    const auto& feed = showFeeds_[*row];
    auto home = FolloweeHomeController::create();
    home->followeeId = feed->followee_id;
    home->setTitle(feed->followee_name);
    home->hidesBottomBarWhenPushed = true;
    if (auto navigation = navigationController())
        navigation->pushViewController(home, true);
}

// --- the image deck's drags -----------------------------------------------------------------

void PersonalCenterViewController::onImagesDragStart(PersonalFeedCell& cell, const std::shared_ptr<ui::Image>& image,
                                                     ui::Point) {
    dragHost_.onImagesDragStart(cell, image);
}

void PersonalCenterViewController::onImageDragging(ui::Point translation) { dragHost_.onImageDragging(translation); }

void PersonalCenterViewController::onImageDragEnd(PersonalFeedCell& cell, int leftImageCount, bool fade) {
    dragHost_.onImageDragEnd(cell, fade);
    // A reused cell shows the same deck state.
    if (auto row = rowOfCell(cell); row && *row < cellAdditionParams_.size())
        cellAdditionParams_[*row] = leftImageCount;
}

void PersonalCenterViewController::onImagesStartGoBack(const std::shared_ptr<ui::Image>& image) {
    dragHost_.onImagesStartGoBack(image);
}

void PersonalCenterViewController::onImagesGoingBack() { dragHost_.onImagesGoingBack(); }

// --- the empty row --------------------------------------------------------------------------

bool PersonalCenterViewController::customEmptyCell(ui::TableViewCell& cell) {
    if (!feedsTableView_)
        return false;
    const ui::Rect bounds = feedsTableView_->bounds();
    const ui::EdgeInsets insets = feedsTableView_->contentInset();
    const double width = bounds.size.width - insets.left - insets.right;
    const auto header = feedsTableView_->tableHeaderView();
    const double height =
        bounds.size.height - insets.top - insets.bottom - (header ? header->frame().size.height : 0);
    const ui::Font font = ui::Font::systemFont(14);
    const ui::Size measured = ui::sizeWithFont(kEmptyText, font, {width - 60, height - kPcEmptyImageSize},
                                               ui::LineBreakMode::WordWrap);
    const double labelWidth = std::max(measured.width, width - 60);
    const double top = (height - (font.lineHeight() + 40 + 15 + kPcEmptyImageSize)) / 2;

    auto image = ui::ImageView::create({(width - kPcEmptyImageSize) / 2, top, kPcEmptyImageSize, kPcEmptyImageSize});
    image->setImage(ZDImage::imageNamed("darev_empty_icon_add"));
    cell.contentView()->addSubview(image);

    auto label = ui::Label::create({(width - labelWidth) / 2, top + 95, labelWidth, measured.height});
    label->setFont(font);
    label->setText(kEmptyText);
    label->setTextColor(UIColorEX::colorWithHexValue(kPcEmptyTextColor));
    label->shadowColor = ui::Color::white(1);
    label->shadowOffset = {0, 1};
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setBackgroundColor(ui::Color::clear());
    cell.contentView()->addSubview(label);

    auto button = ui::Button::create({(width - kPcAddButtonWidth) / 2, top + 95 + measured.height + 20,
                                      kPcAddButtonWidth, kPcAddButtonHeight});
    button->setTitle(base::Bundle::localizedString("ZD_AddFollowee2"), ui::ControlStateNormal);
    button->setTitleColor(ui::Color::white(1), ui::ControlStateNormal);
    button->setBackgroundImage(UIImageEX::imageWithColorWithSize(UIColorEX::colorWithHexValue(kPcAddButtonColor), {2, 2}),
                               ui::ControlStateNormal);
    button->setBackgroundImage(UIImageEX::imageWithColorWithSize(UIColorEX::colorWithHexValue(kPcAddButtonPressedColor), {2, 2}),
                               ui::ControlStateHighlighted);
    button->layer()->setCornerRadius(3);
    button->layer()->setMasksToBounds(true);
    std::weak_ptr<PersonalCenterViewController> weak = self();
    button->addTarget(self(), [weak](ui::Control&, unsigned) {
        if (auto page = weak.lock())
            page->addFollowee();
    }, ui::ControlEventTouchUpInside);
    cell.contentView()->addSubview(button);
    return true;
}

void PersonalCenterViewController::addFollowee() {
    auto following = FollowingViewController::create();
    following->hidesBottomBarWhenPushed = true;
    if (auto navigation = navigationController())
        navigation->pushViewController(following, true);
}

void PersonalCenterViewController::gotoFolloweeList() {
    if (!ZAPI::isLoggedIn()) {
        portableLogin_ = ZDPortableLogin::create();
        portableLogin_->delegate = self();
        portableLogin_->showLoginBox();
        return;
    }
    auto list = FolloweeListViewController::create();
    list->hidesBottomBarWhenPushed = true;
    if (auto navigation = navigationController())
        navigation->pushViewController(list, true);
}

// --- the login tip and logins ---------------------------------------------------------------

std::shared_ptr<PersonalCenterHeaderTipView> PersonalCenterViewController::makeHeaderTip() {
    auto tip = PersonalCenterHeaderTipView::create(
        {0, 0, PersonalCenterHeaderTipView::kWidth, PersonalCenterHeaderTipView::kHeight});
    tip->responsor = self();
    return tip;
}

void PersonalCenterViewController::showLoginView() {
    if (!feedsTableView_)
        return;
    if (!headerView_) {
        headerView_ = makeHeaderTip();
        view()->addSubview(headerView_);
    }
    view()->bringSubviewToFront(headerView_.get());
    // The page lies below the bars, so the tip sits at its top and the table below it, within
    // the page.
    ui::Rect frame = feedsTableView_->frame();
    frame.origin.y = kTipCover;
    frame.size.height = view()->bounds().size.height - kTipCover;
    feedsTableView_->setFrame(frame);
}

void PersonalCenterViewController::hideLoginView() {
    if (headerView_) {
        headerView_->removeFromSuperview();
        headerView_.reset();
    }
    if (!feedsTableView_)
        return;
    ui::Rect frame = feedsTableView_->frame();
    frame.origin.y = 0;
    frame.size.height = view()->bounds().size.height;
    feedsTableView_->setFrame(frame);
}

void PersonalCenterViewController::trigLogin() {
    auto login = MyDarevLoginViewController::create();
    login->setDelegate(self());
    presentViewController(ZDNavigationController::withRootViewController(login), true);
}

void PersonalCenterViewController::myDarevLoginViewControllerLoginSuccess(MyDarevLoginViewController&) {
    hideLoginView();
}

void PersonalCenterViewController::myDarevLoginViewControllerLoginCancelled(MyDarevLoginViewController& screen) {
    screen.dismissViewController(true);
}

void PersonalCenterViewController::zdPortableLoginSuccess(ZDPortableLogin&) {
    portableLogin_.reset();
    auto list = FolloweeListViewController::create();
    list->hidesBottomBarWhenPushed = true;
    if (auto navigation = navigationController())
        navigation->pushViewController(list, true);
}

void PersonalCenterViewController::zdPortableLoginCancelled(ZDPortableLogin&) {
    flags_.needClearOldFeeds = false;
    portableLogin_.reset();
}

void PersonalCenterViewController::userLoggedOut() {
    flags_.needRefreshWhenReLogin = true;
    hideAdvertisementView();
    showLoginView();
    MyFolloweeCache::sharedInstance()->clearCurrentFolloweeList();
}

void PersonalCenterViewController::onManualLogin() { flags_.needClearOldFeeds = true; }

void PersonalCenterViewController::userLoggedIn() {
    if (flags_.needClearOldFeeds) {
        std::weak_ptr<PersonalCenterViewController> weak = self();
        dataManager_->removeAllFeedsWithComplete([weak] {
            if (auto page = weak.lock())
                page->clearShownFeeds();
        });
        flags_.needClearOldFeeds = false;
    }
    hideLoginView();
    if (flags_.needRefreshWhenReLogin && ZAPI::userNick() == lastUserName_) {
        flags_.needRefreshWhenReLogin = false;
        doRefreshFeeds(1);
    }
    flags_.advWaitForRefresh = true;
}

void PersonalCenterViewController::onDatebaseChange() {
    const std::string nick = ZAPI::userNick();
    if (nick == lastUserName_)
        return;
    dataManager_->setDatebase(FeedShellServices::shared().userDatabase());
    lastUserName_ = nick;
    dataManager_->clearCurrentFeeds();
    clearShownFeeds();
    flags_.needRefreshWhenReLogin = false;
    if (feedsTableView_ && tableViewlayout_)
        doRefreshFeeds(1);
}

void PersonalCenterViewController::onFolloweeAdded() {
    if (ZAPI::isLoggedIn())
        dataManager_->hasMore = true;
}

void PersonalCenterViewController::onRefreshFeeds() {
    if (!feedsTableView_ || !tableViewlayout_)
        return;
    flags_.isLoading = true;
    doRefreshFeeds(2);
}

bool PersonalCenterViewController::handleSessionInvalid() {
    const std::string token = ZDUserInfoMgr::userToken();
    if (token.empty())
        return false;
    KVLoginEngine::sharedInstance()->autoLogin(ZDUserInfoMgr::lastLoginUserName(), token,
                                               ZDUserInfoMgr::userLoginSSO(), self());
    return true;
}

void PersonalCenterViewController::kvLoginEngineFail(KVLoginEngine&, const std::shared_ptr<VADODErrorResponse>&) {
    auto tips = ZDTipsManager::sharedManager();
    if (!tips->maskWindow || tips->maskWindow->isHidden())
        return;
    tips->cleanUp(true);
    layoutFeeds(dataManager_->feeds());
}
