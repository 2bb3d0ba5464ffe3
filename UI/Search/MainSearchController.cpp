#include "UI/Search/MainSearchController.h"

#include <cmath>

#include "Assist/ZDImage.h"
#include "Logic/Engine/KVSearchSuggestRequest.h"
#include "Logic/Gateway/KVSearchHistoryRequestEX.h"
#include "UI/Kit/NSDateEX.h"
#include "UI/Kit/UIButtonEX.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/ZDShellServices.h"
#include "base/Bundle.h"
#include "base/Device.h"
#include "base/NotificationCenter.h"
#include "base/StringUtil.h"
#include "base/Utf16.h"
#include "ui/TextEditing.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/MenuController.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/TabBar.h"
#include "ui/TabBarController.h"
#include "ui/TableViewCell.h"
#include "ui/TextLayout.h"
#include "ui/Toolbar.h"
#include "ui/ViewController.h"

namespace search_bar {

constexpr double kStatusBarHeight = 20;
constexpr double kNavigationBarHeight = 44;
// The sale window of the mode-1 placeholder, both ends excluded (UTC+8).
constexpr char kSaleStart[] = "20131030000000";
constexpr char kSaleEnd[] = "20131111235959";

std::string text(const char* key) { return base::Bundle::localizedString(key); }

// The localised format with one text argument ("%@" in the table).
std::string formatted(const char* key, const std::string& argument) {
    std::string format = search_bar::text(key);
    const size_t at = format.find("%@");
    return at == std::string::npos ? format + argument : format.replace(at, 2, argument);
}

bool systemFrom7() { return base::Device::systemMajorVersion() >= 7; }

double textWidth(const std::string& value, const ui::Font& font) { return ui::sizeWithFont(value, font).width; }

}  // namespace search_bar

std::shared_ptr<MainSearchController> MainSearchController::initWithMode(int mode,
                                                                         const std::shared_ptr<ui::ViewController>& host) {
    auto controller = std::make_shared<MainSearchController>();
    controller->mode_ = mode;
    controller->parentController_ = host;
    controller->buildBar();
    if (host) host->navigationItem()->setTitleView(controller->searchBar_);
    controller->buildClearHistoryView();
    std::weak_ptr<MainSearchController> weak = controller;
    controller->serverTimeObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        controller, kServerTimeNotification, nullptr, [weak](const base::Notification& note) {
            auto self = weak.lock();
            if (!self) return;
            auto seconds = std::static_pointer_cast<const int64_t>(note.object);
            self->evaluateSaleWindow(seconds ? *seconds : ZDShellServices::shared().serverTimeSince1970());
        });
    controller->evaluateSaleWindow(ZDShellServices::shared().serverTimeSince1970());
    return controller;
}

MainSearchController::~MainSearchController() {
    if (serverTimeObserver_) base::NotificationCenter::defaultCenter().removeObserver(serverTimeObserver_);
    if (suggestRequest_) suggestRequest_->cancel();
    if (searchResultsTableView_) searchResultsTableView_->removeFromSuperview();
    if (maskView_) maskView_->removeFromSuperview();
    if (blurBackground_) blurBackground_->removeFromSuperview();
}

