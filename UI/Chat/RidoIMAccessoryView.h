// The panel behind the chat input bar's add button: three entries that add a photo taken with
// the camera, a picture from the photo library (previewed before it is sent), or the own
// position chosen on a map. The chosen picture or place goes to the delegate (the input bar).
//
// Contract: main thread. The parent controller (the chat screen, which presents the picker
// and pushes the map) and the delegate are not retained; delegate calls are skipped when it has
// gone. A camera photo not taken upright is redrawn upright off the main thread while a loading
// tip shows; the panel keeps itself alive until that is done.
#pragma once

#include <memory>
#include <string>

#include "UI/Chat/RidoIMImagePreviewController.h"
#include "UI/Chat/RidoIMMapViewController.h"
#include "ui/ImagePickerController.h"
#include "ui/View.h"

namespace ui {
class Button;
class Image;
class ViewController;
}  // namespace ui

class RidoIMAccessoryViewDelegate {
public:
    virtual ~RidoIMAccessoryViewDelegate() = default;
    virtual void onSelectImage(const std::shared_ptr<ui::Image>& image) = 0;
    virtual void onSelectLocation(double latitude, double longitude, const std::string& name) = 0;
};

class RidoIMAccessoryView final : public ui::View,
                                  public ui::ImagePickerControllerDelegate,
                                  public RidoIMImagePreviewControllerDelegate,
                                  public RidoIMMapViewControllerDelegate {
public:
    enum Entry { kEntryCamera = 0, kEntryPhotoLibrary = 1, kEntryMap = 2 };

    static std::shared_ptr<RidoIMAccessoryView> create(const ui::Rect& frame);
    std::string className() const override { return "RidoIMAccessoryView"; }

    void createEntry(const std::string& title, const std::string& subTitle, const std::string& icon,
                     const ui::Rect& rect);
    void onSelectAccessory(const ui::Button& entry);
    void openCamera();
    void openPhotoLibrary();
    void openMap();

    void imagePickerControllerDidFinishPickingMedia(ui::ImagePickerController& picker,
                                                    const ui::PickedMedia& media) override;
    void imagePickerControllerDidCancel(ui::ImagePickerController& picker) override;
    void didSelectImage(const std::shared_ptr<ui::Image>& image) override;
    void didSelectLocation(double latitude, double longitude, const std::string& name) override;

    int accessories = 0;  // entries made so far; the next entry's tag
    std::weak_ptr<ui::ViewController> parentController;
    std::weak_ptr<RidoIMAccessoryViewDelegate> delegate;

private:
    RidoIMAccessoryView() = default;
    void openPicker(ui::ImagePickerSourceType source);
    void dismissPicker();
};
