// Stand-in for the platform's camera capture: capture devices (a back and a front camera),
// device inputs, a capture session with presets, a video-data output delivering frames to a
// sample-buffer delegate on a serial queue, a still-image output, and sample buffers over
// 32-bit BGRA pixels. The camera films what the phone is shown (CameraScene): a picture held in
// front of it, moved and tilted as a hand would, or nothing (a dim grey blur).
//
// Contract:
// - Main thread for everything except the delegate's frames, which come on the queue given to
//   setSampleBufferDelegate. While a session runs and its video-data output has a delegate,
//   the camera takes a frame every 1/30 s of the phone's clock (virtual time in tests) at the
//   session preset's size (640 by 480 by default), as the back camera sees the scene in its
//   landscape orientation. A frame taken while the previous one is still with the delegate is
//   dropped, as the platform drops late frames.
// - Tests set up the hardware: which cameras there are, which modes they support, whether
//   locking them for configuration fails.
// - startRunning posts "AVCaptureSessionDidStartRunningNotification" with the session.
// - resetForTesting(): a back and a front camera with every mode, locks succeed, nothing shown.
//   resetCameraForTesting() also shows nothing, lights the room and turns the sensor's noise on.
// - Frames are filmed in the light of the room and of the session's camera's torch (torch
//   mode on, or auto in a dim room).
#pragma once

#include <array>
#include <cstdint>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/DispatchQueue.h"
#include "ui/Geometry.h"

namespace base {
class Timer;
}

namespace ui {

class Image;
class CaptureSession;

inline constexpr char kCaptureSessionPreset640x480[] = "AVCaptureSessionPreset640x480";
inline constexpr char kCaptureSessionPresetPhoto[] = "AVCaptureSessionPresetPhoto";
inline constexpr char kCaptureSessionPresetHigh[] = "AVCaptureSessionPresetHigh";
inline constexpr char kCaptureSessionDidStartRunningNotification[] = "AVCaptureSessionDidStartRunningNotification";
inline constexpr uint32_t kPixelFormatBGRA = 1111970369;  // 'BGRA'

struct CaptureError {
    std::string domain;
    int code = 0;
};

// 32-bit BGRA pixels, rows `bytesPerRow` apart.
struct PixelBuffer {
    int width = 0;
    int height = 0;
    int bytesPerRow = 0;
    uint32_t pixelFormat = kPixelFormatBGRA;
    std::vector<uint8_t> pixels;
};

class SampleBuffer {
public:
    SampleBuffer(std::shared_ptr<PixelBuffer> image, double presentationTime)
        : image_(std::move(image)), presentationTime_(presentationTime) {}
    const std::shared_ptr<PixelBuffer>& imageBuffer() const { return image_; }
    double presentationTime() const { return presentationTime_; }

private:
    std::shared_ptr<PixelBuffer> image_;
    double presentationTime_;
};

enum class CaptureDevicePosition { Unspecified = 0, Back = 1, Front = 2 };

class CaptureDevice final : public std::enable_shared_from_this<CaptureDevice> {
public:
    // The video devices of the phone.
    static std::vector<std::shared_ptr<CaptureDevice>> devices();

    CaptureDevicePosition position() const { return position_; }
    bool hasFlash() const { return hasFlash_; }
    bool hasTorch() const { return hasTorch_; }
    // Modes: flash and torch 0 off, 1 on, 2 auto; focus 0 locked, 1 auto, 2 continuous;
    // exposure and white balance likewise.
    bool isFlashModeSupported(int mode) const;
    bool isTorchModeSupported(int mode) const;
    bool isFocusModeSupported(int mode) const;
    bool isExposureModeSupported(int mode) const;
    bool isWhiteBalanceModeSupported(int mode) const;
    bool isFocusPointOfInterestSupported() const { return true; }
    bool isExposurePointOfInterestSupported() const { return true; }
    bool supportsSessionPreset(const std::string& preset) const;

    int flashMode = 0;
    int torchMode = 0;
    int focusMode = 1;
    int exposureMode = 2;
    int whiteBalanceMode = 2;
    Point focusPointOfInterest{0.5, 0.5};
    Point exposurePointOfInterest{0.5, 0.5};

    // Changes of modes need the lock; false (with the error) when the camera refuses it.
    bool lockForConfiguration(CaptureError* error);
    void unlockForConfiguration();
    bool isLockedForConfiguration() const { return locked_; }