void MainSearchController::buildBar() {
    searchBar_ = ui::View::create({0, 7, kBarWidth, 32});
    searchBar_->setBackgroundColor(ui::Color::clear());
    auto background = ZDImage::imageNamed("darev_bar_search");
    searchBarBg_ = ui::ImageView::create({0, 1, kBarWidth, 30});
    if (background) searchBarBg_->setImage(background->stretchable(22, 2));
    searchBar_->addSubview(searchBarBg_);

    searchTextField_ = ui::TextField::create();
    searchTextField_->setBorderStyle(ui::TextBorderStyle::None);
    searchTextField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    searchTextField_->setLeftViewMode(ui::TextFieldViewMode::Always);
    searchTextField_->setTextColor(ui::Color::black());
    searchTextField_->setFont(ui::Font::systemFont(15));
    searchTextField_->contentVerticalAlignment = ui::ControlContentVerticalAlignment::Center;
    // The return key searches, and only once there is something to search for.
    searchTextField_->returnKeyType = ui::ReturnKeyType::Search;
    searchTextField_->autocorrectionType = ui::TextAutocorrectionType::No;
    searchTextField_->enablesReturnKeyAutomatically = true;
    searchTextField_->setDelegate(shared_from_this());

    if (mode_ == 0) {
        switchView_ = ui::View::create({3, 1, 45, 30});
        switchLabel_ = ui::Label::create({0, 0, 37, 30});
        switchLabel_->setBackgroundColor(ui::Color::clear());
        switchLabel_->setTextColor(ui::Color::hex(0xB00000));
        switchLabel_->setFont(ui::Font::systemFont(13));
        switchLabel_->setTextAlignment(ui::TextAlignment::Center);
        switchLabel_->setText("商品");
        switchView_->addSubview(switchLabel_);
        auto arrow = ui::Button::buttonWithType(ui::ButtonType::Custom);
        arrow->setFrame({35, 10, 10, 10});
        arrow->setImage(ZDImage::imageNamed("darev_icon_arrow_down_o"), ui::ControlStateNormal);
        UIButtonEX::setHitEdgeInsets(*arrow, {-5, -20, -5, -10});
        std::weak_ptr<MainSearchController> weak = shared_from_this();
        arrow->addTarget(nullptr, [weak](ui::Control&, unsigned) {
            if (auto self = weak.lock()) self->showTypeMenu();
        }, ui::ControlEventTouchUpInside);
        switchView_->addSubview(arrow);
        searchBar_->addSubview(switchView_);
        searchTextField_->setFrame({55, 0, 150, 32});
    } else {
        searchTextField_->setFrame({2, 0, 198, 32});
        auto left = ui::View::create({0, 0, 30, 32});
        auto magnifier = ui::ImageView::create({5, 6.5, 19, 19});
        magnifier->setImage(ZDImage::imageNamed("darev_icon_search_search"));
        left->addSubview(magnifier);
        searchTextField_->setLeftView(left);
    }
    searchTextField_->setPlaceholder(placeholderText());
    searchBar_->addSubview(searchTextField_);
}

void MainSearchController::setDelegate(const std::shared_ptr<MainSearchControllerDelegate>& delegate) {
    delegate_ = delegate;
    if (mode_ == 2) searchTextField_->setPlaceholder(placeholderText());
}

std::string MainSearchController::placeholderText() const {
    if (mode_ == 0) return search_bar::text("itemlist_search");
    if (mode_ == 1) return search_bar::text(galaDayEnable_ ? "cover_search_hint1111" : "cover_search_hint");
    std::string title;
    if (auto host = parentController_.lock()) title = host->title().value_or("");
    // A list opened without a title (a search link, a scanned code's keyword) names what it lists.
    if (title.empty())
        if (auto listener = delegate()) title = listener->searchScopeName().value_or("");
    return search_bar::text("itemlist_search_left") + title + search_bar::text("itemlist_search_right");
}

void MainSearchController::buildClearHistoryView() {
    clearHistoryView_ = ui::View::create({0, 0, 320, 60});
    clearHistoryView_->setBackgroundColor(ui::Color::clear());
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({10, 10, 300, 40});
    if (auto image = ZDImage::imageNamed("darev_button_Detail_button_normal"))
        button->setBackgroundImage(image->resizable({10, 10, 10, 10}), ui::ControlStateNormal);
    button->setTitle(search_bar::text("cover_search_clear"), ui::ControlStateNormal);
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(16));
    std::weak_ptr<MainSearchController> weak = shared_from_this();
    button->addTarget(nullptr, [weak](ui::Control&, unsigned) {
        if (auto self = weak.lock()) self->onClearHistory();
    }, ui::ControlEventTouchUpInside);
    clearHistoryView_->addSubview(button);
}

