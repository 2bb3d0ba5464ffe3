// The shop page: the screen of one shop, opened by id, seller id or seller nick (one is
// enough) from everywhere a shop shows. It loads the shop's info from the gateway (unless
// the opener gave it), shows the shop's home with the bottom tool bar (followers, follow,
// pin), records the shop in the browsing history, loads the shop's categories for the side
// panel, tracks the page, shows the shop's surprise egg and reports an affiliate click when
// it was opened from an affiliate link. The supermarket's shop is its mobile web page: the
// class factories hand that page back instead, so openers test what they got.
//
// Follow and collect (ShopControllerFollow.cpp), the side panel and its commands
// (ShopControllerPanel.cpp) and the eggs and affiliate click (ShopControllerEggs.cpp) are
// operations of this screen in files of their own.
//
// Contract: main thread only; a ZDViewController. Openers set the fields before the view
// loads; nothing is asked of a server before it loads. The delegate, the navigation item and
// the navigation given are held weakly. The page cancels its requests when it goes.
#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Campaign/EggAlertView.h"
#include "UI/Campaign/EggLoadImage.h"
#include "UI/Kit/ZDViewController.h"
#include "UI/Kit/ZDMaskView.h"
#include "UI/Login/ZDPortableLogin.h"
#include "UI/Shop/ShopActionController.h"

namespace ui {
class NavigationController;
class NavigationItem;
class View;
}  // namespace ui
class DesktopShopServices;
class FolloweeDetailController;
class Followee;
class KVAddCollectRequestEx;
class KVCollectStatusRequestEx;
class KVManageCollectRequestEx;
class ShopController;
class ShopHomeView;
class ShopItemCategoryCellData;
class ShopToolBar;
class VariableOrderDownloader;
class ZDCacheObject;
class ZDLogicModel_Egg;
class ZOZEGetShopCategoryListRequestEX;
class ZOZEQueryShopInfoResultEX;
class ZOZEShopInfoSearchRequestEX;

class ShopControllerDelegate {
public:
    virtual ~ShopControllerDelegate() = default;
    // Takes over the back step; false: not implemented.
    virtual bool shopControllerBack(ShopController& /*page*/) { return false; }
};

