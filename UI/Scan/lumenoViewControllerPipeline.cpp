// The scanner screen's working half: every camera frame, the found-code animation and picture,
// the photo scan, and focusing driven by the phone's motion.
#include "UI/Scan/lumenoViewController.h"

#include <cmath>

#include <opencv2/imgproc.hpp>

#include "SDK/Gateway/KVSDKGWAPServer.h"
#include "SDK/Scanner/ARRecognition.h"
#include "SDK/Scanner/AVCamCaptureManager_LM.h"
#include "SDK/Scanner/AccelerometerFilter.h"
#include "SDK/Scanner/KVImageScanner.h"
#include "SDK/Scanner/UIImageOpenCV.h"
#include "SDK/Scanner/bpGlobalFunction.h"
#include "base/Clock.h"
#include "base/Compression.h"
#include "base/DispatchQueue.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "ui/Camera.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/ViewAnimation.h"

namespace {

// The frame's short and long sides (640 by 480 with the scanner's preset).
constexpr double kFrameLong = 640;
constexpr double kFrameShort = 480;

void hideAllHUDs(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    for (const auto& subview : std::vector<std::shared_ptr<ui::View>>(view->subviews()))
        if (auto hud = std::dynamic_pointer_cast<ui::ProgressHUD>(subview)) {
            hud->removeFromSuperViewOnHide = true;
            hud->hide(true);
        }
}

}  // namespace

// --- geometry ------------------------------------------------------------------------------

void lumenoViewController::setPreviewRectByPreset() {
    ui::Size camera{kFrameLong, kFrameShort};
    if (auto manager = captureManager(); manager && manager->session()) camera = manager->session()->frameSize();
    const ui::Size screen = ui::Screen::mainScreen()->bounds().size;
    const double r = kFrameShort / cameraWidth2ScreenWidth_;
    if (previewImageView)
        previewImageView->setFrame({(screen.width - 320 * r) / 2, cameraOffsetOfy_ + (screen.height - 426 * r) / 2,
                                    320 * r, 426 * r});
    const double lo = std::min(camera.width, camera.height), hi = std::max(camera.width, camera.height);
    const double side = std::floor(lo / r);
    {
        std::lock_guard guard(stateLock_);
        cropRect_ = {std::floor((lo - side) / 2), std::floor((hi - side) / 2), side, side};
        rotatedCropRect_ = {cropRect_.origin.y, cropRect_.origin.x, side, side};
    }
    calculateCropLogoNetScanRect();
}

ui::Rect lumenoViewController::NormalizeRect(ui::Rect rect) {
    const auto toEight = [](double v) { return static_cast<double>((static_cast<int64_t>(v) + 4) / 8 * 8); };
    return {std::floor(rect.origin.x), std::floor(rect.origin.y), toEight(rect.size.width), toEight(rect.size.height)};
}

void lumenoViewController::calculateCropLogoNetScanRect() {
    // The portrait screen area turned into the landscape frame: screen y runs along the frame's
    // columns, screen x against its rows.
    const double c = cameraWidth2ScreenWidth_ / 320;
    const ui::Size preview = videoPreviewView ? videoPreviewView->bounds().size : ui::Screen::mainScreen()->bounds().size;
    const ui::Rect r = logoNetScanRect;
    const ui::Rect area{r.origin.y * c + (kFrameLong - preview.height * c) / 2,
                        kFrameShort - (r.origin.x * c + (kFrameShort - preview.width * c) / 2) - r.size.width * c,
                        r.size.height * c, r.size.width * c};
    std::lock_guard guard(stateLock_);
    cropLogoNetScanRect_ = NormalizeRect(area);
}

ui::Rect lumenoViewController::cropLogoNetScanRect() const {
    std::lock_guard guard(stateLock_);
    return cropLogoNetScanRect_;
}

