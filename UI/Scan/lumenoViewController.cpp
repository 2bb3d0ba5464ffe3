#include "UI/Scan/lumenoViewController.h"

#include <cmath>

#include "SDK/Scanner/ARRecognition.h"
#include "SDK/Scanner/AVCamCaptureManager_LM.h"
#include "SDK/Scanner/AccelerometerFilter.h"
#include "SDK/Scanner/KVImageScanner.h"
#include "SDK/Scanner/bpGlobalFunction.h"
#include "SDK/Scanner/bpStateView.h"
#include "base/Application.h"
#include "base/Clock.h"
#include "base/Device.h"
#include "base/DispatchQueue.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/SystemSound.h"
#include "base/Timer.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"
#include "ui/ViewAnimation.h"

namespace {

// A full-screen layer of controls: a touch between its controls goes on to the camera picture
// beneath (to focus there), as the layer itself takes none.
class TouchThroughView final : public ui::View {
public:
    static std::shared_ptr<ui::View> create(const ui::Rect& frame) {
        auto view = std::shared_ptr<TouchThroughView>(new TouchThroughView());
        view->initWithFrame(frame);
        return view;
    }
    std::shared_ptr<ui::View> hitTest(ui::Point point, ui::Event* event) override {
        auto hit = ui::View::hitTest(point, event);
        return hit.get() == this ? nullptr : hit;
    }

private:
    TouchThroughView() = default;
};

constexpr double kIdleCheckInterval = 5.0;
constexpr double kIdleStopSeconds = 60.0;
constexpr double kErrorResumeDelay = 2.5;

std::shared_ptr<ui::Button> makeButton(const std::string& title, const ui::Rect& frame) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitleColor(ui::Color::white(1), ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFont(13));
    return button;
}

}  // namespace

std::shared_ptr<lumenoViewController> lumenoViewController::create() {
    auto controller = std::shared_ptr<lumenoViewController>(new lumenoViewController());
    controller->init();
    return controller;
}

std::shared_ptr<lumenoViewController> lumenoViewController::self() {
    return std::static_pointer_cast<lumenoViewController>(sharedFromThis());
}

void lumenoViewController::init() {
    ui::ViewController::init();
    hidesBottomBarWhenPushed = true;
    initCritical();
}

void lumenoViewController::initCritical() {
    resourcePath_ = lumenoSingleTon::sharedResBundle();
    auto& center = base::NotificationCenter::defaultCenter();
    std::weak_ptr<lumenoViewController> weak = self();
    center.addObserver(self(), base::kApplicationDidBecomeActiveNotification, nullptr,
                       [weak](const base::Notification&) {
                           if (auto screen = weak.lock()) screen->becomeActive();
                       });
    center.addObserver(self(), ui::kCaptureSessionDidStartRunningNotification, nullptr,
                       [weak](const base::Notification& note) {
                           if (auto screen = weak.lock()) screen->cameraStarted(note.object.get());
                       });
    lastStableIdleTime_ = base::Clock::monotonic();
    startIdleTimer();
    logoNetScanRect = {0, 80, 320, 320};
    resetLogoNetState();
}

void lumenoViewController::startIdleTimer() {
    if (checkIdleTimer_ && checkIdleTimer_->isValid()) return;
    std::weak_ptr<lumenoViewController> weak = self();
    checkIdleTimer_ = base::Timer::scheduled(
        kIdleCheckInterval, true,
        [weak](base::Timer&) {
            if (auto screen = weak.lock()) screen->checkIdle();
        },
        weak);
}

lumenoViewController::~lumenoViewController() {
    auto& registry = lumenoSingleTon::sharedInstance();
    if (registry.currentLumenoVC().get() == static_cast<AVCamCaptureManager_LMDelegate*>(this))
        registry.setCurrentLumenoVC(nullptr);
    if (checkIdleTimer_) checkIdleTimer_->invalidate();
    if (soundID_) base::disposeSystemSoundID(soundID_);
    base::NotificationCenter::defaultCenter().removeObserver(this);
    base::RunLoop::main().cancelPerforms(this);
}

