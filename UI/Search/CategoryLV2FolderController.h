// The folder of a first-level category in the all-categories pop-up: its second-level
// categories in a list; one with children opens a third-level panel to the list's right on
// the same screen (the list narrows to 145 points), with a divider along the panel's left
// edge that leaves a gap beside the selected row. A leaf at either level is reported to the
// owner, which opens its item list; the folder opens nothing itself.
//
// Contract: main thread only. Made with create(); the owner sets `cateLV2Array` and the
// delegate (held weakly) before the view loads; a list set later shows after configWithData().
// One panel exists at a time. The panel reports to the folder, the folder to its owner.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Logic/Gateway/CategoryData.h"
#include "ui/Color.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"

class CategoryLV2FolderController;
class CategoryLV3FolderController;
namespace ui {
class Label;
}

class ZDCategoryLV2FolderCellSelectDelegate {
public:
    virtual ~ZDCategoryLV2FolderCellSelectDelegate() = default;
    // The chosen second-level node, and the third-level node when the choice was made in the
    // panel (else null).
    virtual void onCateLV2CellSelect(CategoryLV2FolderController& folder, const std::shared_ptr<CategoryData>& lv2Category,
                                     const std::shared_ptr<CategoryData>& lv3Category) = 0;
};

class ZDCategoryLV3FolderCellSelectDelegate {
public:
    virtual ~ZDCategoryLV3FolderCellSelectDelegate() = default;
    virtual void onCateLV3CellSelect(CategoryLV3FolderController& panel,
                                     const std::shared_ptr<CategoryData>& lv3Category) = 0;
};

// A second-level row: a ground that marks the selection and the name.
class CategoryLV2FolderCell : public ui::TableViewCell {
public:
    static std::shared_ptr<CategoryLV2FolderCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "CategoryLV2FolderCell"; }
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    void layoutSubviews() override;

    const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }

private:
    std::shared_ptr<ui::View> bgView_;
    std::shared_ptr<ui::Label> nameLabel_;
};

// A third-level row: the name over the panel's ground.
class CategoryLV3FolderCell : public ui::TableViewCell {
public:
    static std::shared_ptr<CategoryLV3FolderCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "CategoryLV3FolderCell"; }
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }

private:
    std::shared_ptr<ui::Label> nameLabel_;
};

// The third-level panel: a controller whose view is its table.
class CategoryLV3FolderController : public ui::ViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
public:
    static std::shared_ptr<CategoryLV3FolderController> initWithStyle(ui::TableViewStyle style);
    std::string className() const override { return "CategoryLV3FolderController"; }
    void loadView() override;
    void viewDidLoad() override;

    // The list becomes cateLV3Array and the table reloads.
    void configWithData(const CategoryData::List& list);
    std::shared_ptr<ui::TableView> tableView();

    CategoryData::List cateLV3Array;
    std::weak_ptr<ZDCategoryLV3FolderCellSelectDelegate> cateLV3FolderCellSelectDelegate;
    std::optional<ui::IndexPath> selectCateLV3IndexPath;

    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

private:
    ui::TableViewStyle style_ = ui::TableViewStyle::Plain;
};

class CategoryLV2FolderController : public ui::ViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public ZDCategoryLV3FolderCellSelectDelegate {
public:
    static constexpr double kListWidth = 145;
    static constexpr double kPanelWidth = 175;
    static constexpr double kRowHeight = 50;

    static std::shared_ptr<CategoryLV2FolderController> create();
    ~CategoryLV2FolderController() override;
    std::string className() const override { return "CategoryLV2FolderController"; }
    void viewDidLoad() override;

    // The list becomes cateLV2Array and the table reloads; a first node with children opens
    // its panel at once.
    void configWithData(const CategoryData::List& list);
    // What a tap on a row does (see the .cpp).
    void selectRow(const ui::IndexPath& path, ui::TableView& table);
    // Places the divider beside row `row` of a panel `height` points high.
    void updateSeperateLineFrom(int row, double height);
    // Under the top bar: the tables' contents start below it.
    void adjustForIOS7();

    CategoryData::List cateLV2Array;
    std::weak_ptr<ZDCategoryLV2FolderCellSelectDelegate> cateLV2FolderCellSelectDelegate;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<CategoryLV3FolderController>& cateLV3FolderCtrl() const { return cateLV3FolderCtrl_; }
    const std::optional<ui::IndexPath>& selectCateLV2IndexPath() const { return selectCateLV2IndexPath_; }
    const std::shared_ptr<ui::View>& seperateLine1() const { return seperateLine1_; }
    const std::shared_ptr<ui::View>& seperateLine2() const { return seperateLine2_; }
    double topInset() const { return topInset_; }

    // ui::TableViewDataSource / ui::TableViewDelegate.
    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void scrollViewDidScroll(ui::ScrollView&) override;

    // ZDCategoryLV3FolderCellSelectDelegate: passes the panel's choice on with the selected row.
    void onCateLV3CellSelect(CategoryLV3FolderController& panel, const std::shared_ptr<CategoryData>& lv3Category) override;

private:
    void setRowBackground(const ui::IndexPath& path, const ui::Color& colour);
    std::shared_ptr<ui::View> makeSeparatorLine();

    std::shared_ptr<ui::View> seperateLine1_;
    std::shared_ptr<ui::View> seperateLine2_;
    double seperator1Height_ = 0;
    double seperator2Height_ = 0;
    double seperator2YOffset_ = 0;
    double topInset_ = 0;
    std::shared_ptr<ui::TableView> tableView_;
    std::optional<ui::IndexPath> selectCateLV2IndexPath_;
    std::shared_ptr<CategoryLV3FolderController> cateLV3FolderCtrl_;
};
