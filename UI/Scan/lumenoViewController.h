// The scanner's camera screen: a host pushes it (or a subclass) with its options set and a
// delegate that hears every result and decides what follows. It shows the camera picture under
// an animated scan frame, reads barcodes and QR codes from the frames' centre square and QR codes
// from a picked photo, and hands each result to the delegate: answer 0 the delegate took care
// of it, 1 hand it off now (didFind), 3 the delegate answers later through
// "LumenoContinueDefaultBehaviorNotification" (within nTimeOutSeconds), anything else shows
// "配置错误" and scanning resumes 2.5 s later. "LumenoContinueScanNotification" resumes scanning,
// "LumenoErrorNotification" shows its text. A phone lying still stops the camera after a minute
// and a movement starts it again; motion that comes to rest refocuses the camera. With the
// network logo search on, a frame without a code sends the logo features of its search area to
// the gateway (one search at a time, 30 per reset); a hit goes to didFind as type 4, and the
// delegate hears logoNetScanOver once the searches are used up.
//
// Threads: everything runs on the main thread except processPreview, which runs on the capture
// manager's frame queue. The frame queue and the main thread share the flags below (atomics),
// the result text, kind and bounds and the crop geometry (under stateLock_), and the engine and
// the logo feature extractor (under engineLock_; camera frames and photos never use the engine
// at once). The logo search's replies arrive on the main thread. View changes a frame asks
// for run on the main thread, which the frame queue waits for.
//
// Contract: made with create(); the delegate is not owned (one that has gone is never called).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "SDK/Gateway/VADODServerDelegate.h"
#include "SDK/Scanner/AVCamPreviewView.h"
#include "SDK/Scanner/QVPopupViewController.h"
#include "SDK/Scanner/lumenoViewControllerDelegate.h"
#include "base/Motion.h"
#include "ui/AlertView.h"
#include "ui/ImagePickerController.h"
#include "ui/ViewController.h"

namespace base {
class Timer;
}
namespace ui {
class Button;
class Image;
class ImageView;
class Label;
class View;
}  // namespace ui

class ARRecognition;
class AVCamCaptureManager_LM;
class HighpassFilter;
class KVImageScanner;

// Posted on the main thread by the host: resume scanning (no object); the late answer after 3
// (object: an int, std::make_shared<int>); a message to show (object: a std::string).
inline constexpr char LumenoContinueScanNotification[] = "LumenoContinueScanNotification";
inline constexpr char LumenoContinueDefaultBehaviorNotification[] = "LumenoContinueDefaultBehaviorNotification";
inline constexpr char LumenoErrorNotification[] = "LumenoErrorNotification";