// --- configuration ------------------------------------------------------------------------

void lumenoViewController::setBGoodsBarcodeEnabled(bool on) {
    goodsBarcodeEnabled_ = on;
    codeReadingChanged();
}

void lumenoViewController::setBQRCodeEnabled(bool on) {
    qrCodeEnabled_ = on;
    codeReadingChanged();
}

void lumenoViewController::setBPrivateBarcodeEnabled(bool on) {
    privateBarcodeEnabled_ = on;
    codeReadingChanged();
}

void lumenoViewController::codeReadingChanged() {
    needToScanAnyBarcodeOrQR_ = goodsBarcodeEnabled_ || qrCodeEnabled_ || privateBarcodeEnabled_;
    // The hint names the codes read here: with none of them read (a logo scan), it would mislead.
    if (tipLabel) tipLabel->setHidden(!needToScanAnyBarcodeOrQR_);
    hideScanView();
    showScanView();
}

void lumenoViewController::setBLogoNetScanEnabled(bool on) {
    logoNetScanEnabled_ = on;
    resetLogoNetState();
    hideScanView();
    showScanView();
}

void lumenoViewController::setBLogoNetScanEffectShow(bool on) {
    logoNetScanEffectShow_ = on;
    hideScanView();
    showScanView();
}

void lumenoViewController::setCameraWidth(double width, double offset) {
    if (width <= 0) width = 360;
    if (width > 480) width = 480;
    cameraWidth2ScreenWidth_ = width;
    cameraOffsetOfy_ = offset;
    setPreviewRectByPreset();
}

void lumenoViewController::resetLogoNetState() {
    logoNetCount = 30;
    logoNetScanning = 0;
}

// --- view ----------------------------------------------------------------------------------

void lumenoViewController::loadView() {
    // The screen's layout: the camera picture, the scan overlay, the tip, the built-in controls,
    // the area for the delegate's own controls and the opening curtain.
    const ui::Rect screen = ui::Screen::mainScreen()->bounds();
    const double w = screen.size.width, h = screen.size.height;
    auto root = ui::View::create({0, 0, w, h});
    root->setBackgroundColor(ui::Color::black());

    videoPreviewView = AVCamPreviewView::createWithFrame({0, 0, w, h});
    videoPreviewView->setDelegate(self());
    videoPreviewView->setClipsToBounds(true);
    previewImageView = ui::ImageView::create({0, 0, w, h});
    videoPreviewView->addSubview(previewImageView);
    root->addSubview(videoPreviewView);

    barCodeParent = ui::View::create({0, 0, w, h});
    barCodeParent->userInteractionEnabled = false;  // the scan frame is drawn over the picture only
    barCodeAnimate = ui::View::create({(w - 240) / 2, (h - 240) / 2, 240, 240});
    barCodeAnimate->layer()->setBorderColor(ui::Color::rgba(0.2, 0.9, 0.3, 1));
    barCodeAnimate->layer()->setBorderWidth(2);
    barCodeNet = ui::View::create({0, 0, 240, 12});
    barCodeNet->setBackgroundColor(ui::Color::rgba(0.2, 0.9, 0.3, 0.5));
    barCodeAnimate->addSubview(barCodeNet);
    barCodeShadow1 = ui::View::create(barCodeAnimate->frame());
    barCodeShadow2 = ui::View::create(barCodeAnimate->frame());
    for (const auto& shadow : {barCodeShadow1, barCodeShadow2}) {
        shadow->layer()->setBorderColor(ui::Color::rgba(0.2, 0.9, 0.3, 1));
        shadow->layer()->setBorderWidth(1);
        barCodeParent->addSubview(shadow);
    }
    barCodeParent->addSubview(barCodeAnimate);
    root->addSubview(barCodeParent);

    tipLabel = ui::Label::create({0, h - 150, w, 24});
    tipLabel->setFont(ui::Font::systemFont(14));
    tipLabel->setTextAlignment(ui::TextAlignment::Center);
    root->addSubview(tipLabel);

    // The built-in controls sit along the bottom; a delegate's own controls may use the whole
    // screen.
    containerParentView = TouchThroughView::create({0, 0, w, h});
    defaultContainerView = TouchThroughView::create({0, h - 100, w, 100});
    flashButton = makeButton("", {20, 30, 40, 40});
    photoLibraryButton = makeButton("相册", {100, 30, 40, 40});
    historyButton = makeButton("历史", {180, 30, 40, 40});
    infoButton = makeButton("帮助", {260, 30, 40, 40});
    for (const auto& button : {flashButton, photoLibraryButton, historyButton, infoButton})
        defaultContainerView->addSubview(button);
    containerView = TouchThroughView::create({0, 0, w, h});
    containerParentView->addSubview(defaultContainerView);
    containerParentView->addSubview(containerView);
    root->addSubview(containerParentView);

    backButton = makeButton("返回", {10, 20, 40, 30});
    root->addSubview(backButton);

    openParentView = ui::View::create({0, 0, w, h});
    openParentView->setBackgroundColor(ui::Color::black());
    root->addSubview(openParentView);
    setView(root);
}

void lumenoViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    initMemory();
    initUI();
}

void lumenoViewController::initMemory() {
    soundID_ = base::createSystemSoundID(resourcePath_ + "/scan.wav");
    {
        std::lock_guard guard(engineLock_);
        imageScan_ = std::make_shared<KVImageScanner>();
        // The logo feature extractor only with the network logo search on at view load.
        if (logoNetScanEnabled_ && !logoNetRecognition) logoNetRecognition = std::make_unique<ARRecognition>();
    }
    // Built once per view load, ORed into what is there: options changed later only filter.
    int32_t mask = scanType;
    if (goodsBarcodeEnabled_) mask |= kGoodsBarcodeMask;
    if (privateBarcodeEnabled_) mask |= kPrivateBarcodeMask;
    if (qrCodeEnabled_) mask |= kQRCodeMask;
    scanType = mask;
    needToScanAnyBarcodeOrQR_ = goodsBarcodeEnabled_ || qrCodeEnabled_ || privateBarcodeEnabled_;
    {
        std::lock_guard guard(stateLock_);
        productStr_.clear();
        productStr_.reserve(800);
        currentScanSt_.type = -1;
        found_ = false;
    }
    bCapturing = 0;
    bFoundBarCode = 0;
    bFoundQR = 0;
    bShowPopup = 0;
    bTransition = 0;
    bSwitchInterface = 0;
    bNeedFocusTimer = 0;
    popupVC = nullptr;
    triggerFocus_ = false;
    bOver_ = true;
    navBarHidden_ = true;
    localPhotoResult_ = -1;
    bStopPopup_ = false;
    saveSafeImage_ = nullptr;
    filter_ = std::make_shared<HighpassFilter>(60.0, 5.0);
    isPause = 0;
    cameraWidth2ScreenWidth_ = 360;
    cameraOffsetOfy_ = 0;
    resetLogoNetState();
    memoryReleased_ = false;
    observeNotifications();
}

