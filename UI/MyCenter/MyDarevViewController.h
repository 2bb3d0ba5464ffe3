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
// counts and clears the header. Under the strip, an entry opens the browsing history.
//
// Contract: main thread only. Made with create(); observers are registered at creation and
// removed when the page goes. The UI layer sets its title.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDRefreshNotifications.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Login/MyDarevLoginViewController.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

class KVBuyerEX;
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

class MyDarevViewController : public ZDViewController,
                              public MyDarevLoginViewControllerDelegate,
                              public ui::ScrollViewDelegate {
public:
    // The pending actions.
    enum PendingAction : int {
        kNone = 0,
        kWaitPayOrders = 1,
        kWaitDeliverOrders = 2,
        kWaitConfirmOrders = 3,
        kFinishedOrders = 4,
    };
    // The order cells' tags, awaiting payment to finished.
    static constexpr int kOrderCellTags[] = {100, 200, 300, 400};
    static constexpr double kRefreshInterval = 300;

    static std::shared_ptr<MyDarevViewController> create();
    ~MyDarevViewController() override;
    std::string className() const override { return "MyDarevViewController"; }
    void init() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void myDarevLoginViewControllerLoginSuccess(MyDarevLoginViewController& screen) override;
    void myDarevLoginViewControllerLoginCancelled(MyDarevLoginViewController& screen) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    // The login box, presented in a navigation controller of its own.
    void showLogin();
    // Logged in: pushes the bought-orders list of an order type; logged out: keeps the
    // matching pending action and raises the login box.
    void switchToMyOrder(int orderType);
    // Pushes the browsing history page.
    void showHistory();
    // The user default key of the shopper's avatar address.
    static std::string avatarKey(const std::string& nick);

    int lastCellType() const { return lastCellType_; }
    int darevPoints() const { return darevPoints_; }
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
    const std::shared_ptr<ui::Button>& historyEntry() const { return historyEntry_; }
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

    std::shared_ptr<KVUser> mUser_;
    std::shared_ptr<KVBuyerEX> buyerInfo_;
    int darevPoints_ = 0;
    bool needAnimated_ = false;
    int lastCellType_ = kNone;
    bool shouldRefreshLikes_ = false;
    bool shouldRefreshOrders_ = false;
    double lastLikesRefresh_ = 0;
    double lastOrdersRefresh_ = 0;
    std::string memberIconName_;

    std::shared_ptr<VariableOrderDownloader> avatarDownloader_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::View> headerView_;
    std::shared_ptr<ui::ImageView> backgroundView_;
    std::shared_ptr<ui::View> avatarHolder_;
    std::shared_ptr<ui::ImageView> avatarView_;
    std::shared_ptr<ui::Label> nickLabel_;
    std::shared_ptr<ui::ImageView> memberIcon_;
    std::shared_ptr<ui::Label> pointsLabel_;
    std::shared_ptr<ui::Label> welcomeLabel_;
    std::shared_ptr<ui::Button> loginArea_;
    std::shared_ptr<ui::Button> historyEntry_;
    std::vector<std::shared_ptr<HeaderCell>> orderCells_;
    std::vector<std::shared_ptr<ui::Button>> orderButtons_;
};