bool lumenoViewController::hasLogoRecognition() const {
    std::lock_guard guard(engineLock_);
    return logoNetRecognition != nullptr;
}

ui::Rect lumenoViewController::cropRect() const {
    std::lock_guard guard(stateLock_);
    return cropRect_;
}

ui::Rect lumenoViewController::rotatedCropRect() const {
    std::lock_guard guard(stateLock_);
    return rotatedCropRect_;
}

ui::Rect lumenoViewController::screenRectOfSymbol(ui::Rect b) const {
    const double width = cameraWidth2ScreenWidth_;
    const double k = 320 / width;
    const double m = (kFrameShort - width) / 2;
    const double S = ui::Screen::mainScreen()->bounds().size.height;
    return {k * (kFrameShort - (b.origin.y + b.size.height) - m), k * (b.origin.x - (kFrameLong - S / k) / 2),
            k * b.size.height, k * b.size.width};
}

ui::Point lumenoViewController::convertToPointOfInterestFromViewCoordinates(ui::Point p) const {
    // The preview stretches the frame over the view (the capture manager's "resize" gravity),
    // not mirrored for the back camera.
    const ui::Size size = videoPreviewView ? videoPreviewView->frame().size : ui::Size{320, 568};
    return pointOfInterest(p, size, VideoGravity::Resize, false, std::nullopt);
}

ui::Point lumenoViewController::pointOfInterest(ui::Point p, ui::Size view, VideoGravity gravity, bool mirrored,
                                                std::optional<ui::Size> aperture) {
    const double W = view.width, H = view.height;
    if (W <= 0 || H <= 0) return {0.5, 0.5};
    const double x = mirrored ? W - p.x : p.x, y = p.y;
    if (gravity == VideoGravity::Resize) return {y / H, 1 - x / W};
    if (!aperture || aperture->width <= 0 || aperture->height <= 0) return {0.5, 0.5};
    const double aw = aperture->width, ah = aperture->height;
    const double viewRatio = W / H, apertureRatio = ah / aw;
    if (gravity == VideoGravity::ResizeAspect) {
        if (viewRatio > apertureRatio) {
            const double x2 = H * apertureRatio, bar = (W - x2) / 2;
            if (x >= bar && x <= bar + x2) return {y / H, 1 - (x - bar) / x2};
        } else {
            const double y2 = W / apertureRatio, bar = (H - y2) / 2;
            if (y >= bar && y <= bar + y2) return {(y - bar) / y2, 1 - x / W};
        }
        return {0.5, 0.5};
    }
    if (viewRatio > apertureRatio) {
        const double y2 = aw * W / ah;
        return {(y + (y2 - H) / 2) / y2, (W - x) / W};
    }
    const double x2 = ah * H / aw;
    return {y / H, 1 - (x + (x2 - W) / 2) / x2};
}

ui::Size lumenoViewController::sizeForGravity(VideoGravity gravity, ui::Size frame, ui::Size aperture) {
    if (gravity == VideoGravity::Resize || aperture.width <= 0 || aperture.height <= 0) return frame;
    const double apertureRatio = aperture.height / aperture.width, viewRatio = frame.width / frame.height;
    const bool fitWidth = gravity == VideoGravity::ResizeAspect ? viewRatio <= apertureRatio : viewRatio > apertureRatio;
    if (fitWidth) return {frame.width, aperture.width * frame.width / aperture.height};
    return {aperture.height * frame.height / aperture.width, frame.height};
}

// --- frames --------------------------------------------------------------------------------

void lumenoViewController::performOnMainAndWait(const std::function<void()>& work) {
    if (base::RunLoop::isMainThread()) {
        work();
        return;
    }
    base::DispatchQueue::main()->sync([&work] { work(); });
}

