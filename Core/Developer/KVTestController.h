// The developer test panel: a scrolling page of buttons, each of which switches a piece of
// run-time state (server environment, WebP pictures, item-list style, memory monitor) or opens
// a screen, page or action that is otherwise hard to reach. None of its switches is stored.
//
// Contract: main thread only; made with create() (the screen hides the tab bar when pushed).
// Built into debug builds only. It is the action engine's delegate for the check-in and
// coupon actions and answers none of its questions; the delegate of the scanner it opens,
// of the chat test's alert and of the brand test's gateway requests (which it drops).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Core/ActionEngine.h"
#include "Logic/Engine/ZDLogicEngineDelegate.h"
#include "SDK/Gateway/VADODServerDelegate.h"
#include "UI/Scan/lumenoViewController.h"
#include "base/Json.h"
#include "ui/AlertView.h"
#include "ui/PickerView.h"
#include "ui/ViewController.h"

class CalendarViewController;
class ZOZEBrandNewGetBrandList;
class ZOZEBrandNewGetItemList;

namespace ui {
class Button;
class ScrollView;
class TextField;
}

class KVTestController : public ui::ViewController,
                         public ActionProcessDelegate,
                         public ui::PickerViewDataSource,
                         public ui::PickerViewDelegate,
                         public ZDLogicEngineDelegate,
                         public VADODServerDelegate,
                         public lumenoViewControllerDelegate,
                         public ui::AlertViewDelegate {
public:
    static constexpr char kEnableWebp[] = "Enable Webp";
    static constexpr char kDisableWebp[] = "Disanable Webp";
    static constexpr double kPickerHeight = 216;
    static constexpr double kPickerDuration = 0.25;
    // Hosts of the test pages (the operator's).
    static constexpr char kMobileWebHost[] = "http://m.darev.example";
    static constexpr char kPromotionHost[] = "http://pro.m.darev.example";
    static constexpr char kOfficeTestServer[] = "http://10.0.0.8:8080";
    static constexpr char kInternalPagePrefix[] = "darev://zidevezazuz/page/";
    // The picture the upload test sends (one of the app package's).
    static constexpr char kUploadTestPicture[] = "darev_bg_main";

    static std::shared_ptr<KVTestController> create();
    std::string className() const override { return "KVTestController"; }
    ~KVTestController() override;
    void viewDidLoad() override;

    // The actions, one button each (the button's title names it; its accessibility
    // identifier is the action's name).
    void proClicked();
    void stageClicked();
    void testClicked();
    void toggleWebp();
    void changeListSytle();
    void showFlowStatistic();
    void testRichTextView();
    void testTableView();
    void testActionJump();
    void jsCallBackTest();
    void showWebView();
    void testQRB();
    void openOrderForm();
    void ReturnExchange();
    void RedAction();
    void ReceiveRed();
    void openPost();
    void checkInClicked();
    void couponClicked();
    void channelClicked();
    void VIPClicked();
    void showLumeno();
    void publishTestWeibo();
    void brandNewClicked();
    void openCalendar();
    void openCalendarSDK();
    void eggCacheClear();
    void testUploadFile();
    void toggleMemoryMonitor();
    void rechargeApiTest();
    void mergeImage();
    void configSysClicked() {}

    // The calendar entries of a periodic-order hierarchy (see the .cpp for their form).
    static base::Json periodicOrdersToShoppingCalendarData(const base::Json& hierarchy);
    // A tapped calendar entry's "url": pushes the delivery's trade detail when it names one.
    void openPeriodicOrderDetails(const std::string& url);
    void didRefreshPeriodicOrdersFinish(const base::Json& hierarchy);

    int numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    int pickerViewNumberOfRowsInComponent(ui::PickerView&, int) override { return 3; }
    std::optional<std::string> pickerViewTitleForRow(ui::PickerView&, int row, int) override;
    void pickerViewDidSelectRow(ui::PickerView&, int row, int) override;

    // The scanner's results: each shows an alert that only closes.
    void didFind(const std::string& text, const std::shared_ptr<ui::Image>& image, SCAN_STRUCT type) override;
    int32_t shouldUseDefaultBehavior(const std::string&, SCAN_STRUCT) override { return 1; }
    bool logoNetScanOver() override;

    // The chat test's alert: its second button opens the chat with the typed nick.
    void alertViewWillDismissWithButtonIndex(ui::AlertView& alert, int buttonIndex) override;

    // The brand test's gateway callbacks; failures and the item page are dropped.
    void brandQueryFinished(ZOZEBrandNewGetBrandList& request);
    void brandQueryFailed(ZOZEBrandNewGetBrandList&) {}
    void itemQueryFinished(ZOZEBrandNewGetItemList& request);
    void itemQueryFailed(ZOZEBrandNewGetItemList&) {}

    std::shared_ptr<CalendarViewController> shoppingCalendarViewController;
    base::Json hierarchyPeriodicOrders = base::Json::object();
    std::shared_ptr<ui::PickerView> listStylePickerView;
    std::shared_ptr<ui::Button> testQRBBtn;
    std::shared_ptr<ui::TextField> urlTextField;
    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ui::Button> toggleWebpBtn;
    std::shared_ptr<ui::View> line;

private:
    void switchEnvironment(int env, const std::string& tip);
    void runAction(const std::string& action);
    void push(const std::shared_ptr<ui::ViewController>& screen, bool animated = true);
    // The session id and device id the brand test's requests carry.
    static std::string brandTestSid();
    static std::string brandTestMid();
    std::shared_ptr<KVTestController> self();
};
