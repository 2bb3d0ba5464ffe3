#include "UI/Search/SearchKeywordsViewController.h"

#include <cstdio>

#include "Assist/ZDImage.h"
#include "Logic/Engine/ZDSSearchKeywordsRequest.h"
#include "Logic/Gateway/KVSearchHistoryRequestEX.h"
#include "SDK/Analytics/UT.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/UserTrackRecordV2.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "UI/Kit/ZDNavigationController.h"
#include "UI/Scan/AVReaderViewController.h"
#include "UI/Search/CategoryPopController.h"
#include "UI/Search/SearchResultListController.h"
#include "base/Bundle.h"
#include "ui/BarButtonItem.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace search_keywords {

constexpr char kCellId[] = "cellId";
constexpr double kRowHeight = 44;
constexpr double kHeaderHeight = 30;

}  // namespace search_keywords

// --- the row -------------------------------------------------------------------------------------

std::shared_ptr<SearchKeywordsCell> SearchKeywordsCell::create(const std::string& reuseIdentifier) {
    std::shared_ptr<SearchKeywordsCell> cell(new SearchKeywordsCell);
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    return cell;
}

void SearchKeywordsCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto ground = ui::View::create({0, 0, 320, 44});
    ground->setBackgroundColor(ui::Color::whiteColor());
    setBackgroundView(ground);

    indexIconView_ = ui::ImageView::create({15, 13, 18, 18});
    contentView()->addSubview(indexIconView_);
    indexLabel_ = ui::Label::create({15, 13, 18, 18});
    indexLabel_->setBackgroundColor(ui::Color::clear());
    indexLabel_->setTextColor(ui::Color::whiteColor());
    indexLabel_->setFont(ui::Font::boldSystemFont(14));
    indexLabel_->setTextAlignment(ui::TextAlignment::Center);
    // Two digits ("10" and on) are drawn a little smaller rather than cut to "…" on the badge.
    indexLabel_->setAdjustsFontSizeToFitWidth(true);
    indexLabel_->setMinimumScaleFactor(0.6);
    contentView()->addSubview(indexLabel_);
    wordLabel_ = ui::Label::create({48, 0, 272, 44});
    wordLabel_->setBackgroundColor(ui::Color::clear());
    wordLabel_->setTextColor(ui::Color::black());
    wordLabel_->setFont(ui::Font::systemFont(15));
    contentView()->addSubview(wordLabel_);
    auto line = ui::View::create({48, 43.5, 272, 0.5});
    line->setBackgroundColor(ui::Color::hex(0xCCCCCC));
    contentView()->addSubview(line);
}

std::string SearchKeywordsCell::badgeImageName(int index) {
    if (index < 0 || index > 2) return "darev_bg_search_more";
    char name[32];
    std::snprintf(name, sizeof name, "darev_bg_search_%d", index + 1);
    return name;
}

void SearchKeywordsCell::configWithData(const std::string& keyword, int index) {
    indexIconView_->setImage(ZDImage::imageNamed(badgeImageName(index)));
    indexLabel_->setText(std::to_string(index + 1));
    wordLabel_->setText(keyword);
}

// --- the screen ----------------------------------------------------------------------------------

std::shared_ptr<SearchKeywordsViewController> SearchKeywordsViewController::create() {
    return ZDViewController::create<SearchKeywordsViewController>();
}

void SearchKeywordsViewController::init() {
    ZDViewController::init();
    edgesForExtendedLayout = ui::RectEdgeNone;
    setTitle(base::Bundle::localizedString("tabbar_category_title"));
}

std::shared_ptr<ui::BarButtonItem> SearchKeywordsViewController::scanButton() {
    std::weak_ptr<SearchKeywordsViewController> weak =
        std::static_pointer_cast<SearchKeywordsViewController>(sharedFromThis());
    return ZDNavigationBar::createBarButtonForMe("", "", "", "darev_icon_search_scan", "", sharedFromThis(), [weak] {
        if (auto page = weak.lock()) page->btnScanClick();
    });
}

void SearchKeywordsViewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::hex(0xFFFFFF));
    auto self = std::static_pointer_cast<SearchKeywordsViewController>(sharedFromThis());
    std::weak_ptr<SearchKeywordsViewController> weak = self;
    searchController_ = MainSearchController::initWithMode(1, self);
    searchController_->setDelegate(self);
    navigationItem()->setLeftBarButtonItem(
        ZDNavigationBar::createBarButtonForMe("", "", "", "darev_icon_search_list", "", self, [weak] {
            if (auto page = weak.lock()) page->btnListClick();
        }));
    navigationItem()->setRightBarButtonItem(scanButton());

    tableView_ = ZDTableView::create(view()->bounds(), ui::TableViewStyle::Plain);
    tableView_->autoresizingMask = ui::Autoresizing::FlexibleHeight;
    tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    tableView_->showsVerticalScrollIndicator = false;
    tableView_->setDelegate(self);
    tableView_->setTableDelegate(self);
    tableView_->setRefreshHeader(true, "");
    view()->addSubview(tableView_);
    requestHotKeyowords();
}

void SearchKeywordsViewController::requestHotKeyowords() {
    isLoading = true;
    auto request = ZDSSearchKeywordsRequest::create();
    request->delegate = std::static_pointer_cast<SearchKeywordsViewController>(sharedFromThis());
    request->requestDidFinishSelector = ZDSRequest::selector(&SearchKeywordsViewController::loadSearchKeywordsFinished);
    request->requestDidFailedSelector = ZDSRequest::selector(&SearchKeywordsViewController::loadSearchKeywordsFailed);
    request->sendRequest();
}

