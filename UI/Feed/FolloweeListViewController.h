// The list of every account and shop the logged-in shopper follows, sorted by name with a
// section index: shown at once from the followee cache's file, then from the server; a swipe
// unfollows a row, a tap opens the followee's home.
//
// Contract: main thread only; made with create() and pushed for a logged-in shopper. The rows
// are the screen's own copy of the cache's list. An unfollow reply removes the followee it was
// sent for (the request's account id), whatever happened to the rows meanwhile. Removals are
// saved to the cache's file when the screen disappears; its requests and the cache's end with
// it.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Feed/FolloweeCell.h"
#include "UI/Kit/ZDTableView.h"
#include "UI/Kit/ZDViewController.h"

class Followee;
class VariableOrderDownloader;

class FolloweeListViewController final : public ZDViewController,
                                         public ZDTableViewDelegate,
                                         public ZDTableViewPagingDelegate,
                                         public FolloweeCellDelegate {
public:
    static constexpr double kRowHeight = 90;
    static constexpr double kUnfollowTipTime = 0.8;

    static std::shared_ptr<FolloweeListViewController> create() {
        return ZDViewController::create<FolloweeListViewController>();
    }
    std::string className() const override { return "FolloweeListViewController"; }

    const std::vector<std::shared_ptr<Followee>>& followees() const { return followees_; }
    const std::shared_ptr<ZDTableView>& listView() const { return listView_; }
    const std::shared_ptr<VariableOrderDownloader>& downloader() const { return downloader_; }
    bool followeesChanged() const { return followeesChange_; }

    // Refreshes from the cache: from its file first when fromLocal, else from the server.
    void loadData(bool fromLocal);
    // Swipe-to-delete confirmed on a row: asks the server to unfollow it.
    void unfollowRow(int row);
    // Opens the discover-accounts screen; the next appearance reloads the list from the server.
    void addFollowee();
    bool addingFollowee() const { return addingFollowee_; }
    // The row of the first followee whose collation section has the title; nullopt for none.
    std::optional<int> rowForIndexTitle(const std::string& title) const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    ~FolloweeListViewController() override;

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    // ZDTableViewDelegate
    int dataCountInSection(int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ZDTableView& table,
                                                                      const ui::IndexPath& path) override;
    double tableViewHeightForRowAtIndexPath(ZDTableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ZDTableView& table, const ui::IndexPath& path) override;
    std::optional<std::string> tableViewEmptyText() override;
    // The empty list: a picture, the text and a button to add followees.
    bool customEmptyCell(ui::TableViewCell& cell) override;
    std::optional<ui::TableViewCellEditingStyle> editStyleAtIndexPath(const ui::IndexPath& path) override;
    std::optional<std::string> titleForDeleteConfirmAtIndexPath(const ui::IndexPath& path) override;
    bool handleEndEditAtIndexPath(const ui::IndexPath& path) override;
    std::optional<std::vector<std::string>> sectionIndexTitlesForTableView(ZDTableView& table) override;
    std::optional<int> tableViewSectionForSectionIndexTitle(ZDTableView& table, const std::string& title,
                                                           int index) override;
    // ZDTableViewPagingDelegate: the footer never asks for more.
    bool hasMoreDataForTableView(ZDTableView&) override { return false; }
    bool loadMoreDataForTableView(ZDTableView&) override { return true; }
    // FolloweeCellDelegate: the list's rows show no toggle.
    void followeeCellToggled(FolloweeCell&) override {}

private:
    std::shared_ptr<FolloweeListViewController> self();
    void takeCacheList();

    std::shared_ptr<ZDTableView> listView_;
    std::vector<std::shared_ptr<Followee>> followees_;
    bool addingFollowee_ = false;
    bool followeesChange_ = false;
    std::shared_ptr<VariableOrderDownloader> downloader_;
};
