// The public hot feed for a shopper who is not logged in: the newest page of feed entries the
// app server hands out without a session, on one page without paging; pulling down reloads
// it. A reply without entries keeps the entries shown; a failure shows the server's text and
// ends the loading, so a later pull asks again. A row opens its entry's action.
//
// Rows show the entry's account name and its title (or description) in a plain cell of
// kRowHeight.
//
// Contract: main thread only; made with create(). The first page is asked for when the view
// loads. On destruction the page detaches from its table and cancels its requests.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Database/PersonalFeed.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Kit/ZDTableView.h"
#include "UI/Kit/ZDViewController.h"

class HotMessageViewController : public ZDViewController,
                                 public ZDTableViewDelegate,
                                 public ActionProcessDelegate {
public:
    static constexpr int32_t kPageSize = 25;
    static constexpr double kBottomBarHeight = 44;
    static constexpr double kRowHeight = 60;
    static constexpr char kEmptyImage[] = "darev_notice_timeline_blank_withouttext";
    static constexpr char kEmptyText[] = "没有内容";

    static std::shared_ptr<HotMessageViewController> create();
    ~HotMessageViewController() override;
    std::string className() const override { return "HotMessageViewController"; }
    void init() override;
    void loadView() override;
    void viewDidLoad() override;

    // Asks for the newest page, without the session.
    void requestFeeds();

    bool isLoading() const { return isLoading_; }
    const std::vector<std::shared_ptr<PersonalFeed>>& feeds() const { return feeds_; }
    const std::vector<std::shared_ptr<PersonalFeed>>& showFeeds() const { return showFeeds_; }
    const std::shared_ptr<ZDTableView>& listView() const { return listView_; }

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    // ZDTableViewDelegate.
    int dataCountInSection(int) override { return static_cast<int>(showFeeds_.size()); }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ZDTableView& table,
                                                                     const ui::IndexPath& path) override;
    double tableViewHeightForRowAtIndexPath(ZDTableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ZDTableView& table, const ui::IndexPath& path) override;
    std::optional<std::string> tableViewEmptyImage() override { return std::string(kEmptyImage); }
    std::optional<std::string> tableViewEmptyText() override { return std::string(kEmptyText); }
    bool trigRefresh(ZDTableView& table) override;
    std::optional<bool> tableViewIsRefreshing(ZDTableView&) override { return isLoading_; }

    // ActionProcessDelegate: an activity page opened from here shows that activity only.
    void processBeforePush(const std::shared_ptr<ui::ViewController>& screen, const base::Json& context) override;

private:
    std::shared_ptr<HotMessageViewController> self() {
        return std::static_pointer_cast<HotMessageViewController>(sharedFromThis());
    }
    // The entries held become the rows shown.
    void showHeldFeeds();

    std::shared_ptr<ZDTableView> listView_;
    std::vector<std::shared_ptr<PersonalFeed>> feeds_;
    std::vector<std::shared_ptr<PersonalFeed>> showFeeds_;
    std::vector<double> showFeedHeights_;
    bool isLoading_ = false;
};