    // Observers of the focusing state ("adjustingFocus"), keyed by the observer's address.
    bool isAdjustingFocus() const { return adjustingFocus_; }
    void addFocusObserver(const void* observer, std::function<void(bool adjusting)> callback);
    void removeFocusObserver(const void* observer);
    size_t focusObserverCount() const { return focusObservers_.size(); }
    // The lens moving (tests; the camera also focuses for a moment after a point is set).
    void setAdjustingFocus(bool adjusting);

    // Hardware set-up (tests).
    struct Capabilities {
        bool hasFlash = true;
        bool hasTorch = true;
        std::vector<int> focusModes{0, 1, 2};
        std::vector<int> exposureModes{0, 1, 2};
        std::vector<int> whiteBalanceModes{0, 1, 2};
        std::vector<std::string> presets{kCaptureSessionPreset640x480, kCaptureSessionPresetPhoto,
                                         kCaptureSessionPresetHigh};
    };
    // The phone's cameras; none at all is a phone without a camera.
    static void setCameras(const std::vector<std::pair<CaptureDevicePosition, Capabilities>>& cameras);
    static void setLocksFail(bool fail);
    static void resetForTesting();

    CaptureDevice(CaptureDevicePosition position, Capabilities capabilities);

private:
    CaptureDevicePosition position_;
    bool hasFlash_;
    bool hasTorch_;
    Capabilities capabilities_;
    bool locked_ = false;
    bool adjustingFocus_ = false;
    std::vector<std::pair<const void*, std::function<void(bool)>>> focusObservers_;
};

class CaptureInput {
public:
    virtual ~CaptureInput() = default;
};

class CaptureDeviceInput final : public CaptureInput {
public:
    // Nothing (and the error) when there is no device or the camera cannot be opened.
    static std::shared_ptr<CaptureDeviceInput> create(const std::shared_ptr<CaptureDevice>& device, CaptureError* error);
    const std::shared_ptr<CaptureDevice>& device() const { return device_; }
    explicit CaptureDeviceInput(std::shared_ptr<CaptureDevice> device) : device_(std::move(device)) {}

private:
    std::shared_ptr<CaptureDevice> device_;
};

class CaptureOutput {
public:
    virtual ~CaptureOutput() = default;
};

class CaptureVideoDataOutput;

class CaptureVideoDataOutputSampleBufferDelegate {
public:
    virtual ~CaptureVideoDataOutputSampleBufferDelegate() = default;
    virtual void captureOutputDidOutputSampleBuffer(CaptureVideoDataOutput& output,
                                                    const std::shared_ptr<SampleBuffer>& sample) = 0;
};

class CaptureVideoDataOutput final : public CaptureOutput, public std::enable_shared_from_this<CaptureVideoDataOutput> {
public:
    uint32_t pixelFormat = kPixelFormatBGRA;
    // Frames go to the delegate on the queue; a null delegate stops them.
    void setSampleBufferDelegate(const std::shared_ptr<CaptureVideoDataOutputSampleBufferDelegate>& delegate,
                                 const std::shared_ptr<base::DispatchQueue>& queue);
    std::shared_ptr<CaptureVideoDataOutputSampleBufferDelegate> sampleBufferDelegate() const { return delegate_.lock(); }
    const std::shared_ptr<base::DispatchQueue>& sampleBufferCallbackQueue() const { return queue_; }

    // Hands a frame to the delegate on its queue unless one is still there (the camera's use).
    // `film` makes the frame, and is called only when the frame is handed over: a frame that
    // would be dropped is not drawn.
    bool deliver(const std::function<std::shared_ptr<SampleBuffer>()>& film);
    uint64_t droppedFrames() const { return dropped_; }
    // Any thread: whether the delegate of some output still holds a frame it was handed (a
    // headless driver holds its virtual clock meanwhile, as the phone's decoder keeps up with
    // its camera).
    static bool framesInHand();

private:
    std::weak_ptr<CaptureVideoDataOutputSampleBufferDelegate> delegate_;
    std::shared_ptr<base::DispatchQueue> queue_;
    // Set on the capture side, cleared on the delegate's queue when it has taken a frame.
    std::shared_ptr<std::atomic<bool>> busy_ = std::make_shared<std::atomic<bool>>(false);
    uint64_t dropped_ = 0;
};

class CaptureStillImageOutput final : public CaptureOutput {
public:
    // Takes a full frame of the scene; the completion runs on a later main-loop turn with the
    // frame, or nothing and an error when the session does not run.
    void captureStillImageAsynchronously(std::function<void(std::shared_ptr<SampleBuffer>, std::optional<CaptureError>)> completion);
    std::weak_ptr<CaptureSession> session;
};

class CaptureSession : public std::enable_shared_from_this<CaptureSession> {
public:
    CaptureSession();
    virtual ~CaptureSession();

