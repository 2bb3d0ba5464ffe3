// The system's image picker: a navigation controller, presented modally, through which the
// user takes a picture with the camera or chooses one from the photo library.
//
// Contract:
// - Main thread only. Made with create(); it starts with one page of its own as the root.
// - Its delegate is the navigation delegate every navigation controller has; when that
//   delegate is also an ImagePickerControllerDelegate it hears the outcome. The picker never
//   dismisses itself: the delegate does.
// - An image picker keeps its shows to itself: the process-wide show observer of navigation
//   controllers does not hear them.
// - On the camera (sourceType Camera, set before it is shown) its page is the phone's camera
//   page: the back camera's live picture, a shutter ("拍照", identifier "shutter") and
//   "取消"; the shutter takes a photo of what the camera films, and only a photo taken reaches
//   the delegate: landscape as the sensor takes it, with its turn to upright noted
//   (orientation Right). The camera runs while the page shows.
// - Headless: the user's side is played by taps on the camera page's buttons, or by tests and
//   the local run through choose(), takePicture() and cancel().
#pragma once

#include <memory>
#include <string>

#include "ui/NavigationController.h"

namespace ui {

class Image;
class ImagePickerController;
namespace image_picker {
class CameraPage;
}

enum class ImagePickerSourceType { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };

// The picked media: the picture as taken (never an edited copy).
struct PickedMedia {
    std::shared_ptr<Image> originalImage;  // "UIImagePickerControllerOriginalImage"
};

class ImagePickerControllerDelegate : public NavigationControllerDelegate {
public:
    virtual void imagePickerControllerDidFinishPickingMedia(ImagePickerController&, const PickedMedia&) {}
    virtual void imagePickerControllerDidCancel(ImagePickerController&) {}
};

class ImagePickerController : public NavigationController {
public:
    static std::shared_ptr<ImagePickerController> create();
    std::string className() const override { return "ImagePickerController"; }

    ImagePickerSourceType sourceType = ImagePickerSourceType::PhotoLibrary;

    // --- the user's side ------------------------------------------------------------------
    // The user picks `image`: the delegate hears it (nothing when the image is null).
    void choose(std::shared_ptr<Image> image);
    // The user taps Cancel.
    void cancel();
    // The shutter: on the camera, takes a photo of what the camera films now and hands it to
    // the delegate once taken (nothing when the camera is not running). False when it cannot
    // (not on the camera, or a photo is being taken).
    bool takePicture();
    // The camera page's live picture, upright (nullptr before its first frame or off the camera).
    std::shared_ptr<Image> cameraPreviewImage() const;

protected:
    ImagePickerController() = default;
    bool reportsShowsToObserver() const override { return false; }

private:
    std::shared_ptr<ImagePickerControllerDelegate> pickerDelegate() const;
    std::shared_ptr<image_picker::CameraPage> cameraPage() const;
};

}  // namespace ui