void lumenoViewController::observeNotifications() {
    auto& center = base::NotificationCenter::defaultCenter();
    center.removeObserver(this, LumenoContinueDefaultBehaviorNotification);
    center.removeObserver(this, LumenoContinueScanNotification);
    center.removeObserver(this, LumenoErrorNotification);
    std::weak_ptr<lumenoViewController> weak = self();
    center.addObserver(self(), LumenoContinueDefaultBehaviorNotification, nullptr,
                       [weak](const base::Notification& note) {
                           auto screen = weak.lock();
                           if (!screen) return;
                           auto value = std::static_pointer_cast<const int>(note.object);
                           screen->continueBehavior(value ? *value : 0);
                       });
    center.addObserver(self(), LumenoContinueScanNotification, nullptr, [weak](const base::Notification&) {
        if (auto screen = weak.lock()) screen->continueScan();
    });
    center.addObserver(self(), LumenoErrorNotification, nullptr, [weak](const base::Notification& note) {
        auto screen = weak.lock();
        if (!screen) return;
        auto text = std::static_pointer_cast<const std::string>(note.object);
        screen->showErrorMsgNotification(text ? *text : std::string());
    });
}

void lumenoViewController::initUI() {
    const std::string tip = "条形码.二维码";
    tipLabel->setText(tip);
    const double width = 1.2 * ui::sizeWithFont(tip, tipLabel->font()).width;
    auto frame = tipLabel->frame();
    tipLabel->setFrame({(320 - width) / 2, frame.origin.y, width, frame.size.height});
    tipLabel->layer()->setCornerRadius(frame.size.height / 2);
    tipLabel->setBackgroundColor(ui::Color::white(1, 0.75));
    tipLabel->setHidden(!(goodsBarcodeEnabled_ || qrCodeEnabled_ || privateBarcodeEnabled_));

    const std::pair<std::shared_ptr<ui::Button>, bool> buttons[] = {{flashButton, bTorchHiden},
                                                                    {infoButton, bInfoHiden},
                                                                    {photoLibraryButton, bPhotoLibraryHiden},
                                                                    {backButton, bBackHiden},
                                                                    {historyButton, bHistoryHiden}};
    for (const auto& [button, hidden] : buttons) {
        if (!button) continue;
        button->showsTouchWhenHighlighted = true;
        button->setImageEdgeInsets({11, 30, 11, 30});
        auto b = button->bounds();
        button->setBounds({b.origin.x, b.origin.y, b.size.width + 60, b.size.height + 22});
        button->setHidden(hidden);
    }
    std::weak_ptr<lumenoViewController> weak = self();
    auto action = [weak](void (lumenoViewController::*method)()) {
        return [weak, method](ui::Control&, unsigned) {
            if (auto screen = weak.lock()) (screen.get()->*method)();
        };
    };
    backButton->addTarget(self(), action(&lumenoViewController::onBack), ui::ControlEventTouchUpInside);
    historyButton->addTarget(self(), action(&lumenoViewController::onHistory), ui::ControlEventTouchUpInside);
    // The built-in layout wires its flash, info and photo buttons itself.
    flashButton->addTarget(self(), action(&lumenoViewController::onTorch), ui::ControlEventTouchUpInside);
    infoButton->addTarget(self(), action(&lumenoViewController::onInfo), ui::ControlEventTouchUpInside);
    photoLibraryButton->addTarget(self(), action(&lumenoViewController::onPhotoLibraryButton),
                                  ui::ControlEventTouchUpInside);

    barCodeAnimate->setClipsToBounds(true);
    barCodeAnimate->setCenter(view()->center());
    auto scanFrame = barCodeAnimate->frame();
    scanFrame.origin.y = ui::Screen::mainScreen()->bounds().size.height == 480 ? 100 : 130;
    barCodeDefaultFrame_ = scanFrame;
    barCodeAnimate->setFrame(scanFrame);
    barCodeShadow1->setFrame(scanFrame);
    barCodeShadow2->setFrame(scanFrame);
    barCodeShadow1->setAlpha(0);
    barCodeShadow2->setAlpha(0);

    auto delegate = delegate_.lock();
    // Whether the delegate builds its own controls is only known by asking; a delegate that
    // answers false from buildContainerView leaves the built-in controls.
    if (delegate) {
        defaultContainerView->setHidden(true);
        containerView->setHidden(false);
        base::RunLoop::main().perform(this, weak, "doContainerView", 0, [weak] {
            if (auto screen = weak.lock()) screen->doContainerView();
        });
    } else {
        defaultContainerView->setHidden(false);
        containerView->setHidden(true);
    }
}

