// The session list: the shopper's messenger conversations, newest first, each with the
// partner's avatar, name, last message, its time and an unread badge; searched by session id,
// deleted by a swipe, opened into the chat screen. The personal centre opens it.
//
// Contract:
// - Main thread only; a ZDViewController made with initWithUserName().
// - It runs no query of its own: it borrows the count service's live fetch of the sessions
//   (CountNotification::fetchedResultsController), becomes its delegate while alive and gives
//   the role back when it goes. While it holds the role it posts kZividorUnreadChangedNotification
//   for every change that can move the unread count, so the badges follow.
// - Rows are the sessions held since the last change of the fetch, counted and found there, so
//   a row always shows the session it was made for; avatars are asked for per session (by
//   address) and a late picture only lands on the row still showing that session.
// - The configured default avatar is shown for a member without one; it is never written into
//   the store.
// - Before any messenger login on the device the list has no rows; without the fetch (or with
//   no sessions) one empty row with its tip.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDViewController.h"
#include "store/FetchedResultsController.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"

class VariableOrderDownloader;

class RidoIMListController final : public ZDViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::SearchBarDelegate,
                                   public store::FetchedResultsControllerDelegate {
public:
    static constexpr double kEmptyRowInset = 66;
    static std::shared_ptr<RidoIMListController> initWithUserName(const std::string& nick);
    ~RidoIMListController() override;
    std::string className() const override { return "RidoIMListController"; }
    void loadView() override;
    void viewDidLoad() override;

    void sessionListReady();
    void loadSessionList();
    void onForceLogout();

    // Table data source and delegate (the list table and the search results table).
    int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                     const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<bool> tableViewCanEditRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<ui::TableViewCellEditingStyle> tableViewEditingStyleForRowAtIndexPath(ui::TableView& table,
                                                                                       const ui::IndexPath& path) override;
    void tableViewCommitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                     const ui::IndexPath& path) override;
    bool implementsCommitEditingStyle() const override { return true; }
    // Searching.
    void searchBarTextDidChange(ui::SearchBar& bar, const std::string& searchText) override;
    void searchBarCancelButtonClicked(ui::SearchBar& bar) override;
    // The fetch's changes.
    void controllerWillChangeContent(store::FetchedResultsController& controller) override;
    void controllerDidChangeObject(store::FetchedResultsController& controller,
                                   const std::shared_ptr<store::ManagedObject>& object,
                                   std::optional<ui::IndexPath> indexPath, store::FetchedResultsChangeType type,
                                   std::optional<ui::IndexPath> newIndexPath) override;
    void controllerDidChangeContent(store::FetchedResultsController& controller) override;

    std::string myNickName;
    bool emptySessions = false;
    const std::vector<std::shared_ptr<store::ManagedObject>>& sessions() const { return sessions_; }
    const std::vector<std::shared_ptr<store::ManagedObject>>& searchResults() const { return searchResults_; }
    const std::shared_ptr<ui::TableView>& chatListView() const { return chatListView_; }
    const std::shared_ptr<ui::TableView>& searchResultsView() const { return searchResultsView_; }
    const std::shared_ptr<ui::SearchBar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<store::FetchedResultsController>& fetchedResultsController() const {
        return fetchedResultsController_;
    }
    const std::shared_ptr<VariableOrderDownloader>& varDownloader() const { return varDownloader_; }

    RidoIMListController() = default;  // use initWithUserName()

private:
    std::shared_ptr<RidoIMListController> me();
    bool isSearchTable(const ui::TableView& table) const { return &table == searchResultsView_.get(); }
    void takeSessions();
    // One download per session of the list, keyed by avatar address, made again whenever the
    // list changes.
    void loadAvatars();
    void startAvatarFor(const std::shared_ptr<store::ManagedObject>& session, const std::shared_ptr<ui::TableViewCell>& cell);
    void postUnreadChanged();
    void giveBackFetch();

    std::shared_ptr<ui::TableView> chatListView_;
    std::shared_ptr<ui::TableView> searchResultsView_;
    std::shared_ptr<ui::SearchBar> searchBar_;
    std::shared_ptr<store::FetchedResultsController> fetchedResultsController_;
    std::shared_ptr<VariableOrderDownloader> varDownloader_;
    std::vector<std::shared_ptr<store::ManagedObject>> sessions_;
    std::vector<std::shared_ptr<store::ManagedObject>> searchResults_;
    std::vector<std::string> avatarURLs_;  // the downloader's tasks, in order
    std::string searchText_;
};
