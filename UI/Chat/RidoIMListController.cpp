#include "UI/Chat/RidoIMListController.h"

#include <algorithm>
#include <utility>

#include "Assist/NSURLEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDAudioManager.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "SDK/Gateway/ZAPI.h"
#include "SDK/Messenger/Kit/PNMessageKit.h"
#include "UI/Chat/RidoIMController.h"
#include "UI/Chat/RidoIMSessionCell.h"
#include "UI/Chat/ZividorLogic.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/MyCenter/CountNotification.h"
#include "base/Bundle.h"
#include "base/Closure.h"
#include "base/NotificationCenter.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"

namespace rido_im_list {

constexpr char kSessionCell[] = "sessionCell";
constexpr char kSessionSearchCell[] = "sessionSearchCell";
constexpr char kEmptyCell[] = "emptyCellId";
constexpr char kNotifySound[] = "sent.caf";

std::shared_ptr<ui::TableViewCell> emptyCell(ui::TableView& table, const char* tipKey) {
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kEmptyCell);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const double width = table.bounds().width();
    auto icon = ui::ImageView::create({(width - 80) / 2, 114, 80, 80});
    icon->setImage(ZDImage::imageNamed("darev_empty_icon_dodered.png"));
    cell->contentView()->addSubview(icon);
    auto tip = ui::Label::create({0, 214, width, 60});
    tip->setTextAlignment(ui::TextAlignment::Center);
    tip->setFont(ui::Font::systemFont(14));
    tip->setTextColor(ui::Color::hex(0x333333));
    tip->setBackgroundColor(ui::Color::clear());
    tip->setNumberOfLines(0);
    tip->setText(base::Bundle::localizedString(tipKey));
    cell->contentView()->addSubview(tip);
    return cell;
}

// A case-insensitive substring test over ASCII letters; other characters compare as they are.
bool containsIgnoringCase(const std::string& text, const std::string& part) {
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return c < 0x80 ? static_cast<char>(std::tolower(c)) : static_cast<char>(c); });
        return s;
    };
    return lower(text).find(lower(part)) != std::string::npos;
}

std::shared_ptr<ui::Image> imageOf(const ZDCacheObject& object) {
    if (object.isImage()) return object.image();
    if (object.isData() && object.data()) return ui::Image::withData(*object.data());
    return nullptr;
}

}  // namespace rido_im_list

std::shared_ptr<RidoIMListController> RidoIMListController::initWithUserName(const std::string& nick) {
    auto list = ZDViewController::create<RidoIMListController>();
    list->myNickName = nick;
    list->hidesBottomBarWhenPushed = true;
    // The list (and its search bar) starts under the navigation bar, not behind it.
    list->edgesForExtendedLayout = ui::RectEdgeNone;
    list->varDownloader_ = VariableOrderDownloader::create(20);
    list->varDownloader_->delegate = std::static_pointer_cast<void>(list);
    list->varDownloader_->useMemoryCache = true;
    list->varDownloader_->downloadCache = ZDURLCache::lastmodifyCache();
    std::weak_ptr<RidoIMListController> weak = list;
    list->varDownloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& info) {
        auto self = weak.lock();
        auto cell = std::any_cast<std::weak_ptr<RidoIMSessionCell>>(&info);
        if (!self || !cell) return;
        auto row = cell->lock();
        auto image = rido_im_list::imageOf(object);
        if (!row || !image) return;
        row->avatarView()->setImage(image);
    };
    return list;
}

std::shared_ptr<RidoIMListController> RidoIMListController::me() {
    return std::static_pointer_cast<RidoIMListController>(sharedFromThis());
}

RidoIMListController::~RidoIMListController() {
    if (chatListView_) {
        chatListView_->setDataSource(nullptr);
        chatListView_->setDelegate(nullptr);
    }
    if (varDownloader_) varDownloader_->delegate.reset();
    base::NotificationCenter::defaultCenter().removeObserver(this);
    giveBackFetch();
}

