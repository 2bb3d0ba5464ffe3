#include "UI/Feed/FolloweeListViewController.h"

#include <algorithm>

#include "Assist/NSURLEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Engine/Followee.h"
#include "Logic/Engine/ZDLogicEngine_Feed.h"
#include "Logic/Engine/ZDResponse.h"
#include "Logic/Engine/ZDURLRequest.h"
#include "UI/Feed/FolloweeHomeController.h"
#include "UI/Feed/FollowingViewController.h"
#include "UI/Feed/MyFolloweeCache.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "base/Bundle.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/IndexedCollation.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/StatusBar.h"

std::shared_ptr<FolloweeListViewController> FolloweeListViewController::self() {
    return std::static_pointer_cast<FolloweeListViewController>(sharedFromThis());
}

FolloweeListViewController::~FolloweeListViewController() {
    MyFolloweeCache::sharedInstance()->cancelRequest();
    if (downloader_) downloader_->delegate.reset();
    ZDLogicEngine_Feed::sharedEngine()->cancelRequest(this);
}

void FolloweeListViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    listView_ = ZDTableView::create(view()->bounds(), ui::TableViewStyle::Plain);
    listView_->setBackgroundColor(ui::Color::whiteColor());
    listView_->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    listView_->setIsPaging(true);
    listView_->setTableDelegate(self());
    listView_->pagingDataSource = self();
    // Under see-through bars the rows start below them.
    if (auto navigation = navigationController(); navigation && (edgesForExtendedLayout & ui::RectEdgeTop) &&
                                                  navigation->navigationBar() &&
                                                  navigation->navigationBar()->isTranslucent()) {
        const double top = ui::kStatusBarHeight + navigation->navigationBar()->frame().size.height;
        listView_->setContentInset({top, 0, 0, 0});
        listView_->scrollIndicatorInsets = {top, 0, 0, 0};
    }
    view()->addSubview(listView_);

    setTitle(base::Bundle::localizedString("ZD_FolloweeList"));
    const ThemeLib& theme = ZDNavigationBar::themeLib();
    std::weak_ptr<FolloweeListViewController> weakList = self();
    navigationItem()->setRightBarButtonItem(ZDNavigationBar::createBarButtonForMe(
        base::Bundle::localizedString("ZD_AddFollowee"), theme.imgNavCommonBtnNormal, theme.imgNavCommonBtnDown,
        self(), [weakList] {
            if (auto screen = weakList.lock()) screen->addFollowee();
        }));
    downloader_ = VariableOrderDownloader::create(10);
    downloader_->delegate = self();
    downloader_->downloadCache = ZDURLCache::permanenceCache();
    downloader_->useMemoryCache = true;
    downloader_->convertDataToImage = true;
    std::weak_ptr<FolloweeListViewController> weak = self();
    downloader_->itemFinishedSelector = [weak](const ZDCacheObject&, const std::any& info) {
        auto screen = weak.lock();
        const auto* path = std::any_cast<ui::IndexPath>(&info);
        if (!screen || !path || !screen->listView_->cellForRowAtIndexPath(*path)) return;
        // The row picks the picture up from the cache.
        screen->listView_->reloadRowsAtIndexPaths({*path}, ui::TableViewRowAnimation::None);
    };
    loadData(true);
}

void FolloweeListViewController::loadData(bool fromLocal) {
    std::weak_ptr<FolloweeListViewController> weak = self();
    MyFolloweeCache::sharedInstance()->refresh(
        [weak](MyFolloweeCache&, bool) {
            if (auto screen = weak.lock()) screen->takeCacheList();
        },
        [](const std::string& message) { ZDTipsManager::sharedManager()->postMessage(message); }, fromLocal);
}

void FolloweeListViewController::takeCacheList() {
    followees_ = MyFolloweeCache::sharedInstance()->followeeList();
    downloader_->removeAllTasks();
    for (const auto& followee : followees_)
        downloader_->addTask(NSURLEX::URLWithStringAddingPercentEscapes(followee->avatar).value_or(followee->avatar));
    listView_->reloadData();
}