void MainSearchController::evaluateSaleWindow(int64_t serverTime) {
    if (mode_ != 1) return;
    const auto start = NSDateEX::convertTimeZone8yyyyMMddHHmmssFormatToDate(search_bar::kSaleStart);
    const auto end = NSDateEX::convertTimeZone8yyyyMMddHHmmssFormatToDate(search_bar::kSaleEnd);
    const auto now = static_cast<double>(serverTime);
    galaDayEnable_ = start && end && now > start->seconds && now < end->seconds;
    searchTextField_->setPlaceholder(placeholderText());
}

void MainSearchController::setSearchType(int type) {
    type = type != 0 ? 1 : 0;
    if (type == searchType_) return;
    searchType_ = type;
    if (switchLabel_) switchLabel_->setText(search_bar::text(type == 1 ? "cover_shop" : "cover_item"));
    searchTextField_->setPlaceholder(search_bar::text(type == 1 ? "shoplist_search" : "itemlist_search"));
    if (active_) {
        suggestPhase_ = type;
        requestSuggestions();
    }
}

void MainSearchController::setSearchWord(const std::string& word) {
    if (mode_ == 2) return;
    searchTextField_->setText(word);
    lastKeyWord_ = word;
}

void MainSearchController::setBeginSearch() { searchTextField_->becomeFirstResponder(); }

void MainSearchController::track(const std::string& control) {
    if (auto host = parentController_.lock()) UserTrackManagerV2::ctrlClicked(control, UTPage(*host));
}

// --- editing ---------------------------------------------------------------------------------

std::optional<bool> MainSearchController::textFieldShouldBeginEditing(ui::TextField&) {
    if (active_) return true;
    track("Homepage-Search");
    active_ = true;
    auto host = parentController_.lock();
    if (host) host->navigationItem()->setRightBarButtonItem(nullptr);
    if ((mode_ == 0 || mode_ == 2) && host && host->navigationController()) {
        auto bar = host->navigationController()->navigationBar();
        host->navigationItem()->setTitleView(nullptr);
        hideBarSubviews(true);
        fakeBarBackIndicatorView_ = ui::ImageView::create({8, 12, 11, 20});
        fakeBarBackIndicatorView_->setImage(ZDImage::imageNamed("darev_nav_button_arrow"));
        fakeBarBackLabel_ = ui::Label::create({24, 7, 42, 30});
        fakeBarBackLabel_->setBackgroundColor(ui::Color::clear());
        fakeBarBackLabel_->setTextColor(ui::Color::whiteColor());
        fakeBarBackLabel_->setFont(ui::Font::named("Helvetica Neue", 17));
        fakeBarBackLabel_->setText(search_bar::text("common_back"));
        bar->addSubview(fakeBarBackIndicatorView_);
        bar->addSubview(fakeBarBackLabel_);
        ui::Rect frame = searchBar_->frame();
        frame.origin.x = 65;
        searchBar_->setFrame(frame);
        bar->addSubview(searchBar_);
        std::weak_ptr<MainSearchController> weak = shared_from_this();
        ui::View::animateWithDuration(kAnimationDuration, [weak] {
            auto self = weak.lock();
            if (!self) return;
            const double shift = self->searchBar_->frame().origin.x - 8;
            for (const std::shared_ptr<ui::View>& view :
                 {std::static_pointer_cast<ui::View>(self->fakeBarBackIndicatorView_),
                  std::static_pointer_cast<ui::View>(self->fakeBarBackLabel_)}) {
                ui::Rect moved = view->frame();
                moved.origin.x -= shift;
                view->setFrame(moved);
            }
            ui::Rect bar = self->searchBar_->frame();
            bar.origin.x = 8;
            bar.size.width = 260;
            self->searchBar_->setFrame(bar);
            ui::Rect background = self->searchBarBg_->frame();
            background.size.width = 260;
            self->searchBarBg_->setFrame(background);
            ui::Rect field = self->searchTextField_->frame();
            if (self->mode_ == 2) {
                field.size.width = 253;
            } else {
                field.origin.x = 50;
                field.size.width = 210;
            }
            self->searchTextField_->setFrame(field);
        });
    }
    return true;
}