void RidoIMListController::giveBackFetch() {
    if (!fetchedResultsController_) return;
    if (auto counts = ZDShellServices::shared().countNotification(); counts &&
        counts->fetchedResultsController() == fetchedResultsController_)
        fetchedResultsController_->delegate = std::static_pointer_cast<store::FetchedResultsControllerDelegate>(counts);
    fetchedResultsController_.reset();
}

void RidoIMListController::loadView() {
    const ui::Rect bounds = ui::Screen::mainScreen()->bounds();
    auto root = ui::View::create({0, 0, bounds.width(), bounds.height()});
    root->setBackgroundColor(ui::Color::whiteColor());
    setView(root);
    chatListView_ = ui::TableView::create(root->bounds(), ui::TableViewStyle::Plain);
    chatListView_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    chatListView_->setBackgroundColor(ui::Color::clear());
    chatListView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    chatListView_->setDataSource(me());
    chatListView_->setDelegate(me());
    root->addSubview(chatListView_);

    searchBar_ = ui::SearchBar::create({0, 0, 320, 46});
    searchBar_->setPlaceholder(base::Bundle::localizedString("PZ_Contact_Search"));
    if (auto field = ZDImage::imageNamed("darev_bar_search")) searchBar_->setBackgroundImage(field->stretchable(22, 2));
    searchBar_->setTintColor(ui::Color::hex(0xEFEFF4));
    searchBar_->setDelegate(me());
    chatListView_->setTableHeaderView(searchBar_);

    // The search results table covers the list under the bar while a search text is typed.
    searchResultsView_ = ui::TableView::create({0, 46, root->bounds().width(), root->bounds().height() - 46},
                                               ui::TableViewStyle::Plain);
    searchResultsView_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    searchResultsView_->setBackgroundColor(ui::Color::whiteColor());
    searchResultsView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    searchResultsView_->setDataSource(me());
    searchResultsView_->setDelegate(me());
    searchResultsView_->setHidden(true);
    root->addSubview(searchResultsView_);
}

void RidoIMListController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    setTitle(ZAPI::userNick());
    auto& center = base::NotificationCenter::defaultCenter();
    std::weak_ptr<RidoIMListController> weak = me();
    center.addObserver(me(), ZDZividorForceLogoutNotification, nullptr,
                       base::bindWeak(weak, [](RidoIMListController& self, const base::Notification&) {
                           self.onForceLogout();
                       }));
    center.addObserver(me(), DoderedSessionListLoaded, nullptr,
                       base::bindWeak(weak, [](RidoIMListController& self, const base::Notification&) {
                           self.sessionListReady();
                       }));
    // The store went: the rows held are no longer to be read.
    center.addObserver(me(), ZDZividorDataContextInvalid, nullptr,
                       base::bindWeak(weak, [](RidoIMListController& self, const base::Notification&) {
                           self.fetchedResultsController_.reset();
                           self.sessions_.clear();
                           self.searchResults_.clear();
                           self.avatarURLs_.clear();
                           if (self.varDownloader_) self.varDownloader_->removeAllTasks();
                           self.chatListView_->reloadData();
                       }));
    auto counts = ZDShellServices::shared().countNotification();
    if (counts && counts->fetchedResultsController()) {
        loadSessionList();
        chatListView_->reloadData();
    }
}

void RidoIMListController::sessionListReady() {
    loadSessionList();
    chatListView_->reloadData();
}

void RidoIMListController::takeSessions() {
    sessions_.clear();
    if (!fetchedResultsController_) return;
    const auto& sections = fetchedResultsController_->sections();
    if (!sections.empty()) sessions_ = sections.front().objects;
}

void RidoIMListController::loadSessionList() {
    auto counts = ZDShellServices::shared().countNotification();
    if (!counts || !counts->fetchedResultsController()) return;
    fetchedResultsController_ = counts->fetchedResultsController();
    fetchedResultsController_->delegate = std::static_pointer_cast<store::FetchedResultsControllerDelegate>(me());
    takeSessions();
    loadAvatars();
}

