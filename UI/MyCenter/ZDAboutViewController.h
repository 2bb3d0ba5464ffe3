// The about page of the settings: the app's icon, name and version line ("V", the bundle
// version, "Build" and the package's build counter with four digits) over three rows (legal
// notice, user agreement, about the app) that open their pages in the web page screen: from
// the mobile web site when the device has a network, else the copies in the app package.
//
// Contract: main thread only; made with create(), pushed with the tab bar hidden.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDViewController.h"
#include "ui/Label.h"
#include "ui/TableView.h"

class AboutModel {
public:
    int aid = 0;  // 1 legal notice, 2 user agreement, 3 about the app
    std::string name;
};

class AboutManager {
public:
    static std::vector<AboutModel> initAboutModels();
    // The page of a row: the online page when `online`, else the file URL of the package copy.
    static std::string pageURL(int aid, bool online);
    // "V<version>Build<counter, four digits>".
    static std::string versionLine();
};

class ZDAboutViewController : public ZDViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate {
public:
    static std::shared_ptr<ZDAboutViewController> create();
    std::string className() const override { return "ZDAboutViewController"; }
    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                     const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 44; }
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    const std::vector<AboutModel>& aboutList() const { return aboutList_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::Label>& versionLabel() const { return versionLabel_; }

private:
    std::vector<AboutModel> aboutList_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Label> versionLabel_;
};
