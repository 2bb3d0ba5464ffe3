// The item detail screen: made with create(), given the item id (setItemID) and what the
// opener knows, then pushed. When its view is made it asks the app server for the item's
// detail and builds a table of four sections from it: the top view (pictures, prices,
// buttons, promotions), the reviews (opened from their header, 20 to a page, with a load-more
// row that asks for the next page until the last), the product parameters (header only) and
// the foot view (description, ratings, shop, chat). An item that must be traded on the web is
// shown as that web page instead. When a countdown of the status lines reaches its end (a
// group buy or presale opening or closing, a sale starting) the page asks for the item again
// and rebuilds itself from the answer where it stands (scroll and collect star kept); while
// the answer still tells the state before that moment (the phone's clock ahead of the
// server's) it asks again 2 s later, three times at most. A floating cart button carries the cart count and fades 3 s
// after it was last shown or touched.
//
// Contract: main thread only; a ZDViewController. One review page is asked for at a time; a
// reply that arrives after the section was closed is dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Detail/DetailTopView.h"
#include "UI/Kit/ZDMaskView.h"
#include "UI/Kit/ZDPhotoViewController.h"
#include "UI/Detail/PurchaseController.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Microblog/SinaWeibo.h"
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
class DetailShareBoardView;
class KVAddCollectRequestEx;
class KVCollectStatusRequestEx;
class KVManageCollectRequestEx;
class QRHistoryModel;
class ZOZEGetTinyUrlRequestEx;
class DetailPropsView;
class RateItem;
class ZDDetail;
class ZDWebViewController;

