// The item detail page, in the form the shell opens it: made with create(), given the item id
// (setItemID) and, for affiliate links, the affiliate URL it was opened under. It shows the
// item it was given, and, once it has the item's detail, its reviews: a table whose section 1
// holds, while open, the reviews loaded so far, 20 to a page from the app server, and a
// load-more row at the end that asks for the next page until the last.
//
// Contract: main thread only; a ZDViewController. One review page is asked for at a time; a
// reply that arrives after the section was closed is dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
class RateItem;
class ZDDetail;

class DetailController : public ZDViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static std::shared_ptr<DetailController> create() { return ZDViewController::create<DetailController>(); }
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

    void viewDidLoad() override;
    const std::shared_ptr<ui::Label>& itemLabel() const { return itemLabel_; }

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
    void setItemDetail(std::shared_ptr<ZDDetail> detail) { itemDetail_ = std::move(detail); }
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

    std::optional<int> numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    void tableViewWillDisplayCell(ui::TableView&, ui::TableViewCell& cell, const ui::IndexPath& path) override;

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

    std::string itemID_;
    std::string vaziriURL_;
    std::shared_ptr<ui::Label> itemLabel_;
};
