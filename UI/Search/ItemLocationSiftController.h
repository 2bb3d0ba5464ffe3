// The location screen of an item list's sift page: one choice among all regions, a few fixed
// regions, the big cities, one city per province and every province, reported as the place
// name (none for all regions) when the shopper confirms. The list is built on the device from
// the string table and the province tree shipped with the app; nothing is fetched.
//
// Contract: main thread only. The caller sets the delegate (held weakly) and selLocation
// before the push; the screen is made afresh for every visit. The text of
// "category_all_location" is "所有区域", the name that confirms as no location.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Kit/ZDViewController.h"
#include "ui/TableView.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ZDLocationSiftDelegate {
public:
    virtual ~ZDLocationSiftDelegate() = default;
    // The chosen place; none for all regions.
    virtual void onLocationSiftConfirmed(const std::optional<std::string>& location) = 0;
};

class LocationTableViewCellData {
public:
    static constexpr int kAllRegions = 0;
    static constexpr int kHeader = 1;
    static constexpr int kPlace = 2;
    std::string name;
    int type = kPlace;
    bool isSelect = false;
};

class LocationTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "SiftLocationCellIdentifier";
    static constexpr double kHeight = 50;
    static std::shared_ptr<LocationTableViewCell> create();
    std::string className() const override { return "LocationTableViewCell"; }
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

    // `beforeHeader`: the row is directly followed by a header row.
    void configWithData(const LocationTableViewCellData& data, bool beforeHeader);
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<ui::ImageView>& iconView() const { return iconView_; }
    const std::shared_ptr<ui::View>& splitLine() const { return splitLine_; }
    const std::shared_ptr<ui::View>& rowBackground() const { return rowBackground_; }

protected:
    LocationTableViewCell() = default;

private:
    std::shared_ptr<ui::View> rowBackground_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::ImageView> iconView_;
    std::shared_ptr<ui::View> splitLine_;
};

class ItemLocationSiftController : public ZDViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
public:
    static constexpr char kAllRegions[] = "所有区域";

    static std::shared_ptr<ItemLocationSiftController> create() {
        return ZDViewController::create<ItemLocationSiftController>();
    }
    std::string className() const override { return "ItemLocationSiftController"; }
    void init() override;
    ~ItemLocationSiftController() override;

    std::optional<std::string> selLocation;
    std::weak_ptr<ZDLocationSiftDelegate> delegate;

    const std::vector<LocationTableViewCellData>& locationArray() const { return locationArray_; }
    // The row of the current choice; none until one is marked.
    const std::optional<size_t>& indexPath() const { return indexPath_; }
    const std::shared_ptr<ui::Label>& selectedLocationLbl() const { return selectedLocationLbl_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    void viewDidLoad() override;
    // The right bar button: reports the chosen place, pops, tracks.
    void confirm();

    int tableViewNumberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

private:
    void buildRows();
    void redrawRow(size_t row);

    std::vector<LocationTableViewCellData> locationArray_;
    std::optional<size_t> indexPath_;
    std::shared_ptr<ui::Label> selectedLocationLbl_;
    std::shared_ptr<ui::TableView> tableView_;
};
