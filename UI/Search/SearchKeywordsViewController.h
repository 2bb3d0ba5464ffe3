// The search tab's root screen: the search bar (mode 1) in its navigation bar, a list button
// that opens the all-categories pop-up, a scan button that opens the scan screen, and the hot
// keywords of the content server, ranked, under a "热门关键词" header. A hot keyword, or a
// keyword committed in the bar, opens the search result page.
//
// Contract: main thread only. Made with create(), once, as the root of the search tab. The
// keywords load when the view loads and again on every pull; a failed load keeps the
// keywords shown. No message is shown for a failure.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Assist/ZDSRequest.h"
#include "UI/Kit/ZDTableView.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Search/MainSearchController.h"

class ZDSSearchKeywordItem;
namespace ui {
class BarButtonItem;
class ImageView;
class Label;
}  // namespace ui

// A hot keyword's row: the rank badge with its number, the keyword and a bottom line.
class SearchKeywordsCell : public ui::TableViewCell {
public:
    static std::shared_ptr<SearchKeywordsCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "SearchKeywordsCell"; }
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

    // The keyword and its row index (the rank is index + 1).
    void configWithData(const std::string& keyword, int index);
    // The badge picture's name for a row index.
    static std::string badgeImageName(int index);

    const std::shared_ptr<ui::ImageView>& indexIconView() const { return indexIconView_; }
    const std::shared_ptr<ui::Label>& wordLabel() const { return wordLabel_; }
    const std::shared_ptr<ui::Label>& indexLabel() const { return indexLabel_; }

private:
    std::shared_ptr<ui::ImageView> indexIconView_;
    std::shared_ptr<ui::Label> wordLabel_;
    std::shared_ptr<ui::Label> indexLabel_;
};

class SearchKeywordsViewController : public ZDViewController,
                                     public MainSearchControllerDelegate,
                                     public ZDTableViewDelegate,
                                     public ui::TableViewDelegate,
                                     public ZDSRequestDelegate {
public:
    static constexpr char kHeaderText[] = "热门关键词";
    static constexpr char kEmptyText[] = "没有内容";
    static constexpr char kEmptyImage[] = "darev_notice_timeline_blank_withouttext";
    static constexpr char kSaleDayAuctionTag[] = "20482";

    static std::shared_ptr<SearchKeywordsViewController> create();
    std::string className() const override { return "SearchKeywordsViewController"; }
    // The page keeps its tab title.
    void init() override;
    void viewDidLoad() override;

    void requestHotKeyowords();
    void loadSearchKeywordsFinished(ZDSRequest& request);
    void loadSearchKeywordsFailed(ZDSRequest& request);

    // MainSearchControllerDelegate.
    void onBeginSearch(const std::string& keyword, int type) override;
    void searchWillEnd() override;

    void btnListClick();
    void btnScanClick();
    // Asks the local store to keep the keyword as an item search; nothing for an empty one.
    void addKeywordToSearchHistory(const std::string& keyword);

    // ZDTableViewDelegate.
    int dataCountInSection(int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ZDTableView& table,
                                                                      const ui::IndexPath& path) override;
    double tableViewHeightForRowAtIndexPath(ZDTableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ZDTableView& table, const ui::IndexPath& path) override;
    std::optional<std::string> tableViewEmptyCellBackground() override;
    std::optional<std::string> tableViewEmptyImage() override { return std::string(kEmptyImage); }
    std::optional<std::string> tableViewEmptyText() override { return std::string(kEmptyText); }
    bool trigRefresh(ZDTableView& table) override;
    std::optional<bool> tableViewIsRefreshing(ZDTableView&) override { return isLoading; }

    // ui::TableViewDelegate: the section header.
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView&, int section) override;

    const std::shared_ptr<MainSearchController>& searchController() const { return searchController_; }
    const std::shared_ptr<ZDTableView>& tableView() const { return tableView_; }
    const std::vector<std::shared_ptr<ZDSSearchKeywordItem>>& keywordItems() const { return keywordItems_; }
    bool isLoading = false;

private:
    std::shared_ptr<ui::BarButtonItem> scanButton();
    void openResults(const std::shared_ptr<ui::ViewController>& results);

    std::shared_ptr<MainSearchController> searchController_;
    std::shared_ptr<ZDTableView> tableView_;
    std::vector<std::shared_ptr<ZDSSearchKeywordItem>> keywordItems_;
};
