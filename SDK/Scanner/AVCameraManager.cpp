#include "SDK/Scanner/AVCameraManager.h"

#include "SDK/Scanner/bpGlobalFunction.h"
#include <algorithm>

#include "base/DispatchQueue.h"

namespace {

std::mutex& creationLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<AVCameraManager>& sharedSlot() {
    static std::shared_ptr<AVCameraManager> manager;
    return manager;
}

std::shared_ptr<ui::CaptureDevice> cameraAt(ui::CaptureDevicePosition position) {
    for (const auto& device : ui::CaptureDevice::devices())
        if (device->position() == position) return device;
    return nullptr;
}

}  // namespace

std::shared_ptr<AVCameraManager> AVCameraManager::sharedInstance() {
    std::lock_guard guard(creationLock());
    auto& manager = sharedSlot();
    if (!manager) {
        manager = std::shared_ptr<AVCameraManager>(new AVCameraManager());
        manager->init();
    }
    return manager;
}

void AVCameraManager::resetForTesting() {
    std::shared_ptr<AVCameraManager> old;
    {
        std::lock_guard guard(creationLock());
        old.swap(sharedSlot());
    }
    if (old && old->captureSession) {
        old->captureSession->stopRunning();
        if (old->captureOutput) old->captureOutput->setSampleBufferDelegate(nullptr, nullptr);
    }
}

void AVCameraManager::init() {
    captureSession = std::make_shared<ui::CaptureSession>();
    captureSession->setSessionPreset(ui::kCaptureSessionPreset640x480);
    captureInput = ui::CaptureDeviceInput::create(backFacingCamera(), nullptr);
    if (captureInput && captureSession->canAddInput(captureInput)) captureSession->addInput(captureInput);
    captureOutput = std::make_shared<ui::CaptureVideoDataOutput>();
    captureOutput->pixelFormat = ui::kPixelFormatBGRA;
    captureOutput->setSampleBufferDelegate(shared_from_this(), base::DispatchQueue::create("myQueue"));
    if (captureSession->canAddOutput(captureOutput)) captureSession->addOutput(captureOutput);
    setFocusMode(2);
}

std::shared_ptr<AVCammeraManagerDelegate> AVCameraManager::delegate() const {
    std::lock_guard guard(delegateLock_);
    return delegate_.lock();
}

void AVCameraManager::setDelegate(const std::shared_ptr<AVCammeraManagerDelegate>& delegate) {
    std::lock_guard guard(delegateLock_);
    delegate_ = delegate;
}

void AVCameraManager::startRunning() {
    if (!captureSession || captureSession->isRunning()) return;
    captureSession->startRunning();
    if (auto d = delegate()) d->cameraDidStart();
}

void AVCameraManager::stopRunning() {
    if (!captureSession || !captureSession->isRunning()) return;
    captureSession->stopRunning();
    if (auto d = delegate()) d->cameraDidStop();
}

bool AVCameraManager::isRunning() const { return captureSession && captureSession->isRunning(); }

std::shared_ptr<ui::CaptureDevice> AVCameraManager::frontFacingCamera() { return cameraAt(ui::CaptureDevicePosition::Front); }
std::shared_ptr<ui::CaptureDevice> AVCameraManager::backFacingCamera() { return cameraAt(ui::CaptureDevicePosition::Back); }
int AVCameraManager::cameraDeviceCount() { return static_cast<int>(ui::CaptureDevice::devices().size()); }

void AVCameraManager::setCameraWithType(int type) {
    if (!captureSession) return;
    const auto current = device() ? device()->position() : ui::CaptureDevicePosition::Unspecified;
    ui::CaptureDevicePosition wanted;
    if (type == 1)
        wanted = ui::CaptureDevicePosition::Front;
    else if (type == 0)
        wanted = ui::CaptureDevicePosition::Back;
    else
        return;
    if (current == wanted) return;
    const auto& inputs = captureSession->inputs();
    if (captureInput && std::find(inputs.begin(), inputs.end(), captureInput) != inputs.end())
        captureSession->removeInput(captureInput);
    captureInput = ui::CaptureDeviceInput::create(cameraAt(wanted), nullptr);
    if (captureInput && captureSession->canAddInput(captureInput)) captureSession->addInput(captureInput);
}

void AVCameraManager::lockFailed(const ui::CaptureError& error) {
    if (auto d = delegate()) d->acquiringDeviceLockFailedWithError(error);
}

void AVCameraManager::focusAtPoint(ui::Point point) { focusAtPointInMode(point, 1); }

void AVCameraManager::captureOutputDidOutputSampleBuffer(ui::CaptureVideoDataOutput&,
                                                         const std::shared_ptr<ui::SampleBuffer>& sample) {
    auto d = delegate();
    if (!d) return;
    d->cameraScanProcess(bpGlobalFunction::imageFromSampleBuffer(sample));
}