void RidoIMListController::loadAvatars() {
    if (!varDownloader_) return;
    std::vector<std::string> urls;
    for (const auto& session : sessions_) {
        auto members = session ? session->objectsForKey("members") : std::vector<std::shared_ptr<store::ManagedObject>>{};
        urls.push_back(members.empty() || !members.front() ? std::string()
                                                           : RidoIMSessionCell::avatarURLOf(members.front()));
    }
    if (urls == avatarURLs_) return;
    if (varDownloader_->count() > 0) varDownloader_->removeAllTasks();
    avatarURLs_ = std::move(urls);
    for (const auto& url : avatarURLs_) varDownloader_->addTask(NSURLEX::URLWithStringAddingPercentEscapes(url).value_or(""));
}

void RidoIMListController::startAvatarFor(const std::shared_ptr<store::ManagedObject>& session,
                                          const std::shared_ptr<ui::TableViewCell>& cell) {
    auto row = std::dynamic_pointer_cast<RidoIMSessionCell>(cell);
    if (!row || row->avatarURL().empty() || !varDownloader_) return;
    // The session's own place in the list held now, so the picture is that session's.
    auto found = std::find(sessions_.begin(), sessions_.end(), session);
    if (found == sessions_.end()) return;
    const auto index = static_cast<uint32_t>(found - sessions_.begin());
    if (index >= varDownloader_->count() || avatarURLs_[index] != row->avatarURL()) return;
    varDownloader_->startTaskAtIndex(index, std::weak_ptr<RidoIMSessionCell>(row));
}

void RidoIMListController::onForceLogout() {
    auto navigation = navigationController();
    if (navigation && navigation->topViewController().get() == this) navigation->popViewControllerAnimated(true);
}

void RidoIMListController::postUnreadChanged() {
    base::NotificationCenter::defaultCenter().postNotificationName(kZividorUnreadChangedNotification);
}

// --- table ------------------------------------------------------------------------------------

int RidoIMListController::tableViewNumberOfRowsInSection(ui::TableView& table, int) {
    if (isSearchTable(table)) return searchResults_.empty() ? 1 : static_cast<int>(searchResults_.size());
    if (!messenger::PNDataKit::hasAnybodyLogined()) return 0;
    emptySessions = sessions_.empty();
    return emptySessions ? 1 : static_cast<int>(sessions_.size());
}

std::optional<double> RidoIMListController::tableViewHeightForRowAtIndexPath(ui::TableView& table,
                                                                            const ui::IndexPath&) {
    const bool empty = isSearchTable(table) ? searchResults_.empty() : sessions_.empty();
    return empty ? ui::Screen::mainScreen()->bounds().height() - kEmptyRowInset : RidoIMSessionCell::kRowHeight;
}

std::shared_ptr<ui::TableViewCell> RidoIMListController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                       const ui::IndexPath& path) {
    const bool search = isSearchTable(table);
    const auto& rows = search ? searchResults_ : sessions_;
    if (rows.empty() || path.row < 0 || static_cast<size_t>(path.row) >= rows.size())
        return rido_im_list::emptyCell(table, search ? "PZ_Search_Empty_Result" : "PZ_Empty_Session_List");
    const char* identifier = search ? rido_im_list::kSessionSearchCell : rido_im_list::kSessionCell;
    auto cell = std::dynamic_pointer_cast<RidoIMSessionCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell)
        cell = RidoIMSessionCell::create(search ? ui::TableViewCellStyle::Default : ui::TableViewCellStyle::Subtitle,
                                         identifier);
    const auto& session = rows[static_cast<size_t>(path.row)];
    cell->configCell(session);
    startAvatarFor(session, cell);
    return cell;
}

void RidoIMListController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    const auto& rows = isSearchTable(table) ? searchResults_ : sessions_;
    if (rows.empty() || path.row < 0 || static_cast<size_t>(path.row) >= rows.size()) return;
    const auto nick = ZividorLogic::nickFromPZSession(rows[static_cast<size_t>(path.row)]);
    auto navigation = navigationController();
    if (!nick || !navigation) return;
    navigation->pushViewController(RidoIMController::initWithSellerName(*nick), true);
}

std::optional<bool> RidoIMListController::tableViewCanEditRowAtIndexPath(ui::TableView& table, const ui::IndexPath&) {
    return !isSearchTable(table) && !sessions_.empty();
}

