// The settings page the account tab opens: one grouped list built from the settings
// structure (SettingManager), with the picture quality (a check mark on the stored choice,
// applied at once), clearing the cache (telling whether it worked), the push-message switch and
// its hour window as stored, and, while logged in, a log-out button under the list, which logs
// out and offers the login box; once that box is done, whatever its outcome, the page closes.
//
// Each row is a ZDSettingTableCell whose ground draws the row's line by its place in the group.
// The push switch and the push hours (two wheels in a sheet) are sent to the app server with
// the device's push token. The microblog row binds an account: the microblog authorises the
// app, then the account's name is fetched with the token in a header, over https. The support
// rows open the about page and the feedback form, offer a call to the hotline and open the
// app's rating page in the app store. The address row opens the shopper's shipping addresses
// to manage (after the login box when logged out).
//
// Contract: main thread only; made with create(), pushed with the tab bar hidden.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDSinaWeiboBinding.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Microblog/SinaWeibo.h"
#include "UI/Login/MyDarevLoginViewController.h"
#include "UI/MyCenter/SettingManager.h"
#include "net/HttpRequest.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/PickerView.h"
#include "ui/TableView.h"

class ZDSettingViewController : public ZDViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public MyDarevLoginViewControllerDelegate,
                                public ui::PickerViewDataSource,
                                public ui::PickerViewDelegate,
                                public ui::ActionSheetDelegate,
                                public SinaWeiboDelegate,
                                public ZDSinaWeiboBinding {
public:
    static std::shared_ptr<ZDSettingViewController> create();
    ~ZDSettingViewController() override;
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

    int numberOfComponentsInPickerView(ui::PickerView&) override;
    int pickerViewNumberOfRowsInComponent(ui::PickerView&, int component) override;
    std::optional<std::string> pickerViewTitleForRow(ui::PickerView&, int row, int component) override;
    void pickerViewDidSelectRow(ui::PickerView&, int row, int component) override;

    // The push switch: stored, then sent with the push token of "token.txt" in the Library.
    void pushStatusChanged(bool on);
    // The sheet with the two hour wheels (start, end) and its done button.
    void showPushTimeSpanPicker();
    // Closes the sheet (when there is one) and sends the push settings as stored.
    void dismissPushActionSheet();
    // The microblog switch: on, asks the microblog to authorise this app; off, forgets the
    // bound account.
    void sinaAccountChanged(bool on);
    // An authorisation this page started succeeded: the account's name is fetched.
    void loadSinaWeiboInfo(const std::string& userId, const std::string& token) override;
    void sinaWeiboLoginCompleted(const std::string& accountName) override;
    void sinaWeiboLoginCancelled() override;
    const std::shared_ptr<ui::ActionSheet>& pushSheet() const { return pushSheet_; }
    const std::shared_ptr<ui::PickerView>& pushPicker() const { return pushPicker_; }
    const std::shared_ptr<ui::Control>& pushDoneButton() const { return pushDoneButton_; }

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
    std::shared_ptr<ui::ActionSheet> pushSheet_;
    std::shared_ptr<ui::PickerView> pushPicker_;
    std::shared_ptr<ui::Control> pushDoneButton_;
    std::shared_ptr<net::HttpRequest> profileRequest_;
    void uploadPushSettings(bool enable);
};
