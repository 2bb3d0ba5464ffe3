// The all-categories pop-up, presented modally with a navigation stack of its own by the
// home page's and the search tab's list buttons: one row for the international brands, then
// one per first-level category. The brands row opens the logo grid (a logo opens the brand's
// shop); a category opens its second- and third-level folder, and a category chosen there
// opens its item list, all pushed on the pop-up's own stack.
//
// The lists never wait for the network: the pop-up shows the copy it stored last time in
// the Library folder (else the package's copy) and asks the app server at once; a reply with
// at least one entry replaces what is shown and is stored, as received, for the next
// opening. A pull on the table asks again.
//
// Contract: main thread only; a ZDViewController made with create(). The stored category
// copy is read and parsed on a background queue; once a server list has been applied, a
// local read that finishes later is dropped (it is older). Category icons download through
// the permanent cache, each when its row shows, once a server reply made their tasks.
#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Gateway/CategoryData.h"
#include "UI/Kit/ZDRefreshControl.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Search/CategoryFolderController.h"
#include "UI/Search/CategoryLV2FolderController.h"
#include "base/Date.h"
#include "ui/TableView.h"

class CategoryPopCell;
class VariableOrderDownloader;
class ZDCacheObject;
class ZDLogicModel_IntlBrand;

// The international-brands row's entry.
struct CategoryPopIntlBrandEntry {
    std::string name;
    std::string imageName;
    std::vector<std::shared_ptr<ZDLogicModel_IntlBrand>> intlBrands;
};

class CategoryPopController : public ZDViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ZDCategoryLV2FolderCellSelectDelegate,
                              public ZDCategoryFolderCellSelectDelegate,
                              public ZDRefreshControlDelegate {
public:
    using BrandList = std::vector<std::shared_ptr<ZDLogicModel_IntlBrand>>;
    static constexpr char kIntlBrandTitle[] = "国际大牌";
    static constexpr char kIntlBrandImage[] = "darev_icon_cat_intlBrand";
    static constexpr double kRowHeight = 50;

    static std::shared_ptr<CategoryPopController> create() {
        return ZDViewController::create<CategoryPopController>();
    }
    ~CategoryPopController() override;
    std::string className() const override { return "CategoryPopController"; }
    void viewDidLoad() override;

    // --- the lists' sources ----------------------------------------------------------------
    void asyncGetCategoryDataFromLocal();
    static std::optional<CategoryData::List> getCatDataFromLibPath();
    static std::optional<CategoryData::List> getCatDataFromBundle();
    void getIntlBrandsFromLocal();
    static std::optional<BrandList> getIntlBrandsFromLibPath();
    static BrandList getIntlBrandsFromBundle();
    void getCategoryDataFromServer();
    void getIntlBrandsFromServer();
    // Library/<file name>: where a non-empty reply is stored.
    static std::string libraryPath(const std::string& fileName);

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    // ZDRefreshControlDelegate.
    void refreshDidTriggerRefresh(ZDRefreshControl& control) override;
    bool refreshDataSourceIsLoading(ZDRefreshControl& control) override;
    std::optional<base::Date> refreshDataSourceLastUpdated(ZDRefreshControl& control) override;

    // --- the screen ----------------------------------------------------------------------------
    void btnBackClick();
    CategoryPopIntlBrandEntry intlBrandEntry() const;
    // Row n >= 1: the first-level node; null for row 0 and rows out of range.
    std::shared_ptr<CategoryData> categoryOfRow(int row) const;

    void onCateLV2CellSelect(CategoryLV2FolderController& folder, const std::shared_ptr<CategoryData>& lv2Category,
                             const std::shared_ptr<CategoryData>& lv3Category) override;
    void onCellSelect(CategoryFolderController& grid, const std::string& keyWord, const std::string& categoryId) override;

    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) override;

    // The row's cell view, when the row is on screen.
    std::shared_ptr<CategoryPopCell> popCellOfRow(int row) const;

    CategoryData::List datas;
    std::optional<BrandList> intlBrands;
    std::optional<base::Date> lastRefreshDate;
    bool isLoadingIntlBrand = false;
    bool isLoadingCategory = false;
    std::optional<ui::IndexPath> cateLV2FolderIndexPath;

    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ZDRefreshControl>& refreshHeader() const { return refreshHeader_; }
    const std::shared_ptr<VariableOrderDownloader>& downloader() const { return downloader_; }

private:
    void applyCategoryReply(ZDURLRequest& request, const std::shared_ptr<ZDResponse>& data);
    void applyIntlBrandReply(ZDURLRequest& request, const std::shared_ptr<ZDResponse>& data);
    void loadingEnded();
    void loadImageFinished(const ZDCacheObject& object, const std::any& userInfo);
    void schemeEventRestoreUI();

    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ZDRefreshControl> refreshHeader_;
    std::shared_ptr<VariableOrderDownloader> downloader_;
    bool serverCategoriesApplied_ = false;
};