bool lumenoViewController::processPreview(const std::shared_ptr<ui::SampleBuffer>& sample) {
    auto manager = captureManager();
    if (!manager || !manager->delegate()) return true;
    const bool scanCodes = needToScanAnyBarcodeOrQR_;
    const bool idle = !bOver_ || (!scanCodes && !logoLocalScanEnabled_ && !logoNetScanEnabled_) || bCapturing ||
                      bFoundQR || bFoundBarCode || bShowPopup || bTransition || bSwitchInterface;
    // Every frame goes to the preview, worked on or not: the camera picture keeps moving while
    // a found code is handled, a late answer is awaited or a popup shows, as the phone's
    // preview does. One waits on the main queue at most.
    if (idle) {
        if (!previewPending_) showPreview(bpGlobalFunction::imageFromSampleBuffer(sample));
        return true;
    }

    auto image = bpGlobalFunction::imageFromSampleBuffer(sample);
    if (!image) {
        focusStep();
        return true;
    }
    showPreview(image);
    if (scanCodes) {
        const ui::PixelBuffer& frame = *sample->imageBuffer();
        const int w = frame.width, h = frame.height;
        const ui::Rect roi = w > h ? rotatedCropRect() : cropRect();
        auto kvImage = KVImage::initWithPixels(frame.pixels.data(), w, h, frame.bytesPerRow);
        if (kvImage->kvImg) {
            kvImage->kvImg->roiX = static_cast<int32_t>(roi.origin.x);
            kvImage->kvImg->roiY = static_cast<int32_t>(roi.origin.y);
            kvImage->kvImg->roiWidth = static_cast<int32_t>(roi.size.width);
            kvImage->kvImg->roiHeight = static_cast<int32_t>(roi.size.height);
        }
        std::shared_ptr<KVSymbol> symbol;
        {
            std::lock_guard guard(engineLock_);
            if (imageScan_ && imageScan_->scanImage(kvImage, scanType) >= 1 && imageScan_->results())
                symbol = imageScan_->results()->set().front();
        }
        if (symbol && !bCapturing) {
            const bool accepted = (symbol->type() == 0 && goodsBarcodeEnabled_) ||
                                  (symbol->type() == 1 && qrCodeEnabled_) ||
                                  (symbol->type() == 2 && privateBarcodeEnabled_);
            const ui::Rect found = symbol->bounds();
            std::string text;
            SCAN_STRUCT kind;
            {
                std::lock_guard guard(stateLock_);
                currentScanSt_.type = -1;
                productStr_.clear();
                cropBarQRCodeScanRect_ = symbol->bounds();
                currentScanSt_ = {symbol->type(), symbol->subType()};
                found_ = accepted;
                if (accepted) productStr_ += symbol->data();
                text = productStr_;
                kind = currentScanSt_;
            }
            if (!accepted) {
                // A code of a type not wanted: the frame goes back to rest; nothing else runs.
                performOnMainAndWait([this] { updataUI(barCodeDefaultFrame_); });
                return true;
            }
            performOnMainAndWait([this, found] { updataUI(screenRectOfSymbol(found)); });
            if (!text.empty()) {
                const ui::Rect bounds = symbol->bounds();
                performOnMainAndWait([this, image, bounds] { saveImage(image, bounds); });
                std::weak_ptr<lumenoViewController> weak = self();
                auto result = [weak] {
                    if (auto screen = weak.lock()) screen->resultBlock();
                };
                auto offline = [weak] {
                    if (auto screen = weak.lock()) screen->offlineBlock();
                };
                if (kind.type == 1) {
                    bCapturing = 1;
                    bNeedFocusTimer = 0;
                    bFoundQR = 1;
                    base::DispatchQueue::main()->async([text] {
                        bpGlobalFunction::userTrackArgs("lumenosdk_qr_content", base::Json{{"qr_content", text}});
                    });
                    if (bpGlobalFunction::isURLString(text)) {
                        base::DispatchQueue::main()->async([weak, result, offline] {
                            auto screen = weak.lock();
                            if (!screen) return;
                            if (screen->checkIfHasNetwork())
                                result();
                            else
                                offline();
                        });
                    } else {
                        base::DispatchQueue::main()->async([weak, result] {
                            auto screen = weak.lock();
                            if (!screen) return;
                            hideAllHUDs(screen->view());
                            result();
                        });
                    }
                } else {
                    bCapturing = 1;
                    bFoundBarCode = 1;
                    bNeedFocusTimer = 0;
                    base::DispatchQueue::main()->async([weak, result, offline] {
                        auto screen = weak.lock();
                        if (!screen) return;
                        if (screen->checkIfHasNetwork()) {
                            result();
                        } else {
                            {
                                std::lock_guard guard(screen->stateLock_);
                                screen->currentScanSt_.type = -1;
                            }
                            offline();
                        }
                    });
                }
                return true;
            }
        }
    }
    if (logoNetScanEnabled_ && !bFoundQR && !bFoundBarCode) logoNetStep(image);
    focusStep();
    return true;
}

