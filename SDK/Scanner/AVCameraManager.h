// A second, self-contained camera wrapper: one process-wide manager owning a session on the
// back camera at 640 by 480 whose every frame becomes an image offered to the delegate (on the
// queue "myQueue"), with the camera's flash, torch, focus, exposure and white-balance controls
// and a switch between the back and front cameras.
//
// Contract: main thread for everything but the frames, which reach cameraScanProcess on
// "myQueue"; the image there is the delegate's to use or copy before it returns. Creation is
// serialised by a lock; the manager lives for the process (tests drop it between tests).
#pragma once

#include <memory>
#include <mutex>

#include "SDK/Scanner/CaptureDeviceControls.h"
#include "ui/Camera.h"

namespace ui {
class Image;
}

// Every operation is optional: the default answers "not implemented" (false).
class AVCammeraManagerDelegate {
public:
    virtual ~AVCammeraManagerDelegate() = default;
    virtual bool cameraDidStart() { return false; }
    virtual bool cameraDidStop() { return false; }
    virtual bool cameraScanProcess(const std::shared_ptr<ui::Image>&) { return false; }
    virtual bool acquiringDeviceLockFailedWithError(const ui::CaptureError&) { return false; }
};

class AVCameraManager final : public ui::CaptureVideoDataOutputSampleBufferDelegate,
                              public CaptureDeviceControls,
                              public std::enable_shared_from_this<AVCameraManager> {
public:
    static std::shared_ptr<AVCameraManager> sharedInstance();
    // Every allocation gives the process-wide manager.
    static std::shared_ptr<AVCameraManager> alloc() { return sharedInstance(); }
    static void resetForTesting();

    void startRunning();
    void stopRunning();
    bool isRunning() const;

    static std::shared_ptr<ui::CaptureDevice> frontFacingCamera();
    static std::shared_ptr<ui::CaptureDevice> backFacingCamera();
    static int cameraDeviceCount();
    // 0 the back camera, 1 the front one; anything else does nothing.
    void setCameraWithType(int type);

    // Single auto-focus (mode 1) at a point of interest (0..1 per axis).
    void focusAtPoint(ui::Point point);

    std::shared_ptr<AVCammeraManagerDelegate> delegate() const;
    void setDelegate(const std::shared_ptr<AVCammeraManagerDelegate>& delegate);

    std::shared_ptr<ui::CaptureSession> captureSession;
    std::shared_ptr<ui::CaptureDeviceInput> captureInput;
    std::shared_ptr<ui::CaptureVideoDataOutput> captureOutput;

    void captureOutputDidOutputSampleBuffer(ui::CaptureVideoDataOutput& output,
                                            const std::shared_ptr<ui::SampleBuffer>& sample) override;

private:
    AVCameraManager() = default;
    void init();
    std::shared_ptr<ui::CaptureDevice> device() const override { return captureInput ? captureInput->device() : nullptr; }
    void lockFailed(const ui::CaptureError& error) override;

    mutable std::mutex delegateLock_;  // the delegate is read on "myQueue"
    std::weak_ptr<AVCammeraManagerDelegate> delegate_;
};
