// The topics page's category panel: the app server's theme categories as a table of buttons,
// three to a row, under the pinned header "全部分类", after two entries made here for the
// page's discover feed ("精品主题", id -1) and hot themes ("热门", id -2). The marked entry
// (pressed background) is the discover one after each successful reply and moves only by a
// tap, which also hands the entry to the page.
//
// Contract: main thread only; a ZDViewController made with create(). The page sets `del`,
// keeps the screen while it lives and calls recheckData() at each later toggle of the panel,
// so that a list that failed to load is asked again.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Kit/ZDViewController.h"
#include "ui/TableView.h"

class CategoryListController;
class ZDLogicModel_ChannelCategory;

// What the panel tells its page.
class CategoryListDelegate {
public:
    virtual ~CategoryListDelegate() = default;
    virtual void categorySelected(const std::shared_ptr<ZDLogicModel_ChannelCategory>& category) = 0;
};

// One row of the panel: up to three entries.
class CategoryCellView : public ui::View {
public:
    static constexpr int kTag = 43681;

    static std::shared_ptr<CategoryCellView> create(const ui::Rect& frame);
    std::string className() const override { return "CategoryCellView"; }

    void loadCellView();
    void createCellView(ui::View& slot, const ZDLogicModel_ChannelCategory& category);
    // Picks category1 to category3 by the button's tag (0 to 2) and hands it to `del`.
    void btnCellClick(int tag);

    std::shared_ptr<ZDLogicModel_ChannelCategory> category1, category2, category3;
    std::weak_ptr<CategoryListController> del;
};

class CategoryListController : public ZDViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
public:
    static constexpr int32_t kDiscoverId = -1;
    static constexpr int32_t kHotId = -2;
    static constexpr double kRowHeight = 50;
    static constexpr double kHeaderHeight = 36;

    static std::shared_ptr<CategoryListController> create() {
        return ZDViewController::create<CategoryListController>();
    }
    std::string className() const override { return "CategoryListController"; }

    void viewDidLoad() override;
    void requestCategory();
    // Asks for the list again when none has arrived yet.
    void recheckData();
    void categorySelected(const std::shared_ptr<ZDLogicModel_ChannelCategory>& category);
    // Whether `category` carries the pressed background.
    bool isSelected(const ZDLogicModel_ChannelCategory& category) const { return selectedCategory.get() == &category; }

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;
    std::optional<int> numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return kRowHeight;
    }
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView&, int) override { return kHeaderHeight; }
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, int section) override;

    // The entries in display order; absent until the first successful reply.
    std::optional<std::vector<std::shared_ptr<ZDLogicModel_ChannelCategory>>> categories;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<ZDLogicModel_ChannelCategory> selectedCategory;
    std::weak_ptr<CategoryListDelegate> del;

private:
    std::shared_ptr<CategoryListController> me();
};
