// A new brand's detail screen: a header with the brand's picture, follow button, name and
// description, and below it the items the recommendation service suggests for the brand, ten a
// page, pulled to refresh and paged as the last row comes into view. A tap opens the item;
// the follow button follows or unfollows the brand (the login box first); the bar's "全部品牌"
// returns to the new-brand list below it on the stack, or opens one.
//
// Contract: main thread only; a ZDViewController made with initWithBrand(). The brand record
// is shared with the screen that opened it, which sees the follow state change. Every page
// reply or failure returns to idle (a failed next page is asked again, not skipped); no
// follow request goes out while the follow state is unknown; a row's picture lands only in
// the row that still shows its item; the session stays out of the request's business data.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Kit/ZDRefreshControl.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Login/ZDPortableLogin.h"
#include "ui/TableView.h"

class NewBrandDetailHeader;
class VariableOrderDownloader;
class ZOZEBrandNewBrand;
class ZOZEBrandNewGetItemList;
class ZOZEBrandNewGetItemListResponse;
class ZOZEBrandNewItem;
namespace ui {
class Image;
}

class NewBrandDetailViewController : public ZDViewController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate,
                                     public ZDRefreshControlDelegate,
                                     public ZDPortableLoginDelegate {
public:
    static constexpr char kPageSize[] = "10";
    static constexpr double kRowHeight = 100;
    // Follow states of the brand record.
    static constexpr int32_t kFollowUnknown = 0, kNotFollowed = 1, kFollowed = 2;

    static std::shared_ptr<NewBrandDetailViewController> initWithBrand(const std::shared_ptr<ZOZEBrandNewBrand>& brand);
    ~NewBrandDetailViewController() override;
    std::string className() const override { return "NewBrandDetailViewController"; }

    void viewDidLoad() override;

    void refreshBrandDetail();
    void requestMoreBrandDetail();
    void itemQueryFinished(ZOZEBrandNewGetItemList& request);
    void itemQueryFailed(ZOZEBrandNewGetItemList& request);
    // The picture of `url` sized for the points given: from the cache, else queued for
    // `target` (null until it arrives).
    std::shared_ptr<ui::Image> requestImageWithUrl(const std::optional<std::string>& url, double width, double height,
                                                   const std::shared_ptr<ui::View>& target);

    void checkFollowStatus();
    void btnFocusClick();
    void focusCurrentBrand();
    void allBrandsClicked();
    void updateFollowLabel();

    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;
    void zdPortableLoginSuccess(ZDPortableLogin& box) override;

    int tableViewNumberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewWillDisplayCell(ui::TableView&, ui::TableViewCell&, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void scrollViewDidScroll(ui::ScrollView&) override;
    void scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) override;

    void refreshDidTriggerRefresh(ZDRefreshControl& control) override;
    bool refreshDataSourceIsLoading(ZDRefreshControl& control) override;
    std::optional<base::Date> refreshDataSourceLastUpdated(ZDRefreshControl&) override;

    std::shared_ptr<ZOZEBrandNewBrand> brandData;
    std::vector<std::shared_ptr<ZOZEBrandNewItem>> brandList;
    std::shared_ptr<ZOZEBrandNewGetItemListResponse> brandDetail;
    struct {
        bool isRefreshing = false;
        bool isLoadingMore = false;
        bool isUpdatingFollow = false;
        bool isFollowing = false;
    } flags;
    int currentPage = 0;
    bool hasMore = false;
    std::optional<std::string> algId;
    std::shared_ptr<ZDPortableLogin> portableLogin;
    std::shared_ptr<ZDRefreshControl> refreshView;
    std::shared_ptr<NewBrandDetailHeader> tableHeader;
    std::shared_ptr<ui::TableView> tableView;

private:
    std::shared_ptr<NewBrandDetailViewController> self();
    void sendItemRequest();

    std::shared_ptr<VariableOrderDownloader> varDownloader_;
    std::shared_ptr<ZOZEBrandNewGetItemList> request_;
};