void SearchKeywordsViewController::loadSearchKeywordsFinished(ZDSRequest& request) {
    auto* keywords = dynamic_cast<ZDSSearchKeywordsRequest*>(&request);
    auto items = keywords ? keywords->buildSearchItems() : std::nullopt;
    keywordItems_ = items.value_or(std::vector<std::shared_ptr<ZDSSearchKeywordItem>>{});
    isLoading = false;
    if (tableView_) tableView_->reloadData();
}

void SearchKeywordsViewController::loadSearchKeywordsFailed(ZDSRequest&) {
    // The keywords of an earlier load stay on screen.
    isLoading = false;
    if (tableView_) tableView_->reloadData();
}

// --- the table -----------------------------------------------------------------------------------

int SearchKeywordsViewController::dataCountInSection(int) { return static_cast<int>(keywordItems_.size()); }

std::optional<std::string> SearchKeywordsViewController::tableViewEmptyCellBackground() {
    return ZDNavigationBar::themeLib().imgCategoryCellBg;
}

bool SearchKeywordsViewController::trigRefresh(ZDTableView&) {
    requestHotKeyowords();
    return true;
}

std::optional<double> SearchKeywordsViewController::tableViewHeightForHeaderInSection(ui::TableView&, int) {
    return search_keywords::kHeaderHeight;
}

std::shared_ptr<ui::View> SearchKeywordsViewController::tableViewViewForHeaderInSection(ui::TableView&, int) {
    auto header = ui::View::create({0, 0, 320, search_keywords::kHeaderHeight});
    header->setBackgroundColor(ui::Color::hex(0xEBEBF1));
    auto label = ui::Label::create({15, 0, 305, search_keywords::kHeaderHeight});
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(ui::Color::black());
    label->setFont(ui::Font::systemFont(14));
    label->setText(kHeaderText);
    header->addSubview(label);
    return header;
}

double SearchKeywordsViewController::tableViewHeightForRowAtIndexPath(ZDTableView&, const ui::IndexPath&) {
    return search_keywords::kRowHeight;
}

std::shared_ptr<ui::TableViewCell> SearchKeywordsViewController::tableViewCellForRowAtIndexPath(
    ZDTableView& table, const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<SearchKeywordsCell>(table.dequeueReusableCellWithIdentifier(search_keywords::kCellId));
    if (!cell) cell = SearchKeywordsCell::create(search_keywords::kCellId);
    const auto row = static_cast<size_t>(path.row);
    if (row < keywordItems_.size() && keywordItems_[row]) cell->configWithData(keywordItems_[row]->keyword, path.row);
    return cell;
}

// A hot keyword always searches items, for its searchword, without the sale day's tag.
void SearchKeywordsViewController::tableViewDidSelectRowAtIndexPath(ZDTableView&, const ui::IndexPath& path) {
    const auto row = static_cast<size_t>(path.row);
    if (row >= keywordItems_.size() || !keywordItems_[row]) return;
    const std::string searchword = keywordItems_[row]->searchword;
    UT::searchKeyword(searchword, std::string("item"));
    auto record = std::make_shared<UserTrackRecordV2>();
    record->listType = "搜索宝贝";
    record->clearListParam();
    record->addListParam(searchword);
    auto results = SearchResultListController::initItemShopListWith(searchword, std::nullopt, true);
    results->userTrackRecordV2 = record->copy();
    results->hidesBottomBarWhenPushed = true;
    openResults(results);
    addKeywordToSearchHistory(searchword);
}

void SearchKeywordsViewController::openResults(const std::shared_ptr<ui::ViewController>& results) {
    if (auto navigation = navigationController()) navigation->pushViewController(results, true);
}

void SearchKeywordsViewController::addKeywordToSearchHistory(const std::string& keyword) {
    if (keyword.empty()) return;
    auto request = std::make_shared<KVAddSearchHistoryRequestEX>();
    request->keyword = keyword;
    request->searchType = search_history::Items;
    request->sendRequest();
}

// --- the bar -------------------------------------------------------------------------------------

void SearchKeywordsViewController::onBeginSearch(const std::string& keyword, int type) {
    // The result page's factory reports the search, carries the list record and the sale
    // day's tag; the bar keeps the keyword in its history itself.
    openResults(SearchResultListController::forCommittedSearch(keyword, type,
                                                               searchController_ && searchController_->galaDayEnable()));
}

void SearchKeywordsViewController::searchWillEnd() { navigationItem()->setRightBarButtonItem(scanButton()); }

void SearchKeywordsViewController::btnScanClick() {
    UserTrackManagerV2::ctrlClicked("Homepage-Scan", UTPage(*this));
    auto scanner = AVReaderViewController::create();
    scanner->hidesBottomBarWhenPushed = true;
    if (auto navigation = navigationController()) navigation->pushViewController(scanner, false);
}

void SearchKeywordsViewController::btnListClick() {
    auto navigation = ZDNavigationController::withNavigationBarClass(nullptr, nullptr);
    navigation->setViewControllers({CategoryPopController::create()}, false);
    if (auto own = navigationController()) own->presentViewController(navigation, true);
}
