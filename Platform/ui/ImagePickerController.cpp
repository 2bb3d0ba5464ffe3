#include "ui/ImagePickerController.h"

#include "ui/Image.h"

namespace ui {

std::shared_ptr<ImagePickerController> ImagePickerController::create() {
    auto picker = std::shared_ptr<ImagePickerController>(new ImagePickerController());
    picker->init();
    picker->initWithRootViewController(ViewController::create());
    return picker;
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

}  // namespace ui
