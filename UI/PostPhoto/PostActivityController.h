// A shop's photo-show activity ("晒图活动"), opened as the page "shopActivityList" with the
// shop's `shopId`: its album sets, four a page, as cards with their pictures, name, dates and
// counters. A card opens the posts of its album set; its rule tag opens the rules.
//
// Paging: a further page is asked for when the table scrolls to its end, and the page number
// counts only once that page has arrived, so a failed page is asked for again. Pull-to-refresh
// starts again from page 1. Paging stops once the rows reach the reply's total.
//
// Contract: main thread only; made with create() (or create(shopId, page, pageSize)). The
// request of a screen that has gone reports to nobody.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Assist/VariableOrderDownloader.h"
#include "Logic/Gateway/QueryAlbum/ZOZEAlbumRequests.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Kit/ZDTableView.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/PostPhoto/PostActivityTableCell.h"

class PostActivityController : public ZDViewController,
                               public ZDTableViewDelegate,
                               public ZDTableViewPagingDelegate,
                               public PostActivityTableCellDelegate,
                               public ActionProcessDelegate {
public:
    static constexpr int kPictureUserInfo = 10000;

    // init: no shop yet, page 1, page size "4".
    static std::shared_ptr<PostActivityController> create();
    static std::shared_ptr<PostActivityController> create(const std::string& sellerId, int currentPage,
                                                          const std::string& pageSize);
    std::string className() const override { return "PostActivityController"; }
    ~PostActivityController() override;
    void viewDidLoad() override;

    std::string shopId;
    int currentPage = 1;
    std::string pageSize = "4";
    std::vector<QueryAlbumSetsData> rows;
    bool isListBottom = false;
    bool loadMore = false;  // the next request continues the list
    std::shared_ptr<ZDTableView> tableView;
    std::shared_ptr<VariableOrderDownloader> downloader;

    void reqPostAcitivityList();
    void requestSuc(ZOZEQueryAlbumSets& request, int page);
    void requestFail(ZOZEQueryAlbumSets& request);
    void loadImageFinished(const ZDCacheObject& item, const std::any& userInfo);
    void popToParentViewController();

    // ZDTableViewDelegate.
    int dataCountInSection(int) override { return static_cast<int>(rows.size()); }
    std::optional<std::string> tableViewEmptyImage() override { return std::nullopt; }
    std::optional<std::string> tableViewEmptyText() override { return std::nullopt; }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ZDTableView& table,
                                                                     const ui::IndexPath& path) override;
    double tableViewHeightForRowAtIndexPath(ZDTableView&, const ui::IndexPath&) override {
        return PostActivityTableCell::kCellHeight;
    }
    void tableViewDidSelectRowAtIndexPath(ZDTableView& table, const ui::IndexPath& path) override;
    bool trigRefresh(ZDTableView& table) override;
    std::optional<bool> tableViewIsRefreshing(ZDTableView&) override { return false; }
    // ZDTableViewPagingDelegate.
    bool hasMoreDataForTableView(ZDTableView& table) override;
    bool loadMoreDataForTableView(ZDTableView& table) override;
    // PostActivityTableCellDelegate.
    void pressRuleButton(const std::string& html) override;
    // ActionProcessDelegate: the pushed page gets this screen's union id.
    void processBeforePush(const std::shared_ptr<ui::ViewController>& screen, const base::Json& context) override;

private:
    std::shared_ptr<PostActivityController> self() {
        return std::static_pointer_cast<PostActivityController>(sharedFromThis());
    }
    void queuePictures(const QueryAlbumSetsData& set);
};
