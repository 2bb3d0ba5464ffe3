// The feed tab: the newest posts of the shops and brands the shopper follows, one feed cell
// per entry in its style, with row heights measured once per list by the feed layout. The
// entries come from the per-user feed store: stored ones first, then the newer page; a pull
// asks for newer entries, the table's footer for older ones. Around the table: the login tip
// for a shopper who is not logged in, the advertisement banner as the table's header, a bar
// button to the followee list, an empty row with a button to discover accounts, the one-time
// guide overlay.
//
// Contract: main thread only; made with create() by the shell's tab bar. It follows logins,
// logouts, the opening of another shopper's database, follows made elsewhere and the refresh
// asked by the first-run guide. The shell calls checkFeedsForUpdate when the app comes to the
// foreground. Its requests end with it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Logic/Database/PersonalFeed.h"
#include "SDK/Gateway/KVLoginEngine.h"
#include "UI/Feed/FeedImageDragHost.h"
#include "UI/Feed/FeedsTableLayout.h"
#include "UI/Feed/PersonalCenterHeaderTipView.h"
#include "UI/Feed/PersonalFeedCell.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Kit/ZDTableView.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Login/MyDarevLoginViewController.h"
#include "UI/Login/ZDPortableLogin.h"
#include "base/Json.h"

// Posted by the logic layer once the logged-in shopper's database is open.
inline constexpr char ZDUserDatabaseOpenNotification[] = "ZDUserDatabaseOpenNotification";

class AdvertisementView;
class VariableOrderDownloader;
class ZDCacheObject;
class ZDLocalPersonalFeedManager;
class ZDLogicModel_Advertisement;

class PersonalCenterViewController : public ZDViewController,
                                     public ZDTableViewDelegate,
                                     public ZDTableViewPagingDelegate,
                                     public ActionProcessDelegate,
                                     public ZDPortableLoginDelegate,
                                     public PersonalFeedCellDelegate,
                                     public FeedsTableLayoutDelegate,
                                     public PersonalCenterHeaderTipResponsor,
                                     public MyDarevLoginViewControllerDelegate,
                                     public KVLoginEngineDelegate {
public:
    static constexpr double kRefreshInterval = 3600;
    static constexpr double kTipCover = 79;  // the tip is 84 high and covers the table's top 5
    static constexpr double kAdvHeight = 80;
    static constexpr int32_t kAdvType = 1;
    static constexpr char kGuideKey[] = "AppearedFeaturePersonalCenter200";
    static constexpr char kGuideImage[] = "guide_mask_personal_center.png";
    static constexpr char kRefreshFeedNotification[] = "_ZDPersonalCenterRefreshFeedNotification_";
    static constexpr char kEmptyText[] = "空空如也，快来这里添加更多关注吧";
    // _lastRefreshFlag: the kind combined with its phase.
    static constexpr int kRefreshStarted = 16;
    static constexpr int kRefreshSucceeded = 32;
    static constexpr int kRefreshFailed = 64;
    static constexpr int kOlderPageArrived = 128;

    static std::shared_ptr<PersonalCenterViewController> create();
    ~PersonalCenterViewController() override;
    std::string className() const override { return "PersonalCenterViewController"; }
    void init() override;
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // Asks for newer entries when the table exists and no pull-style refresh has finished yet
    // or the last one finished more than an hour ago.
    void checkFeedsForUpdate();
    // The login tip's button: the login screen, presented modally.
    void trigLogin() override;
    // The navigation bar's button: the followee list (after the login box when logged out).
    void gotoFolloweeList();
    // The empty row's button: the discover-accounts page.
    void addFollowee();

    // Kinds: 0 first load, 1 login again or another shopper's database, 2 newer entries only.
    void doRefreshFeeds(int kind);

    // Login tip.
    void showLoginView();
    void hideLoginView();
    // Banner.
    void loadAdvertisementData();
    void showAdvertisementView();
    void hideAdvertisementView();
    void closeAdvertisement();
    void gotoAdvertisement();

    // State, for the shell and tests.
    const std::shared_ptr<ZDTableView>& feedTable() const { return feedsTableView_; }
    const std::shared_ptr<ZDLocalPersonalFeedManager>& dataManager() const { return dataManager_; }
    const std::vector<std::shared_ptr<PersonalFeed>>& showFeeds() const { return showFeeds_; }
    const std::vector<double>& showFeedHeights() const { return showFeedHeights_; }
    const std::vector<FeedAdditionParam>& cellAdditionParams() const { return cellAdditionParams_; }
    int rowCount() const { return rowCount_; }
    int lastRefreshFlag() const { return lastRefreshFlag_; }
    std::optional<double> lastRefreshDate() const { return lastRefreshDate_; }
    bool isLoading() const { return flags_.isLoading; }
    bool needRefreshWhenReLogin() const { return flags_.needRefreshWhenReLogin; }
    bool advWaitForRefresh() const { return flags_.advWaitForRefresh; }
    const std::string& lastUserName() const { return lastUserName_; }
    const std::shared_ptr<PersonalCenterHeaderTipView>& headerView() const { return headerView_; }
    const std::shared_ptr<ZDLogicModel_Advertisement>& advValid() const { return advValid_; }
    const std::shared_ptr<AdvertisementView>& advertisementView() const { return advView_; }
    const FeedImageDragHost& dragHost() const { return dragHost_; }

    // ZDTableViewDelegate.
    int dataCountInSection(int) override { return rowCount_; }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ZDTableView& table,
                                                                     const ui::IndexPath& path) override;
    double tableViewHeightForRowAtIndexPath(ZDTableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ZDTableView& table, const ui::IndexPath& path) override;
    bool customEmptyCell(ui::TableViewCell& cell) override;
    bool trigRefresh(ZDTableView& table) override;
    std::optional<bool> tableViewIsRefreshing(ZDTableView&) override { return flags_.isLoading; }
    // ZDTableViewPagingDelegate.
    bool hasMoreDataForTableView(ZDTableView& table) override;
    bool loadMoreDataForTableView(ZDTableView& table) override;

    // PersonalFeedCellDelegate.
    void feedCellRefresh(PersonalFeedCell& cell, double newHeight) override;
    void onClickCellAvatar(PersonalFeedCell& cell) override;
    void onImagesDragStart(PersonalFeedCell& cell, const std::shared_ptr<ui::Image>& image, ui::Point) override;
    void onImageDragging(ui::Point translation) override;
    void onImageDragEnd(PersonalFeedCell& cell, int leftImageCount, bool fade) override;
    bool handlesImagesGoBack() const override { return true; }
    void onImagesStartGoBack(const std::shared_ptr<ui::Image>& image) override;
    void onImagesGoingBack() override;

    // FeedsTableLayoutDelegate.
    void onPrepareFinished(FeedsTableLayout& layout) override;

    // ActionProcessDelegate.
    void processBeforePush(const std::shared_ptr<ui::ViewController>& screen, const base::Json& context) override;

    // Logins.
    void zdPortableLoginSuccess(ZDPortableLogin& box) override;
    void zdPortableLoginCancelled(ZDPortableLogin& box) override;
    void myDarevLoginViewControllerLoginSuccess(MyDarevLoginViewController& screen) override;
    void myDarevLoginViewControllerLoginCancelled(MyDarevLoginViewController& screen) override;
    void kvLoginEngineFail(KVLoginEngine& engine, const std::shared_ptr<VADODErrorResponse>& error) override;

    // The advertisement reply (command 1912).
    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;