void lumenoViewController::logoNetStep(const std::shared_ptr<ui::Image>& image) {
    if (!hasLogoRecognition()) return;
    const int32_t count = logoNetCount;
    if (count >= 1 && logoNetScanning) return;  // one request at a time
    if (count == 0) {
        int32_t expected = 0;
        if (!logoNetCount.compare_exchange_strong(expected, -1)) return;
        std::weak_ptr<lumenoViewController> weak = self();
        base::DispatchQueue::main()->async([weak] {
            auto screen = weak.lock();
            if (!screen) return;
            // The sound goes with the report, for a delegate that takes it.
            if (auto delegate = screen->delegate(); delegate && delegate->logoNetScanOver()) screen->playScanSound();
        });
        return;
    }
    if (count < 0) return;
    if (logoNetScanning.exchange(1)) return;

    base::Data gzipped;
    {
        // The area is clipped to the frame, so a configured rectangle partly outside it
        // still gives a valid sub-matrix.
        const cv::Mat frame = UIImage_OpenCV::cvMat(*image);
        const ui::Rect crop = cropLogoNetScanRect();
        const cv::Rect wanted(static_cast<int>(crop.origin.x), static_cast<int>(crop.origin.y),
                              static_cast<int>(crop.size.width), static_cast<int>(crop.size.height));
        const cv::Rect area = wanted & cv::Rect(0, 0, frame.cols, frame.rows);
        if (!frame.empty() && area.area() > 0) {
            // The grey rule's red weight goes to the first stored channel (blue), as the
            // server's features expect.
            cv::Mat gray;
            cv::cvtColor(frame(area), gray, cv::COLOR_RGB2GRAY);
            std::lock_guard guard(engineLock_);
            if (logoNetRecognition) {
                const int n = logoNetRecognition->GetFeature(gray);
                if (n > 0) gzipped = base::gzipCompress(base::Data(logoNetRecognition->featureBuffer(),
                                                                   logoNetRecognition->featureBuffer() + n));
            }
        }
    }
    const std::string payload = gzipped.empty() ? std::string() : bpGlobalFunction::base64forData(gzipped);
    if (payload.empty()) {
        logoNetScanning = 0;  // nothing sent: the try is kept
        return;
    }
    --logoNetCount;
    performOnMainAndWait([this, image] { saveLogoNetImage(image); });
    std::weak_ptr<lumenoViewController> weak = self();
    base::DispatchQueue::main()->async([weak, payload] {
        auto screen = weak.lock();
        if (!screen) return;
        auto request = KVSDKGWAPServer::requestWithMethod(kLogoSearchApi);
        request->addParam(std::string("1.0"), "v");
        request->addDataParam(payload, "content");
        request->addDataParam(std::string(kLogoSearchGps), "gps");
        request->timeOutSeconds = kLogoSearchTimeOut;
        request->usePost = true;
        request->setDelegate(screen);
        request->requestDidFinishSelector = VADODServer::selector(&lumenoViewController::requestFinished);
        request->requestDidFailedSelector = VADODServer::selector(&lumenoViewController::requestFailed);
        request->startAsynchronous();
    });
}

