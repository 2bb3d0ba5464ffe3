// The home tab's root page: one vertical scroll view with the banner carousel at its top and
// the content modules stacked under it, built from the content feed and the recommended new
// brands. The last good feed is kept in the user defaults and shown at once; the feed is
// fetched again when the page reappears after six hours, until a first success, and on pull
// to refresh. The navigation bar holds the category button, the search bar and the scan
// button. Taps in the modules and banners go to the action engine with the page's own
// navigation controller.
//
// Contract: main thread only. Made with create() by the UI layer and kept for the process's
// life. The module views are made through the factories registered per module kind
// (registerModule); a kind without a factory has no slot in the stack. The feed is cached
// only after its modules were built; a cached feed that fails to build is dropped. The
// banner list and the new brands are asked with the shopper's session when there is one: a
// list refused with a session that has ended since, or that ends later (its automatic login
// refused and the shopper logged out, as after the marketplace forgot its logins), is asked
// again with the session of the moment.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Assist/ZDSRequest.h"
#include "UI/FrontPage/BannerCarouselHost.h"
#include "UI/FrontPage/FrontPageModuleHost.h"
#include "UI/FrontPage/FrontPageModules.h"
#include "UI/Kit/ZDRefreshControl.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Search/MainSearchController.h"
#include "ui/ScrollView.h"

class FrontPageController;
class VADODServer;
class ZDLogicModel_Channel;
class ZDSFrontPageItem;
class ZOZEBrandNewGetBrandListResponse;

// The modules of the stack, in their order.
enum class FrontPageModule { Portal, NewBrand, BedTime, Boutique, BigBrand, SaleBrand, Party };

// How a module kind is made and filled.
struct FrontPageModuleFactory {
    // The module view at `frame` with the page as its `del`.
    std::function<std::shared_ptr<ui::View>(const ui::Rect& frame, const std::shared_ptr<FrontPageController>& page)>
        create;
    std::function<void(ui::View& module)> buildViewDetail;
    // The boutique's pages from the feed's own items (before any theme list); may be empty.
    std::function<void(ui::View& module)> buildViewDetailByZDSData;
};

class FrontPageController : public ZDViewController,
                            public BannerCarouselHost,
                            public ui::ScrollViewDelegate,
                            public ZDRefreshControlDelegate,
                            public MainSearchControllerDelegate,
                            public ZDSRequestDelegate,
                            public FrontPageModuleHost {
public:
    static constexpr char kCacheKey[] = "Darev_FrontPage_Cache";
    static constexpr char kRefreshKey[] = "Darev_FrontPage_Refresh";
    static constexpr double kStaleHours = 6;
    static constexpr double kPageWidth = 320;
    static constexpr double kBottomRoom = 44;

    static std::shared_ptr<FrontPageController> create();
    // Makes every module of `kind` with this factory from the next stack build on.
    static void registerModule(FrontPageModule kind, FrontPageModuleFactory factory);
    // The module kinds of the home page: portal, new brands, night buys, boutique, big brand,
    // special offers and party.
    static void registerDefaultModules();

    void init() override;
    ~FrontPageController() override;
    std::string className() const override { return "FrontPageController"; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    // The home page stays upright: portrait only, on either system generation's question.
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override {
        return orientation == ui::InterfaceOrientation::Portrait;
    }
    unsigned supportedInterfaceOrientations() const override { return ui::InterfaceOrientationMaskPortrait; }

    void loadContentView();
    void readFromCache();
    void writeToCache(const std::optional<base::Json>& value);
    void refreshFrontPage();
    void loadFrontInfoFinish(ZDSRequest& request);
    void loadFrontInfoFailed(ZDSRequest& request);
    void buildFrontPageViews();
    void expandContentHeight(double points) override;
    void refreshNewBrandList();
    void brandQueryFinished(VADODServer& request);
    void brandQueryFailed(VADODServer& request);
    void handleSubviewAction(const std::string& action, ui::View& subview) override;
    void discoverThemeSelected(const ZDLogicModel_Channel& theme);
    void btnListClick();
    void btnScanClick();

    // The feed shown and the recommended new brands.
    std::shared_ptr<ZDSFrontPageItem> frontPageItem() override { return frontPageItem_; }
    void setFrontPageItem(std::shared_ptr<ZDSFrontPageItem> item) { frontPageItem_ = std::move(item); }
    std::shared_ptr<ZOZEBrandNewGetBrandListResponse> brandNewList() override { return brandNewList_; }
    void setBrandNewList(std::shared_ptr<ZOZEBrandNewGetBrandListResponse> list) { brandNewList_ = std::move(list); }
    std::shared_ptr<ui::ViewController> hostController() override { return sharedFromThis(); }

    // The module views of the last build (null when absent).
    std::shared_ptr<ui::View> moduleView(FrontPageModule kind) const { return modules_[index(kind)]; }
    const std::shared_ptr<ui::ScrollView>& contentView() const { return contentView_; }
    const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
    const std::shared_ptr<ZDRefreshControl>& refreshView() const { return refreshView_; }
    const std::shared_ptr<MainSearchController>& searchController() const { return searchController_; }

    bool firstLoad = false;
    bool firstSuccess = false;
    struct {
        bool isLoading = false;
        bool isPullDownRefresh = false;
        bool isLoadFailed = false;
    } flags;

    // Search bar.
    void onBeginSearch(const std::string& keyword, int type) override;
    void searchWillEnd() override;
    // Pull to refresh.
    void refreshDidTriggerRefresh(ZDRefreshControl& control) override;
    bool refreshDataSourceIsLoading(ZDRefreshControl& control) override;
    std::optional<base::Date> refreshDataSourceLastUpdated(ZDRefreshControl& control) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    // App-server replies: the banner list (others are ignored).
    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

protected:
    ui::ViewController& carouselPage() override { return *this; }
    std::shared_ptr<BannerCarouselHost> carouselHost() override;

private:
    std::shared_ptr<ZOZEBrandNewGetBrandListResponse> brandNewList_;
    // The banner list's request, and the session each list was last asked with; a list refused
    // while its session still seemed good waits for the session to end (sessionChanged).
    void requestBannerList();
    void sessionChanged();
    std::string bannerListSession_;
    std::string brandListSession_;
    bool bannerListAwaitsSession_ = false;
    bool brandListAwaitsSession_ = false;
    static size_t index(FrontPageModule kind) { return static_cast<size_t>(kind); }
    std::shared_ptr<FrontPageController> self();
    std::shared_ptr<ui::BarButtonItem> scanButton();
    void removeModules();
    // Tells each module whether it lies in the visible part of the content, so that pictures
    // in sight are fetched before those below.
    void updateModulesInSight();
    // Builds the item, the stack, then caches the JSON; throws what building throws.
    void showFeed(const base::Json& json, bool fromCache);

    std::shared_ptr<ZDSFrontPageItem> frontPageItem_;
    std::array<std::shared_ptr<ui::View>, 7> modules_;
    std::shared_ptr<ui::ScrollView> contentView_;
    std::shared_ptr<ui::View> bgView_;
    std::shared_ptr<ZDRefreshControl> refreshView_;
    std::shared_ptr<MainSearchController> searchController_;
};
