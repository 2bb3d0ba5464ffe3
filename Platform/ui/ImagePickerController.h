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
// - Headless: the user's side (a picture chosen, or cancel) is played by tests and the local
//   run through choose() and cancel().
#pragma once

#include <memory>
#include <string>

#include "ui/NavigationController.h"

namespace ui {

class Image;
class ImagePickerController;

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

protected:
    ImagePickerController() = default;
    bool reportsShowsToObserver() const override { return false; }

private:
    std::shared_ptr<ImagePickerControllerDelegate> pickerDelegate() const;
};

}  // namespace ui