class ShopController : public ZDViewController,
                       public EggLoadImageDelegate,
                       public EggAlertViewDelegate,
                       public ZDPortableLoginDelegate,
                       public ShopActionDelegate,
                       public ZDMaskViewDelegate {
public:
    static constexpr char kGuideKey[] = "AppearedFeatureShop200";
    static constexpr double kGuideDelay = 0.5;
    static constexpr double kGuideAlpha = 179.0 / 255.0;
    static constexpr char kHomeKey[] = "key_home";
    static constexpr char kPaperKey[] = "key_paper";
    static constexpr int kFollowButtonTag = 256;
    static constexpr int kPinButtonTag = 512;
    static constexpr int kCollectLoginTag = 47873;
    static constexpr int kFollowLoginTag = 47874;
    // Follow states (the followee record's isFollow).
    static constexpr int kCannotFollow = 0;
    static constexpr int kNotFollowed = 1;
    static constexpr int kFollowed = 2;
    static constexpr char kCannotFollowTip[] = "该帐号不可关注";
    static constexpr char kPinRefusedTip[] = "该功能暂不支持iOS7系统，尽请期待";
    // The side panel: how far the app slides aside, and how long it takes.
    static constexpr double kPanelSlide = 300;
    static constexpr double kPanelDuration = 0.3;

    static std::shared_ptr<ShopController> create() { return ZDViewController::create<ShopController>(); }
    // The class factories: the supermarket's web page for the supermarket, else a shop page.
    static std::shared_ptr<ZDViewController> initWithShopId(const std::string& shopId,
                                                            const std::optional<std::string>& sellerId,
                                                            const std::optional<std::string>& sellerNick,
                                                            std::shared_ptr<ZOZEQueryShopInfoResultEX> shopInfo = nullptr);
    // isSuperMarket:sellerId:sellerNick:: the first non-empty identifier decides.
    static bool isSuperMarket(const std::string& shopId, const std::string& sellerId, const std::string& sellerNick);
    // The supermarket channel's mobile web address.
    static std::string superMarketURL();
    // The logo the marketplace shows for a shop without one.
    static std::string defaultLogoURL();
    std::string className() const override { return "ShopController"; }
    void init() override;
    ~ShopController() override;

    // --- set by openers (the identifiers are replaced by the shop info's) -----------------
    std::string shopId;
    std::string sellerId;
    std::string sellerNick;
    std::shared_ptr<ZOZEQueryShopInfoResultEX> shopInfoResult;
    std::weak_ptr<ShopControllerDelegate> delegate;
    std::weak_ptr<ui::NavigationItem> shopNaviItem;
    std::shared_ptr<ui::NavigationController> shopNavigationController() const { return shopNavigationController_.lock(); }
    void setShopNavigationController(const std::shared_ptr<ui::NavigationController>& navigation);
    int32_t shopViewType = 0;
    int32_t sourceTag = 0;
    std::shared_ptr<void> qrHistoryModel;  // kept for the opener
    int32_t action = 0;  // 1: pin on start (systems up to 6)
    const std::string& vaziriURL() const { return vaziriURL_; }
    void setVaziriURL(const std::string& url) { vaziriURL_ = url; }

    // ZDViewControllerCreateDelegate: the supermarket's web page for its identifiers.
    std::shared_ptr<ui::ViewController> redirectToNewPage() override;

    // --- state, for the page's parts and tests -----------------------------------------------
    std::shared_ptr<ShopHomeView> homeView() const;
    const std::shared_ptr<ShopToolBar>& shopToolBar() const { return shopToolBar_; }
    const std::vector<std::shared_ptr<ShopItemCategoryCellData>>& categoryCellDataList() const { return categoryRows_; }
    int followState() const { return followState_; }
    int64_t followerCount() const { return followerCount_; }
    int64_t feedCount() const { return feedCount_; }
    const std::shared_ptr<EggLoadImage>& eggButton() const { return eggButton_; }
    const std::shared_ptr<ZDLogicModel_Egg>& validEgg() const { return validEgg_; }
    const std::string& clickId() const { return clickId_; }
    bool clickReported() const { return clickReported_; }
    const std::shared_ptr<ZDPortableLogin>& loginBox() const { return loginBox_; }
    // The navigation pages opened from the shop page go on.
    std::shared_ptr<ui::NavigationController> pageNavigation();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // The back step: the calling app, else the delegate, else a pop.
    void actionBack();

    // --- the shop info -----------------------------------------------------------------------
    void loadShopInfo();
    void shopInfoDidFinish(ZOZEShopInfoSearchRequestEX& request);
    void shopInfoDidFail(ZOZEShopInfoSearchRequestEX& request);
    void categoryListDidFinish(ZOZEGetShopCategoryListRequestEX& request);
    void categoryListDidFail(ZOZEGetShopCategoryListRequestEX&) {}

    // --- follow and collect (ShopControllerFollow.cpp) -----------------------------------------
    // The follow command: unfollows when `followed`, else follows; a login box first when
    // the shopper is not logged in.
    void followShopClick(bool followed) override;
    // The collect command: uncollects when `collected`, else collects; a login box first when
    // the shopper is not logged in.
    void collectShopClick(bool collected) override;
    // Whether the shopper collected the shop: after a login through the page's box, it
    // completes a collect that raised the login.
    void requestCollectShopStatus();
    void toolBarFollowButtonPressed();
    void updateShopToolBar(const Followee& followee);
    void shopToolBarFollowStateChange();
    void requestFollowShopStatus();
    // The followers count as the tool bar shows it: up to 10000 in full, above in 万.
    static std::string followersText(int64_t count);
    void zdPortableLoginSuccess(ZDPortableLogin& box) override;
    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;

    // --- eggs and the affiliate click (ShopControllerEggs.cpp) --------------------------------
    void imageDidDownload() override;
    void imageDidFailed() override;
    void eggAlertClickedButtonAtIndex(EggAlertView& alert, int index) override;
    void eggPressed();

    // --- the side panel and the commands (ShopControllerPanel.cpp) -----------------------------
    // The navigation bar's button: shows the action page behind the app, or hides it.
    void toggleActionPage();
    void hideActionPage();
    bool isActionPageVisible() const;
    void didTouchMask(ZDMaskView& mask) override;
    void chatClick(const std::shared_ptr<ui::NavigationController>& navigation) override;
    void searchInShopClick(const std::shared_ptr<ui::NavigationController>& navigation) override;
    void shopDetailClick(const std::shared_ptr<ui::NavigationController>& navigation) override;
    void add2DesktopClick() override;
    void homeClick() override;
    void paperClick() override;
    // The action page opens a chosen category itself.
    void categoryClick(const std::string& /*categoryId*/, const std::string& /*name*/) override {}

    const std::shared_ptr<ShopActionController>& actionController() const { return actionController_; }
    const std::shared_ptr<ZDNavigationController>& actionNavigation() const { return actionNavigation_; }
    const std::shared_ptr<ZDMaskView>& maskView() const { return maskView_; }
    const std::shared_ptr<FolloweeDetailController>& feedController() const { return feedController_; }
    const std::shared_ptr<DesktopShopServices>& pinService() const { return pinService_; }

private:
    std::shared_ptr<ShopController> self();
    void track(const std::string& control);
    void applyShopInfo(const std::shared_ptr<ZOZEQueryShopInfoResultEX>& info);
    void showHome();
    void requestCategories();
    void setBackButton(const std::shared_ptr<ui::NavigationItem>& item);
    std::shared_ptr<ui::NavigationItem> pageNavigationItem();
    void loadImageFinished(const ZDCacheObject& object, const std::any& userInfo);
    void setFollowState(int state);
    void sendFollow(bool follow);
    void followSucceeded();
    // Tells the side panel the follow and collect states it shows, when it is made.
    void setActionPageFollowed(bool followed);
    void setActionPageCollected(bool collected);
    void sendCollect();
    void sendUncollect();
    void collectDidFinish(KVAddCollectRequestEx& request);
    void collectDidFail(KVAddCollectRequestEx& request);
    void uncollectDidFinish(KVManageCollectRequestEx& request);
    void uncollectDidFail(KVManageCollectRequestEx& request);
    void collectStatusDidFinish(KVCollectStatusRequestEx& request);
    void collectsChanged();
    void showActionPage();
    void makeActionPage();
    void setPageGestureEnabled(bool enabled);
    void makeFeedController(bool embedded);
    void removeSidePanel();

    // Eggs and the affiliate click.
    void eggsOnAppear();
    void eggsOnShopInfo();
    void lookUpEgg();
    void reportAffiliateClick(bool withShopInfo);

    std::string vaziriURL_;
    std::weak_ptr<ui::NavigationController> shopNavigationController_;
    std::map<std::string, std::shared_ptr<ui::View>> contentViews_;
    std::shared_ptr<ShopToolBar> shopToolBar_;
    std::shared_ptr<VariableOrderDownloader> logoDownloader_;
    std::shared_ptr<ZOZEShopInfoSearchRequestEX> infoRequest_;
    std::shared_ptr<ZOZEGetShopCategoryListRequestEX> categoryRequest_;
    std::vector<std::shared_ptr<ShopItemCategoryCellData>> categoryRows_;
    bool categoriesHeld_ = false;
    bool appeared_ = false;
    bool infoApplied_ = false;
    int followState_ = kCannotFollow;
    int64_t followerCount_ = 0;
    int64_t feedCount_ = 0;
    std::shared_ptr<Followee> followee_;
    std::shared_ptr<ZDPortableLogin> loginBox_;
    std::shared_ptr<EggLoadImage> eggButton_;
    std::shared_ptr<ZDLogicModel_Egg> validEgg_;
    int64_t eggTargetId_ = 0;
    bool eggIconLoaded_ = false;
    std::string pendingEggAction_;  // the action of the egg whose pop-up shows
    std::string clickId_;
    bool clickReported_ = false;

    std::shared_ptr<KVAddCollectRequestEx> collectRequest_;
    std::shared_ptr<KVManageCollectRequestEx> uncollectRequest_;
    std::shared_ptr<KVCollectStatusRequestEx> collectStatusRequest_;
    std::shared_ptr<ShopActionController> actionController_;
    std::shared_ptr<ZDNavigationController> actionNavigation_;
    std::shared_ptr<ZDMaskView> maskView_;
    std::weak_ptr<ui::View> rootView_;  // the app's view that slides aside
    std::shared_ptr<FolloweeDetailController> feedController_;
    std::shared_ptr<DesktopShopServices> pinService_;
};
