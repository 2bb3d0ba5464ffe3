#include "ui/ImagePickerController.h"

#include <algorithm>

#include "base/DispatchQueue.h"
#include "ui/Button.h"
#include "ui/Camera.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/View.h"

namespace ui {

namespace image_picker {

// The height of the camera page's bar of buttons under the picture.
constexpr double kBarHeight = 96;

// A frame's pixels as an RGBA bitmap, `step` pixels taken as one each way; upright (turned a
// quarter to the right, as the phone is held) or as the sensor stores them.
Bitmap bitmapOfFrame(const PixelBuffer& frame, int step, bool upright) {
    if (frame.pixelFormat != kPixelFormatBGRA || frame.width <= 0 || frame.height <= 0 ||
        frame.bytesPerRow < frame.width * 4 ||
        frame.pixels.size() < static_cast<size_t>(frame.bytesPerRow) * static_cast<size_t>(frame.height))
        return {};
    const int w = frame.width / step, h = frame.height / step;
    Bitmap bitmap(upright ? h : w, upright ? w : h);
    if (bitmap.empty()) return bitmap;
    for (int y = 0; y < h; ++y) {
        const uint8_t* in = frame.pixels.data() + static_cast<size_t>(y * step) * frame.bytesPerRow;
        for (int x = 0; x < w; ++x, in += 4 * step) {
            // Upright, the sensor's row y is the column counted from the right.
            uint8_t* out = upright ? bitmap.row(x) + 4 * (h - 1 - y) : bitmap.row(y) + 4 * x;
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = 255;
        }
    }
    return bitmap;
}

// The picker's first page. On the camera (the picker's source when the page loads, as it is
// shown) it is the camera page: the back camera's live picture over a black bar holding the
// shutter and "取消"; otherwise a plain page.
class CameraPage : public ViewController {
public:
    static std::shared_ptr<CameraPage> make() {
        auto page = std::make_shared<CameraPage>();
        page->init();
        return page;
    }

    void viewDidLoad() override {
        ViewController::viewDidLoad();
        auto picker = std::dynamic_pointer_cast<ImagePickerController>(navigationController());
        camera_ = picker && picker->sourceType == ImagePickerSourceType::Camera;
        if (!camera_) return;
        // A camera page has no navigation bar: the picture and the buttons take the screen.
        picker->setNavigationBarHidden(true);
        auto root = view();
        root->setBackgroundColor(Color::black());
        const Size size = root->bounds().size;
        const double barTop = size.height - kBarHeight;
        // The picture at the sensor's 3:4, under a black band when the screen is taller.
        const double pictureHeight = std::min(size.width * 4 / 3, barTop);
        preview_ = ImageView::create({0, std::max(0.0, barTop - pictureHeight), size.width, pictureHeight});
        preview_->setContentMode(ContentMode::ScaleAspectFill);
        preview_->setClipsToBounds(true);
        preview_->setBackgroundColor(Color::black());
        preview_->autoresizingMask = Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight;
        root->addSubview(preview_);

        auto bar = View::create({0, barTop, size.width, kBarHeight});
        bar->setBackgroundColor(Color::black());
        bar->autoresizingMask = Autoresizing::FlexibleWidth | Autoresizing::FlexibleTopMargin;
        root->addSubview(bar);
        auto mode = Label::create({0, 4, size.width, 16});
        mode->setText("拍照");
        mode->setFont(Font::systemFont(13));
        mode->setTextColor(Color::hex(0xFFCC00));
        mode->setTextAlignment(TextAlignment::Center);
        mode->userInteractionEnabled = false;
        mode->autoresizingMask = Autoresizing::FlexibleWidth;
        bar->addSubview(mode);

        std::weak_ptr<CameraPage> weak = std::static_pointer_cast<CameraPage>(sharedFromThis());
        shutter_ = Button::create({(size.width - 62) / 2, 26, 62, 62});
        shutter_->accessibilityIdentifier = "shutter";
        shutter_->autoresizingMask = Autoresizing::FlexibleLeftMargin | Autoresizing::FlexibleRightMargin;
        shutter_->setBackgroundColor(Color::whiteColor());
        shutter_->layer()->setCornerRadius(31);
        shutter_->layer()->setBorderWidth(4);
        shutter_->layer()->setBorderColor(Color::hex(0x9A9A9A));
        shutter_->addTarget(nullptr, [weak](Control&, unsigned) {
            if (auto page = weak.lock()) page->takePicture();
        }, ControlEventTouchUpInside);
        bar->addSubview(shutter_);

        auto cancel = Button::create({8, 36, 64, 40});
        cancel->setTitle("取消", ControlStateNormal);
        cancel->setTitleColor(Color::whiteColor(), ControlStateNormal);
        cancel->titleLabel()->setFont(Font::systemFont(17));
        cancel->addTarget(nullptr, [weak](Control&, unsigned) {
            auto page = weak.lock();
            if (!page) return;
            if (auto picker = std::dynamic_pointer_cast<ImagePickerController>(page->navigationController())) picker->cancel();
        }, ControlEventTouchUpInside);
        bar->addSubview(cancel);
    }

