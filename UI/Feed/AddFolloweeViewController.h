// The accounts the shopper may follow: the shops the shopper collected (source 0, sorted with a
// section index and followable all at once), a list handed over by the opener (source
// kHandedOverSource) or one category's accounts (any other source, its group id). Each row's
// check box follows or unfollows its account; a tap on a row opens the account's home. Every
// successful follow is announced with ZDFolloweeAdderNotification.
//
// Contract: main thread only; made with create(); the opener sets `followeeSource` (and
// `sourceName` for a category, or fills `candidates`) before the view loads. A check box
// toggled while logged out raises the login box and follows only after a login. The batch
// follow asks first, in a blocking question. Requests end with the screen.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Feed/FolloweeCell.h"
#include "UI/Kit/ZDTableView.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Login/ZDPortableLogin.h"

class Followee;
class VariableOrderDownloader;

// Posted with the screen as object after a follow or a batch follow succeeded.
extern const char* const ZDFolloweeAdderNotification;

class AddFolloweeViewController final : public ZDViewController,
                                        public ZDTableViewDelegate,
                                        public ZDTableViewPagingDelegate,
                                        public FolloweeCellDelegate,
                                        public ZDPortableLoginDelegate {
public:
    static constexpr int64_t kCollectedShopsSource = 0;
    static constexpr int64_t kHandedOverSource = 100000;
    static constexpr double kRowHeight = 90;
    static constexpr double kTipTime = 0.8;
    static constexpr int32_t kAlreadyFollowedCode = -206;

    static std::shared_ptr<AddFolloweeViewController> create() {
        return ZDViewController::create<AddFolloweeViewController>();
    }
    std::string className() const override { return "AddFolloweeViewController"; }

    int64_t followeeSource = 0;
    std::string sourceName;
    std::vector<std::shared_ptr<Followee>> candidates;

    int64_t nextHash() const { return nextHash_; }
    const std::shared_ptr<ZDTableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ZDPortableLogin>& portableLogin() const { return portableLogin_; }
    const std::vector<int>& wordIndices() const { return wordIndices_; }

    // The check box of a row was flipped (the cell tells it through followeeCellToggled).
    void toggleFollowState(FolloweeCell& cell);
    // Asks, then follows every candidate not followed yet in one request.
    void batchFollow();

    void viewDidLoad() override;
    ~AddFolloweeViewController() override;

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    // ZDTableViewDelegate
    int dataCountInSection(int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ZDTableView& table,
                                                                      const ui::IndexPath& path) override;
    double tableViewHeightForRowAtIndexPath(ZDTableView&, const ui::IndexPath&) override { return kRowHeight; }
    void tableViewDidSelectRowAtIndexPath(ZDTableView& table, const ui::IndexPath& path) override;
    std::optional<std::string> tableViewEmptyImage() override;
    std::optional<std::string> tableViewEmptyText() override;
    bool trigRefresh(ZDTableView& table) override;
    std::optional<bool> tableViewIsRefreshing(ZDTableView&) override { return refreshing_; }
    std::optional<std::vector<std::string>> sectionIndexTitlesForTableView(ZDTableView& table) override;
    std::optional<int> tableViewSectionForSectionIndexTitle(ZDTableView& table, const std::string& title,
                                                           int index) override;
    // ZDTableViewPagingDelegate: one page only.
    bool hasMoreDataForTableView(ZDTableView&) override { return false; }
    bool loadMoreDataForTableView(ZDTableView&) override { return false; }
    // FolloweeCellDelegate
    void followeeCellToggled(FolloweeCell& cell) override { toggleFollowState(cell); }
    // ZDPortableLoginDelegate
    void zdPortableLoginSuccess(ZDPortableLogin& box) override;
    void zdPortableLoginCancelled(ZDPortableLogin& box) override;

private:
    std::shared_ptr<AddFolloweeViewController> self();
    void takeList(std::vector<std::shared_ptr<Followee>> followees);
    void resetDownloads();
    // The first listed account with the id gets the state, and its row is reloaded.
    void setFollowState(int64_t followeeId, int32_t isFollow);
    void follow(const Followee& followee);

    int64_t nextHash_ = 0;
    bool refreshing_ = false;
    std::vector<std::string> indexContent_;
    std::vector<int> wordIndices_;
    std::shared_ptr<ZDTableView> tableView_;
    std::shared_ptr<VariableOrderDownloader> downloader_;
    std::shared_ptr<ZDPortableLogin> portableLogin_;
    int loginRow_ = -1;
};
