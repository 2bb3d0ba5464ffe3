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
#include "ui/TableViewCell.h"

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

// A row's background by its place in the group (0 first, 1 middle, 2 last, 3 only row): the
// package's picture for the type, its pressed picture when pressed, stretched over the view.
class ZDAboutBgView : public ui::View {
public:
    static std::shared_ptr<ZDAboutBgView> create(const ui::Rect& frame);
    std::string className() const override { return "ZDAboutBgView"; }
    std::shared_ptr<ui::Image> getImage() const;
    std::shared_ptr<ui::Image> getPressImage() const;
    void setType(int type);
    void setIsPressed(bool pressed);
    int type() const { return type_; }
    bool isPressed() const { return isPressed_; }
    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

private:
    int type_ = 0;
    bool isPressed_ = false;
};

// A row's title: 16-point text at x 20, as wide as it measures, centred vertically.
class ZDAboutContentView : public ui::View {
public:
    static std::shared_ptr<ZDAboutContentView> create(const ui::Rect& frame);
    std::string className() const override { return "ZDAboutContentView"; }
    void setTitle(const std::string& title);
    std::shared_ptr<ui::Label> titleLabel;
};

// A row: its normal and pressed backgrounds are two ZDAboutBgViews of the row's type.
class ZDAboutTableCell : public ui::TableViewCell {
public:
    static std::shared_ptr<ZDAboutTableCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "ZDAboutTableCell"; }
    std::shared_ptr<ZDAboutBgView> normalView;
    std::shared_ptr<ZDAboutBgView> selectedView;
};

// The header: the app's rounded icon, its name and the version line, drawn.
class ZDAboutHeaderView : public ui::View {
public:
    static std::shared_ptr<ZDAboutHeaderView> create(const ui::Rect& frame);
    std::string className() const override { return "ZDAboutHeaderView"; }
    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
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
    const std::shared_ptr<ZDAboutHeaderView>& headerView() const { return headerView_; }

private:
    std::vector<AboutModel> aboutList_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ZDAboutHeaderView> headerView_;
};
