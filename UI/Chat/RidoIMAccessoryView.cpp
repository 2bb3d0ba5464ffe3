#include "UI/Chat/RidoIMAccessoryView.h"

#include "Assist/UIColorEX.h"
#include "Assist/UIImageEX.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "base/Bundle.h"
#include "base/DispatchQueue.h"
#include "base/RunLoop.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ViewController.h"

std::shared_ptr<RidoIMAccessoryView> RidoIMAccessoryView::create(const ui::Rect& frame) {
    auto panel = std::shared_ptr<RidoIMAccessoryView>(new RidoIMAccessoryView());
    panel->initWithFrame(frame);
    panel->setBackgroundColor(UIColorEX::colorWithHexValue(0xDFDFDF));
    const double w = frame.size.width;
    panel->createEntry(base::Bundle::localizedString("PZ_SELECT_FROM_CAMERA"),
                       base::Bundle::localizedString("PZ_SELECT_FROM_CAMERA_SUB"),
                       "darev_icon_dodered_add_photograph_nor", {0, 0, w, 72});
    panel->createEntry(base::Bundle::localizedString("PZ_SELECT_FROM_PHOTOS"),
                       base::Bundle::localizedString("PZ_SELECT_FROM_PHOTOS_SUB"), "darev_icon_dodered_add_photo_nor",
                       {0, 72, w, 72});
    panel->createEntry(base::Bundle::localizedString("PZ_LOCATION"), base::Bundle::localizedString("PZ_LOCATION_SUB"),
                       "darev_icon_dodered_add_location_nor", {0, 144, w, 72});
    return panel;
}

void RidoIMAccessoryView::createEntry(const std::string& title, const std::string& subTitle, const std::string& icon,
                                      const ui::Rect& rect) {
    const double x = rect.origin.x, y = rect.origin.y, w = rect.size.width;
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->tag = accessories++;
    button->setFrame(rect);
    button->setBackgroundImage(ZDImage::imageNamed("darev_bg_dodered_addapp_press"), ui::ControlStateHighlighted);
    std::weak_ptr<RidoIMAccessoryView> weak = std::static_pointer_cast<RidoIMAccessoryView>(sharedFromThis());
    button->addTarget(sharedFromThis(), [weak](ui::Control& sender, unsigned) {
        if (auto self = weak.lock()) self->onSelectAccessory(static_cast<const ui::Button&>(sender));
    }, ui::ControlEventTouchUpInside);
    addSubview(button);

    auto iconView = ui::ImageView::create({x + 9, y + 9, 54, 54});
    iconView->setImage(ZDImage::imageNamed(icon));
    addSubview(iconView);
    auto titleLabel = ui::Label::create({x + 72, y + 20, 210, 18});
    titleLabel->setTextColor(UIColorEX::colorWithHexValue(0x333333));
    titleLabel->setFont(ui::Font::systemFont(14));
    titleLabel->setBackgroundColor(ui::Color::clear());
    titleLabel->setText(title);
    addSubview(titleLabel);
    auto subtitleLabel = ui::Label::create({x + 72, y + 46, 250, 15});
    subtitleLabel->setTextColor(UIColorEX::colorWithHexValue(0x888888));
    subtitleLabel->setFont(ui::Font::systemFont(12));
    subtitleLabel->setBackgroundColor(ui::Color::clear());
    subtitleLabel->setText(subTitle);
    addSubview(subtitleLabel);
    if (accessories <= 2) {
        auto line = ui::ImageView::create({x, y + 70, w, 2});
        line->setImage(ZDImage::imageNamed("darev_pic_dodered_addapp_cutline_nor"));
        addSubview(line);
    }
}

void RidoIMAccessoryView::onSelectAccessory(const ui::Button& entry) {
    switch (entry.tag) {
        case kEntryCamera: openCamera(); break;
        case kEntryPhotoLibrary: openPhotoLibrary(); break;
        case kEntryMap: openMap(); break;
        default: break;
    }
}

void RidoIMAccessoryView::openPicker(ui::ImagePickerSourceType source) {
    auto parent = parentController.lock();
    if (!parent) return;
    auto picker = ui::ImagePickerController::create();
    picker->sourceType = source;
    picker->delegate = std::static_pointer_cast<RidoIMAccessoryView>(sharedFromThis());
    parent->presentViewController(picker, true);
}

void RidoIMAccessoryView::openCamera() { openPicker(ui::ImagePickerSourceType::Camera); }

void RidoIMAccessoryView::openPhotoLibrary() { openPicker(ui::ImagePickerSourceType::PhotoLibrary); }

void RidoIMAccessoryView::openMap() {
    auto parent = parentController.lock();
    if (!parent || !parent->navigationController()) return;
    auto map = ZDViewController::create<RidoIMMapViewController>();
    map->delegate = std::static_pointer_cast<RidoIMAccessoryView>(sharedFromThis());
    parent->navigationController()->pushViewController(map, true);
}

void RidoIMAccessoryView::dismissPicker() {
    if (auto parent = parentController.lock()) parent->dismissViewController(true);
}

void RidoIMAccessoryView::imagePickerControllerDidFinishPickingMedia(ui::ImagePickerController& picker,
                                                                     const ui::PickedMedia& media) {
    auto image = media.originalImage;
    if (!image) return;
    if (picker.sourceType == ui::ImagePickerSourceType::Camera) {
        if (image->orientation() == ui::ImageOrientation::Up) {
            if (auto target = delegate.lock()) target->onSelectImage(image);
            dismissPicker();
            return;
        }
        ZDTipsManager::sharedManager()->postLoading(base::Bundle::localizedString("common_loading"));
        // The panel keeps itself alive until the upright photo is handed over.
        auto self = std::static_pointer_cast<RidoIMAccessoryView>(sharedFromThis());
        base::DispatchQueue::global()->async([self, image] {
            auto upright = UIImageEX::fixOrientation(image);
            base::dispatchMain([self, upright] {
                ZDTipsManager::sharedManager()->cleanUp(true);
                if (auto target = self->delegate.lock()) target->onSelectImage(upright);
                self->dismissPicker();
            });
        });
        return;
    }
    auto preview = RidoIMImagePreviewController::initWithImage(image);
    preview->delegate = std::static_pointer_cast<RidoIMAccessoryView>(sharedFromThis());
    picker.pushViewController(preview, true);
}

void RidoIMAccessoryView::imagePickerControllerDidCancel(ui::ImagePickerController& picker) {
    picker.dismissViewController(true);
}

void RidoIMAccessoryView::didSelectImage(const std::shared_ptr<ui::Image>& image) {
    if (auto target = delegate.lock()) target->onSelectImage(image);
    dismissPicker();
}

void RidoIMAccessoryView::didSelectLocation(double latitude, double longitude, const std::string& name) {
    if (auto target = delegate.lock()) target->onSelectLocation(latitude, longitude, name);
}
