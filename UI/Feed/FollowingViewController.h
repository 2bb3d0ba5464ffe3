// The page from which a shopper finds accounts to follow, filled from one app-server call
// ("followee.outline") and refreshed by pulling it down: a row leading to the shops the shopper
// collected, two server-chosen strips of recommended accounts (tables turned a quarter turn,
// ten tiles at most, "显示全部" hands the whole list on), and a grid of account categories, two
// a row. Lists, categories and the collected shops open the add-followee screen, a tile the
// account's home; the bar button opens the scan screen. A section without content is hidden and
// the next one moves up; with nothing to offer (or on a failure) the empty picture shows. A
// category row's right half without a category shows nothing and takes no tap.
//
// Contract: main thread only; made with create(); pushed with the bottom bar hidden. The
// outline is asked for when the view loads; requests, downloads and delegates end with it.
#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Kit/ZDRefreshControl.h"
#include "UI/Kit/ZDTableView.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Login/ZDPortableLogin.h"
#include "base/Date.h"
#include "ui/Font.h"
#include "ui/TableView.h"

class Followee;
class FolloweeGroup;
class VariableOrderDownloader;
class ZDCacheObject;
class ZDFolloweeOutlineResponse;
namespace ui {
class Button;
class ImageView;
class Label;
class ScrollView;
class View;
}  // namespace ui

class FollowingViewController final : public ZDViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate,
                                      public ZDRefreshControlDelegate,
                                      public ZDPortableLoginDelegate {
public:
    static constexpr int kMaxTiles = 10;
    static constexpr double kTileHeight = 88;
    static constexpr double kCategoryRowHeight = 79;
    static constexpr int64_t kHandedOverSource = 100000;
    static constexpr char kEmptyImage[] = "darev_notice_timeline_blank_withouttext";

    static std::shared_ptr<FollowingViewController> create() {
        return ZDViewController::create<FollowingViewController>();
    }
    ~FollowingViewController() override;
    std::string className() const override { return "FollowingViewController"; }

    void viewDidLoad() override;

    // The collected-shops row, the show-all buttons (tag 1 or 2), a category half (a button in
    // a grid row) and the bar's scan button.
    void enterShop();
    void enterAccountList(int tag);
    void onClickCategory(ui::Button& button);
    void enterQRScan();

    // Rows of a strip (ten at most) or of the grid (two categories a row).
    int rowCountOf(const ui::TableView& table) const;
    // The category a half shows: row × 2 + tag − 1; nullopt past the list.
    std::optional<size_t> categoryIndex(int row, int tag) const;

    const std::vector<std::shared_ptr<Followee>>& recommandAccounts1() const { return recommandAccounts1_; }
    const std::vector<std::shared_ptr<Followee>>& recommandAccounts2() const { return recommandAccounts2_; }
    const std::vector<std::shared_ptr<FolloweeGroup>>& groups() const { return groups_; }
    const std::shared_ptr<ui::ScrollView>& mainScrollView() const { return mainScrollView_; }
    const std::shared_ptr<ui::TableView>& firstTableView() const { return firstTableView_; }
    const std::shared_ptr<ui::TableView>& secondTableView() const { return secondTableView_; }
    const std::shared_ptr<ZDTableView>& categoryTableView() const { return categoryTableView_; }
    const std::shared_ptr<ui::Label>& titleLabel1() const { return titleLabel1_; }
    const std::shared_ptr<ui::Label>& titleLabel2() const { return titleLabel2_; }
    const std::shared_ptr<ui::Label>& titleLabel3() const { return titleLabel3_; }
    const std::shared_ptr<ui::ImageView>& emptyImageView() const { return emptyImageView_; }
    const std::shared_ptr<ui::Label>& emptyLabel() const { return emptyLabel_; }
    const std::shared_ptr<VariableOrderDownloader>& downloader() const { return varDownloader_; }
    const std::shared_ptr<ZDPortableLogin>& portableLogin() const { return portableLogin_; }
    const std::shared_ptr<ZDRefreshControl>& refreshView() const { return refreshView_; }
    bool isLoading() const { return isLoading_; }
    // Whether an outline reply (success or failure) arrived.
    bool loaded() const { return loaded_; }

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    // ui::TableViewDataSource / ui::TableViewDelegate (the strips and the grid)
    int tableViewNumberOfRowsInSection(ui::TableView& table, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    // The page's scrolling drives the pull-to-refresh header.
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    // ZDRefreshControlDelegate
    void refreshDidTriggerRefresh(ZDRefreshControl& control) override;
    bool refreshDataSourceIsLoading(ZDRefreshControl&) override { return isLoading_; }
    std::optional<base::Date> refreshDataSourceLastUpdated(ZDRefreshControl&) override;
    // ZDPortableLoginDelegate
    void zdPortableLoginSuccess(ZDPortableLogin& box) override;

private:
    std::shared_ptr<FollowingViewController> self() {
        return std::static_pointer_cast<FollowingViewController>(sharedFromThis());
    }
    void buildPage();
    std::shared_ptr<ui::Button> makeShowAllButton(const ui::Rect& frame, int tag);
    std::shared_ptr<ui::TableView> makeStrip(const ui::Rect& frame, ui::Point anchorAt);
    void fillPage(const ZDFolloweeOutlineResponse& outline);
    void endRefresh();
    void hideAndShowFolloweesSection1(bool hidden, double yOffset);
    void hideAndShowFolloweesSection2(bool hidden, double yOffset);
    void hideAndShowCategorySection(bool hidden, double yOffset);
    void showEmpty(bool shown);
    void configAccountCell(ui::TableViewCell& cell, const Followee& followee, size_t taskIndex);
    void configCategoryCell(ui::TableViewCell& cell, int row);
    void setImageOf(ui::ImageView& view, const std::string& url, size_t taskIndex);
    void loadImageFinished(const ZDCacheObject& object, const std::any& info);
    void openAddFollowee(int64_t source, const std::string& sourceName,
                         std::vector<std::shared_ptr<Followee>> candidates);

    std::shared_ptr<ui::ScrollView> mainScrollView_;
    std::shared_ptr<ui::TableView> firstTableView_;
    std::shared_ptr<ui::TableView> secondTableView_;
    std::shared_ptr<ZDTableView> categoryTableView_;
    std::shared_ptr<ui::Label> titleLabel1_;
    std::shared_ptr<ui::Label> titleLabel2_;
    std::shared_ptr<ui::Label> titleLabel3_;
    std::vector<std::shared_ptr<Followee>> recommandAccounts1_;
    std::vector<std::shared_ptr<Followee>> recommandAccounts2_;
    std::vector<std::shared_ptr<FolloweeGroup>> groups_;
    std::shared_ptr<VariableOrderDownloader> varDownloader_;
    ui::Font font1_ = ui::Font::systemFont(11);
    ui::Font font2_ = ui::Font::systemFont(10);
    ui::Font font3_ = ui::Font::systemFont(12);
    std::shared_ptr<ZDRefreshControl> refreshView_;
    bool isLoading_ = false;
    bool loaded_ = false;
    std::optional<base::Date> lastRefreshDate_;
    std::shared_ptr<ui::ImageView> emptyImageView_;
    std::shared_ptr<ui::Label> emptyLabel_;
    std::shared_ptr<ZDPortableLogin> portableLogin_;
};
