#include "UI/Microblog/ZDWeiBoFriendController.h"

#include <algorithm>

#include "Assist/NSURLEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/MyCenter/ZDSettingManager.h"
#include "base/Bundle.h"
#include "base/StringUtil.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/IndexedCollation.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableViewCell.h"

namespace {

constexpr int kPictureTag = 1;
constexpr int kNameTag = 2;

ui::Color backgroundPattern() {
    return ui::Color::patternImage(ZDImage::imageNamed(ZDNavigationBar::themeLib().imgCategoryCellBg));
}

}  // namespace

ZDWeiBoFriendController::~ZDWeiBoFriendController() {
    if (downloader_) {
        downloader_->delegate.reset();
        downloader_->removeAllTasks();
    }
    for (auto* table : {tableView.get(), searchResultsTableView.get()}) {
        if (!table) continue;
        table->setDelegate(nullptr);
        table->setDataSource(nullptr);
    }
    if (searchBar) searchBar->setDelegate(nullptr);
}

void ZDWeiBoFriendController::viewDidLoad() {
    ZDWeiBoPickerController::viewDidLoad();
    view()->setBackgroundColor(backgroundPattern());
    if (weiboType == 1)
        setTitle(base::Bundle::localizedString("share_txweibo_chooseFriend"));
    else if (weiboType == 0)
        setTitle(base::Bundle::localizedString("share_sinaweibo_chooseFriend"));
    const ui::Rect listFrame = setUpPicker();
    auto self = std::static_pointer_cast<ZDWeiBoFriendController>(shared_from_this());
    tableView = ui::TableView::create(listFrame);
    tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    tableView->setBackgroundColor(ui::Color::clear());
    tableView->setDataSource(self);
    tableView->setDelegate(self);
    view()->addSubview(tableView);

    sections_.clear();
    searchResults_.clear();
    loadWeiboFriends();

    searchBar = ui::SearchBar::create({0, 0, 320, 44});
    searchBar->setDelegate(self);
    searchBar->setShowsCancelButton(false);
    tableView->setTableHeaderView(searchBar);
    // The search results: one plain list over the main table while a search text is typed.
    searchResultsTableView = ui::TableView::create(tableView->frame());
    searchResultsTableView->setBackgroundColor(backgroundPattern());
    searchResultsTableView->scrollEnabled = true;
    searchResultsTableView->setDataSource(self);
    searchResultsTableView->setDelegate(self);
    searchResultsTableView->setHidden(true);
    view()->addSubview(searchResultsTableView);
}

void ZDWeiBoFriendController::loadWeiboFriends() {
    if (weiboType != 1 || !friendList) return;
    ZDTipsManager::sharedManager()->cleanUp(true);
    sortFriendsData();
    if (tableView) tableView->reloadData();
}

bool ZDWeiBoFriendController::getFriendCompleted(const std::vector<std::shared_ptr<WeiboFriend>>& list) {
    friendList = list;
    ZDTipsManager::sharedManager()->cleanUp(true);
    sortFriendsData();
    if (tableView) tableView->reloadData();
    return true;
}

void ZDWeiBoFriendController::sinaWeiboLoginCompleted(const std::string& accountName) {
    ZDSettingManager::setSinaWeiboAccount(accountName);
}

void ZDWeiBoFriendController::sortFriendsData() {
    if (!friendList) return;
    const ui::IndexedCollation& collation = ui::IndexedCollation::currentCollation();
    std::vector<std::vector<std::shared_ptr<WeiboFriend>>> filed(collation.sectionTitles().size());
    for (const auto& entry : *friendList) {
        entry->sectionNumber = collation.sectionForName(entry->name);
        filed[static_cast<size_t>(entry->sectionNumber)].push_back(entry);
    }
    for (auto& section : filed)
        std::stable_sort(section.begin(), section.end(),
                         [&](const auto& a, const auto& b) { return collation.less(a->name, b->name); });
    sections_ = std::move(filed);

    if (!downloader_) {
        downloader_ = VariableOrderDownloader::create(2);
        downloader_->delegate = shared_from_this();
        downloader_->useMemoryCache = true;
        downloader_->downloadCache = ZDURLCache::permanenceCache();
        std::weak_ptr<ZDWeiBoFriendController> weak =
            std::static_pointer_cast<ZDWeiBoFriendController>(shared_from_this());
        downloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& userInfo) {
            auto self = weak.lock();
            const auto* entry = std::any_cast<std::shared_ptr<WeiboFriend>>(&userInfo);
            if (!self || !entry) return;
            std::shared_ptr<ui::Image> image = object.image();
            if (!image && object.data()) image = ui::Image::withData(*object.data());
            self->loadImageFinished(image, *entry);
        };
    }
    downloader_->removeAllTasks();
    for (const auto& entry : *friendList) {
        const auto address = NSURLEX::URLWithStringAddingPercentEscapes(entry->profile_image_url);
        downloader_->addTask(address.value_or(""));
        downloader_->startTaskAtIndex(downloader_->count() - 1, entry);
    }
}

void ZDWeiBoFriendController::loadImageFinished(const std::shared_ptr<ui::Image>& image,
                                                const std::shared_ptr<WeiboFriend>& friendEntry) {
    if (!friendEntry) return;
    friendEntry->profile_image = image;
    if (tableView) tableView->reloadData();
    if (searching_ && searchResultsTableView) searchResultsTableView->reloadData();
}

