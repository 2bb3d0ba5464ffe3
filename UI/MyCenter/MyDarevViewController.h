// The account tab's root page. A scrolling page shows the shopper's header (a dimmed copy of
// the avatar as background, the round avatar, the nick with the member-level icon, the points
// balance) and the strip of the four order states with their badge counts; logged out it shows
// a default background, a welcome line and a tap area that opens the login box.
//
// Every action that needs an account, taken logged out, is kept as the pending action, raises
// the login box, and runs once after a successful login (a cancel forgets it). The order
// badges follow the badge-count service; a count of awaiting payment, shipment or receipt
// above 0 marks that order list for reload in the account-area cache. On appearance, logged
// in, the liked and collected totals and the three open order states are asked again when 300
// seconds have passed or a refresh notification asked for it. A logout resets the badge
// counts and clears the header.
//
// The navigation bar carries the settings button and, logged in, the messenger button with an
// orange hint of the unread count; the conversations open once the messenger has logged in.
// Under the strip, entry rows open the coupons, the shopping calendar (filled with the
// periodic deliveries and the marketplace's activities, under an id of the account's own) and,
// while the server time is inside the sale-day window, the sale-day page. Under them, a
// segmented control chooses a preview pane: the browsing history (six tiles at most, newest
// first, each opening what it stands for, and a more button to the whole history), the liked
// items and the collected shops (both behind the login, asked of the favourites service each
// time they are chosen and again on appearance when a favourite changed; their tiles open the
// item or the shop, their more buttons the web site's favourites and the collected shops; a
// cancelled login, and a logout, go back to the history).
//
// Contract: main thread only. Made with create(); observers are registered at creation and
// removed when the page goes. The UI layer sets its title.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "Assist/ZDSRequest.h"
#include "Logic/Gateway/KVCollectItemData.h"
#include "UI/Kit/ZDRefreshNotifications.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Login/MyDarevLoginViewController.h"
#include "UI/MyCenter/ZDCollectItemOnWebSiteViewController.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "Logic/Database/HistoryModel.h"
#include "base/Json.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

class CalendarViewController;
class KVBuyerEX;
class KVGetCollectRequestEx;
class MyDarevViewController;
class ZDSegmentedControl;
class KVUser;
class VariableOrderDownloader;

inline constexpr char ZDRefreshMyDarevLikesNotification[] = "ZDRefreshMyDarevLikesNotification";

// One cell of the order strip: a title, an icon and a red badge with the count.
class HeaderCell : public ui::View {
public:
    static std::shared_ptr<HeaderCell> create(const ui::Rect& frame);
    // Below 1 the badge goes; otherwise it shows the number, 13 points high and wide enough
    // for its digits (6 + 7 per digit), resized whenever the number changes.
    void setHintNumber(int number);
    int hint() const { return hint_; }
    const std::shared_ptr<ui::View>& badge() const { return badge_; }
    const std::shared_ptr<ui::Label>& badgeLabel() const { return badgeLabel_; }

private:
    int hint_ = 0;
    std::shared_ptr<ui::View> badge_;
    std::shared_ptr<ui::Label> badgeLabel_;
};

// One square tile of a preview pane: the picture of a browsing-history record or of a
// favourite; a tap opens what the record stands for through the owning page. A theme opened
// from a tile hears, through the tile, that it came from the browsing history.
class BottomCell : public ui::View, public ActionProcessDelegate {
public:
    using Record = std::variant<HistoryModel, std::shared_ptr<KVCollectItemData>>;

    static std::shared_ptr<BottomCell> create(const ui::Rect& frame, Record record,
                                              const std::shared_ptr<MyDarevViewController>& owner);
    std::string className() const override { return "BottomCell"; }
    void createCellView();
    void updateCellImg(std::shared_ptr<ui::Image> image);
    void processBeforePush(const std::shared_ptr<ui::ViewController>& screen, const base::Json& context) override;

    Record cellData;
    std::weak_ptr<MyDarevViewController> del;
    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<ui::Button> button;
};

