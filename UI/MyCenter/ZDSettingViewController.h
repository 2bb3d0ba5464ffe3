// The settings page the account tab opens: one grouped list built from the settings
// structure (SettingManager), with the picture quality (a check mark on the stored choice,
// applied at once), clearing the cache (telling whether it worked), the push-message switch and
// its hour window as stored, and, while logged in, a log-out button under the list, which logs
// out and offers the login box; once that box is done, whatever its outcome, the page closes.
//
// The support rows open the about page and the feedback form, offer a call to the hotline and
// open the app's rating page in the app store. The address, microblog and push-hours rows are
// listed; they open nothing yet.
//
// Contract: main thread only; made with create(), pushed with the tab bar hidden.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDViewController.h"
#include "UI/Login/MyDarevLoginViewController.h"
#include "UI/MyCenter/SettingManager.h"
#include "ui/Button.h"
#include "ui/TableView.h"

class ZDSettingViewController : public ZDViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public MyDarevLoginViewControllerDelegate {
public:
    static std::shared_ptr<ZDSettingViewController> create();
    std::string className() const override { return "ZDSettingViewController"; }
    void init() override;
    void viewDidLoad() override;

    std::optional<int> numberOfSectionsInTableView(ui::TableView&) override;
    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                     const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    void myDarevLoginViewControllerLoginSuccess(MyDarevLoginViewController& screen) override;
    void myDarevLoginViewControllerLoginCancelled(MyDarevLoginViewController& screen) override;

    // "%02d:00-%02d:00" of the stored push window.
    static std::string pushWindowText();
    void btnLogoutClick();

    const std::vector<SettingGroupModel>& settingGroups() const { return settingGroups_; }
    int currentSelected() const { return currentSelected_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::Button>& logoutButton() const { return btnLogout_; }

private:
    const SettingGroupModel* groupAt(int section) const;
    // About, feedback, the hotline's call and the app's rating page.
    void openSupportRow(int row, const SettingModel& model);

    std::vector<SettingGroupModel> settingGroups_;
    int currentSelected_ = 0;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Button> btnLogout_;
};