void lumenoViewController::doContainerView() {
    auto delegate = delegate_.lock();
    if (!delegate || !delegate->buildContainerView(containerView)) {
        defaultContainerView->setHidden(false);
        containerView->setHidden(true);
        return;
    }
    for (int tag : {12345, 12346, 12348, 12349, 12347}) wireContainerButton(tag);
}

void lumenoViewController::wireContainerButton(int tag) {
    auto button = std::dynamic_pointer_cast<ui::Button>(containerView->viewWithTag(tag));
    if (!button) return;
    std::weak_ptr<lumenoViewController> weak = self();
    button->addTarget(
        self(),
        [weak, tag](ui::Control&, unsigned) {
            auto screen = weak.lock();
            if (!screen) return;
            switch (tag) {
            case 12345: screen->onBack(); break;
            case 12346: screen->onTorch(); break;
            case 12347: screen->onInfo(); break;
            case 12348: screen->onPhotoLibraryButton(); break;
            case 12349: screen->onHistory(); break;
            }
        },
        ui::ControlEventTouchUpInside);
}

// --- life cycle ----------------------------------------------------------------------------

void lumenoViewController::viewWillAppear(bool animated) {
    if (captureManager()) focusObserveEnabled_ = true;
    selfVisible_ = true;
    if (openParentView) openParentView->setHidden(true);
    ui::ViewController::viewWillAppear(animated);
}

void lumenoViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    ensureResources();
    bSwitchInterface = 0;
    bNeedFocusTimer = 1;
    lumenoSingleTon::sharedInstance().setCurrentLumenoVC(self());
    if (auto navigation = navigationController(); navigation && !navigation->isNavigationBarHidden()) {
        navBarHidden_ = false;
        navigation->setNavigationBarHidden(true);
    }
    resetLogoNetState();
    selfVisible_ = true;
    // The idle stop works again after the screen was hidden and shown.
    lastStableIdleTime_ = base::Clock::monotonic();
    startIdleTimer();
    setupCamera();
    viewWillShow();
    if (openParentView) openParentView->setHidden(true);
}

void lumenoViewController::ensureResources() {
    // A memory warning while hidden released the engine, filter, sound and text; the view
    // stayed loaded, so they come back here rather than at a view load that will not happen.
    if (!memoryReleased_) return;
    initMemory();
}

void lumenoViewController::setupCamera() {
    auto manager = AVCamCaptureManager_LM::sharedInstance();
    manager->setSessionPreset(ui::kCaptureSessionPreset640x480);
    setCaptureManager(manager);
    previewPending_ = false;
}

void lumenoViewController::viewWillShow() {
    becomeActive();
    bTransition = 0;
    std::weak_ptr<lumenoViewController> weak = self();
    base::DispatchQueue::main()->async([weak] {
        auto screen = weak.lock();
        if (!screen) return;
        if (auto manager = screen->captureManager(); manager && !manager->isRunning()) {
            manager->startRunning();
            screen->bShowPopup = 0;
        }
        screen->resetCapture();
        auto& accelerometer = base::Accelerometer::shared();
        accelerometer.setUpdateInterval(1.0 / 60);
        accelerometer.setDelegate(screen);
    });
}

void lumenoViewController::cameraStarted(const void* sender) {
    auto manager = captureManager();
    if (!sender || !manager) return;
    if (manager->session().get() == sender &&
        lumenoSingleTon::sharedInstance().currentLumenoVC().get() == static_cast<AVCamCaptureManager_LMDelegate*>(this)) {
        setPreviewRectByPreset();
        manager->setDelegate(self());
    }
    if (openParentView) openParentView->setHidden(true);
}