class MyDarevViewController : public ZDViewController,
                              public MyDarevLoginViewControllerDelegate,
                              public ZDSRequestDelegate,
                              public ZDCollectItemOnWebSiteViewControllerDelegate,
                              public ui::ScrollViewDelegate {
public:
    // The pending actions.
    enum PendingAction : int {
        kNone = 0,
        kWaitPayOrders = 1,
        kWaitDeliverOrders = 2,
        kWaitConfirmOrders = 3,
        kFinishedOrders = 4,
        kCollectShops = 5,
        kCoupons = 8,
        kGalaDay = 9,
        kDodered = 10,
        kLikedItems = 12,
        kCalendar = 13,
    };
    // The entry rows' tags.
    static constexpr int kCouponsTag = 101;
    static constexpr int kGalaDayTag = 201;
    static constexpr int kCalendarTag = 301;
    // The order cells' tags, awaiting payment to finished.
    static constexpr int kOrderCellTags[] = {100, 200, 300, 400};
    static constexpr double kRefreshInterval = 300;

    static std::shared_ptr<MyDarevViewController> create();
    ~MyDarevViewController() override;
    std::string className() const override { return "MyDarevViewController"; }
    void init() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void myDarevLoginViewControllerLoginSuccess(MyDarevLoginViewController& screen) override;
    void myDarevLoginViewControllerLoginCancelled(MyDarevLoginViewController& screen) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    // The web site's favourites opened from the liked-items pane come back here.
    bool collectItemOnWebSiteViewController(ZDCollectItemOnWebSiteViewController& screen) override;
    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    // The login box, presented in a navigation controller of its own.
    void showLogin();
    // Logged in: pushes the bought-orders list of an order type; logged out: keeps the
    // matching pending action and raises the login box.
    void switchToMyOrder(int orderType);
    // The settings button, and while logged in the messenger button with its unread hint.
    void updateNavBarBtns();
    // Logged in: opens the conversations once the messenger is there; logged out: keeps the
    // pending action and raises the login box.
    void doderedTapped();
    // The sale-day row is added (once) while the server time is inside the sale-day window.
    void checkGalaDayTiming();
    // The calendar row: logged in, opens the shopping calendar with the periodic deliveries
    // and the marketplace's activities; logged out, the login box first.
    void openShoppingCalendar();
    // The periodic-orders hierarchy as calendar entries, group by group, delivery by delivery.
    static base::Json periodicOrdersToShoppingCalendarData(const base::Json& hierarchy);
    // A tap on a plan's details in the calendar: a delivery's trade detail or an activity.
    void calendarDetailsClicked(const std::string& url);
    // The calendar of the logged-in account.
    static std::string calendarUserId();
    // Pushes the browsing history page.
    void showHistory();
    // Chooses a preview pane: 100 history, 101 liked items, 102 collected shops; with
    // `trigger` the pane already chosen is left alone.
    void setSegIndex(int index, bool trigger);
    // Rebuilds the history pane from the store: at most six tiles and a more button.
    void refreshBottomHistory();
    // What a history tile opens: the item, the shop, the theme or the channel; `tile` hears of
    // a theme's push.
    void openHistoryRecord(const HistoryModel& record, const std::shared_ptr<BottomCell>& tile = nullptr);
    // What a favourite's tile opens: the item or the shop.
    void openCollectRecord(const KVCollectItemData& record);
    // The user default key of the shopper's avatar address.
    static std::string avatarKey(const std::string& nick);

    int lastCellType() const { return lastCellType_; }
    int darevPoints() const { return darevPoints_; }
    int unreadCount() const { return unreadCount_; }
    const std::shared_ptr<ui::View>& entryHolder() const { return entryHolder_; }
    // The bottom section under the entry rows.
    const std::shared_ptr<ui::View>& bottomSection() const { return bottomSection_; }
    // The button of an entry row by its tag; null when the row is not there.
    std::shared_ptr<ui::Button> entryButton(int tag) const;
    const base::Json& hierarchyPeriodicOrders() const { return hierarchyPeriodicOrders_; }
    // The unread hint on the navigation bar; null while none is shown.
    const std::shared_ptr<ui::Label>& unreadHint() const { return unreadHint_; }
    const std::shared_ptr<KVUser>& user() const { return mUser_; }
    const std::shared_ptr<KVBuyerEX>& buyerInfo() const { return buyerInfo_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::ImageView>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::View>& avatarHolder() const { return avatarHolder_; }
    const std::shared_ptr<ui::Label>& nickLabel() const { return nickLabel_; }
    const std::shared_ptr<ui::ImageView>& memberIcon() const { return memberIcon_; }
    const std::shared_ptr<ui::Label>& pointsLabel() const { return pointsLabel_; }
    const std::shared_ptr<ui::Label>& welcomeLabel() const { return welcomeLabel_; }
    const std::shared_ptr<ui::Button>& loginArea() const { return loginArea_; }
    int currentSegIndex() const { return currentSegIndex_; }
    const std::vector<HistoryModel>& historyArray() const { return historyArray_; }
    const std::vector<std::shared_ptr<KVCollectItemData>>& itemCollectArray() const { return itemCollectArray_; }
    const std::vector<std::shared_ptr<KVCollectItemData>>& shopCollectArray() const { return shopCollectArray_; }
    const std::shared_ptr<ZDSegmentedControl>& segmentControl() const { return segmentControl_; }
    // The pane of an index (100 to 102); null until it was first needed.
    std::shared_ptr<ui::View> pane(int index) const;
    // The pane's more button; null when the pane has none.
    std::shared_ptr<ui::Button> moreButton(int index) const;
    // The history pane's tiles, in order.
    std::vector<std::shared_ptr<BottomCell>> historyTiles() const { return tiles(100); }
    // The tiles of a pane (100 to 102), in order.
    std::vector<std::shared_ptr<BottomCell>> tiles(int index) const;
    const std::vector<std::shared_ptr<HeaderCell>>& orderCells() const { return orderCells_; }
    // The buttons of the order cells, awaiting payment to finished.
    const std::vector<std::shared_ptr<ui::Button>>& orderButtons() const { return orderButtons_; }
    // The name of the member-level picture shown; empty when the icon is hidden.
    const std::string& memberIconName() const { return memberIconName_; }

private:
    void registerObservers();
    void buildHeader();
    void buildOrderStrip();
    void orderCellTapped(int tag);
    void reloadHeader();
    void reloadHeaderBackground();
    void reloadHeaderAvatar();
    void reloadHeaderNick();
    void reloadHeaderDarevPoints();
    void refreshHeadDisplay();
    void requestUserInfo();
    void requestMemberAndPoints();
    void setUser(std::shared_ptr<KVUser> user);
    void downloadAvatar(const std::string& url);
    std::shared_ptr<ui::Image> cachedAvatar() const;
    void userLoggedIn();
    void userLoggedOut();
    void replayPendingAction();
    void setBadge(int type, int count);
    void askCount(int type);
    void updateLeftDoderedButton();
    void createEntryView();
    void createEntryCell(const std::string& title, double top, const std::shared_ptr<ui::View>& parent, int tag);
    void entryTapped(int tag);
    void openCoupons();
    void openGalaDay();
    void addGalaDayEntry();
    void doOpenShoppingCalenar();
    void didRefreshPeriodicOrdersFinish(const base::Json& hierarchy);
    void loadCalendarActivitiesFinished(ZDSRequest& request);
    std::shared_ptr<CalendarViewController> shownCalendar() const;
    void createBottomView();
    std::shared_ptr<ui::View> ensurePane(int index);
    void showOnlyPane(int index);
    void addEmptyState(const std::shared_ptr<ui::View>& pane, const std::string& text);
    void addMoreButton(int index);
    void moreTapped(int index);
    void createItemCollectContent();
    void createShopCollectContent();
    void requestCollects(int index);
    void collectsArrived(int index, KVGetCollectRequestEx& request);
    std::shared_ptr<VariableOrderDownloader> paneDownloader(int index);
    // Replaces a pane's content by tiles of the records (six at most) with their pictures'
    // addresses ("" for none), and the more button when `more`.
    void showTiles(int index, const std::vector<BottomCell::Record>& records, const std::vector<std::string>& urls,
                   bool more);
    void removeUnreadHint();

    std::shared_ptr<KVUser> mUser_;
    std::shared_ptr<KVBuyerEX> buyerInfo_;
    int darevPoints_ = 0;
    bool needAnimated_ = false;
    int lastCellType_ = kNone;
    bool shouldRefreshLikes_ = false;
    bool shouldRefreshOrders_ = false;
    double lastLikesRefresh_ = 0;
    double lastOrdersRefresh_ = 0;
    int unreadCount_ = 0;
    bool unreadMayHaveChanged_ = false;
    bool hasAppeared_ = false;  // the tab has been shown once (its header asked for the points)
    std::shared_ptr<ui::BarButtonItem> doderedButton_;
    std::shared_ptr<ui::Label> unreadHint_;
    bool shouldDisplayMyGalaDay_ = false;
    bool galaDayHandled_ = false;
    bool observesPeriodicOrders_ = false;
    base::Json hierarchyPeriodicOrders_ = base::Json::object();
    std::shared_ptr<ui::View> entryHolder_;
    std::shared_ptr<ui::View> bottomSection_;
    std::vector<std::shared_ptr<ui::Button>> entryButtons_;
    std::string memberIconName_;

    std::shared_ptr<VariableOrderDownloader> avatarDownloader_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::View> headerView_;
    std::shared_ptr<ui::ImageView> backgroundView_;
    std::shared_ptr<ui::ImageView> backgroundMask_;
    uint64_t blurGeneration_ = 0;  // the blur whose picture is awaited
    std::shared_ptr<ui::View> avatarHolder_;
    std::shared_ptr<ui::ImageView> avatarView_;
    std::shared_ptr<ui::Label> nickLabel_;
    std::shared_ptr<ui::ImageView> memberIcon_;
    std::shared_ptr<ui::Label> pointsLabel_;
    std::shared_ptr<ui::Label> welcomeLabel_;
    std::shared_ptr<ui::Button> loginArea_;
    int currentSegIndex_ = 0;
    std::vector<HistoryModel> historyArray_;
    std::vector<std::shared_ptr<KVCollectItemData>> itemCollectArray_;
    std::vector<std::shared_ptr<KVCollectItemData>> shopCollectArray_;
    std::shared_ptr<ZDSegmentedControl> segmentControl_;
    std::shared_ptr<ui::View> panes_[3];
    std::shared_ptr<ui::Button> moreButtons_[3];
    std::shared_ptr<VariableOrderDownloader> paneDownloaders_[3];
    std::vector<std::shared_ptr<HeaderCell>> orderCells_;
    std::vector<std::shared_ptr<ui::Button>> orderButtons_;
};
