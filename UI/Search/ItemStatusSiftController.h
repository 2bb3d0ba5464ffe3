// The seller-service screen of an item list's sift page: four independent check rows (more
// points, member discount, flash sale, free postage), reported as the five service flags of
// the item filter when the shopper confirms. The fifth flag, seller online, has no row: it is
// always reported off.
//
// A row is known by its text, so the four texts differ; each flag is looked up by the text of
// its key, and the online flag's text names no row.
//
// Contract: main thread only. The caller configures the flags and sets the delegate (held
// weakly) before the push; the screen is made afresh for every visit.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDViewController.h"
#include "ui/TableView.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ZDStatusSiftDelegate {
public:
    virtual ~ZDStatusSiftDelegate() = default;
    // Flags on: 1 (post fee -1); off: 0.
    virtual void onStatusSiftConfirmedWithPZOnline(int pzOnline, int manyPoints, int vip, int miaosha,
                                                   int postFee) = 0;
};

class StatusTableViewCellData {
public:
    std::string name;
    bool isSelect = false;
};

class StatusTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "SiftStatusCellIdentifier";
    static constexpr double kHeight = 45;
    static std::shared_ptr<StatusTableViewCell> create();
    std::string className() const override { return "StatusTableViewCell"; }
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

    void configWithData(const StatusTableViewCellData& data);
    const std::shared_ptr<ui::ImageView>& iconView() const { return iconView_; }

protected:
    StatusTableViewCell() = default;

private:
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::ImageView> iconView_;
};

class ItemStatusSiftController : public ZDViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static std::shared_ptr<ItemStatusSiftController> create() {
        return ZDViewController::create<ItemStatusSiftController>();
    }
    std::string className() const override { return "ItemStatusSiftController"; }
    // Builds the four rows, unmarked.
    void init() override;
    ~ItemStatusSiftController() override;

    // Marks the rows of the flags that are on (the online flag finds no row).
    void configWithPZOnline(int pzOnline, int manyPoints, int vip, int miaosha, int postFee);
    std::weak_ptr<ZDStatusSiftDelegate> delegate;

    const std::vector<StatusTableViewCellData>& statusArr() const { return statusArr_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    void viewDidLoad() override;
    // The right bar button: reports the flags, pops, tracks.
    void confirm();

    int tableViewNumberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

private:
    // The row named by the text of `key`; null when none is.
    StatusTableViewCellData* rowNamed(const char* key);

    std::vector<StatusTableViewCellData> statusArr_;
    std::shared_ptr<ui::TableView> tableView_;
};
