// The sift page of an item search result: one row per condition of the search with the value
// in force (brand, property, location, price, seller service, and the mobile-special toggle
// during its sale window), and the category block above them. A row opens its condition's own
// screen on the page's navigation; each screen confirms its own choice, which the page passes
// on unchanged to the item list (its siftDelegate). A condition is reset by choosing its "all"
// entry on its screen.
//
// The page lies in the main window beneath the app's root view, which the list slides aside to
// uncover it. Before a screen is pushed over the page, the root view goes to the back of the
// window, hidden, so the screen has the whole window; when the page appears again the root
// view comes back in front of it.
//
// Contract: main thread only. The list fills the page before each opening: the three facet
// lists, the status flags, then configWithLocation. The page's content is built once its view
// exists and it has had its first conditions (the list may load the container's view before
// it fills the page); the category block is made then, only when there are category facets.
// The mobile-special toggle lives as long as the page object. The delegate is held weakly.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Kit/ZDNavigationController.h"
#include "UI/Search/ItemBrandSiftController.h"
#include "UI/Search/ItemCategorySiftView.h"
#include "UI/Search/ItemLocationSiftController.h"
#include "UI/Search/ItemPriceSiftController.h"
#include "UI/Search/ItemStatusSiftController.h"
#include "UI/Search/UniversalItemListViewController.h"
#include "ui/TableView.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ItemListSiftCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "SiftCellIdentifier";
    static constexpr double kHeight = 45;
    static std::shared_ptr<ItemListSiftCell> create();
    std::string className() const override { return "ItemListSiftCell"; }
    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;

    // A condition row: its title and the arrow.
    void configAsCondition(const std::string& title);
    // The mobile-special row: its title and the check box of the toggle.
    void configAsToggle(const std::string& title, bool on);
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::ImageView>& iconView() const { return iconView_; }

protected:
    ItemListSiftCell() = default;

private:
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::ImageView> iconView_;
};

class ItemListSiftController : public ui::ViewController,
                               public ItemListSiftPage,
                               public ZDNavigationControllerHooks,
                               public ZDCategorySiftDelegate,
                               public ZDBrandSiftDelegate,
                               public ZDLocationSiftDelegate,
                               public ZDPriceSiftDelegate,
                               public ZDStatusSiftDelegate,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
public:
    // The mobile-special row's title, and the tag its toggle sends.
    static constexpr char kSpecialTitle[] = "无线专场";
    static constexpr char kSpecialTag[] = "21314";
    // The sale window of the mobile-special row (UTC+8, both ends excluded).
    static constexpr char kSpecialStart[] = "20131108090000";
    static constexpr char kSpecialEnd[] = "20131110200000";
    static constexpr double kCategoryViewHeight = 232;

    static std::shared_ptr<ItemListSiftController> create();
    // The factory the universal item list opens its sift page with.
    static ItemListSiftPageFactory pageFactory();
    std::string className() const override { return "ItemListSiftController"; }
    ~ItemListSiftController() override;

    std::weak_ptr<ZDItemSiftDelegate> siftDelegate;

    // ItemListSiftPage.
    std::shared_ptr<ui::ViewController> viewController() override { return sharedFromThis(); }
    void setBrands(const SiftConditions& brands) override { brands_ = brands; }
    void setCategories(const SiftConditions& categories) override { categories_ = categories; }
    void setProperties(const SiftConditions& properties) override { properties_ = properties; }
    void configStatusWithPZOnline(int pzOnline, int manyPoints, int vip, int miaosha, int postFee) override;
    void configWithLocation(const std::optional<std::string>& location, uint32_t minPrice, uint32_t maxPrice,
                            const SiftConditions& brands, const SiftConditions& categories,
                            const SiftConditions& properties) override;

    const std::vector<std::string>& cellNames() const { return cellNames_; }
    bool selectSpecialTag() const { return selectSpecialTag_; }
    const std::shared_ptr<ItemCategorySiftView>& categoryView() const { return categoryView_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Before a screen is pushed over the page: the bar shows, the root view goes behind.
    void prePushTransition(ZDNavigationController& navigation) override;

    // The sub-screens' results, passed on to the list.
    void onCategorySiftConfirmed(const std::shared_ptr<SiftCondition>& condition) override;
    void onBrandSiftConfirmed(const SiftConditions& brands) override;
    void onLocationSiftConfirmed(const std::optional<std::string>& location) override;
    void onPriceSiftConfirmedWithMinPrice(uint32_t minPrice, uint32_t maxPrice) override;
    void onStatusSiftConfirmedWithPZOnline(int pzOnline, int manyPoints, int vip, int miaosha, int postFee) override;

    int tableViewNumberOfRowsInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    ItemListSiftController() = default;

private:
    std::shared_ptr<ItemListSiftController> self();
    void setUpContent();
    void initCellNames();
    std::string statusText() const;
    bool inSpecialWindow() const;
    void configCategorySiftViewHeader();
    void push(const std::shared_ptr<ui::ViewController>& screen);
    std::shared_ptr<ui::Window> mainWindow();

    SiftConditions brands_, categories_, properties_;
    SiftConditions selBrandArr_;
    std::optional<std::string> selLoc_;
    uint32_t selMinPrice_ = 0;
    uint32_t selMaxPrice_ = 0;
    SiftConditions historyCategories_;
    int pzOnline_ = 0, manyPoints_ = 0, vip_ = 0, miaoSha_ = 0, postFee_ = 0;
    bool selectSpecialTag_ = false;
    bool configured_ = false;  // the list has given the first conditions
    bool contentBuilt_ = false;
    std::vector<std::string> cellNames_;
    std::shared_ptr<ItemCategorySiftView> categoryView_;
    std::shared_ptr<ui::TableView> tableView_;
};