std::optional<ui::TableViewCellEditingStyle> RidoIMListController::tableViewEditingStyleForRowAtIndexPath(
    ui::TableView&, const ui::IndexPath&) {
    return ui::TableViewCellEditingStyle::Delete;
}

void RidoIMListController::tableViewCommitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                       const ui::IndexPath& path) {
    if (isSearchTable(table) || style != ui::TableViewCellEditingStyle::Delete) return;
    if (path.row < 0 || static_cast<size_t>(path.row) >= sessions_.size()) return;
    if (sessions_.size() == 1) emptySessions = true;
    auto context = messenger::PNDataKit::pnManagedObjectContext();
    if (!context) return;
    context->deleteObject(sessions_[static_cast<size_t>(path.row)]);
    // A failed save is not shown: the row stays until the store takes the deletion.
    messenger::PNDataKit::pnSaveCoreData();
}

// --- search -----------------------------------------------------------------------------------

void RidoIMListController::searchBarTextDidChange(ui::SearchBar&, const std::string& searchText) {
    searchText_ = searchText;
    searchResults_.clear();
    if (!searchText.empty())
        for (const auto& session : sessions_)
            if (session && rido_im_list::containsIgnoringCase(session->stringForKey("sessionId"), searchText))
                searchResults_.push_back(session);
    searchResultsView_->setHidden(searchText.empty());
    searchResultsView_->reloadData();
}

void RidoIMListController::searchBarCancelButtonClicked(ui::SearchBar& bar) {
    searchBarTextDidChange(bar, "");
}

// --- the fetch's changes --------------------------------------------------------------------------

void RidoIMListController::controllerWillChangeContent(store::FetchedResultsController&) {
    chatListView_->beginUpdates();
}

void RidoIMListController::controllerDidChangeObject(store::FetchedResultsController&,
                                                     const std::shared_ptr<store::ManagedObject>& object,
                                                     std::optional<ui::IndexPath> indexPath,
                                                     store::FetchedResultsChangeType type,
                                                     std::optional<ui::IndexPath> newIndexPath) {
    using Change = store::FetchedResultsChangeType;
    using Animation = ui::TableViewRowAnimation;
    switch (type) {
    case Change::Insert:
        if (emptySessions)
            emptySessions = false;  // the empty row goes with the reload at the end
        else if (newIndexPath)
            chatListView_->insertRowsAtIndexPaths({*newIndexPath}, Animation::Fade);
        postUnreadChanged();
        ZDAudioManager::sharedInstance()->playNotifySound(rido_im_list::kNotifySound);
        break;
    case Change::Delete:
        if (!emptySessions && indexPath) chatListView_->deleteRowsAtIndexPaths({*indexPath}, Animation::Left);
        postUnreadChanged();
        break;
    case Change::Move:
        if (indexPath) chatListView_->deleteRowsAtIndexPaths({*indexPath}, Animation::Fade);
        if (newIndexPath) chatListView_->insertRowsAtIndexPaths({*newIndexPath}, Animation::Fade);
        break;
    case Change::Update: {
        if (indexPath) chatListView_->reloadRowsAtIndexPaths({*indexPath}, Animation::None);
        postUnreadChanged();
        auto latest = object ? object->objectForKey("latestMessage") : nullptr;
        if (latest && !latest->boolForKey("isOutgoing") && latest->integerForKey("status") == 2 &&
            object->integerForKey("unreadCount") >= 1)
            ZDAudioManager::sharedInstance()->playNotifySound(rido_im_list::kNotifySound);
        break;
    }
    }
}

void RidoIMListController::controllerDidChangeContent(store::FetchedResultsController& controller) {
    const bool wasEmpty = sessions_.empty();
    takeSessions();
    loadAvatars();
    if (!searchText_.empty()) searchBarTextDidChange(*searchBar_, searchText_);
    if (wasEmpty || emptySessions || sessions_.empty()) {
        // Between the empty row and session rows: no row animation, the table is read again.
        chatListView_->endUpdates();
        chatListView_->reloadData();
        return;
    }
    (void)controller;
    chatListView_->endUpdates();
}