    void viewWillAppear(bool animated) override {
        ViewController::viewWillAppear(animated);
        if (!camera_) return;
        if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
        startCamera();
    }

    void viewDidDisappear(bool animated) override {
        ViewController::viewDidDisappear(animated);
        stopCamera();
    }

    ~CameraPage() override { stopCamera(); }

    bool takePicture() {
        if (taking_ || !still_) return false;
        taking_ = true;
        std::weak_ptr<CameraPage> weak = std::static_pointer_cast<CameraPage>(sharedFromThis());
        still_->captureStillImageAsynchronously([weak](std::shared_ptr<SampleBuffer> sample, std::optional<CaptureError>) {
            auto page = weak.lock();
            if (!page) return;
            page->taking_ = false;
            if (!sample || !sample->imageBuffer()) return;
            const Bitmap photo = bitmapOfFrame(*sample->imageBuffer(), 1, false);
            if (photo.empty()) return;
            if (auto picker = std::dynamic_pointer_cast<ImagePickerController>(page->navigationController()))
                picker->choose(Image::withBitmap(photo, 1, ImageOrientation::Right));
        });
        return true;
    }

    std::shared_ptr<Image> previewImage() const { return preview_ ? preview_->image() : nullptr; }

private:
    // Hands the camera's frames to the page on the main queue.
    struct FrameSink final : CaptureVideoDataOutputSampleBufferDelegate {
        std::weak_ptr<CameraPage> page;
        void captureOutputDidOutputSampleBuffer(CaptureVideoDataOutput&, const std::shared_ptr<SampleBuffer>& sample) override {
            if (auto shown = page.lock()) shown->showFrame(sample);
        }
    };

    void startCamera() {
        if (session_ || !camera_) return;
        std::shared_ptr<CaptureDevice> back;
        for (const auto& device : CaptureDevice::devices())
            if (device->position() == CaptureDevicePosition::Back) back = device;
        auto input = CaptureDeviceInput::create(back, nullptr);
        if (!input) return;  // a phone without a back camera films nothing
        session_ = std::make_shared<CaptureSession>();
        session_->addInput(input);
        session_->setSessionPreset(kCaptureSessionPreset640x480);
        sink_ = std::make_shared<FrameSink>();
        sink_->page = std::static_pointer_cast<CameraPage>(sharedFromThis());
        video_ = std::make_shared<CaptureVideoDataOutput>();
        video_->setSampleBufferDelegate(sink_, base::DispatchQueue::main());
        session_->addOutput(video_);
        still_ = std::make_shared<CaptureStillImageOutput>();
        session_->addOutput(still_);
        session_->startRunning();
    }

    void stopCamera() {
        if (video_) video_->setSampleBufferDelegate(nullptr, nullptr);
        if (session_) session_->stopRunning();
        session_.reset();
        video_.reset();
        still_.reset();
        sink_.reset();
    }

    void showFrame(const std::shared_ptr<SampleBuffer>& sample) {
        if (!preview_ || !sample || !sample->imageBuffer()) return;
        // Half the sensor's pixels each way is as many as the screen shows.
        const Bitmap upright = bitmapOfFrame(*sample->imageBuffer(), 2, true);
        if (!upright.empty()) preview_->setImage(Image::withBitmap(upright));
    }

    std::shared_ptr<ImageView> preview_;
    std::shared_ptr<Button> shutter_;
    std::shared_ptr<CaptureSession> session_;
    std::shared_ptr<CaptureVideoDataOutput> video_;
    std::shared_ptr<CaptureStillImageOutput> still_;
    std::shared_ptr<FrameSink> sink_;
    bool camera_ = false;
    bool taking_ = false;
};

}  // namespace image_picker

std::shared_ptr<ImagePickerController> ImagePickerController::create() {
    auto picker = std::shared_ptr<ImagePickerController>(new ImagePickerController());
    picker->init();
    picker->initWithRootViewController(image_picker::CameraPage::make());
    return picker;
}

std::shared_ptr<image_picker::CameraPage> ImagePickerController::cameraPage() const {
    const auto& pages = viewControllers();
    return pages.empty() ? nullptr : std::dynamic_pointer_cast<image_picker::CameraPage>(pages.front());
}

std::shared_ptr<ImagePickerControllerDelegate> ImagePickerController::pickerDelegate() const {
    return std::dynamic_pointer_cast<ImagePickerControllerDelegate>(delegate.lock());
}

void ImagePickerController::choose(std::shared_ptr<Image> image) {
    if (!image) return;
    auto keepAlive = sharedFromThis();
    if (auto d = pickerDelegate())
        d->imagePickerControllerDidFinishPickingMedia(*this, PickedMedia{std::move(image)});
}

void ImagePickerController::cancel() {
    auto keepAlive = sharedFromThis();
    if (auto d = pickerDelegate())
        d->imagePickerControllerDidCancel(*this);
}

bool ImagePickerController::takePicture() {
    auto page = cameraPage();
    return sourceType == ImagePickerSourceType::Camera && page && page->takePicture();
}

std::shared_ptr<Image> ImagePickerController::cameraPreviewImage() const {
    auto page = cameraPage();
    return page ? page->previewImage() : nullptr;
}

}  // namespace ui
