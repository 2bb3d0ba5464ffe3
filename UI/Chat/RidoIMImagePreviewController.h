// The preview of a library picture before it is sent: the picture over the whole screen and a
// bar at the bottom with the button that sends it. A picture not stored upright is redrawn
// upright off the main thread first.
//
// Contract: main thread. The delegate is not retained.
#pragma once

#include <memory>
#include <string>

#include "UI/Kit/ZDViewController.h"

namespace ui {
class Button;
class Image;
class ImageView;
}  // namespace ui

class RidoIMImagePreviewControllerDelegate {
public:
    virtual ~RidoIMImagePreviewControllerDelegate() = default;
    virtual void didSelectImage(const std::shared_ptr<ui::Image>& image) = 0;
};

class RidoIMImagePreviewController : public ZDViewController {
public:
    static std::shared_ptr<RidoIMImagePreviewController> initWithImage(std::shared_ptr<ui::Image> image);
    std::string className() const override { return "RidoIMImagePreviewController"; }
    void loadView() override;
    void viewDidLoad() override;
    void confirmSend();

    std::shared_ptr<ui::Image> showImage;
    const std::shared_ptr<ui::ImageView>& preview() const { return preview_; }
    const std::shared_ptr<ui::Button>& sendButton() const { return sendButton_; }
    std::weak_ptr<RidoIMImagePreviewControllerDelegate> delegate;

private:
    std::shared_ptr<ui::ImageView> preview_;
    std::shared_ptr<ui::Button> sendButton_;
};