void MainSearchController::hideBarSubviews(bool hidden) {
    auto host = parentController_.lock();
    if (!host || !host->navigationController()) return;
    auto bar = host->navigationController()->navigationBar();
    for (const auto& view : bar->subviews()) {
        if (bar->isBackgroundView(*view) || view == searchBar_) continue;
        if (view == fakeBarBackIndicatorView_ || view == fakeBarBackLabel_) continue;
        if (view->frame().origin.x <= 160) view->setHidden(hidden);
    }
}

void MainSearchController::textFieldDidBeginEditing(ui::TextField&) { beginEditing(); }

void MainSearchController::beginEditing() {
    if (auto listener = delegate()) listener->onBeginInputSearchWord();
    auto host = parentController_.lock();
    if (!host) return;
    std::weak_ptr<MainSearchController> weak = shared_from_this();
    host->navigationItem()->setRightBarButtonItem(ui::BarButtonItem::withTitle(
        search_bar::text("common_cancel"), ui::BarButtonItemStyle::Plain, nullptr, [weak](ui::BarButtonItem&) {
            if (auto self = weak.lock()) self->onCancelSearch();
        }));
    showListOrMask();
}

void MainSearchController::showListOrMask() {
    auto host = parentController_.lock();
    if (!host || !host->view()) return;
    const ui::Rect bounds = host->view()->bounds();
    double bottomInset = 0;
    const bool underTopBars = search_bar::systemFrom7() && (host->edgesForExtendedLayout & ui::RectEdgeTop);
    if (underTopBars && !host->hidesBottomBarWhenPushed && host->tabBarController())
        bottomInset = host->tabBarController()->tabBar()->frame().size.height;
    auto addBackdrop = [&](const std::shared_ptr<ui::View>& over, double height) {
        if (!search_bar::systemFrom7()) return;
        if (!blurBackground_) {
            blurBackground_ = ui::Toolbar::create();
            // The platform blurs what lies under this bar; the stand-in draws no blur. Under
            // the bare mask the page shows through faintly instead of vanishing behind opaque
            // white; under the keyword list the bar stays opaque, so no text shows under its rows.
            if (over == maskView_) blurBackground_->setBarTintColor(ui::Color::white(0.97, 0.8));
        }
        blurBackground_->setFrame({over->frame().origin.x, over->frame().origin.y, over->frame().size.width, height});
        host->view()->insertSubviewBelowSubview(blurBackground_, over.get());
    };
    if (showSearchHistory_) {
        if (!searchResultsTableView_) {
            searchResultsTableView_ = ui::TableView::create(bounds, ui::TableViewStyle::Plain);
            searchResultsTableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
            searchResultsTableView_->setDataSource(shared_from_this());
            searchResultsTableView_->setDelegate(shared_from_this());
            searchResultsTableView_->setBackgroundColor(search_bar::systemFrom7() ? ui::Color::clear() : ui::Color::whiteColor());
            host->view()->addSubview(searchResultsTableView_);
            if (underTopBars) {
                lockTableView_ = true;
                const double top = search_bar::kStatusBarHeight + search_bar::kNavigationBarHeight;
                searchResultsTableView_->setContentInset({top, 0, bottomInset, 0});
                searchResultsTableView_->scrollIndicatorInsets = {top, 0, bottomInset, 0};
                lockTableView_ = false;
            }
            addBackdrop(searchResultsTableView_, bounds.size.height - bottomInset);
        }
        readHistory();
    } else if (!maskView_) {
        maskView_ = ui::View::create(bounds);
        maskView_->setBackgroundColor(search_bar::systemFrom7() ? ui::Color::clear() : ui::Color::hex(0xEFEFF4));
        host->view()->addSubview(maskView_);
        addBackdrop(maskView_, bounds.size.height);
    }
}

