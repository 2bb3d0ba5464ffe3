#include "SDK/Scanner/AVCamCaptureManager_LM.h"

#include <algorithm>
#include <cmath>

#include "base/DispatchQueue.h"
#include "base/RunLoop.h"
#include "SDK/TestingReset.h"
#include "base/Sandbox.h"

namespace {
std::shared_ptr<AVCamCaptureManager_LM>& sharedManager() {
    static std::shared_ptr<AVCamCaptureManager_LM> manager;
    return manager;
}

std::shared_ptr<ui::CaptureDevice> videoDevice(const std::shared_ptr<ui::CaptureInput>& input) {
    auto deviceInput = std::dynamic_pointer_cast<ui::CaptureDeviceInput>(input);
    return deviceInput ? deviceInput->device() : nullptr;
}
}  // namespace

// ---- bpCaptureSession ----

void bpCaptureSession::addInput(const std::shared_ptr<ui::CaptureInput>& input) {
    ui::CaptureSession::addInput(input);
    auto device = videoDevice(input);
    auto screen = lumenoSingleTon::sharedInstance().currentLumenoVC();
    if (!device || !screen) return;
    std::weak_ptr<AVCamCaptureManager_LMDelegate> observer = screen;
    device->addFocusObserver(screen.get(), [observer](bool adjusting) {
        if (auto s = observer.lock()) s->observeAdjustingFocus(adjusting);
    });
}

void bpCaptureSession::removeInput(const std::shared_ptr<ui::CaptureInput>& input) {
    if (auto device = videoDevice(input)) {
        if (auto screen = lumenoSingleTon::sharedInstance().currentLumenoVC()) device->removeFocusObserver(screen.get());
    }
    ui::CaptureSession::removeInput(input);
}

// ---- lumenoSingleTon ----

lumenoSingleTon& lumenoSingleTon::sharedInstance() {
    static lumenoSingleTon registry;
    return registry;
}

std::shared_ptr<AVCamCaptureManager_LMDelegate> lumenoSingleTon::currentLumenoVC() const {
    std::lock_guard guard(lock_);
    return current_.lock();
}

void lumenoSingleTon::setCurrentLumenoVC(const std::shared_ptr<AVCamCaptureManager_LMDelegate>& screen) {
    std::lock_guard guard(lock_);
    current_ = screen;
}

std::string lumenoSingleTon::sharedResBundle() { return base::Sandbox::bundle() + "/lumeno.bundle"; }

std::string lumenoSingleTon::lumenoDir() { return base::Sandbox::library() + "/Application Support/lumeno"; }

// ---- manager ----

std::shared_ptr<AVCamCaptureManager_LM> AVCamCaptureManager_LM::sharedInstance() {
    auto& manager = sharedManager();
    if (!manager) {
        manager = std::shared_ptr<AVCamCaptureManager_LM>(new AVCamCaptureManager_LM());
        manager->init();
    }
    return manager;
}

void AVCamCaptureManager_LM::init() {
    capQueue_.reset();
    session_.reset();
    setupSessionWithPreset(ui::kCaptureSessionPreset640x480);
}

bool AVCamCaptureManager_LM::setupSessionWithPreset(const std::string& preset) {
    ui::CaptureError error;
    auto input = ui::CaptureDeviceInput::create(backFacingCamera(), &error);
    if (!input) return false;
    videoInput_ = input;
    stillImageOutput_ = std::make_shared<ui::CaptureStillImageOutput>();
    videoDataOutput_ = std::make_shared<ui::CaptureVideoDataOutput>();
    videoDataOutput_->pixelFormat = ui::kPixelFormatBGRA;
    capQueue_ = base::DispatchQueue::create("beepo");
    auto session = std::make_shared<bpCaptureSession>();
    if (session->canAddInput(videoInput_)) session->addInput(videoInput_);
    if (session->canAddOutput(stillImageOutput_)) session->addOutput(stillImageOutput_);
    if (session->canAddOutput(videoDataOutput_)) session->addOutput(videoDataOutput_);
    session_ = session;
    setSessionPreset(preset);
    if (auto d = delegate()) d->deviceCountChanged();
    setupCameraLayer();
    return true;
}

