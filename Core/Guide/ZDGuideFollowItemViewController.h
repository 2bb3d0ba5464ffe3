// The second follow screen of the guide: the accounts the chosen categories recommend, all
// marked for following. "开始体验" follows the marked accounts with one batch request (after
// a login on the guide's login card when nobody is logged in) and ends the guide; with none
// marked the button reads "跳过" and ends the guide without a request.
//
// Contract: main thread only. Made with create(). The guide is held weakly. The batch follow's
// outcome is not shown: its reply, its failure, or 3 seconds, whichever comes first, end the
// guide, hide the tip and ask the personal centre to reload its feeds. On release the screen
// detaches its downloader, cancels its feed-engine requests and its pending finish step.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Core/Guide/ZDGuideLoginView.h"
#include "Core/Guide/ZDSFollowRecommendRequest.h"
#include "Logic/Engine/ZDLogicEngineDelegate.h"
#include "UI/Feed/FolloweeCell.h"
#include "base/RunLoop.h"
#include "ui/TableViewDataSource.h"
#include "ui/ViewController.h"

class VariableOrderDownloader;
class ZDNewFeatureGuideController;
namespace ui {
class TableView;
}

inline constexpr char kZDPersonalCenterRefreshFeedNotification[] = "_ZDPersonalCenterRefreshFeedNotification_";

class ZDGuideFollowItemViewController : public ui::ViewController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate,
                                        public FolloweeCellDelegate,
                                        public ZDGuideLoginViewDelegate,
                                        public ZDLogicEngineDelegate {
public:
    static constexpr double kFinishDelay = 3.0;
    static constexpr size_t kRoom = 50;

    static std::shared_ptr<ZDGuideFollowItemViewController> create(
        FollowRecommendList categories, std::weak_ptr<ZDNewFeatureGuideController> guide);
    ~ZDGuideFollowItemViewController() override;
    std::string className() const override { return "ZDGuideFollowItemViewController"; }
    void viewDidLoad() override;

    void next();
    // The batch follow of the selected accounts.
    void follow();
    // The finish step: the guide ends, the tip goes, the personal centre reloads its feeds.
    void timeout();

    FollowRecommendList categoryModels;
    std::weak_ptr<ZDNewFeatureGuideController> mainGuideController;

    const std::vector<std::shared_ptr<Followee>>& items() const { return items_; }
    const std::vector<std::shared_ptr<Followee>>& selectedAccounts() const { return selected_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ZDGuideLoginView>& loginView() const { return loginView_; }
    std::string rightButtonTitle() const { return rightTitle_; }

    // ui::TableViewDataSource / ui::TableViewDelegate.
    int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) override;
    // FolloweeCellDelegate.
    void followeeCellToggled(FolloweeCell& cell) override;
    // ZDGuideLoginViewDelegate.
    bool ZDGuideLoginSuccess(ZDGuideLoginView& card) override;
    bool ZDGuideLoginCancelled(ZDGuideLoginView& card) override;
    // ZDLogicEngineDelegate.
    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

protected:
    ZDGuideFollowItemViewController() = default;

private:
    std::shared_ptr<ZDGuideFollowItemViewController> self() {
        return std::static_pointer_cast<ZDGuideFollowItemViewController>(sharedFromThis());
    }
    void retitleRightButton();
    void finishNow();
    void endGuide();

    std::vector<std::shared_ptr<Followee>> items_;
    std::vector<std::shared_ptr<Followee>> selected_;
    std::shared_ptr<VariableOrderDownloader> downloader_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ZDGuideLoginView> loginView_;
    std::string rightTitle_;
    base::TaskId finishTask_ = 0;
};
