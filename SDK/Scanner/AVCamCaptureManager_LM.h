// The scanner's one camera pipeline for the whole process: the back camera, a still-image
// output, a video-data output delivering 640 by 480 BGRA frames on the serial queue "beepo",
// and the preview. It starts and stops the camera, switches flash, torch, focus, exposure and
// white balance, and hands every frame to the scanner screen on display (lumenoSingleTon).
//
// Contract: main thread for everything but the frames, which reach processPreview on "beepo",
// one at a time, only while the delegate is the registered current scanner screen. The shared
// manager lives until cleanStaticInstance(); the next sharedInstance() builds a new graph.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "SDK/Scanner/CaptureDeviceControls.h"
#include "ui/Camera.h"

namespace base {
class DispatchQueue;
}

// Every operation is optional: the default answers "not implemented" (false).
class AVCamCaptureManager_LMDelegate {
public:
    virtual ~AVCamCaptureManager_LMDelegate() = default;
    virtual bool captureStillImageFailedWithError(const ui::CaptureError&) { return false; }
    virtual bool acquiringDeviceLockFailedWithError(const ui::CaptureError&) { return false; }
    virtual bool someOtherError(const ui::CaptureError&) { return false; }
    virtual bool deviceCountChanged() { return false; }
    virtual bool handleCaptureData(const std::shared_ptr<ui::SampleBuffer>&) { return false; }
    virtual bool processPreview(const std::shared_ptr<ui::SampleBuffer>&) { return false; }
    virtual bool hidePreview() { return false; }
    virtual bool showPreview() { return false; }
    // Answers processPreview (asked before each frame is handed over).
    virtual bool respondsToProcessPreview() const { return false; }
    // The camera's focusing state changed ("adjustingFocus", new values only).
    virtual void observeAdjustingFocus(bool) {}
};

// The capture session that registers the current scanner screen as observer of the camera's
// focusing whenever a camera input is added, and unregisters it when the input is removed.
class bpCaptureSession final : public ui::CaptureSession {
public:
    void addInput(const std::shared_ptr<ui::CaptureInput>& input) override;
    void removeInput(const std::shared_ptr<ui::CaptureInput>& input) override;
};

class AVCamCaptureManager_LM final : public ui::CaptureVideoDataOutputSampleBufferDelegate,
                                     public CaptureDeviceControls,
                                     public std::enable_shared_from_this<AVCamCaptureManager_LM> {
public:
    static std::shared_ptr<AVCamCaptureManager_LM> sharedInstance();
    static void cleanStaticInstance();
    ~AVCamCaptureManager_LM() override;

    bool setupSessionWithPreset(const std::string& preset);
    void setupCameraLayer();

    std::shared_ptr<bpCaptureSession> session() const { return session_; }
    std::shared_ptr<bpCaptureSession> getSession() const { return session_; }
    std::shared_ptr<ui::CaptureDeviceInput> videoInput() const { return videoInput_; }
    std::shared_ptr<ui::CaptureVideoDataOutput> videoDataOutput() const { return videoDataOutput_; }
    std::shared_ptr<ui::CaptureStillImageOutput> stillImageOutput() const { return stillImageOutput_; }
    const std::shared_ptr<base::DispatchQueue>& capQueue() const { return capQueue_; }

    std::shared_ptr<AVCamCaptureManager_LMDelegate> delegate() const;
    void setDelegate(const std::shared_ptr<AVCamCaptureManager_LMDelegate>& delegate);

    bool isRunning() const;
    void startRunning();
    void stopRunning();

    std::string sessionPreset() const;
    void setSessionPreset(const std::string& preset);

    void focusAtPoint(ui::Point point);
    void forceFocus();

    bool captureFullResolutionPhoto(bool small);
    void captureStillImage();
    bool cameraToggle();
    int cameraCount() const;
    // A new frame of the rectangle's pixels, clipped to the frame; nothing for an empty crop.
    std::shared_ptr<ui::SampleBuffer> cropSample(const std::shared_ptr<ui::SampleBuffer>& sample, ui::Rect rect);

    static std::shared_ptr<ui::CaptureDevice> cameraWithPosition(ui::CaptureDevicePosition position);
    static std::shared_ptr<ui::CaptureDevice> backFacingCamera() { return cameraWithPosition(ui::CaptureDevicePosition::Back); }
    static std::shared_ptr<ui::CaptureDevice> frontFacingCamera() { return cameraWithPosition(ui::CaptureDevicePosition::Front); }

    int orientation = 0;
    int mirroringMode = 0;
    bool cameraLayerReady = false;  // the preview is set up over the session

    void captureOutputDidOutputSampleBuffer(ui::CaptureVideoDataOutput& output,
                                            const std::shared_ptr<ui::SampleBuffer>& sample) override;

private:
    AVCamCaptureManager_LM() = default;
    void init();
    void tearDown();
    std::shared_ptr<ui::CaptureDevice> device() const override { return videoInput_ ? videoInput_->device() : nullptr; }
    void lockFailed(const ui::CaptureError& error) override;

    std::shared_ptr<bpCaptureSession> session_;
    std::shared_ptr<ui::CaptureDeviceInput> videoInput_;
    std::shared_ptr<ui::CaptureStillImageOutput> stillImageOutput_;
    std::shared_ptr<ui::CaptureVideoDataOutput> videoDataOutput_;
    std::shared_ptr<base::DispatchQueue> capQueue_;
    mutable std::mutex delegateLock_;  // the delegate is read on "beepo" for every frame
    std::weak_ptr<AVCamCaptureManager_LMDelegate> delegate_;
};

// The scanner's process-wide registry: the scanner screen on display, the resource bundle, the
// capture manager and the scanner's folder.
class lumenoSingleTon final {
public:
    static lumenoSingleTon& sharedInstance();
    static std::string sharedResBundle();  // the path of "lumeno.bundle" in the app package
    static std::shared_ptr<AVCamCaptureManager_LM> sharedCameraInst() { return AVCamCaptureManager_LM::sharedInstance(); }
    static std::string lumenoDir();  // "lumeno" in the application-support folder (not created)

    // Any thread (the frame queue asks for every frame).
    std::shared_ptr<AVCamCaptureManager_LMDelegate> currentLumenoVC() const;
    void setCurrentLumenoVC(const std::shared_ptr<AVCamCaptureManager_LMDelegate>& screen);

private:
    mutable std::mutex lock_;
    std::weak_ptr<AVCamCaptureManager_LMDelegate> current_;
};