void lumenoViewController::saveLogoNetImage(const std::shared_ptr<ui::Image>& image) {
    saveImage(image, cropLogoNetScanRect());
}

void lumenoViewController::requestFinished(VADODServer& request) {
    std::string content;
    if (auto reply = request.responseJSON(); reply && reply->is_object()) {
        const base::Json* node = &*reply;
        for (const char* key : {"data", "card", "content"}) {
            if (!node->is_object() || !node->contains(key)) {
                node = nullptr;
                break;
            }
            node = &(*node)[key];
        }
        if (node && node->is_string()) content = node->get<std::string>();
    }
    auto delegate = this->delegate();
    if (!content.empty() && delegate) {
        bCapturing = 1;
        playScanSound();
        SCAN_STRUCT kind;
        {
            std::lock_guard guard(stateLock_);
            currentScanSt_.type = 4;
            productStr_ = content;
            kind = currentScanSt_;
        }
        delegate->didFind(content, saveSafeImage_, kind);
        logoNetCount = -1;
    }
    logoNetScanning = 0;
}

void lumenoViewController::requestFailed(VADODServer&) { logoNetScanning = 0; }

void lumenoViewController::focusStep() {
    if (!bNeedFocusTimer.exchange(0)) return;
    // The camera's capabilities are asked on the main thread, where the camera is set up.
    std::weak_ptr<lumenoViewController> weak = self();
    base::DispatchQueue::main()->async([weak] {
        auto screen = weak.lock();
        if (!screen || screen->bCapturing) return;
        auto manager = screen->captureManager();
        if (!manager || !manager->hasFocus()) return;
        base::RunLoop::main().perform(screen.get(), weak, "forceFocus", 0, [weak] {
            if (auto s = weak.lock()) s->forceFocus();
        });
    });
}

void lumenoViewController::showPreview(const std::shared_ptr<ui::Image>& image) {
    // The frame is the sensor's landscape picture with its turn to upright noted; a layer shows
    // pixels as they are stored, so the preview gets them turned upright here, off the main
    // thread.
    if (!image || previewPending_.exchange(true)) return;
    std::weak_ptr<lumenoViewController> weak = self();
    auto upright = image->normalized();
    base::DispatchQueue::main()->async([weak, upright] {
        if (auto screen = weak.lock()) screen->showPreviewImage(upright);
    });
}

void lumenoViewController::showPreviewImage(const std::shared_ptr<ui::Image>& image) {
    previewPending_ = false;
    if (previewImageView) previewImageView->setImage(image);
}

void lumenoViewController::resultBlock() {
    if (bSwitchInterface || bStopPopup_) return;
    playScanSound();
    if (!checkCode()) showErrorMsg(kConfigurationError);
}

void lumenoViewController::offlineBlock() {
    if (bSwitchInterface || bStopPopup_) return;
    playScanSound();
    performResetCapture(2.0);
}

void lumenoViewController::updataUI(ui::Rect r) {
    bool found;
    {
        std::lock_guard guard(stateLock_);
        found = found_;
    }
    if (!found && animating_) return;
    if (!barCodeAnimate) return;
    auto frame = barCodeAnimate, shadow1 = barCodeShadow1, shadow2 = barCodeShadow2;
    ui::View::animateWithDuration(0.2, 0, ui::AnimationOptions::None, [frame, r] { frame->setFrame(r); });
    animating_ = true;
    shadow1->setAlpha(0.6);
    ui::View::animateWithDuration(
        0.2, 0.06, ui::AnimationOptions::None, [shadow1, r] { shadow1->setFrame(r); },
        [shadow1](bool) { shadow1->setAlpha(0); });
    shadow2->setAlpha(0.4);
    std::weak_ptr<lumenoViewController> weak = self();
    ui::View::animateWithDuration(
        0.2, 0.1, ui::AnimationOptions::None, [shadow2, r] { shadow2->setFrame(r); },
        [weak, shadow2](bool) {
            shadow2->setAlpha(0);
            auto screen = weak.lock();
            if (!screen) return;
            screen->animating_ = false;
            bool stillFound;
            {
                std::lock_guard guard(screen->stateLock_);
                stillFound = screen->found_;
            }
            if (stillFound)
                base::RunLoop::main().perform(screen.get(), weak, "hideScanView", 0.5, [weak] {
                    if (auto s = weak.lock()) s->hideScanView();
                });
        });
}