std::optional<bool> MainSearchController::textFieldShouldChangeCharactersInRange(ui::TextField& field,
                                                                                ui::TextRange range,
                                                                                const std::string& replacement) {
    const std::string& before = field.text();
    currentInputWord_ = ui::replacingUtf16Range(before, ui::clampedUtf16Range(before, range), replacement);
    if (currentInputWord_->empty()) {
        readHistory();
        return true;
    }
    if (mode_ == 1) {
        suggestPhase_ = 0;
        searchType_ = 0;
    } else {
        suggestPhase_ = searchType_ != 0 ? 1 : 0;
    }
    requestSuggestions();
    return true;
}

std::optional<bool> MainSearchController::textFieldShouldClear(ui::TextField&) {
    currentInputWord_.reset();
    readHistory();
    return true;
}

std::optional<bool> MainSearchController::textFieldShouldReturn(ui::TextField& field) {
    currentInputWord_ = field.text();
    if (mode_ == 1) searchType_ = 0;
    commit(field.text());
    return false;
}

void MainSearchController::commit(const std::string& typed) {
    const std::string keyword(base::trimWhitespace(typed));
    if (keyword.empty()) return;
    lastKeyWord_ = keyword;
    searchTextField_->resignFirstResponder();
    if (auto listener = delegate()) listener->onBeginSearch(keyword, searchType_ == 1 ? 1 : 0);
    if (showSearchHistory_) addHistory(keyword);
}

// --- suggestions -----------------------------------------------------------------------------

void MainSearchController::requestSuggestions() {
    if (suggestRequest_) {
        suggestRequest_->cancel();
        suggestRequest_.reset();
    }
    // The text as typed, the change being made included (the field takes it after asking).
    const std::string typed = currentInputWord_.value_or(searchTextField_->text());
    if (typed.empty()) return;
    suggestRequest_ = KVSearchSuggestRequest::create();
    suggestRequest_->key = typed;
    suggestRequest_->searchType = searchType_ == 1 ? 1 : 0;
    suggestRequest_->delegate = shared_from_this();
    suggestRequest_->requestDidFinishSelector = ZDSRequest::selector(&MainSearchController::searchSuggestSuccess);
    suggestRequest_->requestDidFailedSelector = ZDSRequest::selector(&MainSearchController::searchSuggestFailed);
    suggestRequest_->sendRequest();
}

void MainSearchController::searchSuggestSuccess(ZDSRequest& request) {
    if (auto* suggest = dynamic_cast<KVSearchSuggestRequest*>(&request)) suggestionsArrived(*suggest, true);
}

void MainSearchController::searchSuggestFailed(ZDSRequest& request) {
    if (auto* suggest = dynamic_cast<KVSearchSuggestRequest*>(&request)) suggestionsArrived(*suggest, false);
}

void MainSearchController::suggestionsArrived(KVSearchSuggestRequest& request, bool succeeded) {
    if ((request.searchType == 1 ? 1 : 0) != (searchType_ == 1 ? 1 : 0)) return;
    std::vector<std::string> rows;
    if (succeeded) rows = request.buildSuggestList().value_or(std::vector<std::string>{});
    searchKeywords_ = rows;
    if (rows.empty() && suggestPhase_ == 0 && mode_ == 1) {
        // Nothing among the items: one fall-back to the shops for this typing step.
        reloadList();
        suggestPhase_ = 1;
        searchType_ = 1;
        requestSuggestions();
        return;
    }
    isSearchHistoryShowing_ = false;
    if (searchResultsTableView_) searchResultsTableView_->setTableFooterView(nullptr);
    clearHistoryShown_ = false;
    reloadList();
}

// --- history ---------------------------------------------------------------------------------