void lumenoViewController::checkIdle() {
    if (!selfVisible_) return;
    auto manager = captureManager();
    if (!manager) return;
    if (base::Clock::monotonic() - lastStableIdleTime_ > kIdleStopSeconds) {
        if (manager->isRunning()) manager->stopRunning();
    } else if (!manager->isRunning()) {
        manager->startRunning();
    }
}

bool lumenoViewController::checkWillDisappear() {
    if (bSwitchInterface.exchange(1)) return false;
    bStopPopup_ = true;
    bCapturing = 1;
    bTransition = 1;
    viewWillHide();
    return true;
}

void lumenoViewController::onBack() {
    if (!checkWillDisappear()) return;
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    if (auto delegate = delegate_.lock()) delegate->exitLumeno();
}

void lumenoViewController::viewWillHide() {
    if (checkIdleTimer_) checkIdleTimer_->invalidate();
    checkIdleTimer_ = nullptr;
    auto& accelerometer = base::Accelerometer::shared();
    if (accelerometer.delegate().get() == static_cast<base::AccelerometerDelegate*>(this))
        accelerometer.setDelegate(nullptr);
    if (auto manager = captureManager()) {
        manager->setDelegate(nullptr);
        if (manager->isRunning()) manager->stopRunning();
        manager->setTorchMode(0);
    }
    // The camera picture goes with the camera; the next one comes with the next frames.
    if (previewImageView) previewImageView->setImage(nullptr);
    previewPending_ = false;
}

void lumenoViewController::viewWillDisappear(bool animated) {
    bSwitchInterface = 1;
    viewWillHide();
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(navBarHidden_);
    resetLogoNetState();
    bFoundBarCode = 0;
    bFoundQR = 0;
    bCapturing = 0;
    bTransition = 0;
    bShowPopup = 0;
    selfVisible_ = false;
    hideLoadingView();
    cleanLumenoCameraSession();
    ui::ViewController::viewWillDisappear(animated);
}

void lumenoViewController::viewDidDisappear(bool animated) {
    selfVisible_ = false;
    focusObserveEnabled_ = false;
    if (openParentView) openParentView->setHidden(true);
    hideLoadingView();
    ui::ViewController::viewDidDisappear(animated);
}

void lumenoViewController::cleanLumenoCameraSession() {
    if (auto screen = std::dynamic_pointer_cast<lumenoViewController>(lumenoSingleTon::sharedInstance().currentLumenoVC()))
        screen->setCaptureManager(nullptr);
    AVCamCaptureManager_LM::cleanStaticInstance();
}

void lumenoViewController::didReceiveMemoryWarning() {
    ui::ViewController::didReceiveMemoryWarning();
    const auto version = base::Device::systemVersionComponents();
    if (version.empty() || version.front() < 6 || selfVisible_) return;
    releaseMemory();
}

void lumenoViewController::releaseMemory() {
    if (soundID_) base::disposeSystemSoundID(soundID_);
    soundID_ = 0;
    filter_ = nullptr;
    {
        std::lock_guard guard(engineLock_);
        imageScan_ = nullptr;
        logoNetRecognition.reset();
    }
    {
        std::lock_guard guard(stateLock_);
        productStr_.clear();
    }
    saveSafeImage_ = nullptr;
    resetLogoNetState();
    memoryReleased_ = true;
}

bool lumenoViewController::hasEngine() const {
    std::lock_guard guard(engineLock_);
    return imageScan_ != nullptr;
}

// --- buttons -------------------------------------------------------------------------------

void lumenoViewController::becomeActive() {
    startBarCodeAnimate();
    setFlashButImage();
}

