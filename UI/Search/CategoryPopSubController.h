// A one-level category list whose rows open their item lists directly: the sibling of the
// all-categories pop-up for showing a single level of categories.
//
// Contract: main thread only; a ZDViewController made with create(). `datas` is set before
// the view loads. A row opens an item list for its category (title, category id, keyword
// when it has one, the "prop" member of its parameters) with the tab bar hidden.
#pragma once

#include <memory>
#include <string>

#include "Logic/Gateway/CategoryData.h"
#include "UI/Kit/ZDViewController.h"
#include "ui/TableView.h"

namespace ui {
class Label;
}

class CategoryPopSubCell : public ui::View {
public:
    static std::shared_ptr<CategoryPopSubCell> create(const ui::Rect& frame);
    std::string className() const override { return "CategoryPopSubCell"; }
    void refreshCellView();

    std::shared_ptr<CategoryData> cate;
    bool showBottomline = false;
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::View>& bottomLine() const { return bottomLine_; }

private:
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::View> bottomLine_;
};

class CategoryPopSubController : public ZDViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
public:
    static std::shared_ptr<CategoryPopSubController> create() {
        return ZDViewController::create<CategoryPopSubController>();
    }
    std::string className() const override { return "CategoryPopSubController"; }
    void viewDidLoad() override;

    CategoryData::List datas;
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

private:
    std::shared_ptr<ui::TableView> tableView_;
};