void MainSearchController::readHistory() {
    auto request = std::make_shared<KVGetSearchHistoryListRequestEX>();
    request->searchType = mode_ == 1 ? search_history::Both : (searchType_ == 1 ? search_history::Shops
                                                                                 : search_history::Items);
    request->setDelegate(shared_from_this());
    request->requestDidFinishSelector = [](KVLocalRequestEXDelegate& delegate, KVLocalRequestEX& answered) {
        if (auto* self = dynamic_cast<MainSearchController*>(&delegate)) self->historyArrived(answered);
    };
    isSearchHistoryShowing_ = true;
    request->sendRequest();
}

void MainSearchController::historyArrived(KVLocalRequestEX& request) {
    auto* read = dynamic_cast<KVGetSearchHistoryListRequestEX*>(&request);
    if (!read) return;
    searchHistoryList_.clear();
    if (read->responseJSON() && read->responseJSON()->is_array())
        for (const auto& keyword : *read->responseJSON())
            if (keyword.is_string()) searchHistoryList_.push_back(keyword.get<std::string>());
    searchHistoryItemTotal_ = read->itemTotal;
    if (!isSearchHistoryShowing_) return;
    searchKeywords_ = searchHistoryList_;
    if (searchResultsTableView_) searchResultsTableView_->setTableFooterView(clearHistoryView_);
    clearHistoryShown_ = true;
    reloadList();
}

void MainSearchController::addHistory(const std::string& keyword) {
    auto request = std::make_shared<KVAddSearchHistoryRequestEX>();
    request->keyword = keyword;
    request->searchType = searchType_ == 1 ? search_history::Shops : search_history::Items;
    request->setDelegate(shared_from_this());
    request->requestDidFinishSelector = [](KVLocalRequestEXDelegate& delegate, KVLocalRequestEX&) {
        if (auto* self = dynamic_cast<MainSearchController*>(&delegate)) self->readHistory();
    };
    request->sendRequest();
}

void MainSearchController::onClearHistory() {
    track("Button-ClearSearchHistory");
    auto request = std::make_shared<KVClearSearchHistoryRequestEX>();
    request->setDelegate(shared_from_this());
    request->requestDidFinishSelector = [](KVLocalRequestEXDelegate& delegate, KVLocalRequestEX&) {
        auto* self = dynamic_cast<MainSearchController*>(&delegate);
        if (!self) return;
        self->searchHistoryList_.clear();
        self->searchHistoryItemTotal_ = 0;
        if (self->isSearchHistoryShowing_) {
            self->searchKeywords_.clear();
            self->reloadList();
        }
    };
    request->sendRequest();
}

// --- the keyword list ------------------------------------------------------------------------

void MainSearchController::reloadList() {
    if (searchResultsTableView_) searchResultsTableView_->reloadData();
}

int MainSearchController::tableViewNumberOfRowsInSection(ui::TableView&, int) {
    const bool typeRows = mode_ == 1 && !searchTextField_->text().empty();
    return static_cast<int>(searchKeywords_.size()) + (typeRows ? 2 : 0);
}

std::string MainSearchController::typeRowText(const std::string& typed) const {
    const ui::Font font = ui::Font::systemFont(16);
    if (search_bar::textWidth(typed, font) < 200) return search_bar::formatted("cover_search_bar", typed);
    // The longest leading part (whole characters) that fits 186 points, then "...".
    const std::u16string units = base::utf8ToUtf16(typed);
    std::u16string kept;
    for (char16_t unit : units) {
        std::u16string next = kept + unit;
        if (search_bar::textWidth(base::utf16ToUtf8(next), font) > 186) break;
        kept = std::move(next);
    }
    return search_bar::formatted("cover_search_bar", base::utf16ToUtf8(kept) + "...");
}

