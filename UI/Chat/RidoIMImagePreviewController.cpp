#include "UI/Chat/RidoIMImagePreviewController.h"

#include <algorithm>

#include "Assist/UIColorEX.h"
#include "Assist/UIImageEX.h"
#include "Assist/ZDImage.h"
#include "base/Bundle.h"
#include "base/DispatchQueue.h"
#include "base/RunLoop.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TabBar.h"
#include "ui/TabBarController.h"

std::shared_ptr<RidoIMImagePreviewController> RidoIMImagePreviewController::initWithImage(std::shared_ptr<ui::Image> image) {
    auto controller = ZDViewController::create<RidoIMImagePreviewController>();
    controller->showImage = std::move(image);
    return controller;
}

void RidoIMImagePreviewController::loadView() {
    ZDViewController::loadView();
    const ui::Rect bounds = view()->bounds();
    preview_ = ui::ImageView::create(bounds);
    preview_->setContentMode(ui::ContentMode::ScaleAspectFit);
    preview_->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    view()->addSubview(preview_);

    double navigationHeight = ui::NavigationBar::kHeight;
    if (auto navigation = navigationController())
        navigationHeight = std::max(navigationHeight, navigation->navigationBar()->frame().size.height);
    double tabHeight = 0;
    if (auto tabs = tabBarController()) tabHeight = tabs->tabBar()->frame().size.height;
    auto bar = ui::View::create({0, bounds.size.height - 48 - navigationHeight - tabHeight, bounds.size.width, 48});
    bar->setBackgroundColor(ui::Color::black());
    bar->setAlpha(0.7);
    bar->autoresizingMask = ui::Autoresizing::FlexibleTopMargin;
    view()->addSubview(bar);

    sendButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    sendButton_->setFrame({127, 9, 66, 30});
    sendButton_->setTitle(base::Bundle::localizedString("common_ok"), ui::ControlStateNormal);
    sendButton_->setTitleColor(UIColorEX::colorWithHexValue(0xF8F9FD), ui::ControlStateNormal);
    sendButton_->setTitleShadowColor(UIColorEX::colorWithHexValue(0x305C78), ui::ControlStateNormal);
    sendButton_->titleLabel()->setFont(ui::Font::systemFont(14));
    sendButton_->titleLabel()->shadowOffset = {0, 0.5};
    sendButton_->setBackgroundImage(ZDImage::imageNamed("darev_btn_dodered_send_nor.png"), ui::ControlStateNormal);
    sendButton_->setBackgroundImage(ZDImage::imageNamed("darev_btn_dodered_send_press.png"), ui::ControlStateHighlighted);
    std::weak_ptr<RidoIMImagePreviewController> weak =
        std::static_pointer_cast<RidoIMImagePreviewController>(sharedFromThis());
    sendButton_->addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
        if (auto self = weak.lock()) self->confirmSend();
    }, ui::ControlEventTouchUpInside);
    bar->addSubview(sendButton_);
}

void RidoIMImagePreviewController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    if (!showImage) return;
    if (showImage->orientation() == ui::ImageOrientation::Up) {
        preview_->setImage(showImage);
        return;
    }
    // The screen keeps itself alive until the upright picture is shown.
    auto self = std::static_pointer_cast<RidoIMImagePreviewController>(sharedFromThis());
    auto image = showImage;
    base::DispatchQueue::global()->async([self, image] {
        auto upright = UIImageEX::fixOrientation(image);
        base::dispatchMain([self, upright] {
            self->showImage = upright;
            self->preview_->setImage(upright);
        });
    });
}

void RidoIMImagePreviewController::confirmSend() {
    if (auto target = delegate.lock()) target->didSelectImage(showImage);
}