void FolloweeListViewController::viewWillAppear(bool animated) {
    ZDViewController::viewWillAppear(animated);
    if (addingFollowee_) {
        addingFollowee_ = false;
        loadData(false);
    }
}

void FolloweeListViewController::viewWillDisappear(bool animated) {
    ZDViewController::viewWillDisappear(animated);
    if (followeesChange_) {
        followeesChange_ = false;
        MyFolloweeCache::sharedInstance()->saveToLocal();
    }
}

int FolloweeListViewController::dataCountInSection(int) { return static_cast<int>(followees_.size()); }

std::shared_ptr<ui::TableViewCell> FolloweeListViewController::tableViewCellForRowAtIndexPath(
    ZDTableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<FolloweeCell>(table.dequeueReusableCellWithIdentifier(FolloweeCell::kReuseIdentifier));
    if (!cell) {
        cell = FolloweeCell::create();
        cell->delegate = self();
        cell->setShowFollowState(false);
    }
    cell->setFollowed(true);
    if (path.row < 0 || path.row >= static_cast<int>(followees_.size())) return cell;
    cell->configCell(*followees_[path.row]);
    if (static_cast<uint32_t>(path.row) < downloader_->count())
        downloader_->startTaskAtIndex(static_cast<uint32_t>(path.row), std::any(path));
    return cell;
}

double FolloweeListViewController::tableViewHeightForRowAtIndexPath(ZDTableView&, const ui::IndexPath&) {
    return kRowHeight;
}

void FolloweeListViewController::tableViewDidSelectRowAtIndexPath(ZDTableView&, const ui::IndexPath& path) {
    if (path.row < 0 || path.row >= static_cast<int>(followees_.size())) return;
    const auto& followee = followees_[path.row];
    followee->isFollow = 2;
    auto home = FolloweeHomeController::create();
    home->followee = followee;
    home->setTitle(followee->name);
    if (auto navigation = navigationController()) navigation->pushViewController(home, true);
}

std::optional<std::string> FolloweeListViewController::tableViewEmptyText() {
    return base::Bundle::localizedString("ZD_No_Followees");
}

void FolloweeListViewController::addFollowee() {
    addingFollowee_ = true;
    auto discover = FollowingViewController::create();
    discover->hidesBottomBarWhenPushed = true;
    if (auto navigation = navigationController()) navigation->pushViewController(discover, true);
}

bool FolloweeListViewController::customEmptyCell(ui::TableViewCell& cell) {
    const ui::EdgeInsets insets = listView_->contentInset();
    const double width = listView_->bounds().size.width - insets.left - insets.right;
    const double height = listView_->bounds().size.height - insets.top - insets.bottom;
    const ui::Font font = ui::Font::systemFont(14);
    const double line = font.lineHeight();
    const double top = (height - (line + 155)) / 2;
    auto icon = ui::ImageView::create({(width - 80) / 2, top, 80, 80});
    icon->setImage(ZDImage::imageNamed("darev_empty_icon_add"));
    cell.contentView()->addSubview(icon);
    auto label = ui::Label::create({0, top + 100, width, line});
    label->setNumberOfLines(0);
    label->setFont(font);
    label->setTextColor(ui::Color::hex(0x9E9E9E));
    label->shadowColor = ui::Color::whiteColor();
    label->shadowOffset = {0, 1};
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::clear());
    label->setText(base::Bundle::localizedString("ZD_No_Followees"));
    cell.contentView()->addSubview(label);
    auto button = ui::Button::create({(width - 145) / 2, top + 100 + line + 15, 145, 40});
    button->setTitle(base::Bundle::localizedString("ZD_AddFollowee2"), ui::ControlStateNormal);
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    button->setBackgroundColor(ui::Color::hex(0xD00000));
    button->layer()->setCornerRadius(3);
    button->setClipsToBounds(true);
    button->setBackgroundImage(ZDImage::createImageFromColor(ui::Color::hex(0xD00000), {0, 0, 2, 2}),
                               ui::ControlStateNormal);
    button->setBackgroundImage(ZDImage::createImageFromColor(ui::Color::hex(0xAC0000), {0, 0, 2, 2}),
                               ui::ControlStateHighlighted);
    std::weak_ptr<FolloweeListViewController> weak = self();
    button->addTarget(self(), [weak](ui::Control&, unsigned) {
        if (auto screen = weak.lock()) screen->addFollowee();
    }, ui::ControlEventTouchUpInside);
    cell.contentView()->addSubview(button);
    return true;
}

