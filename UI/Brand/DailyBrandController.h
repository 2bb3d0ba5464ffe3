// The daily brand diary: one featured brand a day, shown as a grid of five weeks over the
// selected day's large picture (with a bottom panel: logo, follow button, name, description,
// "继续阅读 >") or as a list of months, newest first, three brand cards a row, paged at the
// bottom and reloaded by a pull. A day opens its brand detail page, which asks this screen for
// the previous and next days that have one. The page registry makes it ("dailyBrand").
//
// Contract: main thread only; a ZDViewController made with create(). Every month reply and
// failure ends the list's loading states (a month without rows too), a month page that starts
// in the month the list ends with continues that month, and a grid reply shorter than five
// weeks leaves the remaining days empty.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Brand/DailyBrandViews.h"
#include "UI/Kit/EGORefreshTableHeaderView.h"
#include "UI/Kit/LoadMoreView.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Login/ZDPortableLogin.h"
#include "base/Date.h"
#include "base/Timer.h"
#include "ui/TableView.h"

class DailyBlock;
class VariableOrderDownloader;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class DailyBrandController : public ZDViewController,
                             public ui::TableViewDataSource,
                             public ui::TableViewDelegate,
                             public EGORefreshTableHeaderDelegate,
                             public LoadMoreViewDelegate,
                             public ZDPortableLoginDelegate {
public:
    static constexpr int kGridCount = 35;
    static constexpr double kGridHeight = 316;
    static constexpr double kPanelHeight = 100;

    static std::shared_ptr<DailyBrandController> create() {
        return ZDViewController::create<DailyBrandController>();
    }
    ~DailyBrandController() override;
    std::string className() const override { return "DailyBrandController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Controls.
    void navShowGridBtnClick();
    void navShowListBtnClick();
    void toTodayBrandDetailPage();
    void brandLogoClick();
    void focusBrandClick();
    void enterBrandClick();
    void updateNavBtnStatus();
    void showListHostView(bool showList);

    // Loading.
    void startLoadBrands();
    void startLoadBrandsByMonth(const std::string& month);
    // The key of the month before the list's last record ("%d%02d"); nullopt with no month.
    std::optional<std::string> previousMonthKey() const;

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    // Grid.
    void createGrid();
    void updateBlockViews();
    void selectNewBlock(BlockView& cell);
    void focusCurrentBrand();
    void toggleBrandFocusStatusSuccess();
    std::shared_ptr<BlockView> selectedBlock() const;

    // Detail pages.
    void toBrandDetailPage();
    void toBrandDetailPageFromGrid(const std::shared_ptr<DailyBlock>& block);
    void toBrandDetailPageFromList(const std::shared_ptr<DailyBlock>& block);
    void toBrandDetailPage(const std::shared_ptr<DailyBlock>& block);
    std::shared_ptr<DailyBlock> getPrevBrands(const std::shared_ptr<DailyBlock>& block) const;
    std::shared_ptr<DailyBlock> getNextBrands(const std::shared_ptr<DailyBlock>& block) const;

    // List pictures.
    void reloadTableViewByIndex(const std::optional<ui::IndexPath>& path);

    // Table.
    std::optional<int> numberOfSectionsInTableView(ui::TableView&) override;
    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView&, int section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) override;

    void egoRefreshTableHeaderDidTriggerRefresh(EGORefreshTableHeaderView& view) override;
    bool egoRefreshTableHeaderDataSourceIsLoading(EGORefreshTableHeaderView& view) override;
    std::optional<base::Date> egoRefreshTableHeaderDataSourceLastUpdated(EGORefreshTableHeaderView& view) override;
    void loadMoreScrollViewDidTriggerLoadMore(LoadMoreView& footer) override;
    bool loadMoreScrollViewIsLoading(LoadMoreView& footer) override;
    bool loadMoreScrollViewNeedLoadMore(LoadMoreView& footer) override;

    void zdPortableLoginSuccess(ZDPortableLogin& box) override;

    bool showList = false;
    int64_t selectedBrandId = -1;
    std::optional<std::vector<std::shared_ptr<DailyBlock>>> blockArray;
    std::vector<std::shared_ptr<BlockView>> gridArray;
    std::optional<std::vector<std::shared_ptr<BrandMonth>>> brandMonthArray;
    std::shared_ptr<DailyBlock> brandToday;
    bool isHasMore = false;
    bool isLoadingMore = false;
    std::optional<base::Date> lastRefreshDate;
    bool allRefreshed = false;
    // Follow changes made here, and their count when the last grid request went out: a grid
    // reply asked before a change carries follow states older than what the screen shows.
    uint64_t followChanges = 0;
    uint64_t followChangesAtGridRequest = 0;

    std::shared_ptr<ZDPortableLogin> portableLogin;
    std::shared_ptr<ui::View> gridHostView, listHostView;
    std::shared_ptr<ui::View> navBtnView;
    std::shared_ptr<ui::ImageView> navBtn;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<EGORefreshTableHeaderView> refreshView;
    std::shared_ptr<LoadMoreView> itemloadMoreView;
    std::shared_ptr<MaskView> maskView;
    std::shared_ptr<GuideView> guideView;
    std::shared_ptr<ui::ImageView> bgImgView;
    std::shared_ptr<ui::View> bottomMaskView;
    std::shared_ptr<ui::View> logoHolderShadow, logoHolder;
    std::shared_ptr<ui::Button> logoImgView, btnFocus;
    std::shared_ptr<ui::ImageView> logoMark;
    std::shared_ptr<ui::Label> logoMarkText, logoTitle, logoDesc, enterBrandText;
    std::shared_ptr<ui::Button> enterBrandBtn;

private:
    std::shared_ptr<DailyBrandController> self();
    void monthReply(const std::vector<std::shared_ptr<DailyBlock>>& rows, bool hasMore);
    void gridReply(const std::vector<std::shared_ptr<DailyBlock>>& rows);
    // Ends the list's pull and paging states and shows the table again.
    void finishListLoading();
    void addListPictureTasks(const std::shared_ptr<DailyBlock>& block);
    // The sequence the detail page steps through: the list's months in list mode, the grid's
    // records in grid mode.
    std::vector<std::shared_ptr<DailyBlock>> neighbourSequence() const;

    std::shared_ptr<VariableOrderDownloader> varDownloaderPreview_, varDownloaderLogo_;
    std::shared_ptr<base::Timer> startTimer_;
    std::shared_ptr<ui::Image> followBackground_;
};
