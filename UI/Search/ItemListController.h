// The item search list page, in the form the shell opens it: made with create(), given a
// keyword, a category id and a title (the opener's; it is the navigation title). It shows the
// search it was given and the first page of the catalogue's answer (title and price a row); a
// tap opens the item's detail page. The search result page is this list too, until the
// search screens are built: a subclass may add to the request or send none.
//
// Contract: main thread only; a ZDViewController.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDViewController.h"
#include "ui/TableView.h"

namespace ui {
class Label;
}
class ItemListDataEx;
class VADODServer;
class ZOZEGetItemListRequestEX;

class ItemListController : public ZDViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate {
public:
    static std::shared_ptr<ItemListController> create() { return ZDViewController::create<ItemListController>(); }
    std::string className() const override { return "ItemListController"; }

    const std::string& keyword() const { return keyword_; }
    void setKeyword(const std::string& keyword);
    const std::string& categoryId() const { return categoryId_; }
    void setCategoryId(const std::string& categoryId);

    void viewDidLoad() override;
    // "keyword" and, when given, "cat:<category id>".
    const std::shared_ptr<ui::Label>& searchLabel() const { return searchLabel_; }

    static constexpr uint32_t kPageSize = 20;
    const std::vector<std::shared_ptr<ItemListDataEx>>& items() const { return items_; }
    const std::shared_ptr<ui::TableView>& itemTable() const { return table_; }

    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                      const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

protected:
    // Whether the page asks the catalogue at all (true here).
    virtual bool searchesItems() const { return true; }
    // Adds what a subclass searches with, just before the request goes.
    virtual void prepareSearch(ZOZEGetItemListRequestEX&) {}

private:
    void showSearch();
    void searchFinished(VADODServer& request);

    std::string keyword_;
    std::string categoryId_;
    std::shared_ptr<ui::Label> searchLabel_;
    std::shared_ptr<ui::TableView> table_;
    std::vector<std::shared_ptr<ItemListDataEx>> items_;
};