void AVCamCaptureManager_LM::setupCameraLayer() {
    orientation = 1;
    setFocusMode(2);
    cameraLayerReady = session_ != nullptr;
}

std::shared_ptr<AVCamCaptureManager_LMDelegate> AVCamCaptureManager_LM::delegate() const {
    std::lock_guard guard(delegateLock_);
    return delegate_.lock();
}

void AVCamCaptureManager_LM::setDelegate(const std::shared_ptr<AVCamCaptureManager_LMDelegate>& delegate) {
    {
        std::lock_guard guard(delegateLock_);
        delegate_ = delegate;
    }
    if (!videoDataOutput_) return;
    if (delegate && capQueue_) {
        videoDataOutput_->setSampleBufferDelegate(shared_from_this(), capQueue_);
    } else {
        videoDataOutput_->setSampleBufferDelegate(nullptr, nullptr);
    }
}

void AVCamCaptureManager_LM::captureOutputDidOutputSampleBuffer(ui::CaptureVideoDataOutput&,
                                                               const std::shared_ptr<ui::SampleBuffer>& sample) {
    auto current = lumenoSingleTon::sharedInstance().currentLumenoVC();
    auto delegate = this->delegate();
    if (current && delegate && delegate == current && delegate->respondsToProcessPreview())
        delegate->processPreview(sample);
    // The screen may have left meanwhile: its last reference is let go on the main thread,
    // where screens are taken apart, never on the frame queue.
    if (!base::RunLoop::isMainThread() && (current || delegate))
        base::DispatchQueue::main()->async([current = std::move(current), delegate = std::move(delegate)] {});
}

bool AVCamCaptureManager_LM::isRunning() const { return session_ && session_->isRunning(); }
void AVCamCaptureManager_LM::startRunning() {
    if (session_) session_->startRunning();
}
void AVCamCaptureManager_LM::stopRunning() {
    if (session_) session_->stopRunning();
}

std::string AVCamCaptureManager_LM::sessionPreset() const { return session_ ? session_->sessionPreset() : std::string(); }

void AVCamCaptureManager_LM::setSessionPreset(const std::string& preset) {
    if (!session_ || preset == session_->sessionPreset() || !session_->canSetSessionPreset(preset)) return;
    session_->beginConfiguration();
    session_->setSessionPreset(preset);
    session_->commitConfiguration();
}

void AVCamCaptureManager_LM::lockFailed(const ui::CaptureError& error) {
    if (auto d = delegate()) d->acquiringDeviceLockFailedWithError(error);
}

void AVCamCaptureManager_LM::focusAtPoint(ui::Point point) { focusAtPointInMode(point, 2); }

void AVCamCaptureManager_LM::forceFocus() {
    for (const auto& d : ui::CaptureDevice::devices()) {
        if (d->position() != ui::CaptureDevicePosition::Back) continue;
        if (!d->lockForConfiguration(nullptr)) continue;
        if (d->isFocusModeSupported(1) && d->isFocusModeSupported(2)) d->focusMode = 2;
        d->unlockForConfiguration();
    }
}

bool AVCamCaptureManager_LM::captureFullResolutionPhoto(bool small) {
    const std::string preset = small ? ui::kCaptureSessionPreset640x480 : ui::kCaptureSessionPresetPhoto;
    if (session_ && session_->sessionPreset() != preset) {
        if (auto d = delegate()) d->hidePreview();
        setSessionPreset(preset);
        if (auto d = delegate()) d->showPreview();
    }
    captureStillImage();
    return true;
}

void AVCamCaptureManager_LM::captureStillImage() {
    if (!stillImageOutput_) return;
    std::weak_ptr<AVCamCaptureManager_LM> self = weak_from_this();
    stillImageOutput_->captureStillImageAsynchronously(
        [self](std::shared_ptr<ui::SampleBuffer> frame, std::optional<ui::CaptureError> error) {
            auto manager = self.lock();
            if (!manager) return;
            auto d = manager->delegate();
            if (!d) return;
            if (frame) {
                d->handleCaptureData(frame);
            } else if (error) {
                d->captureStillImageFailedWithError(*error);
            }
        });
}

