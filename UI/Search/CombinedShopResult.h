// The shop half of the search result page: the shops matching a keyword, page by page from
// the open platform's shop search ("darev.shops.search"), sifted by the promotions the shop
// sift screen marks, each row opening the shop page. While the shopper drags the list up the
// navigation bar shrinks from 44 to 20 points and shows a shrinking snapshot titled with the
// keyword; dragging down brings it back.
//
// Contract:
// - Main thread only; a ZDViewController made with create() and never pushed itself: the
//   result page sets resultDel, navCtrl, keyword and pageNo before the view loads, adds the
//   view into its own and pushes what this list opens (pushNewCtrl). Both are held weakly.
// - One search at a time: asking again withdraws the one under way. A failed or empty reply
//   steps the page number back; shops repeated across pages (same seller id) are listed once;
//   one picture task per row, also for a shop without a picture, so task n is row n's.
// - One drag loads at most one further page, and none once every shop of the total is listed
//   or once a page brought no shop not listed yet.
// - Row taps and the sift button do nothing while the bar is changing (barHiddenState 2).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDTableView.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Search/NavigationBarShrinker.h"
#include "UI/Search/ShopListSiftController.h"

namespace ui {
class ActivityIndicatorView;
class ImageView;
class Label;
class NavigationController;
}  // namespace ui
class ShopListData;
class VariableOrderDownloader;
class ZDCacheObject;
class ZOZEGetShopListRequestEX;

// What the shop list asks of the result page.
class CombinedShopResultDelegate {
public:
    virtual ~CombinedShopResultDelegate() = default;
    virtual void pushNewCtrl(const std::shared_ptr<ui::ViewController>& controller) = 0;
    // How many points the bar has lost (0 to 24). Optional.
    virtual void navigationBarDidDecrease(double /*decrease*/) {}
    // Whether the result page lays its view under the status and navigation bars.
    virtual bool laysViewUnderTopBars() const { return false; }
};

class CombinedShopResult : public ZDViewController,
                           public ui::TableViewDataSource,
                           public ui::TableViewDelegate,
                           public ZDShopSiftDelegate {
public:
    static constexpr double kBarHeight = NavigationBarShrinker::kBarHeight;
    static constexpr char kCellIdentifier[] = "CategoryListCellIdentifier";

    static std::shared_ptr<CombinedShopResult> create();
    std::string className() const override { return "CombinedShopResult"; }
    ~CombinedShopResult() override;

    // --- set by the result page ----------------------------------------------------------------
    std::weak_ptr<CombinedShopResultDelegate> resultDel;
    std::weak_ptr<ui::NavigationController> navCtrl;
    std::string keyword;
    uint32_t pageNo = 1;
    int32_t promotion = 0;

    // --- for the result page ---------------------------------------------------------------------
    void reqShopList();
    void updateFrameHeight(double height);
    void addHeaderView(const std::shared_ptr<ui::View>& header);
    void resetUIOnBarHidden();
    void showSiftPage();

    // --- state, for the page and tests --------------------------------------------------------------
    bool isLoading() const { return isLoading_; }
    int barHiddenState() const;
    uint32_t totalItem() const { return totalItem_; }
    int32_t pageSize() const { return pageSize_; }
    const std::vector<std::shared_ptr<ShopListData>>& listDatas() const { return listDatas_; }
    const std::shared_ptr<ZDTableView>& tableView() const { return tableView_; }
    const std::shared_ptr<VariableOrderDownloader>& downloader() const { return downloader_; }
    const std::shared_ptr<ui::ImageView>& pullLogo() const { return pullLogo_; }
    const std::shared_ptr<ui::ImageView>& snapshotView() const;
    const std::shared_ptr<ui::Label>& fakeTitleView() const;
    // The empty state's picture and message, while shown.
    const std::vector<std::shared_ptr<ui::View>>& emptyViews() const { return emptyViews_; }
    bool isFooterShown() const;

    // ZDShopSiftDelegate.
    void onSiftConfirm(ShopListSiftController& sift, int32_t promotion) override;

    // The shop search's answers.
    void kvRequestSuccess(ZOZEGetShopListRequestEX& request);
    void kvRequestFailed(ZOZEGetShopListRequestEX& request);

    // ui::ViewController.
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // ui::TableViewDataSource, ui::TableViewDelegate.
    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void scrollViewWillBeginDragging(ui::ScrollView&) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewDidEndDecelerating(ui::ScrollView&) override;

    // The bar at `offset` points below full height (kept within 0 to 24).
    void updateNavigationBarAndView(double offset);

private:
    std::shared_ptr<CombinedShopResult> self();
    void track(const std::string& control);
    void removeFooter();
    void stepBack();
    void rebuildEmptyState();
    void showFooter();
    void loadImageFinished(const ZDCacheObject& object, const std::any& userInfo);

    bool isLoading_ = false;
    std::unique_ptr<NavigationBarShrinker> barShrinker_;
    std::shared_ptr<VariableOrderDownloader> downloader_;
    std::shared_ptr<ui::ImageView> pullLogo_;
    bool indicatorFlag_ = false;
    std::shared_ptr<ZDTableView> tableView_;
    std::vector<std::shared_ptr<ShopListData>> listDatas_;
    uint32_t totalItem_ = 0;
    bool lastPageAddedNothing_ = false;
    int32_t pageSize_ = 10;
    std::shared_ptr<ui::View> footer_;
    std::shared_ptr<ui::ActivityIndicatorView> indicator_;
    std::vector<std::shared_ptr<ui::View>> emptyViews_;
    std::shared_ptr<ZOZEGetShopListRequestEX> request_;
};
