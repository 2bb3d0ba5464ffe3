// The app's scan screen: the scanner's camera screen, and its own delegate. Every code the
// scanner reads is routed here: QR codes by their prefixes and markers to the QR centre, a
// shop page, a tiny code, a payment code, a gift share, the system (app-store links), a native
// marketplace page, the app's own actions, or the link and text result screens; barcodes to
// the price lookup and then the price results or an item search. Each routed result is kept
// in the scan history, with the scanner's picture of it when there is one.
//
// Printed codes do not steer the app beyond what a shopper may open: an action in the app's
// scheme passes ScanRouting::appSchemeAction's allow-list and routes as one from outside the
// app; gift pages open as approved pages only on the app server's https hosts; the share api
// a code names must be one the gift engine allows; the ad SDK never receives the session id;
// a gift share without its own page address and fragment stops instead of reusing an earlier
// scan's; and the device id is this install's own, never a shared placeholder.
//
// Over the camera the screen draws its own controls: a bottom tab bar switching between the
// code tab (barcodes and QR codes) and the brand tab (the network logo search, with the
// brand-scan decoration: header, date and city, logo frame, watermark, black bars), back,
// torch, photo and history buttons, and the status pill. Inside the brand-scan campaign window
// the brand tab's header says the campaign runs and the campaign rules take the torch's place.
//
// Contract: main thread only; made with create(); pushed by its openers without animation.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Logic/Engine/ZDLogicEngineDelegate.h"
#include "SDK/Scanner/lumenoViewControllerDelegate.h"
#include "UI/FrontPage/BannerListController.h"
#include "UI/Kit/ZDLocationService.h"
#include "UI/Kit/ZDShellServices.h"
#include "UI/Scan/PriceQuerier.h"
#include "UI/Scan/QRResultViewController.h"
#include "UI/Scan/ZeraLogoViewControllers.h"
#include "UI/Scan/lumenoViewController.h"

namespace ui {
class Button;
class Label;
class View;
}  // namespace ui

class AVReaderRefreshView;
class QRHistoryModel;
class UserTrackRecordV2;
class ZOZETinyCodeRequest;
class ZOZEShopInfoSearchRequestEX;