int AVCamCaptureManager_LM::cameraCount() const { return static_cast<int>(ui::CaptureDevice::devices().size()); }

bool AVCamCaptureManager_LM::cameraToggle() {
    if (cameraCount() <= 1 || !session_ || !videoInput_) return false;
    const auto position = videoInput_->device()->position();
    ui::CaptureDevicePosition other;
    if (position == ui::CaptureDevicePosition::Back) {
        other = ui::CaptureDevicePosition::Front;
    } else if (position == ui::CaptureDevicePosition::Front) {
        other = ui::CaptureDevicePosition::Back;
    } else {
        return false;
    }
    ui::CaptureError error;
    auto input = ui::CaptureDeviceInput::create(cameraWithPosition(other), &error);
    if (!input) {
        if (auto d = delegate()) d->someOtherError(error);
        return false;
    }
    session_->beginConfiguration();
    session_->removeInput(videoInput_);
    const std::string remembered = session_->sessionPreset();
    if (!input->device()->supportsSessionPreset(remembered)) session_->setSessionPreset(ui::kCaptureSessionPresetHigh);
    if (session_->canAddInput(input)) {
        session_->addInput(input);
        videoInput_ = input;
    } else {
        session_->setSessionPreset(remembered);
        session_->addInput(videoInput_);
    }
    session_->commitConfiguration();
    return true;
}

std::shared_ptr<ui::SampleBuffer> AVCamCaptureManager_LM::cropSample(const std::shared_ptr<ui::SampleBuffer>& sample,
                                                                    ui::Rect rect) {
    if (!sample || !sample->imageBuffer()) return nullptr;
    const ui::PixelBuffer& frame = *sample->imageBuffer();
    // Clipped to the frame on every side, so no row or column outside it is read.
    const int x0 = std::max(0, static_cast<int>(rect.origin.x));
    const int y0 = std::max(0, static_cast<int>(rect.origin.y));
    const int x1 = std::min(frame.width, static_cast<int>(rect.origin.x + rect.size.width));
    const int y1 = std::min(frame.height, static_cast<int>(rect.origin.y + rect.size.height));
    if (x1 <= x0 || y1 <= y0) return nullptr;
    auto crop = std::make_shared<ui::PixelBuffer>();
    crop->width = x1 - x0;
    crop->height = y1 - y0;
    crop->bytesPerRow = crop->width * 4;
    crop->pixels.resize(static_cast<size_t>(crop->bytesPerRow) * crop->height);
    for (int y = y0; y < y1; ++y) {
        const uint8_t* from = frame.pixels.data() + static_cast<size_t>(y) * frame.bytesPerRow + 4 * x0;
        std::copy(from, from + crop->bytesPerRow, crop->pixels.data() + static_cast<size_t>(y - y0) * crop->bytesPerRow);
    }
    return std::make_shared<ui::SampleBuffer>(crop, sample->presentationTime());
}

std::shared_ptr<ui::CaptureDevice> AVCamCaptureManager_LM::cameraWithPosition(ui::CaptureDevicePosition position) {
    for (const auto& d : ui::CaptureDevice::devices())
        if (d->position() == position) return d;
    return nullptr;
}

void AVCamCaptureManager_LM::tearDown() {
    if (session_) {
        session_->stopRunning();
        session_->beginConfiguration();
        if (videoInput_) session_->removeInput(videoInput_);
        if (videoDataOutput_) session_->removeOutput(videoDataOutput_);
        if (stillImageOutput_) session_->removeOutput(stillImageOutput_);
        session_->commitConfiguration();
        session_.reset();
    }
    videoInput_.reset();
    videoDataOutput_.reset();
    stillImageOutput_.reset();
}

void AVCamCaptureManager_LM::cleanStaticInstance() {
    auto& manager = sharedManager();
    if (!manager) return;
    manager->setDelegate(nullptr);
    manager->tearDown();
    manager.reset();
}

AVCamCaptureManager_LM::~AVCamCaptureManager_LM() {
    delegate_.reset();
    tearDown();
}

void resetLumenoCameraForTesting() {
    AVCamCaptureManager_LM::cleanStaticInstance();
    lumenoSingleTon::sharedInstance().setCurrentLumenoVC(nullptr);
}
