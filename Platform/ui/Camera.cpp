#include "ui/Camera.h"

#include <algorithm>
#include <atomic>
#include <array>
#include <cmath>

#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"

namespace ui {

namespace {

constexpr double kFrameInterval = 1.0 / 30;

std::vector<std::shared_ptr<CaptureDevice>> defaultCameras() {
    return {std::make_shared<CaptureDevice>(CaptureDevicePosition::Back, CaptureDevice::Capabilities{}),
            std::make_shared<CaptureDevice>(CaptureDevicePosition::Front, CaptureDevice::Capabilities{})};
}

// The phone's cameras: a back and a front one unless set otherwise.
struct Hardware {
    std::vector<std::shared_ptr<CaptureDevice>> devices = defaultCameras();
    bool locksFail = false;
};

Hardware& hardware() {
    static Hardware h;
    return h;
}

struct Scene {
    std::shared_ptr<Image> picture;
    Bitmap bitmap;  // the picture's pixels, kept while it is shown
    CameraPlacement placement;
    std::atomic<CameraScene::Noise> sensorNoise{CameraScene::Noise::On};
    std::atomic<bool> dimRoom{false};
    std::atomic<uint64_t> frames{0};  // frames filmed, so that each has noise of its own
};

// The light of the dim room against a lit one, the torch's light where it falls fullest, and
// the most gain the sensor's amplifier gives.
constexpr double kDimRoomLight = 0.01;
constexpr double kTorchLight = 0.6;
constexpr double kMaxGain = 16;

// The sensor's noise at a level of the frame's pixel, as the largest change (either way) of
// its value: photon noise grows with the square root of the light the sensor gathered (the
// level over the gain), over a floor of read noise; the gain amplifies both, and the
// amplifier adds noise of its own as it is turned up. At gain 1, after the phone's own
// smoothing, that is about ±4 on white paper and ±2 in the dark; `strength` scales it.
int noiseAmplitude(int level, double gain, double strength) {
    const double gathered = level / gain;
    return static_cast<int>(strength * (gain * (1 + std::sqrt(gathered) / 4) + 2 * (gain - 1)));
}

// How strongly each noise level scales the noise: its largest change on white paper in a lit
// room is 4, 6 or 12.
double noiseStrength(CameraScene::Noise level) {
    const double white = 1 + std::sqrt(255.0) / 4;
    switch (level) {
    case CameraScene::Noise::Off: return 0;
    case CameraScene::Noise::On: return 1;
    case CameraScene::Noise::Strong: return 6.5 / white;
    case CameraScene::Noise::Heavy: return 12.5 / white;
    }
    return 1;
}

// The room's light at a point of the upright picture, with the torch's share: the torch lights
// the middle fully and less towards the edges (by distance from the middle, in half the
// picture's long side).
double lightAt(double ambient, bool torch, double dx, double dy) {
    return ambient + (torch ? kTorchLight / (1 + dx * dx + dy * dy) : 0);
}

Scene& scene() {
    static Scene s;
    return s;
}

// Frames handed to a delegate that it has not finished with, over every output.
std::atomic<int>& framesInHandCount() {
    static std::atomic<int> count{0};
    return count;
}

bool contains(const std::vector<int>& modes, int mode) { return std::find(modes.begin(), modes.end(), mode) != modes.end(); }

}  // namespace

std::array<double, 8> projectiveMapToUnitSquare(const double px[4], const double py[4]) {
    const double u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
    double a[8][9] = {};
    for (int i = 0; i < 4; ++i) {
        const double r1[9] = {px[i], py[i], 1, 0, 0, 0, -u[i] * px[i], -u[i] * py[i], u[i]};
        const double r2[9] = {0, 0, 0, px[i], py[i], 1, -v[i] * px[i], -v[i] * py[i], v[i]};
        std::copy(r1, r1 + 9, a[2 * i]);
        std::copy(r2, r2 + 9, a[2 * i + 1]);
    }
    for (int c = 0; c < 8; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 8; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        std::swap(a[c], a[pivot]);
        if (a[c][c] == 0) continue;
        for (int r = 0; r < 8; ++r) {
            if (r == c) continue;
            const double f = a[r][c] / a[c][c];
            for (int k = c; k < 9; ++k) a[r][k] -= f * a[c][k];
        }
    }
    std::array<double, 8> h{};
    for (int i = 0; i < 8; ++i) h[i] = a[i][i] != 0 ? a[i][8] / a[i][i] : 0;
    return h;
}


// ---- devices ----

CaptureDevice::CaptureDevice(CaptureDevicePosition position, Capabilities capabilities)
    : position_(position), hasFlash_(capabilities.hasFlash), hasTorch_(capabilities.hasTorch),
      capabilities_(std::move(capabilities)) {
    if (!isFocusModeSupported(focusMode) && !capabilities_.focusModes.empty()) focusMode = capabilities_.focusModes[0];
}

std::vector<std::shared_ptr<CaptureDevice>> CaptureDevice::devices() { return hardware().devices; }

bool CaptureDevice::isFlashModeSupported(int mode) const { return hasFlash_ && mode >= 0 && mode <= 2; }
bool CaptureDevice::isTorchModeSupported(int mode) const { return hasTorch_ && mode >= 0 && mode <= 2; }
bool CaptureDevice::isFocusModeSupported(int mode) const { return contains(capabilities_.focusModes, mode); }
bool CaptureDevice::isExposureModeSupported(int mode) const { return contains(capabilities_.exposureModes, mode); }
bool CaptureDevice::isWhiteBalanceModeSupported(int mode) const { return contains(capabilities_.whiteBalanceModes, mode); }
bool CaptureDevice::supportsSessionPreset(const std::string& preset) const {
    return std::find(capabilities_.presets.begin(), capabilities_.presets.end(), preset) != capabilities_.presets.end();
}

bool CaptureDevice::lockForConfiguration(CaptureError* error) {
    if (hardware().locksFail) {
        if (error) *error = {"CameraErrorDomain", -11852};
        return false;
    }
    locked_ = true;
    return true;
}

void CaptureDevice::unlockForConfiguration() { locked_ = false; }

void CaptureDevice::addFocusObserver(const void* observer, std::function<void(bool)> callback) {
    focusObservers_.emplace_back(observer, std::move(callback));
}

void CaptureDevice::removeFocusObserver(const void* observer) {
    focusObservers_.erase(std::remove_if(focusObservers_.begin(), focusObservers_.end(),
                                         [&](const auto& o) { return o.first == observer; }),
                          focusObservers_.end());
}

void CaptureDevice::setAdjustingFocus(bool adjusting) {
    if (adjustingFocus_ == adjusting) return;
    adjustingFocus_ = adjusting;
    auto observers = focusObservers_;
    for (auto& [observer, callback] : observers) callback(adjusting);
}

void CaptureDevice::setCameras(const std::vector<std::pair<CaptureDevicePosition, Capabilities>>& cameras) {
    hardware().devices.clear();
    for (const auto& [position, capabilities] : cameras)
        hardware().devices.push_back(std::make_shared<CaptureDevice>(position, capabilities));
}

void CaptureDevice::setLocksFail(bool fail) { hardware().locksFail = fail; }

void CaptureDevice::resetForTesting() {
    hardware().devices = defaultCameras();
    hardware().locksFail = false;
}

std::shared_ptr<CaptureDeviceInput> CaptureDeviceInput::create(const std::shared_ptr<CaptureDevice>& device,
                                                               CaptureError* error) {
    if (!device) {
        if (error) *error = {"CameraErrorDomain", -11814};  // no such device
        return nullptr;
    }
    return std::make_shared<CaptureDeviceInput>(device);
}

// ---- outputs ----

void CaptureVideoDataOutput::setSampleBufferDelegate(
    const std::shared_ptr<CaptureVideoDataOutputSampleBufferDelegate>& delegate,
    const std::shared_ptr<base::DispatchQueue>& queue) {
    delegate_ = delegate;
    queue_ = delegate ? queue : nullptr;
}

bool CaptureVideoDataOutput::deliver(const std::function<std::shared_ptr<SampleBuffer>()>& film) {
    auto delegate = delegate_.lock();
    if (!delegate || !queue_) return false;
    if (*busy_) {
        ++dropped_;
        return false;
    }
    *busy_ = true;
    ++framesInHandCount();
    std::shared_ptr<SampleBuffer> sample = film();
    std::weak_ptr<CaptureVideoDataOutput> self = weak_from_this();
    std::shared_ptr<std::atomic<bool>> busy = busy_;
    queue_->async([self, delegate, sample, busy] {
        if (auto output = self.lock()) delegate->captureOutputDidOutputSampleBuffer(*output, sample);
        *busy = false;
        --framesInHandCount();
    });
    return true;
}

bool CaptureVideoDataOutput::framesInHand() { return framesInHandCount() > 0; }

void CaptureStillImageOutput::captureStillImageAsynchronously(
    std::function<void(std::shared_ptr<SampleBuffer>, std::optional<CaptureError>)> completion) {
    auto owner = session.lock();
    std::shared_ptr<SampleBuffer> frame = owner && owner->isRunning() ? owner->takeFrame() : nullptr;
    base::RunLoop::main().post([completion = std::move(completion), frame] {
        if (frame)
            completion(frame, std::nullopt);
        else
            completion(nullptr, CaptureError{"CameraErrorDomain", -11803});
    });
}

// ---- session ----

CaptureSession::CaptureSession() = default;

CaptureSession::~CaptureSession() {
    if (timer_) timer_->invalidate();
}

bool CaptureSession::canAddInput(const std::shared_ptr<CaptureInput>& input) const {
    return input && std::find(inputs_.begin(), inputs_.end(), input) == inputs_.end() && inputs_.empty();
}

void CaptureSession::addInput(const std::shared_ptr<CaptureInput>& input) {
    if (canAddInput(input)) inputs_.push_back(input);
}

void CaptureSession::removeInput(const std::shared_ptr<CaptureInput>& input) {
    inputs_.erase(std::remove(inputs_.begin(), inputs_.end(), input), inputs_.end());
}

bool CaptureSession::canAddOutput(const std::shared_ptr<CaptureOutput>& output) const {
    return output && std::find(outputs_.begin(), outputs_.end(), output) == outputs_.end();
}

void CaptureSession::addOutput(const std::shared_ptr<CaptureOutput>& output) {
    if (!canAddOutput(output)) return;
    outputs_.push_back(output);
    if (auto still = std::dynamic_pointer_cast<CaptureStillImageOutput>(output)) still->session = weak_from_this();
}

void CaptureSession::removeOutput(const std::shared_ptr<CaptureOutput>& output) {
    outputs_.erase(std::remove(outputs_.begin(), outputs_.end(), output), outputs_.end());
}

bool CaptureSession::canSetSessionPreset(const std::string& preset) const {
    for (const auto& input : inputs_) {
        auto device = std::dynamic_pointer_cast<CaptureDeviceInput>(input);
        if (device && !device->device()->supportsSessionPreset(preset)) return false;
    }
    return preset == kCaptureSessionPreset640x480 || preset == kCaptureSessionPresetPhoto ||
           preset == kCaptureSessionPresetHigh;
}

void CaptureSession::setSessionPreset(const std::string& preset) {
    if (!canSetSessionPreset(preset) || preset == preset_) return;
    preset_ = preset;
    ++presetChanges_;
}

Size CaptureSession::frameSize() const {
    if (preset_ == kCaptureSessionPreset640x480) return {640, 480};
    if (preset_ == kCaptureSessionPresetPhoto) return {2592, 1936};
    return {1280, 720};
}

std::shared_ptr<SampleBuffer> CaptureSession::takeFrame() const {
    Size size = frameSize();
    // The camera's torch lights the scene when on, and when on auto in a dim room.
    bool torch = false;
    for (const auto& input : inputs_)
        if (auto camera = std::dynamic_pointer_cast<CaptureDeviceInput>(input); camera && camera->device()) {
            const auto& device = *camera->device();
            torch = torch || (device.hasTorch() && (device.torchMode == 1 || (device.torchMode == 2 && CameraScene::dimRoom())));
        }
    return std::make_shared<SampleBuffer>(
        CameraScene::render(static_cast<int>(size.width), static_cast<int>(size.height), torch), base::Clock::monotonic());
}

void CaptureSession::startRunning() {
    if (running_) return;
    running_ = true;
    std::weak_ptr<CaptureSession> self = weak_from_this();
    timer_ = base::Timer::scheduled(kFrameInterval, true, [self](base::Timer&) {
        if (auto session = self.lock()) session->onTick();
    }, alive_);
    base::NotificationCenter::defaultCenter().postNotificationName(kCaptureSessionDidStartRunningNotification,
                                                                   shared_from_this());
}

void CaptureSession::stopRunning() {
    running_ = false;
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void CaptureSession::onTick() {
    if (!running_ || inputs_.empty()) return;
    for (const auto& output : outputs_) {
        auto video = std::dynamic_pointer_cast<CaptureVideoDataOutput>(output);
        if (!video || !video->sampleBufferDelegate()) continue;
        // A frame the output drops is not drawn, but its number is used up all the same, so
        // every frame drawn has the noise it would have had.
        bool filmed = false;
        video->deliver([&] {
            filmed = true;
            return takeFrame();
        });
        if (!filmed) scene().frames.fetch_add(1);
    }
}

// ---- scene ----

void CameraScene::show(const std::shared_ptr<Image>& picture, CameraPlacement placement) {
    Scene& s = scene();
    s.picture = picture;
    s.bitmap = picture ? picture->bitmap() : Bitmap{};
    s.placement = placement;
}

void CameraScene::move(CameraPlacement placement) { scene().placement = placement; }
void CameraScene::setSensorNoise(Noise level) { scene().sensorNoise = level; }
CameraScene::Noise CameraScene::sensorNoiseLevel() { return scene().sensorNoise; }
void CameraScene::setDimRoom(bool dim) { scene().dimRoom = dim; }
bool CameraScene::dimRoom() { return scene().dimRoom; }

double CameraScene::exposureGain(bool torch) {
    // The exposure is metered in the middle of the picture; a lit room needs no gain, and a
    // brighter scene (the torch in a lit room) is not darkened to make up for it.
    const double ambient = scene().dimRoom ? kDimRoomLight : 1.0;
    return std::clamp(1 / lightAt(ambient, torch, 0, 0), 1.0, kMaxGain);
}
std::shared_ptr<Image> CameraScene::picture() { return scene().picture; }
CameraPlacement CameraScene::placement() { return scene().placement; }

std::shared_ptr<PixelBuffer> CameraScene::render(int width, int height, bool torch) {
    auto buffer = std::make_shared<PixelBuffer>();
    buffer->width = width;
    buffer->height = height;
    buffer->bytesPerRow = width * 4;
    buffer->pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    // Upright, the phone sees `height` wide and `width` high; frame pixel (fx, fy) shows the
    // upright point (height - 1 - fy, fx).
    const double uprightW = height, uprightH = width;
    const Scene& s = scene();
    const Bitmap& bitmap = s.bitmap;
    std::array<double, 8> h{};
    const bool hasPicture = !bitmap.empty();
    if (hasPicture) {
        const CameraPlacement& p = s.placement;
        const double w = std::max(1.0, p.scale * uprightW);
        const double ht = w * bitmap.height / bitmap.width;
        const double top = 1.0 - std::clamp(p.tilt, 0.0, 0.9);
        const double cx = uprightW / 2 + p.offsetX, cy = uprightH / 2 + p.offsetY;
        const double radians = p.angle * M_PI / 180.0;
        const double c = std::cos(radians), sn = std::sin(radians);
        const double x0[4] = {-w / 2 * top, w / 2 * top, w / 2, -w / 2};
        const double y0[4] = {-ht / 2, -ht / 2, ht / 2, ht / 2};
        double px[4], py[4];
        for (int i = 0; i < 4; ++i) {
            px[i] = cx + c * x0[i] - sn * y0[i];
            py[i] = cy + sn * x0[i] + c * y0[i];
        }
        h = projectiveMapToUnitSquare(px, py);
    }
    const Noise noiseLevel = s.sensorNoise.load();
    const bool noisy = noiseLevel != Noise::Off;
    // The light on the scene and the gain the exposure sets for it: in a lit room without the
    // torch both are 1 and the pixels are the scene's as they stand.
    const double ambient = s.dimRoom ? kDimRoomLight : 1.0;
    const double gain = exposureGain(torch);
    const bool lit = ambient * gain != 1.0 || torch;
    const double strength = noiseStrength(noiseLevel);
    // A new, fixed sequence for every frame (the same frames on every run): xorshift from a
    // mixed frame number.
    uint64_t seed = (scene().frames.fetch_add(1) + 1) * 0x9E3779B97F4A7C15ull;
    seed ^= seed >> 31;
    uint32_t random = static_cast<uint32_t>(seed) | 1u;
    // Each level's amplitude a, and the divisor 2a + 1 of the noise's draw with its
    // reciprocal, so that the remainder takes two multiplications instead of a division.
    struct Draw {
        int amplitude;
        uint32_t divisor;
        uint64_t reciprocal;
    };
    Draw noises[256];
    for (int level = 0; level < 256; ++level) {
        const int a = noiseAmplitude(level, gain, strength);
        const auto divisor = static_cast<uint32_t>(2 * a + 1);
        noises[level] = {a, divisor, UINT64_C(0xFFFFFFFFFFFFFFFF) / divisor + 1};
    }
    // The room behind the picture, lighter towards the top: its red by column.
    std::vector<int> roomRed(static_cast<size_t>(std::max(width, 0)));
    for (int fx = 0; fx < width; ++fx) roomRed[fx] = 96 + static_cast<int>(24 * (1.0 - (fx + 0.5) / uprightH));
    for (int fy = 0; fy < height; ++fy) {
        uint8_t* row = buffer->pixels.data() + static_cast<size_t>(fy) * buffer->bytesPerRow;
        for (int fx = 0; fx < width; ++fx) {
            const double ux = uprightW - 1 - fy + 0.5, uy = fx + 0.5;
            int r = roomRed[fx], g = r - 4, b = r - 10;
            if (hasPicture) {
                const double d = h[6] * ux + h[7] * uy + 1;
                const double u = (h[0] * ux + h[1] * uy + h[2]) / d;
                const double v = (h[3] * ux + h[4] * uy + h[5]) / d;
                if (u >= 0 && v >= 0 && u < 1 && v < 1) {
                    const int bx = std::min(bitmap.width - 1, static_cast<int>(u * bitmap.width));
                    const int by = std::min(bitmap.height - 1, static_cast<int>(v * bitmap.height));
                    const uint8_t* p = bitmap.row(by) + 4 * bx;
                    const int a = p[3];
                    r = (p[0] * a + r * (255 - a)) / 255;
                    g = (p[1] * a + g * (255 - a)) / 255;
                    b = (p[2] * a + b * (255 - a)) / 255;
                }
            }
            if (lit) {
                const double exposure =
                    gain * lightAt(ambient, torch, (ux - uprightW / 2) / (uprightH / 2), (uy - uprightH / 2) / (uprightH / 2));
                r = std::min(255, static_cast<int>(r * exposure + 0.5));
                g = std::min(255, static_cast<int>(g * exposure + 0.5));
                b = std::min(255, static_cast<int>(b * exposure + 0.5));
            }
            if (noisy) {
                random ^= random << 13;
                random ^= random >> 17;
                random ^= random << 5;
                const Draw& noise = noises[(r + 2 * g + b) >> 2];
                // random % divisor, exact for every 32-bit value (Lemire's direct remainder).
                const uint64_t fraction = noise.reciprocal * random;
                const auto remainder = static_cast<uint32_t>((static_cast<unsigned __int128>(fraction) * noise.divisor) >> 64);
                const int n = static_cast<int>(remainder) - noise.amplitude;
                r = std::clamp(r + n, 0, 255);
                g = std::clamp(g + n, 0, 255);
                b = std::clamp(b + n, 0, 255);
            }
            uint8_t* out = row + 4 * fx;
            out[0] = static_cast<uint8_t>(b);
            out[1] = static_cast<uint8_t>(g);
            out[2] = static_cast<uint8_t>(r);
            out[3] = 255;
        }
    }
    return buffer;
}

void resetCameraForTesting() {
    CaptureDevice::resetForTesting();
    CameraScene::show(nullptr);
    scene().sensorNoise = CameraScene::Noise::On;
    scene().dimRoom = false;
    scene().frames = 0;
}

}  // namespace ui