std::shared_ptr<ui::TableViewCell> MainSearchController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                      const ui::IndexPath& path) {
    const bool typeRows = mode_ == 1 && !searchTextField_->text().empty();
    if (typeRows && path.row < 2) {
        static const std::string kTypeRow = "SearchTypeRow";
        auto cell = table.dequeueReusableCellWithIdentifier(kTypeRow);
        std::shared_ptr<ui::Label> kind;
        if (!cell) {
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kTypeRow);
            cell->setBackgroundView(ui::ImageView::withImage(ZDImage::imageNamed("darev_button_search_b_normal")));
            cell->setAccessoryView(ui::ImageView::withImage(ZDImage::imageNamed("darev_icon_profile_arrowright.png")));
            auto selected = ui::View::create();
            selected->setBackgroundColor(ui::Color::hex(0xE5E5E5));
            cell->setSelectedBackgroundView(selected);
            cell->textLabel()->setFont(ui::Font::systemFont(16));
            cell->textLabel()->setTextColor(ui::Color::black());
            cell->textLabel()->setHighlightedTextColor(ui::Color::black());
            cell->textLabel()->setBackgroundColor(ui::Color::clear());
            kind = ui::Label::create({0, 0, 32, kRowHeight});
            kind->tag = 1;
            kind->setTextColor(ui::Color::hex(0x9C0000));
            kind->setFont(ui::Font::systemFont(16));
            kind->setBackgroundColor(ui::Color::clear());
            cell->contentView()->addSubview(kind);
        } else {
            kind = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(1));
        }
        const std::string typed = searchTextField_->text();
        const bool cut = search_bar::textWidth(typed, ui::Font::systemFont(16)) >= 200;
        const std::string shown = typeRowText(typed);
        cell->textLabel()->setText(shown);
        if (kind) {
            const double width = search_bar::textWidth(shown, ui::Font::systemFont(16));
            kind->setFrame({cut ? 260 : std::trunc(width + 65), 0, 32, kRowHeight});
            kind->setText(search_bar::text(path.row == 0 ? "cover_item" : "cover_shop"));
        }
        return cell;
    }
    static const std::string kKeywordRow = "SearchKeywordRow";
    auto cell = table.dequeueReusableCellWithIdentifier(kKeywordRow);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kKeywordRow);
        cell->setBackgroundColor(ui::Color::clear());
        cell->textLabel()->setFont(ui::Font::systemFont(15));
        cell->textLabel()->setTextColor(ui::Color::hex(0x333333));
        cell->textLabel()->setBackgroundColor(ui::Color::clear());
        auto line = ui::View::create({0, 43.5, table.bounds().size.width, 0.5});
        line->setBackgroundColor(ui::Color::white(0.8));
        cell->contentView()->addSubview(line);
    }
    const size_t index = static_cast<size_t>(path.row - (typeRows ? 2 : 0));
    std::string keyword = index < searchKeywords_.size() ? searchKeywords_[index] : std::string();
    if (clearHistoryShown_)
        keyword = search_bar::text(static_cast<int>(index) < searchHistoryItemTotal_ ? "cover_search_item" : "cover_search_shop") +
                  keyword;
    cell->textLabel()->setText(keyword);
    return cell;
}

std::optional<double> MainSearchController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) {
    return kRowHeight;
}

void MainSearchController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    const bool typeRows = mode_ == 1 && !searchTextField_->text().empty();
    if (typeRows && path.row < 2) {
        searchType_ = path.row == 0 ? 0 : 1;
        track(path.row == 0 ? "Cell-SearchItem" : "Cell-SearchShop");
        commit(searchTextField_->text());
        return;
    }
    const auto index = static_cast<size_t>(path.row - (typeRows ? 2 : 0));
    if (index >= searchKeywords_.size()) return;
    track("ListItem-HotKeyword");
    if (isSearchHistoryShowing_)
        searchType_ = static_cast<int>(index) >= searchHistoryItemTotal_ ? 1 : 0;
    else
        searchType_ = suggestPhase_ == 1 ? 1 : 0;
    const std::string keyword = searchKeywords_[index];
    searchTextField_->setText(keyword);
    currentInputWord_ = keyword;
    commit(keyword);
    reloadList();
}

void MainSearchController::scrollViewDidScroll(ui::ScrollView&) {
    if (!lockTableView_ && searchTextField_->isFirstResponder()) searchTextField_->resignFirstResponder();
}

// --- cancelling and the type menu ------------------------------------------------------------

