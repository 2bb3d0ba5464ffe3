// The shop action page: the side page the shop page reveals by sliding its own view aside.
// It shows the shop's head facts, its follow, collect, follower and pictorial states, its
// action buttons and its categories. It decides nothing itself: every button goes back to the
// shop page through ShopActionDelegate, which performs the request and then sets the page's
// follow or collect state. It only asks whether the shop is already a favourite.
//
// The shop page makes it with create(), sets shopInfoResult, categoryCellDataList,
// shopDelegate, shopId, feedCount, followerCount, followStatus and extViewController, and
// places it as the only screen of a navigation container of its own (bar hidden, edge
// gesture off) whose view lies beneath the window's main view. Screens pushed on that
// container fill the window; going back puts the page beneath again.
//
// Contract: main thread only; a ZDViewController. The delegate and the shop page are held
// weakly; the favourite check goes with the page.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "UI/Kit/ZDNavigationController.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Shop/ShopActionView.h"

class KVCollectStatusRequestEx;
namespace ui {
class NavigationController;
}

// The shop page's side of the action page (all required).
class ShopActionDelegate {
public:
    virtual ~ShopActionDelegate() = default;
    // The follow icon, while the shop can be followed; the page's current follow state.
    virtual void followShopClick(bool followed) = 0;
    // The collect button; the page's current collect state.
    virtual void collectShopClick(bool collected) = 0;
    // The search bar, the head area, the contact button: the page's navigation container.
    virtual void searchInShopClick(const std::shared_ptr<ui::NavigationController>& navigation) = 0;
    virtual void shopDetailClick(const std::shared_ptr<ui::NavigationController>& navigation) = 0;
    virtual void chatClick(const std::shared_ptr<ui::NavigationController>& navigation) = 0;
    virtual void add2DesktopClick() = 0;
    virtual void homeClick() = 0;
    // The pictorial row, while it is available.
    virtual void paperClick() = 0;
    // Part of the protocol; the page opens a chosen category's item list itself.
    virtual void categoryClick(const std::string& categoryId, const std::string& name) = 0;
};

class ShopActionController : public ZDViewController,
                             public ShopActionViewDelegate,
                             public ZDNavigationControllerHooks {
public:
    static std::shared_ptr<ShopActionController> create() { return ZDViewController::create<ShopActionController>(); }
    std::string className() const override { return "ShopActionController"; }

    std::shared_ptr<ZOZEQueryShopInfoResultEX> shopInfoResult;
    std::vector<std::shared_ptr<ShopItemCategoryCellData>> categoryCellDataList;
    std::weak_ptr<ShopActionDelegate> shopDelegate;
    std::string shopId;
    int32_t followerCount = 0;
    int32_t feedCount = 0;  // −1: the pictorial is there without a count
    int followStatus = 0;   // 1 not followed, 2 followed, anything else cannot be followed
    std::weak_ptr<ZDViewController> extViewController;
    bool shopCollected = false;
    bool shopFollowed = false;
    const std::shared_ptr<ShopActionView>& bgView() const { return bgView_; }

    // The shop page's answers once its follow or collect request succeeded.
    void setShopFollowSatus(bool followed);
    void setShopCollectStatus(bool collected);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Before a screen is pushed over the page: the bar shows, the window's other views hide
    // and the container comes to the front.
    void prePushTransition(ZDNavigationController& navigation) override;
    void requestCollectShopStatus();

    // ShopActionViewDelegate
    void followShopClick(bool followed) override;
    void collectShopClick(bool collected) override;
    void searchInShopClick() override;
    void shopDetailClick() override;
    void chatClick() override;
    void add2DesktopClick() override;
    void homeClick() override;
    void paperClick() override;
    void categoryClick(const std::string& categoryId, const std::string& name) override;

private:
    void createCellsIgnoreFollowCell(bool ignore);
    void collectStatusLoaded(KVCollectStatusRequestEx& request);
    std::shared_ptr<ui::Window> mainWindow();

    std::shared_ptr<ShopActionView> bgView_;
    std::shared_ptr<KVCollectStatusRequestEx> collectRequest_;
};
