// The one search bar of the app. A host screen makes it in a fixed mode (0 the search result
// page, 1 the home page and the search tab, 2 the category and shop item lists); it then
// owns a search field in the host's navigation bar (its title view), lays a keyword list (or,
// with the history off, a plain mask) over the host's view while the shopper types, asks the
// suggestion service for keywords, shows and extends the search history kept on the device
// ("localSearchHistory.plist"), and tells its delegate the keyword and kind (0 items, 1
// shops) of a committed search. What a search opens is the host's decision.
//
// Contract:
// - Main thread only. Made with initWithMode(mode, host); the host and the delegate are held
//   weakly. While active the bar takes the host's right bar button (a cancel button); the
//   host puts its own back in searchWillEnd.
// - Suggestions follow the text as typed, the last character included: every change that
//   leaves text asks for that text (one request live at a time; an answer for the other
//   search type than the current one is dropped); a change that leaves the field empty
//   shows the history again.
// - A committed keyword is trimmed of white space and line ends and never empty.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Assist/ZDSRequest.h"
#include "Logic/Gateway/KVLocalRequestEX.h"
#include "ui/TableView.h"
#include "ui/TextField.h"

namespace ui {
class ImageView;
class Label;
class Toolbar;
class ViewController;
}  // namespace ui
class KVSearchSuggestRequest;

// Every method optional.
class MainSearchControllerDelegate {
public:
    virtual ~MainSearchControllerDelegate() = default;
    virtual void onBeginInputSearchWord() {}
    virtual void onBeginSearch(const std::string& /*keyword*/, int /*type*/) {}
    virtual void searchWillEnd() {}
    // Mode 0 hosts: the two actions of the type menu.
    virtual void onChangeToSearchItem() {}
    virtual void onChangeToSearchShop() {}
    // Mode 2 hosts without a title: what the field's placeholder offers to search within
    // (none: the placeholder names the host's empty title).
    virtual std::optional<std::string> searchScopeName() { return std::nullopt; }
};

class MainSearchController : public ui::TextFieldDelegate,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public ZDSRequestDelegate,
                             public KVLocalRequestEXDelegate,
                             public std::enable_shared_from_this<MainSearchController> {
public:
    static constexpr double kRowHeight = 44;
    static constexpr double kBarWidth = 205;
    static constexpr double kAnimationDuration = 0.3;
    static constexpr char kServerTimeNotification[] = "_ZDServerTimeNotification_";

    static std::shared_ptr<MainSearchController> initWithMode(int mode, const std::shared_ptr<ui::ViewController>& host);
    ~MainSearchController() override;

    // Mode 2 also names the delegate's search scope in the placeholder when the host has no title.
    void setDelegate(const std::shared_ptr<MainSearchControllerDelegate>& delegate);
    std::shared_ptr<MainSearchControllerDelegate> delegate() const { return delegate_.lock(); }
    bool showSearchHistory() const { return showSearchHistory_; }
    void setShowSearchHistory(bool show) { showSearchHistory_ = show; }
    int searchType() const { return searchType_; }
    // Any non-zero value is 1. A change retitles the switch (mode 0) and the placeholder, and
    // asks suggestions again while active.
    void setSearchType(int type);
    // Puts the text into the field and keeps it as the last keyword (not in mode 2).
    void setSearchWord(const std::string& word);
    void setBeginSearch();
    void quitSearch() { onCancelSearch(); }

    bool active() const { return active_; }
    int mode() const { return mode_; }
    bool galaDayEnable() const { return galaDayEnable_; }
    const std::optional<std::string>& currentInputWord() const { return currentInputWord_; }
    const std::string& lastKeyWord() const { return lastKeyWord_; }
    int suggestPhase() const { return suggestPhase_; }
    bool isSearchHistoryShowing() const { return isSearchHistoryShowing_; }
    const std::vector<std::string>& searchKeywords() const { return searchKeywords_; }
    int searchHistoryItemTotal() const { return searchHistoryItemTotal_; }

    // The views, for hosts and tests.
    const std::shared_ptr<ui::View>& searchBar() const { return searchBar_; }
    const std::shared_ptr<ui::TextField>& searchTextField() const { return searchTextField_; }
    const std::shared_ptr<ui::TableView>& searchResultsTableView() const { return searchResultsTableView_; }
    const std::shared_ptr<ui::View>& maskView() const { return maskView_; }
    const std::shared_ptr<ui::Label>& switchLabel() const { return switchLabel_; }
    const std::shared_ptr<ui::View>& searchResultClearHistoryView() const { return clearHistoryView_; }

    // The cancel button, the clear-history button and the type menu's arrow.
    void onCancelSearch();
    void onClearHistory();
    void showTypeMenu();

    // ui::TextFieldDelegate.
    std::optional<bool> textFieldShouldBeginEditing(ui::TextField&) override;
    void textFieldDidBeginEditing(ui::TextField&) override;
    std::optional<bool> textFieldShouldChangeCharactersInRange(ui::TextField&, ui::TextRange range,
                                                               const std::string& replacement) override;
    std::optional<bool> textFieldShouldClear(ui::TextField&) override;
    std::optional<bool> textFieldShouldReturn(ui::TextField&) override;

    // The keyword list.
    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void scrollViewDidScroll(ui::ScrollView&) override;

    // The suggestion and history requests' answers.
    void searchSuggestSuccess(ZDSRequest& request);
    void searchSuggestFailed(ZDSRequest& request);

private:
    void buildBar();
    void buildClearHistoryView();
    std::string placeholderText() const;
    void evaluateSaleWindow(int64_t serverTime);
    void beginEditing();
    void showListOrMask();
    void requestSuggestions();
    void suggestionsArrived(KVSearchSuggestRequest& request, bool succeeded);
    void readHistory();
    void historyArrived(KVLocalRequestEX& request);
    void addHistory(const std::string& keyword);
    void commit(const std::string& text);
    void hideBarSubviews(bool hidden);
    void finishCancel();
    void reloadList();
    std::string typeRowText(const std::string& typed) const;
    void track(const std::string& control);

    int mode_ = 0;
    std::weak_ptr<ui::ViewController> parentController_;
    std::weak_ptr<MainSearchControllerDelegate> delegate_;
    std::shared_ptr<ui::TableView> searchResultsTableView_;
    std::shared_ptr<ui::View> maskView_;
    std::shared_ptr<ui::View> searchBar_;
    std::shared_ptr<ui::ImageView> searchBarBg_;
    std::shared_ptr<ui::TextField> searchTextField_;
    std::shared_ptr<ui::View> switchView_;
    std::shared_ptr<ui::Label> switchLabel_;
    int searchType_ = 0;
    int suggestPhase_ = 0;
    bool isSearchHistoryShowing_ = false;
    std::vector<std::string> searchKeywords_;
    std::vector<std::string> searchHistoryList_;
    int searchHistoryItemTotal_ = 0;
    bool lockTableView_ = false;
    std::shared_ptr<ui::View> clearHistoryView_;
    bool clearHistoryShown_ = false;  // the footer is set on the list (history showing)
    std::shared_ptr<KVSearchSuggestRequest> suggestRequest_;
    std::string lastKeyWord_;
    std::shared_ptr<ui::ImageView> fakeBarBackIndicatorView_;
    std::shared_ptr<ui::Label> fakeBarBackLabel_;
    std::shared_ptr<ui::Toolbar> blurBackground_;
    bool active_ = false;
    bool galaDayEnable_ = false;
    bool showSearchHistory_ = true;
    std::optional<std::string> currentInputWord_;
    uint64_t serverTimeObserver_ = 0;
};
