// The items of one shop activity (a shop's promotion), opened by the page registry with the
// activity's `activityId`: rows the app server describes as styled cells, six a page, with
// pull-to-refresh and load-more. The activity gives the page its title and its background (a
// colour, or a picture tiled behind the table); a tap on a row element routes its action.
//
// Paging: each request sends the `sort` of the last row received (0 for the first page and
// after a pull); the reply to a position-0 request replaces the rows, any other appends. A
// failed request shows the server's text and leaves the page 1.2 seconds later.
//
// Contract: main thread only; made with create(). The first page is asked for when the view
// loads; openers set activityId (and the tracking record) before. On destruction the page
// detaches from its table and downloader and cancels its app-server requests.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Kit/ZDShellServices.h"
#include "UI/Kit/ZDStyledCell.h"
#include "UI/Kit/ZDTableView.h"
#include "UI/Kit/ZDViewController.h"

class JsonCellData;
class VariableOrderDownloader;
class ZDCacheObject;

class ShopActivityItemListViewController : public ZDViewController,
                                           public ZDStyledCellDelegate,
                                           public ZDTableViewDelegate,
                                           public ZDTableViewPagingDelegate,
                                           public ActionProcessDelegate {
public:
    static constexpr int32_t kPageSize = 6;
    static constexpr double kTitleDelay = 0.3;
    static constexpr double kPopDelay = 1.2;
    static constexpr char kCellIdentifier[] = "cellIndentifier";
    // The tracking list types whose record carries the activity id as list parameter 1.
    static constexpr char kHomeListType[] = "主页_优选活动_店铺活动";
    static constexpr char kAccountListType[] = "帐号主页_优选活动_店铺活动";

    static std::shared_ptr<ShopActivityItemListViewController> create();
    ~ShopActivityItemListViewController() override;
    std::string className() const override { return "ShopActivityItemListViewController"; }

    void init() override;
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::string activityId;

    // Asks for the page after lastSortId and shows the loading tip.
    void reqActivityItemList();
    void popToParentViewController();

    uint64_t lastSortId() const { return lastSortId_; }
    bool isLoading() const { return isLoading_; }
    bool hasMore() const { return hasMore_; }
    const std::vector<std::shared_ptr<JsonCellData>>& jsonRows() const { return jsonRows_; }
    const std::shared_ptr<ZDTableView>& tableView() const { return tableView_; }
    const std::shared_ptr<VariableOrderDownloader>& downloader() const { return downloader_; }

    // App-server replies.
    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    // ZDTableViewDelegate.
    int dataCountInSection(int) override { return static_cast<int>(jsonRows_.size()); }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ZDTableView& table,
                                                                     const ui::IndexPath& path) override;
    double tableViewHeightForRowAtIndexPath(ZDTableView& table, const ui::IndexPath& path) override;
    // Taps reach the page through the styled cells.
    void tableViewDidSelectRowAtIndexPath(ZDTableView&, const ui::IndexPath&) override {}
    bool trigRefresh(ZDTableView& table) override;
    std::optional<bool> tableViewIsRefreshing(ZDTableView&) override { return isLoading_; }
    // ZDTableViewPagingDelegate.
    bool hasMoreDataForTableView(ZDTableView&) override { return hasMore_; }
    bool loadMoreDataForTableView(ZDTableView& table) override;
    // ZDStyledCellDelegate.
    void cellDidSelect(ZDStyledCell& cell, const std::shared_ptr<JsonCellData>& cellData) override;
    // ActionProcessDelegate: the pushed page carries this page's union id on.
    void processBeforePush(const std::shared_ptr<ui::ViewController>& screen, const base::Json& context) override;

private:
    std::shared_ptr<ShopActivityItemListViewController> self() {
        return std::static_pointer_cast<ShopActivityItemListViewController>(sharedFromThis());
    }
    void applyBackground(const std::string& bg);
    void itemFinishedSelector(const ZDCacheObject& object, const std::any& info);

    uint64_t lastSortId_ = 0;
    std::vector<std::shared_ptr<JsonCellData>> jsonRows_;
    std::shared_ptr<VariableOrderDownloader> downloader_;
    bool isLoading_ = false;
    bool hasMore_ = false;
    std::shared_ptr<ZDTableView> tableView_;
};