class AVReaderViewController : public lumenoViewController,
                               public lumenoViewControllerDelegate,
                               public ZDLogicEngineDelegate,
                               public PriceQueryDelegate,
                               public ActionProcessDelegate,
                               public BannerListControllerDelegate,
                               public ZeraLogoSuccessDelegate,
                               public ZeraLogoFailedDelegate,
                               public QRResultViewControllerDelegate,
                               public LocationAwareDelegate {
public:
    static std::shared_ptr<AVReaderViewController> create();
    ~AVReaderViewController() override;
    std::string className() const override { return "AVReaderViewController"; }
    void init() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // The scanner's own history button (not shown with the screen's controls) opens the history.
    void onHistory() override { historyButtonClicked(); }

    // --- overlay and tabs ---
    static constexpr int kQRCodeTabTag = 1;
    static constexpr int kZeraTabTag = 16;
    static constexpr int kBackTag = 12345, kTorchTag = 12346, kLibraryTag = 12348;
    static constexpr char kCreditText[] = "Powered by 寻多流明";
    static constexpr char kZeraInfoTitle[] = "活动说明";
    static constexpr char kLocationFailedMessage[] = "无法获取当前位置";
    // Builds the controls over the camera once (the scanner calls it after its view loaded)
    // and selects the code tab.
    bool buildContainerView(const std::shared_ptr<ui::View>& container) override;
    std::shared_ptr<ui::Button> generateTabButton(const std::string& image, const std::string& title,
                                                  const std::string& selectImage);
    // Switches to the tab of the button: its tag 1 is the code tab, any other the brand tab.
    void tabButtonClicked(const std::shared_ptr<ui::Button>& button);
    bool setTorchState(bool on) override;
    void historyButtonClicked();
    void zeraInfoButtonClicked();
    // A server-time beat (seconds since 1970): while the brand tab shows, the campaign window
    // decides between the rules button and the torch.
    void timeNotification(int64_t serverTime);
    // The app is about to open a page for an outside address: a screen this one presents goes.
    void schemeEventRestoreUI();
    void locationDidChanged(const base::Location& location, const base::Placemark& placeInfo) override;
    void locationDidFail() override;
    void locationDisabled() override;
    bool isQRCodeTabSelected() const;

    // 20 on system 7 and later, where the screen runs under the status bar; set after the
    // scanner's view loaded.
    double yOffset = 0;
    std::shared_ptr<ui::View> readerTabBar, zeraUpView, zeraDownView;
    std::shared_ptr<ui::Button> qrcodeButton, zeraButton, libraryButton, zeraInfoButton;
    std::shared_ptr<ui::Label> creditLabel, zeraDateLocationLabel;
    std::shared_ptr<ui::ImageView> zeraHeadImageView, zeraRectImageView, zeraWatermarkImageView;

    // Scanner delegate.
    void didFind(const std::string& text, const std::shared_ptr<ui::Image>& image, SCAN_STRUCT type) override;
    int32_t shouldUseDefaultBehavior(const std::string&, SCAN_STRUCT) override { return 1; }
    // The logo searches were used up without a match: the not-recognised toast, unless a
    // match's shop is being looked up.
    bool logoNetScanOver() override;

    // The brand-logo flow: a matched logo's shop id is looked up on the gateway (a second
    // match meanwhile is ignored); its shop opens the brand-scan success page, no shop shows
    // the not-recognised toast and scanning resumes.
    static constexpr char kLogoFailedMessage[] = "亲，您扫的图像未能识别或识别的LOGO未参加此次活动。";
    static constexpr char kLogoScanningText[] = "正在扫描品牌LOGO";
    static constexpr char kShopLookupText[] = "店铺查询中...";
    void didFind4LogoNet(const std::shared_ptr<ui::Image>& image, const std::string& shopId);
    void loadShopInfoSuccess(ZOZEShopInfoSearchRequestEX& request);
    void loadShopInfoFail(ZOZEShopInfoSearchRequestEX& request);
    void gotoZeraFailedView();
    bool exitZeraLogoSuccessController() override;
    bool exitZeraLogoFailedController() override;
    bool didFindNetLogo() const { return didFindNetLogo_; }
    // "yyyy-MM-dd HH:mm" now, local time, then a space and the city when it is known.
    std::string getCurrentDateAndLocation() const;
    std::string location;

    // Routing.
    void didFindQRCode(const std::string& text);
    void didFindBarcode(const std::string& text, int32_t type, int32_t subType);
    void handleUrlLink(const std::string& url);
    void handleText(const std::string& text);
    void handleItem(const std::string& itemId, const std::optional<std::string>& ttid);
    void openInWebview(const std::string& url, const std::string& title);
    void handleQRCenterCode(const std::string& code);
    void requestTinyCode(const std::string& code);
    void vureroQRCode(const std::string& code, const std::string& prefix, bool bUrl);
    void showUnknownPaymentCode();
    void handleGiftShare(const std::string& code);
    void requestBarCodeEx(const std::string& barcode, int32_t type, int32_t subType);

    // Replies.
    void tinyCodeRequestSuccess(ZOZETinyCodeRequest& request);
    void tinyCodeRequestFail(ZOZETinyCodeRequest& request);
    void zdLogicEngineSuccess(ZDLogicEngine& engine, ZDURLRequest& request,
                              const std::shared_ptr<ZDResponse>& data) override;
    void zdLogicEngineFail(ZDLogicEngine& engine, ZDURLRequest& request,
                           const std::shared_ptr<ZDResponseError>& data) override;
    void priceQuerierDidGetResult(PriceQuerier& querier, const std::shared_ptr<ZDPriceQueryResponse>& result,
                                  const std::optional<std::string>& keyword, const std::string& barcode) override;
    void priceQuerierFailedForBarcode(PriceQuerier& querier, const std::string& barcode,
                                      const std::optional<std::string>& errorString) override;
    // A screen the action router is about to push carries on this screen's tracking record;
    // a banner list shows its one activity only and answers to this screen.
    void processBeforePush(const std::shared_ptr<ui::ViewController>& screen, const base::Json& context) override;

    // The page-tracking record: the scanned code as its list parameter.
    std::shared_ptr<UserTrackRecordV2> userTrackRecordV2;

    // The status text ("QRRefresh_search" once a code was found, "QRRefresh_loading" again
    // after a failed lookup and whenever the screen shows again).
    const std::string& statusText() const { return statusText_; }
    // The status pill above the scanner's buttons, spinning while the screen lives.
    std::shared_ptr<AVReaderRefreshView> refreshView;
    const std::shared_ptr<PriceQuerier>& priceQuerier() const { return priceQuerier_; }

protected:
    AVReaderViewController() = default;

private:
    std::shared_ptr<AVReaderViewController> me();
    std::shared_ptr<QRHistoryModel> saveRecord(int32_t type, const std::string& content,
                                               const std::optional<std::string>& title);
    void push(const std::shared_ptr<ui::ViewController>& screen);
    // The page opened for a scan carries a copy of the screen's tracking record.
    void copyTrackRecordTo(const std::shared_ptr<ui::ViewController>& screen);
    void continueScanning();
    void setStatusText(const std::string& text);
    // A gift page opens as the approved page on the app server's hosts, as a web page on the
    // marketplace's; on any other host it shows as a link.
    static bool mayOpenGiftPage(const std::string& url);
    void openGiftPage(const std::string& url);

    std::shared_ptr<PriceQuerier> priceQuerier_;
    std::shared_ptr<ui::Image> sourceImg_;
    std::string scannedText_;  // the code being routed: the title a tiny code's page is given
    std::string qrCenterCodeUrl_;
    std::string vureroQRUrl_;
    bool bVureroUrl_ = false;
    std::optional<std::string> hongbaoUrl_;
    std::optional<std::string> actionStr_;
    std::shared_ptr<ZOZETinyCodeRequest> tinyCodeRequest_;
    std::shared_ptr<ZOZEShopInfoSearchRequestEX> shopInfoRequest_;
    void styleScanButton(const std::shared_ptr<ui::Button>& button, const ui::Rect& frame, bool dark,
                         const std::string& icon);
    void placeRefreshView(double bottomDistance);
    void showCampaignButtons(bool running);
    // Writes the date-and-place line; while it shows, again at the start of the next minute.
    void showDateAndLocation();
    std::shared_ptr<base::Timer> dateTimer_;
    void startLocation();

    std::shared_ptr<ui::Image> logoImg_;
    bool didFindNetLogo_ = false;
    std::string statusText_;
    double refreshBottom_ = 113;  // the pill's distance from the screen's bottom in this mode
};
