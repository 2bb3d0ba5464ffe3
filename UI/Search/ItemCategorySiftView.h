// The category block at the top of an item list's sift page: the category facets of the
// current result ("当前") or the categories chosen so far in this list ("历史"), switched by a
// two-segment control. A tap on a category reports it at once; there is no confirm step.
// An empty list on display shows a two-line message instead of rows.
//
// Contract: main thread only. The delegate is held weakly. The sift page sets the current
// facets, the selected category and the history, then calls reloadCategoryView, each time it
// is filled.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/TableView.h"
#include "ui/View.h"

class SiftCondition;
class ZDSegmentedControl;
namespace ui {
class Label;
}  // namespace ui

using SiftConditions = std::vector<std::shared_ptr<SiftCondition>>;

class ZDCategorySiftDelegate {
public:
    virtual ~ZDCategorySiftDelegate() = default;
    virtual void onCategorySiftConfirmed(const std::shared_ptr<SiftCondition>& condition) = 0;
};

class ItemCategorySiftCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "SiftCategoryCellIdentifier";
    static constexpr double kHeight = 40;
    static std::shared_ptr<ItemCategorySiftCell> create();
    std::string className() const override { return "ItemCategorySiftCell"; }
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }

protected:
    ItemCategorySiftCell() = default;

private:
    std::shared_ptr<ui::Label> nameLabel_;
};

class ItemCategorySiftView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // initWithFrame:withCategory: shows `categories`; an empty frame is init.
    static std::shared_ptr<ItemCategorySiftView> create(const ui::Rect& frame, const SiftConditions& categories);
    std::string className() const override { return "ItemCategorySiftView"; }
    ~ItemCategorySiftView() override;

    std::weak_ptr<ZDCategorySiftDelegate> delegate;
    // The facets of the result now listed (the sift page hands each result's on).
    void setCategories(const SiftConditions& categories) { categories_ = categories; }
    void setSelectedCategory(const std::shared_ptr<SiftCondition>& category) { selectedCategory_ = category; }
    void setHistoryCategories(const SiftConditions& history) { historyCategories_ = history; }
    // The title of the category in force; the current list when it has entries, else the
    // history; the table reloads.
    void reloadCategoryView();
    // The switcher's change of segment.
    void switchCategoryList();

    const SiftConditions& categories() const { return categories_; }
    const SiftConditions& historyCategories() const { return historyCategories_; }
    bool showsHistory() const { return showsHistory_; }
    const std::shared_ptr<ui::Label>& titleLbl() const { return titleLbl_; }
    const std::shared_ptr<ZDSegmentedControl>& switcher() const { return switcher_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    // The empty-list message while it shows (null otherwise).
    std::shared_ptr<ui::View> noCategoryView() const;

    int tableViewNumberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    ItemCategorySiftView() = default;

private:
    void setUp(const SiftConditions& categories);
    const SiftConditions& datasource() const { return showsHistory_ ? historyCategories_ : categories_; }
    std::string currentTitle() const;

    SiftConditions categories_;
    SiftConditions historyCategories_;
    bool showsHistory_ = false;  // which list is on display
    std::shared_ptr<SiftCondition> selectedCategory_;
    std::shared_ptr<ui::Label> titleLbl_;
    std::shared_ptr<ZDSegmentedControl> switcher_;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::View> noCategoryView_;
};