void lumenoViewController::saveImage(const std::shared_ptr<ui::Image>& image, ui::Rect rect) {
    if (!image || rect.size.width <= 0 || rect.size.height <= 0) return;
    // Cut the area out of the stored (landscape) pixels, clipped to them, and turn it upright.
    const ui::Bitmap pixels = image->bitmap();
    const int x0 = std::max(0, static_cast<int>(rect.origin.x)), y0 = std::max(0, static_cast<int>(rect.origin.y));
    const int x1 = std::min(pixels.width, static_cast<int>(rect.origin.x + rect.size.width));
    const int y1 = std::min(pixels.height, static_cast<int>(rect.origin.y + rect.size.height));
    if (x1 <= x0 || y1 <= y0) return;
    ui::Bitmap cut(x1 - x0, y1 - y0);
    for (int y = y0; y < y1; ++y)
        std::copy_n(pixels.pixels.data() + (static_cast<size_t>(y) * pixels.width + x0) * 4, (x1 - x0) * 4,
                    cut.pixels.data() + static_cast<size_t>(y - y0) * cut.width * 4);
    auto turned = ui::Image::withBitmap(cut, 1.0, ui::ImageOrientation::Right);
    saveSafeImage_ = bpGlobalFunction::getSafeImage(turned);
}

// --- photos --------------------------------------------------------------------------------

void lumenoViewController::onPhotoLibraryButton() {
    if (!qrCodeEnabled_) return;
    bStopPopup_ = true;
    bCapturing = 1;
    std::weak_ptr<lumenoViewController> weak = self();
    base::DispatchQueue::main()->async([weak] {
        auto screen = weak.lock();
        if (!screen) return;
        auto picker = ui::ImagePickerController::create();
        picker->sourceType = ui::ImagePickerSourceType::PhotoLibrary;
        picker->setTitle(std::string("请选择二维码"));
        picker->delegate = std::static_pointer_cast<ui::ImagePickerControllerDelegate>(screen);
        screen->presentViewController(picker, true);
    });
}

void lumenoViewController::navigationControllerWillShowViewController(ui::NavigationController& navigation,
                                                                     ui::ViewController&, bool) {
    if (!dynamic_cast<ui::ImagePickerController*>(&navigation)) return;
    if (auto own = navigationController()) own->setNavigationBarHidden(true);
}

void lumenoViewController::imagePickerControllerDidCancel(ui::ImagePickerController&) {
    std::weak_ptr<lumenoViewController> weak = self();
    dismissViewController(false, [weak] {
        if (auto screen = weak.lock()) screen->viewWillShow();
    });
}

void lumenoViewController::imagePickerControllerDidFinishPickingMedia(ui::ImagePickerController&,
                                                                      const ui::PickedMedia& media) {
    dismissViewController(true);
    scanBigImage(media.originalImage);
}