class DetailController : public ZDViewController,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public DetailTopViewActions,
                         public ZDPhotoViewControllerDelegate,
                         public ZDMaskViewDelegate,
                         public SinaWeiboDelegate,
                         public PurchaseControllerDelegate {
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

    const std::shared_ptr<QRHistoryModel>& qrHistoryModel() const { return qrHistoryModel_; }
    void setQrHistoryModel(std::shared_ptr<QRHistoryModel> model) { qrHistoryModel_ = std::move(model); }

    void viewDidLoad() override;
    // The back button shown when the page was opened for an outside app: returns the shopper
    // to that app, then leaves the page; else (the app cannot be reached) pops the page.
    void actionBack();
    void viewWillAppear(bool animated) override;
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
    // Opens the full-screen picture viewer at the picture the pager shows.
    void itemPicturePressed() override;
    // Collects the item, or removes it from the favourites, behind the login box.
    void didCollectItemButtonClicked(ui::Button& sender) override;
    void buyButtonPressed(DetailCustomButton& sender) override;
    void putcartButtonPressed(DetailCustomButton& sender) override;
    // The item's state changed at a countdown's end: the detail is asked for again.
    void countdownEnded() override;
    bool isRefreshingDetail() const { return refreshingDetail_; }
    // Buy now or add to cart: refused with "detail_invalid_hint" while the item is not on sale;
    // otherwise pushes a purchase sheet for the item, preselecting the SKU the last sheet was
    // left with. Returns whether the sheet was pushed.
    bool gotoPurchase(bool buyNow);
    // The sheet's back button: its SKU preselects the next sheet.
    bool purchaseControllerBackWithSelectedSKU(PurchaseController& sheet,
                                               const std::shared_ptr<ZDDetailItemSku>& sku) override;
    const std::shared_ptr<ZDDetailItemSku>& savedSelectedSKU() const { return savedSelectedSKU_; }
    // The sheet opened last, while it lives.
    std::shared_ptr<PurchaseController> purchaseCtrl() const { return purchaseCtrl_.lock(); }
    bool purchaseSucceed() const { return purchaseSucceed_; }
    bool isPropSectionOpen() const { return propSectionOpen_; }
    const std::shared_ptr<DetailPropsView>& propsView() const { return propsView_; }

    // --- actions on the item (DetailControllerActions.cpp) ----------------------------------
    static constexpr int kMaskTag = 47888;
    static constexpr double kShareBoardHeight = 230;
    static constexpr char kShareScene[] = "ShareScene-Detail";
    // The marketplace's mobile site, whose "/i<id>.htm" page is the item's shared address.
    static constexpr char kMobileSiteAddress[] = "http://a.m.darev.example";

    // The page view's ad-attribution event. Sent on appearance when the page came from a link
    // that is not an affiliate ("type=2") one, else once the page is built (with the seller);
    // one event per page. The ad service gets no session credential.
    void commitVaziriOnAppear();
    void commitVaziriOnPageBuilt();
    // What sends the event: the ad SDK's commitEvent (link, seller id, session id, item id,
    // mall flag), unless a test put a recorder in its place (null: the SDK again).
    using VaziriCommit = std::function<std::string(const std::optional<std::string>& url,
                                                   const std::optional<std::string>& sellerId,
                                                   const std::optional<std::string>& sid,
                                                   const std::optional<std::string>& itemId, bool ismall)>;
    static void setVaziriCommitForTesting(VaziriCommit commit);
    bool vaziriHasCommit() const { return vaziriHasCommit_; }
    const std::string& clickId() const { return clickId_; }

    // Favourites: the status asked after the detail arrives (logged in only); adding and
    // removing; one favourites request at a time.
    void requestCollectStatus();
    void requestAddCollect();
    void requestDelCollect();
    bool isRequestingCollect() const { return isRequestingCollect_; }

    // The share board, from the navigation bar's share button.
    void shareItem();
    void hidePicker(bool animated);
    void hidePickerUseAnimation() { hidePicker(true); }
    void didTouchMask(ZDMaskView& maskView) override;
    bool isShareBoardDisplayed() const { return isShareBoardDisplayed_; }
    const std::shared_ptr<DetailShareBoardView>& shareView() const { return shareView_; }
    // The board's cells: to the microblog (behind the login box), and into the seller's shop.
    void shareSina();
    void goShop();
    std::string getShareUrl() const;

    // The browsing-history record and the completion of the scan-history record that opened
    // the page.
    void addToVisitHistory();
    void addToScanHistory();

    const std::shared_ptr<ZDPhotoViewController>& photoCtrl() const { return photoCtrl_; }
    std::optional<std::shared_ptr<ui::Image>> photoViewControllerDelegateAnimateImage(ZDPhotoViewController&) override;
    std::optional<ui::Rect> photoViewControllerDelegateAnimateFrame(ZDPhotoViewController&) override;
    void photoViewControllerMovedToIndex(ZDPhotoViewController&, int32_t index) override;
    void photoViewControllerDeallocated(ZDPhotoViewController& viewer) override;

    void sinaWeiboLoginCompleted(const std::string&) override {}
    void sinaWeiboLoginCancelled() override {}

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
    // Asks for the shown item's detail again (one request at a time).
    void refreshDetail();
    // The page rebuilt from a refreshed detail; a reply without the item keeps the page.
    void detailRefreshed(std::shared_ptr<ZDDetail> detail);
    // The header's arrow points down while its section is open.
    void setHeaderArrow(DetailCustomButton& header, bool open);

    std::shared_ptr<DetailTopView> topView_;
    std::shared_ptr<DetailFootView> footView_;
    std::shared_ptr<ZDWebViewController> webViewCtrl_;
    std::shared_ptr<ui::Button> shopCartBtn_;
    std::shared_ptr<base::Timer> shopCartTimer_;

    // Actions (DetailControllerActions.cpp).
    void requestCollectStatusSuccess(KVCollectStatusRequestEx& request);
    void requestCollectStatusFail(KVCollectStatusRequestEx& request);
    void requestAddCollectSuccess(KVAddCollectRequestEx& request);
    void requestAddCollectFail(KVAddCollectRequestEx& request);
    void requestDelCollectSuccess(KVManageCollectRequestEx& request);
    void requestDelCollectFail(KVManageCollectRequestEx& request);
    void zozeGetItemTinyLinkSuccess(ZOZEGetTinyUrlRequestEx& request);
    void zozeGetItemTinyLinkFailed(ZOZEGetTinyUrlRequestEx& request);
    void trackClick(const std::string& control);
    void trackPage();

    std::shared_ptr<DetailShareBoardView> shareView_;
    std::shared_ptr<ZDPhotoViewController> photoCtrl_;
    std::shared_ptr<QRHistoryModel> qrHistoryModel_;
    std::shared_ptr<KVCollectStatusRequestEx> collectStatusRequest_;
    std::shared_ptr<KVAddCollectRequestEx> addCollectRequest_;
    std::shared_ptr<KVManageCollectRequestEx> delCollectRequest_;
    std::vector<std::shared_ptr<ZOZEGetTinyUrlRequestEx>> tinyUrlRequests_;
    std::string clickId_;
    bool vaziriHasCommit_ = false;
    bool isRequestingCollect_ = false;
    bool isShareBoardDisplayed_ = false;
    std::shared_ptr<DetailPropsView> propsView_;
    bool propSectionOpen_ = false;
    std::shared_ptr<ZDDetailItemSku> savedSelectedSKU_;
    std::weak_ptr<PurchaseController> purchaseCtrl_;
    bool purchaseSucceed_ = false;
    bool refreshingDetail_ = false;
    int countdownRetries_ = 0;  // asked again since the last countdown's end

    std::string itemID_;
    std::string vaziriURL_;
    std::string ttid_;
    int sourceTag_ = 0;
};
