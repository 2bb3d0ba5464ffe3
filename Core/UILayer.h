// The UI layer: the window and its five-tab main screen, and the shell's one entry for opening
// an action at once. Pushes, WeChat messages, the splash picture's tap and outside URL schemes
// all end in handleActionString or handleScheme, which hand the action to the action engine on
// the current tab's navigation. It also shows the splash picture at launch, uploads the push
// token, answers network changes with message boxes, records where pages opened by pushes and
// splashes came from, and slides the tab and navigation bars away on request.
//
// Contract:
// - Main thread only. One instance for the process, made with create() by the application
//   delegate after the logic layer, and kept for the life of the process.
// - The pending action (actionStr) waits until the main tab view is first set as the window's
//   root: at once when no splash picture is due, else when the splash goes away (timer or tap).
// - Action strings that arrive from outside the app (push, splash, scheme, WeChat) go to the
//   engine marked as outside actions, so the engine's allow-list applies to them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Core/ActionEngine.h"
#include "Core/AssistLayer.h"
#include "Core/Guide/ZDNewFeatureGuideController.h"
#include "Core/ZDTabBarController.h"
#include "Logic/Engine/ZDLogicEngineDelegate.h"
#include "base/Data.h"
#include "base/Json.h"
#include "ui/NavigationController.h"

namespace base {
class Timer;
}
namespace ui {
class ImageView;
class Window;
}  // namespace ui

class FrontPageController;
class ThemeLib;
class MyDarevViewController;
class PersonalCenterViewController;
class SearchKeywordsViewController;
class ZDBagViewController;
class ZDFlashPicInfoResponse;
class ZDNavigationController;

// Screens that ask for the bar animations hear about them; every method is optional.
class UIBarAnimationDelegate {
public:
    virtual ~UIBarAnimationDelegate() = default;
    virtual void onAnimationStart(bool /*hide*/) {}
    virtual void onAnimationRunning(bool /*hide*/) {}
    // `hidden`: the bars ended hidden.
    virtual void onAnimationComplete(bool /*hidden*/) {}
};

// A push described as JSON: {"id", "action", "title", "desc", "url"}.
class PushDetail {
public:
    static PushDetail initWithDictionay(const base::Json& dictionary);

    std::string pushID;
    std::string pushAction;
    std::string pushTitle;
    std::string pushDesc;
    std::string pushUrl;
};