void lumenoViewController::scanBigImage(const std::shared_ptr<ui::Image>& image) {
    if (!image) {
        localPhotoResult_ = 0;
        return;
    }
    const int w = image->pixelWidth() / 8 * 8, h = image->pixelHeight() / 8 * 8;
    auto kvImage = KVImage::initWithCGImage(image, ui::Size{static_cast<double>(w), static_cast<double>(h)});
    std::shared_ptr<KVSymbol> symbol;
    {
        std::lock_guard guard(engineLock_);
        if (imageScan_ && imageScan_->scanBigImage(kvImage) > 0 && imageScan_->bigResults())
            symbol = imageScan_->bigResults()->set().front();
    }
    localPhotoResult_ = 0;
    if (!symbol) return;
    std::lock_guard guard(stateLock_);
    currentScanSt_.type = -1;
    productStr_.clear();
    currentScanSt_ = {symbol->type(), symbol->subType()};
    productStr_ += symbol->data();
    if (!productStr_.empty() && currentScanSt_.type == 1) localPhotoResult_ = 1;
}

void lumenoViewController::showLocalPhotoResult() {
    saveSafeImage_ = nullptr;
    bCapturing = 1;
    bFoundQR = 1;
    hideScanView();
    const std::string text = productStr();
    if (bpGlobalFunction::isURLString(text) && !checkIfHasNetwork()) {
        if (!bSwitchInterface) {
            playScanSound();
            performResetCapture(2.0);
        }
        return;
    }
    if (!bpGlobalFunction::isURLString(text)) hideAllHUDs(view());
    if (bSwitchInterface) return;
    playScanSound();
    if (!checkCode()) showErrorMsg(kConfigurationError);
}

void lumenoViewController::scanLocalPhotoError() {
    saveSafeImage_ = nullptr;
    bCapturing = 1;
    hideScanView();
    ui::AlertView::create("", errorMsgOfPhotoLibrary_, std::static_pointer_cast<ui::AlertViewDelegate>(self()),
                          std::nullopt, {"确定"})
        ->show();
}

void lumenoViewController::alertViewClickedButtonAtIndex(ui::AlertView&, int buttonIndex) {
    if (buttonIndex != 0) return;
    performResetCapture(0);
}

// --- motion and focus ----------------------------------------------------------------------

void lumenoViewController::accelerometerDidAccelerate(const base::Acceleration& sample) {
    if (!filter_) return;
    filter_->addAcceleration(sample);
    const double s = std::fabs(filter_->x()) + std::fabs(filter_->y()) + std::fabs(filter_->z());
    const double now = base::Clock::monotonic();
    if (isPause) {
        if (s > 0.03) lastStableIdleTime_ = now;
        return;
    }
    if (triggerFocus_) {
        if (s < 0.03) {
            triggerFocus_ = false;
            isPause = 1;
            lastStableIdleTime_ = now;
            forceFocus();
        } else {
            lastStableIdleTime_ = now;
        }
        return;
    }
    if (s > 0.05) {
        lastStableIdleTime_ = now;
        triggerFocus_ = true;
    }
}

void lumenoViewController::tapToFocus(ui::Point point) {
    auto manager = captureManager();
    if (!manager || !manager->isRunning()) return;
    manager->focusAtPoint(convertToPointOfInterestFromViewCoordinates(point));
}

void lumenoViewController::observeAdjustingFocus(bool adjusting) {
    if (!focusObserveEnabled_) return;
    bNeedFocusTimer = 0;
    std::weak_ptr<lumenoViewController> weak = self();
    base::DispatchQueue::main()->after(3.0, [weak] {
        if (auto screen = weak.lock()) screen->bNeedFocusTimer = 1;
    });
    if (bFoundQR || bFoundBarCode || adjusting || !isPause || bCapturing) return;
    if (auto manager = captureManager()) {
        const ui::Rect rest = barCodeDefaultFrame_;
        manager->focusAtPoint(convertToPointOfInterestFromViewCoordinates({160, rest.origin.y + rest.size.height / 2}));
    }
    base::DispatchQueue::main()->after(2.0, [weak] {
        if (auto screen = weak.lock()) screen->isPause = 0;
    });
}
