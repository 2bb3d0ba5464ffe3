// The item detail screen: made with create(), given the item id (setItemID) and what the
// opener knows, then pushed. When its view is made it asks the app server for the item's
// detail once and builds a table of four sections from it: the top view (pictures, prices,
// buttons, promotions), the reviews (opened from their header, 20 to a page, with a load-more
// row that asks for the next page until the last), the product parameters (header only) and
// the foot view (description, ratings, shop, chat). An item that must be traded on the web is
// shown as that web page instead. A floating cart button carries the cart count and fades 3 s
// after it was last shown or touched.
//
// Contract: main thread only; a ZDViewController. One review page is asked for at a time; a
// reply that arrives after the section was closed is dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UI/Detail/DetailTopView.h"
#include "UI/Kit/ZDViewController.h"
#include "ui/Geometry.h"
#include "ui/TableViewDataSource.h"

namespace ui {
class ActivityIndicatorView;
class Button;
class Control;
class Label;
class TableView;
class View;
}  // namespace ui
namespace base {
class Notification;
class Timer;
}  // namespace base
class DetailCustomButton;
class DetailFootView;
class RateItem;
class ZDDetail;
class ZDWebViewController;

class DetailController : public ZDViewController,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public DetailTopViewActions {
public:
    static std::shared_ptr<DetailController> create();
    static std::shared_ptr<DetailController> initWithItemID(const std::string& itemID);
    ~DetailController() override;
    std::string className() const override { return "DetailController"; }

    const std::string& itemID() const { return itemID_; }
    // The item whose detail the page loads; shown at once when the view exists.
    void setItemID(const std::string& itemID);
    // VaziriBizDelegate: the affiliate URL the page was opened under.
    const std::string& vaziriURL() const { return vaziriURL_; }
    void setVaziriURL(const std::string& url) { vaziriURL_ = url; }

    // The detail pages' hairline: a line of 0xD9D9D9 as wide as the screen, one physical
    // pixel high, ending at `point`'s y, added to `view`.
    static std::shared_ptr<ui::View> addOnePixelLineAtPoint(ui::Point point, const std::shared_ptr<ui::View>& view);