void lumenoViewController::onTorch() {
    bpGlobalFunction::userTrack("lumenosdk_main_torch");
    auto manager = captureManager();
    if (!manager || !manager->hasTorch()) return;
    const bool on = torchOff_;
    manager->setTorchMode(on ? 1 : 0);
    if (flashButton) flashButton->setImage(bpGlobalFunction::bundleImageNamed(on ? "flash-on" : "flash-off"), ui::ControlStateNormal);
    if (auto delegate = delegate_.lock()) delegate->setTorchState(on);
    torchOff_ = !torchOff_;
}

void lumenoViewController::setFlashButImage() {
    auto manager = captureManager();
    if (!manager) return;
    if (flashButton && !manager->hasFlash()) flashButton->setHidden(true);
    if (!manager->hasTorch()) return;
    const bool on = manager->torchMode() == 1;
    torchOff_ = !on;
    if (flashButton) flashButton->setImage(bpGlobalFunction::bundleImageNamed(on ? "flash-on" : "flash-off"), ui::ControlStateNormal);
    if (auto delegate = delegate_.lock()) delegate->setTorchState(on);
}

// --- overlay -------------------------------------------------------------------------------

void lumenoViewController::showScanView() {
    if (!barCodeParent) return;
    if (!(goodsBarcodeEnabled_ || qrCodeEnabled_ || privateBarcodeEnabled_ || logoLocalScanEffectShow_ ||
          logoNetScanEffectShow_))
        return;
    barCodeParent->setHidden(false);
    barCodeAnimate->setFrame(barCodeDefaultFrame_);
    barCodeShadow1->setFrame(barCodeDefaultFrame_);
    barCodeShadow2->setFrame(barCodeDefaultFrame_);
}

void lumenoViewController::hideScanView() {
    if (barCodeParent) barCodeParent->setHidden(true);
}

void lumenoViewController::startBarCodeAnimate() {
    if (!barCodeNet || !barCodeAnimate) return;
    auto frame = barCodeNet->frame();
    frame.origin.y = -frame.size.height;
    barCodeNet->setFrame(frame);
    const double travel = barCodeAnimate->bounds().size.height;
    auto line = barCodeNet;
    ui::View::animateWithDuration(1.6, 0, ui::AnimationOptions::AllowUserInteraction | ui::AnimationOptions::Repeat,
                                  [line, travel] {
                                      auto f = line->frame();
                                      f.origin.y = travel;
                                      line->setFrame(f);
                                  });
}

void lumenoViewController::showLoadingView() { bpStateView::sharedInstAll()->showStateViewAll(); }

void lumenoViewController::hideLoadingView() { bpStateView::sharedInstAll()->hideStateView(); }

// --- results and the delegate's answers ----------------------------------------------------

bool lumenoViewController::checkCode() {
    auto delegate = delegate_.lock();
    if (!delegate) return false;
    const std::string text = productStr();
    const SCAN_STRUCT kind = currentScanSt();
    const int32_t answer = delegate->shouldUseDefaultBehavior(text, kind);
    switch (answer) {
    case 0:
        return true;
    case 3: {
        showLoadingView();
        // Each wait has its own number, so the time-out of an earlier wait never ends a later one.
        const uint64_t wait = ++waitGeneration_;
        std::weak_ptr<lumenoViewController> weak = self();
        base::RunLoop::main().perform(this, weak, "timeout", timeOutSeconds_, [weak, wait] {
            if (auto screen = weak.lock()) screen->timeout(wait);
        });
        bOver_ = false;
        return true;
    }
    case 1:
        delegate->didFind(text, saveSafeImage_, kind);
        return true;
    default:
        return false;
    }
}

bool lumenoViewController::externalBehavior() {
    const SCAN_STRUCT kind = currentScanSt();
    auto delegate = delegate_.lock();
    if (static_cast<uint32_t>(kind.type) > 2 || !delegate) return false;
    delegate->didFind(productStr(), saveSafeImage_, kind);
    return true;
}

void lumenoViewController::defaultBehavior() { showErrorMsg(kConfigurationError); }