private:
    struct Flags {
        bool isLoading = false;
        bool needClearOldFeeds = false;
        bool advWaitForRefresh = false;
        bool needRefreshWhenReLogin = false;
    };

    std::shared_ptr<PersonalCenterViewController> self();
    void registerNotifications();
    void onDatebaseChange();
    void onFolloweeAdded();
    void onRefreshFeeds();
    void onManualLogin();
    void userLoggedIn();
    void userLoggedOut();
    // Starts an automatic login with the stored token; false when there is none.
    bool handleSessionInvalid();
    void layoutFeeds(const std::vector<std::shared_ptr<PersonalFeed>>& feeds);
    void clearShownFeeds();
    std::shared_ptr<PersonalCenterHeaderTipView> makeHeaderTip();
    void showGuideMaskView();
    // The row a cell shows, when the table still shows it.
    std::optional<size_t> rowOfCell(PersonalFeedCell& cell) const;
    // Banner.
    void installAdvertisementView(const std::shared_ptr<ui::Image>& image, bool tiledBackground);
    void downloadAdvertisement();
    void loadImageFinished(const ZDCacheObject& object);
    void advertisementImageFailed();

    std::shared_ptr<ZDTableView> feedsTableView_;
    std::shared_ptr<FeedsTableLayout> tableViewlayout_;
    std::shared_ptr<ZDLocalPersonalFeedManager> dataManager_;
    std::string lastUserName_;
    Flags flags_;
    std::optional<double> lastRefreshDate_;
    std::shared_ptr<PersonalCenterHeaderTipView> headerView_;
    int rowCount_ = 0;
    std::vector<std::shared_ptr<PersonalFeed>> showFeeds_;
    std::vector<double> showFeedHeights_;
    std::shared_ptr<ZDPortableLogin> portableLogin_;
    int lastRefreshFlag_ = 0;
    FeedImageDragHost dragHost_{{192, 10}};
    std::vector<FeedAdditionParam> cellAdditionParams_;
    std::shared_ptr<ZDLogicModel_Advertisement> advValid_;
    std::shared_ptr<VariableOrderDownloader> varDownloader_;
    std::shared_ptr<AdvertisementView> advView_;
};