    virtual bool canAddInput(const std::shared_ptr<CaptureInput>& input) const;
    virtual void addInput(const std::shared_ptr<CaptureInput>& input);
    virtual void removeInput(const std::shared_ptr<CaptureInput>& input);
    bool canAddOutput(const std::shared_ptr<CaptureOutput>& output) const;
    void addOutput(const std::shared_ptr<CaptureOutput>& output);
    void removeOutput(const std::shared_ptr<CaptureOutput>& output);
    const std::vector<std::shared_ptr<CaptureInput>>& inputs() const { return inputs_; }
    const std::vector<std::shared_ptr<CaptureOutput>>& outputs() const { return outputs_; }

    const std::string& sessionPreset() const { return preset_; }
    bool canSetSessionPreset(const std::string& preset) const;
    void setSessionPreset(const std::string& preset);
    void beginConfiguration() { ++configuring_; }
    void commitConfiguration() { if (configuring_ > 0) --configuring_; }
    int configurationChanges() const { return presetChanges_; }

    void startRunning();
    void stopRunning();
    bool isRunning() const { return running_; }

    // The frame size of the current preset.
    Size frameSize() const;
    // One frame of the scene now (also what the still output captures).
    std::shared_ptr<SampleBuffer> takeFrame() const;

private:
    void onTick();

    std::vector<std::shared_ptr<CaptureInput>> inputs_;
    std::vector<std::shared_ptr<CaptureOutput>> outputs_;
    std::string preset_ = kCaptureSessionPresetHigh;
    int configuring_ = 0;
    int presetChanges_ = 0;
    bool running_ = false;
    std::shared_ptr<base::Timer> timer_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// What the camera is shown.
struct CameraPlacement {
    double offsetX = 0;  // points of the frame the picture's centre is moved by
    double offsetY = 0;
    double scale = 1;    // the picture's width as a share of the frame's height (1: as wide as the frame is high)
    double angle = 0;    // degrees, clockwise, as the phone's screen shows it
    double tilt = 0;     // 0 … 0.5: the picture's top edge further away than its bottom
};

class CameraScene final {
public:
    // A picture held in front of the camera; nullptr shows nothing.
    static void show(const std::shared_ptr<Image>& picture, CameraPlacement placement = {});
    static void showNothing() { show(nullptr); }
    static void move(CameraPlacement placement);
    static std::shared_ptr<Image> picture();
    static CameraPlacement placement();
    // The sensor's noise, new in every frame and stronger where there is more light, as a phone
    // camera's: at most ±4 levels on white paper (On, the default), ±6 (Strong) or ±12 (Heavy)
    // in a lit room; none at all when Off, so that frames of a still scene are alike.
    enum class Noise { Off, On, Strong, Heavy };
    static void setSensorNoise(Noise level);
    static void setSensorNoise(bool on) { setSensorNoise(on ? Noise::On : Noise::Off); }
    static Noise sensorNoiseLevel();
    static bool sensorNoise() { return sensorNoiseLevel() != Noise::Off; }
    // The room's light: lit (the default) or dim. In the dim room the camera turns its gain up
    // as far as it goes: the picture is dark and the sensor's noise, amplified with it, drowns
    // fine detail (a printed code is hard to read), unless the torch lights the scene.
    static void setDimRoom(bool dim);
    static bool dimRoom();
    // The scene as the back camera sees it: `width` by `height` BGRA, landscape (the phone's
    // upright picture turned a quarter to the left). With the torch on, its light falls on the
    // middle of the scene and spreads out towards the edges; the scene is brighter for it, and
    // the camera needs less gain in a dim room.
    static std::shared_ptr<PixelBuffer> render(int width, int height, bool torch = false);
    // The gain the camera's exposure sets for the scene's light (1 in a lit room, up to 16).
    static double exposureGain(bool torch);
};

void resetCameraForTesting();

// The projective map taking four points (in order) to the unit square's corners (0,0) (1,0)
// (1,1) (0,1): h[0..7] with u = (h0 x + h1 y + h2) / (h6 x + h7 y + 1) and v likewise with
// h3..h5. Used to film a picture held at an angle.
std::array<double, 8> projectiveMapToUnitSquare(const double px[4], const double py[4]);

}  // namespace ui
