// The friend picker of the share composer: the accounts the user follows on the microblog
// service, filed in an alphabetical index with a search field over them; a tap hands the
// account's name back for an "at" mention and closes the picker.
//
// Contract: main thread only; a ZDViewController made with create(). The composer sets
// friendList, weiboType and friendDel before the push. Pictures arrive through the download
// queue while the picker is shown; the queue's delegate is cleared when the picker goes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Microblog/SinaWeibo.h"
#include "UI/Microblog/WeiboFriend.h"
#include "UI/Microblog/ZDWeiBoPickerController.h"
#include "ui/SearchBar.h"
#include "ui/TableView.h"

class VariableOrderDownloader;

class ZDWeiBoFriendDelegate {
public:
    virtual ~ZDWeiBoFriendDelegate() = default;
    virtual void weiboFriendSelected(const std::string& name) = 0;
};

class ZDWeiBoFriendController : public ZDWeiBoPickerController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public ui::SearchBarDelegate,
                                public SinaWeiboDelegate {
public:
    static constexpr double kRowHeight = 40;
    static constexpr char kCellIdentifier[] = "WeiboFriendCell";

    static std::shared_ptr<ZDWeiBoFriendController> create() {
        return ZDViewController::create<ZDWeiBoFriendController>();
    }
    ~ZDWeiBoFriendController() override;
    std::string className() const override { return "ZDWeiBoFriendController"; }

    void viewDidLoad() override;

    void loadWeiboFriends();
    void sortFriendsData();
    void loadImageFinished(const std::shared_ptr<ui::Image>& image, const std::shared_ptr<WeiboFriend>& friendEntry);
    void filterContentForSearchText(const std::string& searchText, const std::string& scope);
    // Whether the search results are showing (the search text is not empty).
    bool isSearching() const { return searching_; }

    bool getFriendCompleted(const std::vector<std::shared_ptr<WeiboFriend>>& list) override;
    void sinaWeiboLoginCompleted(const std::string& accountName) override;
    void sinaWeiboLoginCancelled() override {}

    // Both tables: the main one (sections) and the search results (one plain section).
    std::optional<int> numberOfSectionsInTableView(ui::TableView& table) override;
    int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView& table, int section) override;
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView& table, int section) override;
    std::optional<std::vector<std::string>> sectionIndexTitlesForTableView(ui::TableView& table) override;
    std::optional<int> tableViewSectionForSectionIndexTitle(ui::TableView& table, const std::string& title,
                                                            int index) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    void searchBarTextDidChange(ui::SearchBar& bar, const std::string& text) override;
    void searchBarCancelButtonClicked(ui::SearchBar& bar) override;
    void searchBarSearchButtonClicked(ui::SearchBar& bar) override;

    std::optional<std::vector<std::shared_ptr<WeiboFriend>>> friendList;
    int32_t weiboType = 0;
    std::weak_ptr<ZDWeiBoFriendDelegate> friendDel;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ui::SearchBar> searchBar;
    std::shared_ptr<ui::TableView> searchResultsTableView;
    const std::vector<std::vector<std::shared_ptr<WeiboFriend>>>& sections() const { return sections_; }
    const std::vector<std::shared_ptr<WeiboFriend>>& searchResults() const { return searchResults_; }

private:
    void endSearch();
    std::shared_ptr<WeiboFriend> friendAt(ui::TableView& table, const ui::IndexPath& path) const;

    std::vector<std::vector<std::shared_ptr<WeiboFriend>>> sections_;
    std::vector<std::shared_ptr<WeiboFriend>> searchResults_;
    std::shared_ptr<VariableOrderDownloader> downloader_;
    bool searching_ = false;
};