    const std::string& ttid() const { return ttid_; }
    void setTtid(const std::string& ttid) { ttid_ = ttid; }
    int sourceTag() const { return sourceTag_; }
    void setSourceTag(int tag) { sourceTag_ = tag; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // --- the page --------------------------------------------------------------------------
    static constexpr int kTopSection = 0;
    static constexpr int kPropSection = 2;
    static constexpr int kFootSection = 3;
    static constexpr int kReviewHeaderTag = 47874;
    static constexpr int kPropHeaderTag = 47875;
    static constexpr int kHeaderArrowTag = 47876;
    static constexpr int kBadgeTag = 512;
    static constexpr int kBadgeLabelTag = 513;
    static constexpr char kDetailFailedText[] = "获取商品详情失败，请稍后再试。";

    // The table, the sections' views and the cart button, from the kept detail.
    void createMainView();
    // Opens or closes the section whose header was touched (other tags are ignored).
    void expandSection(DetailCustomButton& sender);
    std::shared_ptr<DetailCustomButton> sectionHeader(int section);
    const std::shared_ptr<DetailTopView>& topView() const { return topView_; }
    const std::shared_ptr<DetailFootView>& footView() const { return footView_; }
    const std::shared_ptr<ZDWebViewController>& webViewCtrl() const { return webViewCtrl_; }

    // --- the cart button -------------------------------------------------------------------
    void createShopCartButton();
    // The badge shows 1 to 99; 0 or 100 and more hide it.
    void updateShopCartNum(int count);
    // Shows the button at full strength and restarts its 3-second fade timer.
    void updateShopCart();
    // Pushes the cart screen opened from this item.
    void shopCartBtnPressed();
    void updateShopCartTimerFired();
    void receivedShopCartNumberNotification(const base::Notification& notification);
    const std::shared_ptr<ui::Button>& shopCartBtn() const { return shopCartBtn_; }
    const std::shared_ptr<base::Timer>& shopCartTimer() const { return shopCartTimer_; }

    // --- the top view's taps ---------------------------------------------------------------
    void itemPicturePressed() override {}
    void didCollectItemButtonClicked(ui::Button&) override {}
    void buyButtonPressed(DetailCustomButton& sender) override;
    void putcartButtonPressed(DetailCustomButton& sender) override;
    // Buy now or add to cart: refused with "detail_invalid_hint" while the item is not on sale.
    // Returns whether the hand-over to the purchase sheet happened.
    bool gotoPurchase(bool buyNow);

    // --- reviews ---------------------------------------------------------------------------
    static constexpr int kReviewSection = 1;
    static constexpr int kReviewPageSize = 20;
    static constexpr int kLoadMoreButtonTag = 47878;
    static constexpr int kLoadMoreSpinnerTag = 47879;
    static constexpr int kLoadMoreArrowTag = 47877;
    static constexpr char kLoadMoreReviewCellID[] = "LoadMoreReviewCellID";

    // One row of the review section: a review, or (the last row) the load-more marker text.
    struct ReviewRow {
        std::shared_ptr<RateItem> review;
        std::string marker;
    };

    // The item whose reviews the page shows (its id and its seller's).
    // A detail given before the view is made spares the request; given later, the page is built
    // from it at once.
    void setItemDetail(std::shared_ptr<ZDDetail> detail);
    const std::shared_ptr<ZDDetail>& itemDetail() const { return itemDetail_; }
    // Opening shows the load-more row and asks for page 1; closing drops every row.
    void setReviewSectionOpen(bool open);
    bool isReviewSectionOpen() const { return reviewSectionOpen_; }
    void loadReviewsWithPage(int page);
    std::shared_ptr<ui::View> createLoadMoreView();
    void startIndicatorWithText(const std::string& text);
    void stopIndicatorWithText(const std::string& text, const std::string& image);
    void didLoadMoreReviewBtnDown(ui::Control& sender);
    void didLoadMoreReviewBtnClicked(ui::Control& sender);

    const std::vector<ReviewRow>& reviews() const { return reviews_; }
    int currentReviewPage() const { return currentReviewPage_; }
    uint32_t totalReviewSize() const { return totalReviewSize_; }
    bool isReviewLoading() const { return isReviewLoading_; }
    bool noReviews() const { return noReviews_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<ui::View>& loadMoreView() const { return loadMoreView_; }

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    std::optional<int> numberOfSectionsInTableView(ui::TableView&) override { return 4; }
    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    void tableViewWillDisplayCell(ui::TableView&, ui::TableViewCell& cell, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView&, int section) override;

private:
    std::shared_ptr<DetailController> self() {
        return std::static_pointer_cast<DetailController>(shared_from_this());
    }
    // The load-more row's look from the flags (and the spinner while a page loads).
    void resetLoadMoreView();

    std::shared_ptr<ZDDetail> itemDetail_;
    std::shared_ptr<ui::TableView> tableView_;
    std::vector<ReviewRow> reviews_;
    std::shared_ptr<ui::View> loadMoreView_;
    int currentReviewPage_ = 1;
    uint32_t totalReviewSize_ = 0;
    bool isReviewLoading_ = false;
    bool noReviews_ = false;
    bool reviewSectionOpen_ = false;

    void detailArrived(std::shared_ptr<ZDDetail> detail);
    // The header's arrow points down while its section is open.
    void setHeaderArrow(DetailCustomButton& header, bool open);

    std::shared_ptr<DetailTopView> topView_;
    std::shared_ptr<DetailFootView> footView_;
    std::shared_ptr<ZDWebViewController> webViewCtrl_;
    std::shared_ptr<ui::Button> shopCartBtn_;
    std::shared_ptr<base::Timer> shopCartTimer_;

    std::string itemID_;
    std::string vaziriURL_;
    std::string ttid_;
    int sourceTag_ = 0;
};