void MainSearchController::onCancelSearch() {
    if (searchResultsTableView_) {
        searchResultsTableView_->setDelegate(nullptr);
        searchResultsTableView_->setDataSource(nullptr);
        searchResultsTableView_->removeFromSuperview();
        searchResultsTableView_.reset();
    }
    if (blurBackground_) {
        blurBackground_->removeFromSuperview();
        blurBackground_.reset();
    }
    if (maskView_) {
        maskView_->removeFromSuperview();
        maskView_.reset();
    }
    if (suggestRequest_) {
        suggestRequest_->cancel();
        suggestRequest_.reset();
    }
    searchTextField_->resignFirstResponder();
    const bool wasActive = active_;
    active_ = false;
    if (mode_ == 1 || !fakeBarBackLabel_) {
        if (mode_ == 1) searchTextField_->setText("");
        if (wasActive || mode_ == 1)
            if (auto listener = delegate()) listener->searchWillEnd();
        return;
    }
    std::weak_ptr<MainSearchController> weak = shared_from_this();
    ui::View::animateWithDuration(
        kAnimationDuration,
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            ui::Rect arrow = self->fakeBarBackIndicatorView_->frame();
            arrow.origin.x = 8;
            self->fakeBarBackIndicatorView_->setFrame(arrow);
            ui::Rect label = self->fakeBarBackLabel_->frame();
            label.origin.x = 24;
            self->fakeBarBackLabel_->setFrame(label);
            ui::Rect bar = self->searchBar_->frame();
            bar.origin.x = 65;
            bar.size.width = kBarWidth;
            self->searchBar_->setFrame(bar);
            ui::Rect background = self->searchBarBg_->frame();
            background.size.width = kBarWidth;
            self->searchBarBg_->setFrame(background);
            ui::Rect field = self->searchTextField_->frame();
            if (self->mode_ == 2) {
                field.size.width = 198;
            } else {
                field.origin.x = 60;
                field.size.width = 150;
            }
            self->searchTextField_->setFrame(field);
        },
        [weak](bool) {
            if (auto self = weak.lock()) self->finishCancel();
        });
}

void MainSearchController::finishCancel() {
    if (fakeBarBackIndicatorView_) fakeBarBackIndicatorView_->removeFromSuperview();
    if (fakeBarBackLabel_) fakeBarBackLabel_->removeFromSuperview();
    hideBarSubviews(false);
    fakeBarBackIndicatorView_.reset();
    fakeBarBackLabel_.reset();
    if (auto host = parentController_.lock()) {
        searchBar_->removeFromSuperview();
        ui::Rect frame = searchBar_->frame();
        frame.origin = {0, 7};
        searchBar_->setFrame(frame);
        host->navigationItem()->setTitleView(searchBar_);
    }
    if (mode_ == 0) setSearchWord(lastKeyWord_);
    if (auto listener = delegate()) listener->searchWillEnd();
}

void MainSearchController::showTypeMenu() {
    auto host = parentController_.lock();
    if (!host || !switchView_) return;
    host->becomeFirstResponder();
    auto menu = ui::MenuController::sharedMenuController();
    std::weak_ptr<MainSearchController> weak = shared_from_this();
    menu->menuItems = {ui::MenuItem{search_bar::text("cover_item"),
                                     [weak] {
                                         if (auto self = weak.lock())
                                             if (auto listener = self->delegate()) listener->onChangeToSearchItem();
                                     }},
                        ui::MenuItem{search_bar::text("cover_shop"), [weak] {
                                         if (auto self = weak.lock())
                                             if (auto listener = self->delegate()) listener->onChangeToSearchShop();
                                     }}};
    ui::Rect target = switchView_->frame();
    target.origin.x += (320 - searchBar_->frame().size.width) / 2;
    target.origin.y -= 50;
    if (host->edgesForExtendedLayout & ui::RectEdgeTop) target.origin.y += 64;
    menu->setTargetRect(target, host->view());
    menu->setMenuVisible(true, true);
}
