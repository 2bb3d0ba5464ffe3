// The price offers found for a scanned barcode: a product header (picture and title) over a
// list of offers (seller, the offer's item title, units sold, free-shipping mark, location,
// price). Tapping an offer opens the item its row names; scrolling to the end loads the next
// page from the price engine.
//
// Pages keep one size, the lookup's 10 offers: the next page is worked out from the offers
// already held, so no offer is shown twice and none is skipped.
//
// Contract: main thread only; made with initWithBarCode(); the delegate is not owned.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <any>

#include "UI/Kit/LoadMoreView.h"
#include "UI/Kit/ZDViewController.h"
#include "ui/TableViewCell.h"
#include "ui/TableViewDataSource.h"

class PriceQueryResultViewController;
class VariableOrderDownloader;
class ZDImageView;
class ZDPriceItemModel;
class ZDPriceQueryResponse;

namespace ui {
class ImageView;
class Label;
class TableView;
}  // namespace ui

class PriceQueryResultDelegate {
public:
    virtual ~PriceQueryResultDelegate() = default;
    // Optional: true when the delegate took the back button's part.
    virtual bool priceQueryResultBack(PriceQueryResultViewController&) { return false; }
};

// An offer's row: the seller's nick, under it the title of the item the row opens (offers of
// goods like the product are other items), then units sold, the free-shipping mark and the
// seller's location; the price on the right.
class PriceItemCell : public ui::TableViewCell {
public:
    static constexpr char kIdentifier[] = "PriceItemCell";
    static std::shared_ptr<PriceItemCell> create();
    static double cellHeight() { return 60; }
    void setCellWithName(const std::string& name, std::optional<int64_t> soldNum, int64_t sellerPayPost,
                         const std::string& address, double price);
    void setItemTitle(const std::string& title);
    void layoutSubviews() override;

    std::shared_ptr<ui::Label> nameLabel, titleLabel, soldLabel, addressLabel, priceLabel;
    std::shared_ptr<ZDImageView> shippingImageView;
    bool showSellerPayPost = false;

protected:
    PriceItemCell() = default;
};

class EmptyPriceCell : public ui::TableViewCell {
public:
    static constexpr char kIdentifier[] = "emptyCell";
    static std::shared_ptr<EmptyPriceCell> create();

protected:
    EmptyPriceCell() = default;
};

class PriceHeaderView : public ui::View {
public:
    static std::shared_ptr<PriceHeaderView> create();
    static double headerHeight() { return 75; }
    std::string className() const override { return "PriceHeaderView"; }
    void setHeaderWithTitle(const std::string& title, const std::shared_ptr<ui::Image>& image);
    void setHeaderWithImage(const std::shared_ptr<ui::Image>& image);

    std::shared_ptr<ZDImageView> productImageView;
    std::shared_ptr<ui::Label> productNameLabel;

protected:
    PriceHeaderView() = default;
};

class PriceQueryResultViewController : public ZDViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public LoadMoreViewDelegate {
public:
    PriceQueryResultViewController() = default;
    static constexpr int64_t kPageSize = 10;

    static std::shared_ptr<PriceQueryResultViewController> initWithBarCode(
        const std::string& barcode, const std::shared_ptr<ZDPriceQueryResponse>& priceInfo);
    ~PriceQueryResultViewController() override;
    std::string className() const override { return "PriceQueryResultViewController"; }
    void viewDidLoad() override;

    void actionBack();
    // Asks for the next page (the one after the offers held); nothing while one is running.
    void requestPage();

    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView&, int) override;
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView&, int) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    void loadMoreScrollViewDidTriggerLoadMore(LoadMoreView& footer) override;
    bool loadMoreScrollViewIsLoading(LoadMoreView&) override { return isLoadingMore; }
    bool loadMoreScrollViewNeedLoadMore(LoadMoreView&) override { return hasMore; }

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    std::string barcode;
    std::string productTitle;
    std::string majorImageUrl;
    std::vector<std::shared_ptr<ZDPriceItemModel>> items;
    bool hasMore = false;
    int32_t currentPage = 1;
    bool isLoading = false;
    bool isLoadingMore = false;
    std::shared_ptr<ui::TableView> tableView;
    std::shared_ptr<LoadMoreView> loadMoreView;
    std::shared_ptr<PriceHeaderView> headerView;
    std::weak_ptr<PriceQueryResultDelegate> delegate;

private:
    std::shared_ptr<PriceQueryResultViewController> me();
    void loadImageFinished(const std::any& userInfo);
    std::shared_ptr<VariableOrderDownloader> varDownloader_;
};
