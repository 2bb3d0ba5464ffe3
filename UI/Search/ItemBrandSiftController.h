// The brand screen of an item list's sift page: the brand facets of the result, the
// all-brands entry (id "0") first, any number of them marked, reported when the shopper
// confirms. Marking a brand unmarks the all-brands entry; marking the all-brands entry
// unmarks every brand.
//
// The marks are the isSelect flags of the condition objects themselves, so marks made here
// stay on those objects when the shopper goes back without confirming.
//
// Contract: main thread only. The caller sets brandArr, selectedBrandArr and the delegate
// (held weakly) before the push; the screen is made afresh for every visit.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDViewController.h"
#include "ui/TableView.h"

class SiftCondition;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

using SiftConditions = std::vector<std::shared_ptr<SiftCondition>>;

class ZDBrandSiftDelegate {
public:
    virtual ~ZDBrandSiftDelegate() = default;
    // The marked entries of brandArr, in list order (possibly none).
    virtual void onBrandSiftConfirmed(const SiftConditions& brands) = 0;
};

class BrandTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "SiftBrandCellIdentifier";
    static constexpr double kHeight = 45;
    static std::shared_ptr<BrandTableViewCell> create();
    std::string className() const override { return "BrandTableViewCell"; }
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

    void configWithCondition(const SiftCondition& condition);
    // Shows the mark as the condition holds it.
    void setMarked(bool marked);
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::ImageView>& iconView() const { return iconView_; }

protected:
    BrandTableViewCell() = default;

private:
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::ImageView> iconView_;
};

class ItemBrandSiftController : public ZDViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static std::shared_ptr<ItemBrandSiftController> create() {
        return ZDViewController::create<ItemBrandSiftController>();
    }
    std::string className() const override { return "ItemBrandSiftController"; }
    void init() override;
    ~ItemBrandSiftController() override;

    SiftConditions brandArr;
    SiftConditions selectedBrandArr;
    std::weak_ptr<ZDBrandSiftDelegate> delegate;

    const std::shared_ptr<ui::Label>& selectedBrandLbl() const { return selectedBrandLbl_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    void viewDidLoad() override;
    // The right bar button: reports the marked entries, pops, tracks.
    void confirm();

    int tableViewNumberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

private:
    // The names of the marked entries of `conditions`, joined with ",".
    static std::string markedNames(const SiftConditions& conditions);
    void refreshIcon(size_t row);

    std::shared_ptr<ui::Label> selectedBrandLbl_;
    std::shared_ptr<ui::TableView> tableView_;
};