std::optional<ui::TableViewCellEditingStyle> FolloweeListViewController::editStyleAtIndexPath(const ui::IndexPath&) {
    return ui::TableViewCellEditingStyle::Delete;
}

std::optional<std::string> FolloweeListViewController::titleForDeleteConfirmAtIndexPath(const ui::IndexPath&) {
    return base::Bundle::localizedString("ZD_DeleteFollowee");
}

bool FolloweeListViewController::handleEndEditAtIndexPath(const ui::IndexPath& path) {
    unfollowRow(path.row);
    return true;
}

void FolloweeListViewController::unfollowRow(int row) {
    if (row < 0 || row >= static_cast<int>(followees_.size())) return;
    const auto& followee = followees_[row];
    ZDLogicEngine_Feed::sharedEngine()->unfollow(followee->followeeId, followee->followeeRawId,
                                                 followee->followeeType, self());
}

std::optional<std::vector<std::string>> FolloweeListViewController::sectionIndexTitlesForTableView(ZDTableView&) {
    return MyFolloweeCache::sharedInstance()->indexContent();
}

std::optional<int> FolloweeListViewController::rowForIndexTitle(const std::string& title) const {
    const auto& titles = ui::IndexedCollation::currentCollation().sectionIndexTitles();
    const auto& sections = MyFolloweeCache::sharedInstance()->wordIndices();
    for (size_t row = 0; row < sections.size() && row < followees_.size(); ++row) {
        const int section = sections[row];
        if (section >= 0 && section < static_cast<int>(titles.size()) && titles[section] == title)
            return static_cast<int>(row);
    }
    return std::nullopt;
}

std::optional<int> FolloweeListViewController::tableViewSectionForSectionIndexTitle(ZDTableView& table,
                                                                                    const std::string& title, int) {
    if (auto row = rowForIndexTitle(title))
        table.scrollToRowAtIndexPath(ui::IndexPath::indexPathForRow(*row, 0), ui::TableViewScrollPosition::Top, true);
    return -1;
}

void FolloweeListViewController::zdLogicEngineSuccess(ZDLogicEngine&, ZDURLRequest& request,
                                                      const std::shared_ptr<ZDResponse>&) {
    if (request.publicCMDID != ZDLogicEngine_Feed::kUnfollow) return;
    // The reply names the followee it was sent for: rows may have moved since the swipe.
    const auto* id = std::any_cast<int64_t>(&request.userInfo);
    if (!id) return;
    ZDTipsManager::sharedManager()->postSuccess(base::Bundle::localizedString("ZD_UnFollow_Success"),
                                                kUnfollowTipTime);
    MyFolloweeCache::sharedInstance()->removeFollowee(*id);
    followeesChange_ = true;
    auto found = std::find_if(followees_.begin(), followees_.end(),
                              [&](const auto& followee) { return followee->followeeId == *id; });
    if (found == followees_.end()) return;
    const int row = static_cast<int>(found - followees_.begin());
    followees_.erase(found);
    if (static_cast<uint32_t>(row) < downloader_->count()) downloader_->removeTaskAtIndex(static_cast<uint32_t>(row));
    if (followees_.empty())
        listView_->reloadData();  // shows the empty row
    else
        listView_->deleteRowsAtIndexPaths({ui::IndexPath::indexPathForRow(row, 0)}, ui::TableViewRowAnimation::Left);
}

void FolloweeListViewController::zdLogicEngineFail(ZDLogicEngine&, ZDURLRequest&,
                                                   const std::shared_ptr<ZDResponseError>& data) {
    ZDTipsManager::sharedManager()->postMessage(data ? data->errorString : std::string());
}