class lumenoViewController : public ui::ViewController,
                             public lumenoScannerScreen,
                             public QVPopupPresenting,
                             public base::AccelerometerDelegate,
                             public ui::ImagePickerControllerDelegate,
                             public ui::AlertViewDelegate,
                             public AVCamPreviewViewDelegate,
                             public VADODServerDelegate {
public:
    // Code-type mask bits, OR-ed into scanType when the view loads.
    static constexpr int32_t kGoodsBarcodeMask = 0x0F;    // EAN-13, EAN-8, UPC-A, UPC-E
    static constexpr int32_t kPrivateBarcodeMask = 0x70;  // Code 39, Code 128, ITF
    static constexpr int32_t kQRCodeMask = 0x200;
    static constexpr const char* kConfigurationError = "配置错误";

    static std::shared_ptr<lumenoViewController> create();
    ~lumenoViewController() override;
    std::string className() const override { return "lumenoViewController"; }
    void init() override;
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;

    std::shared_ptr<lumenoViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<lumenoViewControllerDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<lumenoViewControllerDelegate> scannerDelegate() const override { return delegate(); }

    // The codes accepted: the mask is built from them once, when the view loads; later they
    // only filter the results.
    bool bGoodsBarcodeEnabled() const { return goodsBarcodeEnabled_; }
    void setBGoodsBarcodeEnabled(bool on);
    bool bQRCodeEnabled() const { return qrCodeEnabled_; }
    void setBQRCodeEnabled(bool on);
    bool bPrivateBarcodeEnabled() const { return privateBarcodeEnabled_; }
    void setBPrivateBarcodeEnabled(bool on);
    // On-device and network logo recognition and whether their effects show.
    bool bLogoLocalScanEnabled() const { return logoLocalScanEnabled_; }
    void setBLogoLocalScanEnabled(bool on) { logoLocalScanEnabled_ = on; }
    bool bLogoLocalScanEffectShow() const { return logoLocalScanEffectShow_; }
    void setBLogoLocalScanEffectShow(bool on) { logoLocalScanEffectShow_ = on; }
    bool bLogoNetScanEnabled() const { return logoNetScanEnabled_; }
    void setBLogoNetScanEnabled(bool on);
    bool bLogoNetScanEffectShow() const { return logoNetScanEffectShow_; }
    void setBLogoNetScanEffectShow(bool on);
    ui::Rect logoNetScanRect{0, 80, 320, 320};
    // The logo search area in screen points; the frame area follows at once.
    void setLogoNetScanRect(const ui::Rect& rect) {
        logoNetScanRect = rect;
        calculateCropLogoNetScanRect();
    }
    // The network logo search: the gateway API a frame's logo features go to, the fixed
    // place text sent with them, the tries allowed per reset and each try's time-out.
    static constexpr const char* kLogoSearchApi = "zoze.findo.beepo.logo.search";
    static constexpr const char* kLogoSearchGps = "3067000,10401999";
    static constexpr int32_t kLogoNetTries = 30;
    static constexpr double kLogoSearchTimeOut = 10.0;
    // Seconds to wait for the delegate's late answer after a result.
    int32_t nTimeOutSeconds() const { return timeOutSeconds_; }
    void setNTimeOutSeconds(int32_t seconds) { timeOutSeconds_ = seconds; }
    // The message shown when a picked photo holds no readable code.
    const std::string& errorMsgOfPhotoLibrary() const { return errorMsgOfPhotoLibrary_; }
    void setErrorMsgOfPhotoLibrary(const std::string& text) { errorMsgOfPhotoLibrary_ = text; }
    // Buttons hidden; read once, when the view loads.
    bool bBackHiden = false, bTorchHiden = false, bInfoHiden = false, bPhotoLibraryHiden = false, bHistoryHiden = false;
    std::string logoLocalConfigureURL;
    // Camera pixels of the frame's short side across the 320-point screen width (0 → 360,
    // at most 480), and the picture's vertical shift in points.
    void setCameraWidth(double width, double offset);
    double cameraWidth2ScreenWidth() const { return cameraWidth2ScreenWidth_; }
    double cameraOffsetOfy() const { return cameraOffsetOfy_; }

    // The code-type mask handed to the barcode engine: 0 until the view loads.
    std::atomic<int32_t> scanType{0};

    // Flags shared with the frame queue.
    std::atomic<int32_t> bCapturing{0}, bFoundBarCode{0}, bFoundQR{0}, bShowPopup{0}, bTransition{0},
        bSwitchInterface{0}, bNeedFocusTimer{0}, isPause{0}, logoNetScanning{0};
    std::atomic<int32_t> logoNetCount{0};

    // Resumes scanning; `continueScan` does so after 1.0 s with the logo search reset.
    void resetCapture();
    void continueScan();
    void resetLogoNetState();
    virtual bool checkIfHasNetwork() { return true; }

    // Buttons.
    void onBack();
    void onTorch();
    void onInfo() {}
    // The history button: nothing here; a host screen may open its history.
    virtual void onHistory() {}
    void onPhotoLibraryButton();

    // Popup hooks.
    std::optional<bool> isShowPopup() const override { return bShowPopup.load() != 0; }
    bool showPopup(const std::shared_ptr<ui::ViewController>&) override { return true; }
    bool answersDismissToRoot() const override { return true; }
    void dismissToRoot(bool resetCapture) override;

    // Detaches the current scanner screen from the shared capture manager and tears it down.
    static void cleanLumenoCameraSession();

    // Frames (frame queue) and their geometry.
    bool processPreview(const std::shared_ptr<ui::SampleBuffer>& sample) override;
    bool respondsToProcessPreview() const override { return true; }
    void observeAdjustingFocus(bool adjusting) override;
    // A tap on the camera picture focuses the camera there.
    void tapToFocus(ui::Point point) override;
    void setPreviewRectByPreset();
    ui::Rect cropRect() const;
    ui::Rect rotatedCropRect() const;
    ui::Rect barCodeDefaultFrame() const { return barCodeDefaultFrame_; }
    // The logo search area in landscape frame pixels, worked out from logoNetScanRect, the
    // camera width and the preview's size whenever the picture is laid out (main thread).
    void calculateCropLogoNetScanRect();
    ui::Rect cropLogoNetScanRect() const;
    // Origin rounded down, each side rounded to the nearest multiple of 8.
    static ui::Rect NormalizeRect(ui::Rect rect);
    // Whether the logo feature extractor exists (made at view load with the network logo
    // search on, let go with the memory).
    bool hasLogoRecognition() const;
    // The logo search's replies (main thread): a non-empty "data"."card"."content" is a hit.
    void requestFinished(VADODServer& request);
    void requestFailed(VADODServer& request) override;
    void requestSuccess(VADODServer& request) override { requestFinished(request); }
    // The screen rectangle (points) of a symbol's bounds in frame pixels (main thread).
    ui::Rect screenRectOfSymbol(ui::Rect bounds) const;
    // The camera's point of interest (0..1) for a point of the preview view.
    ui::Point convertToPointOfInterestFromViewCoordinates(ui::Point point) const;
    // How a preview shows the frame, and the point of interest (the sensor's landscape frame
    // from (0, 0) to (1, 1)) for a point of a preview of that size; (0.5, 0.5) for a point on
    // a black bar or without the frame's clean aperture.
    enum class VideoGravity { Resize, ResizeAspect, ResizeAspectFill };
    static ui::Point pointOfInterest(ui::Point point, ui::Size viewSize, VideoGravity gravity, bool mirrored,
                                     std::optional<ui::Size> cleanAperture);
    // The displayed size of a frame of that clean aperture in a frame size, for a gravity.
    static ui::Size sizeForGravity(VideoGravity gravity, ui::Size frameSize, ui::Size apertureSize);

    // The photo path: a whole picture scanned for a QR code.
    void scanBigImage(const std::shared_ptr<ui::Image>& image);
    int32_t localPhotoResult() const { return localPhotoResult_; }

    // Motion (main thread, 60 samples a second while shown).
    void accelerometerDidAccelerate(const base::Acceleration& sample) override;

    // What the last result left (main thread, once frames have stopped).
    std::string productStr() const;
    SCAN_STRUCT currentScanSt() const;
    std::shared_ptr<ui::Image> saveSafeImage() const { return saveSafeImage_; }
    double lastStableIdleTime() const { return lastStableIdleTime_; }
    bool hasEngine() const;

    // The layout's views.
    std::shared_ptr<AVCamPreviewView> videoPreviewView;
    std::shared_ptr<ui::View> barCodeParent, barCodeAnimate, barCodeNet, barCodeShadow1, barCodeShadow2,
        openParentView, defaultContainerView, containerView, containerParentView;
    std::shared_ptr<ui::ImageView> previewImageView;  // the camera picture inside videoPreviewView
    std::shared_ptr<ui::Label> tipLabel;
    std::shared_ptr<ui::Button> flashButton, infoButton, photoLibraryButton, backButton, historyButton;

protected:
    lumenoViewController() = default;

    // ImagePickerControllerDelegate, AlertViewDelegate.
    void imagePickerControllerDidFinishPickingMedia(ui::ImagePickerController& picker, const ui::PickedMedia& media) override;
    void imagePickerControllerDidCancel(ui::ImagePickerController& picker) override;
    void navigationControllerWillShowViewController(ui::NavigationController& navigation, ui::ViewController&,
                                                    bool animated) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

private:
    std::shared_ptr<lumenoViewController> self();
    void initCritical();
    void initMemory();
    void initUI();
    void releaseMemory();
    void ensureResources();
    void observeNotifications();
    void startIdleTimer();
    void checkIdle();
    void becomeActive();
    void cameraStarted(const void* sender);
    void setupCamera();
    void viewWillShow();
    void viewWillHide();
    bool checkWillDisappear();
    void doContainerView();
    void wireContainerButton(int tag);
    void setFlashButImage();
    void showScanView();
    void hideScanView();
    // The code kinds read changed: the hint and the scan frame follow.
    void codeReadingChanged();
    void startBarCodeAnimate();
    void showLoadingView();
    void hideLoadingView();
    bool checkCode();
    bool externalBehavior();
    void defaultBehavior();
    void showErrorMsg(const std::string& text);
    void continueBehavior(int value);
    void timeout(uint64_t wait);
    void showErrorMsgNotification(const std::string& text);
    void forceFocus();
    void playScanSound();
    void performResetCapture(double delay);

    // Frame pipeline helpers (frame queue unless said).
    void performOnMainAndWait(const std::function<void()>& work);
    void updataUI(ui::Rect rect);  // main
    void saveImage(const std::shared_ptr<ui::Image>& image, ui::Rect rect);  // main
    // Hands a frame's picture to the preview unless one is still on its way (frame queue).
    void showPreview(const std::shared_ptr<ui::Image>& image);
    void showPreviewImage(const std::shared_ptr<ui::Image>& image);  // main
    void resultBlock();   // main
    void offlineBlock();  // main
    void showLocalPhotoResult();
    void scanLocalPhotoError();
    void focusStep();
    // The network logo step of a frame with no code in it (frame queue).
    void logoNetStep(const std::shared_ptr<ui::Image>& image);
    void saveLogoNetImage(const std::shared_ptr<ui::Image>& image);  // main
    std::shared_ptr<AVCamCaptureManager_LM> captureManager() const;
    void setCaptureManager(const std::shared_ptr<AVCamCaptureManager_LM>& manager);

    std::weak_ptr<lumenoViewControllerDelegate> delegate_;
    std::atomic<bool> goodsBarcodeEnabled_{true}, qrCodeEnabled_{true}, privateBarcodeEnabled_{true};
    std::atomic<bool> logoLocalScanEnabled_{true}, logoLocalScanEffectShow_{true}, logoNetScanEnabled_{true},
        logoNetScanEffectShow_{true};
    std::atomic<bool> needToScanAnyBarcodeOrQR_{true};
    int32_t timeOutSeconds_ = 5;
    std::string errorMsgOfPhotoLibrary_ = "找不到二维码";
    std::atomic<double> cameraWidth2ScreenWidth_{360};
    double cameraOffsetOfy_ = 0;

    // Main-thread state.
    std::atomic<bool> bOver_{true};  // no late delegate answer pending (read by the frame gate)
    uint64_t waitGeneration_ = 0;    // the answer-3 wait a time-out belongs to
    bool bStopPopup_ = false;
    bool selfVisible_ = false;
    bool focusObserveEnabled_ = false;
    bool navBarHidden_ = true;
    bool torchOff_ = true;
    bool triggerFocus_ = false;
    bool animating_ = false;
    bool memoryReleased_ = false;
    int32_t localPhotoResult_ = -1;
    double lastStableIdleTime_ = 0;
    uint32_t soundID_ = 0;
    std::string resourcePath_;
    std::shared_ptr<base::Timer> checkIdleTimer_;
    std::shared_ptr<HighpassFilter> filter_;
    std::shared_ptr<ui::Image> saveSafeImage_;
    std::shared_ptr<ui::ViewController> popupVC;
    ui::Rect barCodeDefaultFrame_{40, 130, 240, 240};
    std::atomic<bool> previewPending_{false};

    // Shared with the frame queue under stateLock_.
    mutable std::mutex stateLock_;
    std::shared_ptr<AVCamCaptureManager_LM> captureManager_;
    ui::Rect cropRect_{60, 140, 360, 360};
    ui::Rect rotatedCropRect_{140, 60, 360, 360};
    ui::Rect cropBarQRCodeScanRect_;
    std::string productStr_;
    SCAN_STRUCT currentScanSt_;
    bool found_ = false;

    ui::Rect cropLogoNetScanRect_{90, 60, 360, 360};

    // The engines, under engineLock_: the frame queue uses them while the main thread may let
    // them go (a memory warning).
    mutable std::mutex engineLock_;
    std::shared_ptr<KVImageScanner> imageScan_;
    std::unique_ptr<ARRecognition> logoNetRecognition;
};