void lumenoViewController::showErrorMsg(const std::string& text) {
    bpGlobalFunction::showHUDMessage(text, videoPreviewView, 1.0f);
    performResetCapture(kErrorResumeDelay);
}

void lumenoViewController::performResetCapture(double delay) {
    std::weak_ptr<lumenoViewController> weak = self();
    base::RunLoop::main().perform(this, weak, "resetCapture", delay, [weak] {
        if (auto screen = weak.lock()) screen->resetCapture();
    });
}

void lumenoViewController::continueBehavior(int value) {
    hideLoadingView();
    if (bOver_) return;
    bOver_ = true;
    // The wait is over: its time-out must not fire later into another wait.
    const std::string name = "timeout";
    base::RunLoop::main().cancelPerforms(this, &name);
    if (value == 0) return;
    if (value == 1) {
        if (!externalBehavior()) defaultBehavior();
        return;
    }
    defaultBehavior();
}

void lumenoViewController::timeout(uint64_t wait) {
    hideLoadingView();
    if (bOver_ || wait != waitGeneration_) return;
    bOver_ = true;
    defaultBehavior();
}

void lumenoViewController::showErrorMsgNotification(const std::string& text) {
    if (!text.empty()) bpGlobalFunction::showHUDMessage(text, videoPreviewView, 1.0f);
    performResetCapture(kErrorResumeDelay);
}

void lumenoViewController::continueScan() {
    performResetCapture(1.0);
    resetLogoNetState();
}

void lumenoViewController::resetCapture() {
    if (bShowPopup) return;
    bStopPopup_ = false;
    bFoundBarCode = 0;
    bFoundQR = 0;
    bCapturing = 0;
    bTransition = 0;
    isPause = 0;
    bNeedFocusTimer = 1;
    forceFocus();
    showScanView();
    startBarCodeAnimate();
    std::weak_ptr<lumenoViewController> weak = self();
    if (localPhotoResult_ == 1)
        base::RunLoop::main().post(weak, [weak] {
            if (auto screen = weak.lock()) screen->showLocalPhotoResult();
        });
    else if (localPhotoResult_ == 0)
        base::RunLoop::main().post(weak, [weak] {
            if (auto screen = weak.lock()) screen->scanLocalPhotoError();
        });
    localPhotoResult_ = -1;
}

void lumenoViewController::forceFocus() {
    std::weak_ptr<lumenoViewController> weak = self();
    base::DispatchQueue::main()->async([weak] {
        auto screen = weak.lock();
        if (!screen) return;
        const std::string name = "forceFocus";
        base::RunLoop::main().cancelPerforms(screen.get(), &name);
        if (auto manager = screen->captureManager()) manager->forceFocus();
    });
}

void lumenoViewController::dismissToRoot(bool reset) {
    showScanView();
    const std::string name = "resetCapture";
    if (bShowPopup) {
        popupVC = nullptr;
        bShowPopup = 0;
        if (reset) {
            base::RunLoop::main().cancelPerforms(this, &name);
            resetCapture();
        }
        return;
    }
    base::RunLoop::main().cancelPerforms(this, &name);
    performResetCapture(0);
}

void lumenoViewController::playScanSound() {
    if (soundID_) base::playSystemSound(soundID_);
}

std::shared_ptr<AVCamCaptureManager_LM> lumenoViewController::captureManager() const {
    std::lock_guard guard(stateLock_);
    return captureManager_;
}

void lumenoViewController::setCaptureManager(const std::shared_ptr<AVCamCaptureManager_LM>& manager) {
    std::lock_guard guard(stateLock_);
    captureManager_ = manager;
}

std::string lumenoViewController::productStr() const {
    std::lock_guard guard(stateLock_);
    return productStr_;
}

SCAN_STRUCT lumenoViewController::currentScanSt() const {
    std::lock_guard guard(stateLock_);
    return currentScanSt_;
}