class UILayer : public ui::TabBarControllerDelegate,
                public ui::NavigationControllerDelegate,
                public AssistLayerDelegate,
                public ZDLogicEngineDelegate,
                public ActionProcessDelegate,
                public ZDNewFeatureGuideDelegate,
                public std::enable_shared_from_this<UILayer> {
public:
    // Where the pending action came from.
    enum ActionBizType : int32_t { None = 0, Push = 1, Splash = 2, WeChat = 3, DesktopShortcut = 4 };
    // barHiddenState
    static constexpr int32_t kBarsHidden = 0;
    static constexpr int32_t kBarsShown = 1;
    static constexpr int32_t kBarsAnimating = 2;

    static constexpr double kTokenUploadDelay = 5;
    static constexpr double kFlashDefaultDuration = 3;
    static constexpr double kFlashFadeDuration = 0.3;
    static constexpr double kBarAnimationDuration = 0.2;
    static constexpr char kTokenFileName[] = "token.txt";
    static constexpr char kTokenVersionKey[] = "AppearedFeatureToken205";

    // Makes the window, observes popped screens, joins the assist layer's network observers
    // and loads the page registry. The layers and the theme are the application delegate's.
    static std::shared_ptr<UILayer> create(std::shared_ptr<AssistLayer> assistLayer,
                                           std::shared_ptr<const ThemeLib> theme);
    ~UILayer() override;

    // The main screen: the tab bar controller (registered as a long-lived page), its five
    // tabs, the splash picture when one is due, the window made key and visible.
    void showMainWindow();
    // Sets the tab bar controller as the window's root, warns when there is no network, then
    // opens the pending action.
    void showMainTabBarView();
    // Makes whichever tab root is missing and sets the five navigation controllers in order.
    void refreshTabs();

    // Opens the pending action (push, splash or WeChat) on the current tab, by the outside
    // rules of the action engine; a JSON push's web page ("webview", "hongbao") opens only on
    // the marketplace's hosts, else nothing opens and the pending action is dropped.
    void handleActionString();
    // Opens an action for an outside caller; `scheme` is the caller's (none allowed).
    void handleScheme(const std::optional<std::string>& scheme, const std::string& action);

    void processBeforePush(const std::shared_ptr<ui::ViewController>& screen, const base::Json& context) override;
    void processAfterPush(const std::shared_ptr<ui::ViewController>& screen, const base::Json& context) override;
    void processCancelPush(const std::shared_ptr<ui::ViewController>& screen, const base::Json& context) override;

    // 0 none, 1 cellular, 2 Wi-Fi.
    int networkState() const;
    void closeInteractionEvents();
    void openInteractionEvents();

    // Records the tab's click and, for the cart tab, marks the new cart items read; always
    // allows the selection.
    std::optional<bool> tabBarControllerShouldSelectViewController(ui::TabBarController& controller,
                                                                   ui::ViewController& screen) override;
    // The item-detail transition: the shared detail animator between an item list (or a
    // search result list) and the item detail page, pushing or popping; else the default.
    std::shared_ptr<ui::ViewControllerAnimatedTransitioning> navigationControllerAnimationControllerForOperation(
        ui::NavigationController& navigation, ui::NavigationControllerOperation operation, ui::ViewController& from,
        ui::ViewController& to) override;
    // No network: a message box saying so; a network again: that box goes.
    bool onNetworkChange(uint32_t status, const std::optional<std::string>& detail) override;

    // An alert titled "Test Message" with the text and one button "OK".
    static void showTestMessage(const std::string& text);
    // Whether the first-run guide is due: until it has been shown once (kGuideVersionKey).
    bool showNewFeaturePages();
    // The first-run guide in opening mode over the main screen (the tabs under it); the key
    // is set at once.
    void showFeatureGuide();
    // The guide's end: its view goes, its follow screens let go of it, and the guide is freed;
    // then, as after the splash picture, a warning when there is no network and the pending
    // action.
    bool onGuideFinished(ZDNewFeatureGuideController& guide) override;
    static constexpr char kGuideVersionKey[] = "AppearedFeatureNewGuide200";
    std::shared_ptr<ZDNewFeatureGuideController> guideController;

    void showFlashImage();
    void handleFlashAction();
    void addAnimationToFlashImage(const std::shared_ptr<ui::Image>& image, double seconds);
    void hideFlashImage();

    // The device token from the system; uploaded 5 seconds later when it changed.
    void checkTokenUploadLogic(const base::Data& token);
    void uploadToken(const base::Data& token);
    // Sends the token (or, with none, the stored one) to the push service.
    void uploadNewTokenString(const std::optional<std::string>& token);

    void doShowAndHideBar(bool hide, bool animated, const std::shared_ptr<UIBarAnimationDelegate>& delegate);
    void makeTabBarHidden(bool hidden);

    // The current tab's navigation controller.
    std::shared_ptr<ui::NavigationController> currentNavigation() const;

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ZDTabBarController> mainTabCtrl;
    std::shared_ptr<FrontPageController> homePageCtrl;
    std::shared_ptr<ZDNavigationController> homeNavCtrl;
    std::shared_ptr<PersonalCenterViewController> personalCenterCtrl;
    std::shared_ptr<ZDNavigationController> personalNavCtrl;
    std::shared_ptr<SearchKeywordsViewController> searchController;
    std::shared_ptr<ZDNavigationController> searchNavCtrl;
    std::shared_ptr<ZDBagViewController> shopCartCtrl;
    std::shared_ptr<ZDNavigationController> shopNavCtrl;
    std::shared_ptr<MyDarevViewController> mallController;
    std::shared_ptr<ZDNavigationController> mallNavCtrl;

    std::shared_ptr<ui::ImageView> flashImageView;
    std::shared_ptr<base::Timer> dismissFlashImageTimer;
    std::string flashActionStr;
    std::shared_ptr<ZDFlashPicInfoResponse> currentFlashResp;

    std::string actionStr;
    int32_t actionBizType = None;
    std::shared_ptr<base::Timer> uploadTokenTimer;
    int32_t barHiddenState = kBarsShown;
    std::shared_ptr<UIBarAnimationDelegate> barAnimationDelegate;
    bool inGuideProcess() const { return inGuideProcess_; }
    bool coverShowing() const { return coverShowing_; }

private:
    UILayer(std::shared_ptr<AssistLayer> assistLayer, std::shared_ptr<const ThemeLib> theme);
    void init();
    void navigationPopped();
    void clearPendingAction();
    bool openAction(const std::string& action);
    void setTabBarHiddenStep(bool hide);
    void setPageShiftedStep(bool hide);
    void finishBarAnimation(bool hide);

    std::shared_ptr<AssistLayer> assistLayer_;
    std::shared_ptr<const ThemeLib> theme_;
    bool inGuideProcess_ = false;
    bool coverShowing_ = false;
    uint64_t poppedObserver_ = 0;
};