void ZDWeiBoFriendController::filterContentForSearchText(const std::string& searchText, const std::string&) {
    searchResults_.clear();
    for (const auto& section : sections_)
        for (const auto& entry : section)
            if (ui::IndexedCollation::hasPrefixIgnoringCaseAndDiacritics(entry->name, searchText))
                searchResults_.push_back(entry);
}

void ZDWeiBoFriendController::searchBarTextDidChange(ui::SearchBar&, const std::string& text) {
    searching_ = !text.empty();
    filterContentForSearchText(text, "");
    if (searchResultsTableView) {
        searchResultsTableView->setHidden(!searching_);
        searchResultsTableView->reloadData();
    }
}

void ZDWeiBoFriendController::endSearch() {
    searching_ = false;
    if (searchBar) searchBar->resignFirstResponder();
    if (searchResultsTableView) searchResultsTableView->setHidden(true);
    if (tableView) tableView->reloadData();
}

void ZDWeiBoFriendController::searchBarCancelButtonClicked(ui::SearchBar&) { endSearch(); }
void ZDWeiBoFriendController::searchBarSearchButtonClicked(ui::SearchBar&) { endSearch(); }

std::optional<int> ZDWeiBoFriendController::numberOfSectionsInTableView(ui::TableView& table) {
    if (&table == searchResultsTableView.get()) return 1;
    return static_cast<int>(sections_.size());
}

int ZDWeiBoFriendController::tableViewNumberOfRowsInSection(ui::TableView& table, int section) {
    if (&table == searchResultsTableView.get()) return static_cast<int>(searchResults_.size());
    if (section < 0 || static_cast<size_t>(section) >= sections_.size()) return 0;
    return static_cast<int>(sections_[static_cast<size_t>(section)].size());
}

std::shared_ptr<WeiboFriend> ZDWeiBoFriendController::friendAt(ui::TableView& table, const ui::IndexPath& path) const {
    const auto row = static_cast<size_t>(path.row);
    if (&table == searchResultsTableView.get()) return row < searchResults_.size() ? searchResults_[row] : nullptr;
    const auto section = static_cast<size_t>(path.section);
    if (section >= sections_.size() || row >= sections_[section].size()) return nullptr;
    return sections_[section][row];
}

std::shared_ptr<ui::TableViewCell> ZDWeiBoFriendController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                          const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
        const double height = cell->frame().size.height;
        const double side = height - 12;
        auto picture = ui::ImageView::create({10, 4, side, side});
        picture->tag = kPictureTag;
        picture->setBackgroundColor(ui::Color::clear());
        picture->layer()->setCornerRadius(3);
        picture->setClipsToBounds(true);
        cell->contentView()->addSubview(picture);
        auto name = ui::Label::create({side + 20, 0, cell->frame().size.width - side - 20, height});
        name->tag = kNameTag;
        name->setBackgroundColor(ui::Color::clear());
        name->setFont(ui::Font::systemFont(15));
        name->setTextColor(ui::Color::hex(0x333333));
        cell->contentView()->addSubview(name);
    }
    const auto entry = friendAt(table, path);
    auto picture = std::dynamic_pointer_cast<ui::ImageView>(cell->contentView()->viewWithTag(kPictureTag));
    auto name = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kNameTag));
    const bool named = entry && !base::trimWhitespace(entry->name).empty();
    if (name) name->setText(named ? entry->name : "");
    if (named) {
        cell->textLabel()->setText("");
    } else {
        cell->textLabel()->setText("No Name");
        cell->textLabel()->setFont(ui::Font::italicSystemFont(cell->textLabel()->font().pointSize));
    }
    if (picture) picture->setImage(entry ? entry->profile_image : nullptr);
    return cell;
}

std::optional<double> ZDWeiBoFriendController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

std::optional<std::string> ZDWeiBoFriendController::tableViewTitleForHeaderInSection(ui::TableView& table,
                                                                                     int section) {
    if (&table == searchResultsTableView.get()) return std::nullopt;
    if (tableViewNumberOfRowsInSection(table, section) == 0) return std::nullopt;
    return ui::IndexedCollation::currentCollation().sectionTitles()[static_cast<size_t>(section)];
}

std::optional<double> ZDWeiBoFriendController::tableViewHeightForHeaderInSection(ui::TableView& table, int section) {
    if (&table == searchResultsTableView.get()) return 0.0;
    if (tableViewNumberOfRowsInSection(table, section) == 0) return 0.0;
    return std::nullopt;  // the table's standard header height
}

std::optional<std::vector<std::string>> ZDWeiBoFriendController::sectionIndexTitlesForTableView(ui::TableView& table) {
    if (&table == searchResultsTableView.get()) return std::nullopt;
    std::vector<std::string> titles{ui::kTableViewIndexSearch};
    const auto& collation = ui::IndexedCollation::currentCollation().sectionIndexTitles();
    titles.insert(titles.end(), collation.begin(), collation.end());
    return titles;
}

std::optional<int> ZDWeiBoFriendController::tableViewSectionForSectionIndexTitle(ui::TableView& table,
                                                                                const std::string&, int index) {
    if (index == 0) {
        if (searchBar) table.scrollRectToVisible(searchBar->frame(), false);
        return -1;
    }
    return ui::IndexedCollation::currentCollation().sectionForSectionIndexTitleAtIndex(index - 1);
}

void ZDWeiBoFriendController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    const auto entry = friendAt(table, path);
    if (!entry) return;
    if (auto delegate = friendDel.lock()) delegate->weiboFriendSelected(entry->name);
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}
