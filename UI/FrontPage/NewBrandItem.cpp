#include "UI/FrontPage/NewBrandItem.h"

#include "UI/FrontPage/FrontPageModules.h"
#include "UI/Kit/ZDImageView.h"
#include "ui/Button.h"
#include "ui/Label.h"

std::shared_ptr<NewBrandItem> NewBrandItem::create(const ui::Rect& frame) {
    auto tile = std::make_shared<NewBrandItem>();
    tile->setFrame(frame);
    tile->setBackgroundColor(ui::Color::whiteColor());
    tile->imageButton = ui::Button::create();
    tile->imageButton->setBackgroundColor(ui::Color::clear());
    tile->imageButton->exclusiveTouch = true;
    std::weak_ptr<NewBrandItem> weak = tile;
    tile->imageButton->addTarget(tile, [weak](ui::Control&, unsigned) {
        if (auto self = weak.lock()) self->imageButtonClicked();
    }, ui::ControlEventTouchUpInside);
    fillButtonImage(*tile->imageButton);
    tile->addSubview(tile->imageButton);
    tile->logoView = makePictureView({}, PictureFit::Whole);
    tile->addSubview(tile->logoView);
    tile->titleLabel = ui::Label::create();
    tile->titleLabel->setBackgroundColor(ui::Color::clear());
    tile->titleLabel->setFont(ui::Font::systemFont(12));
    tile->titleLabel->setTextColor(ui::Color::black());
    tile->titleLabel->setTextAlignment(ui::TextAlignment::Center);
    tile->addSubview(tile->titleLabel);
    return tile;
}

void NewBrandItem::layoutSubviews() {
    ui::View::layoutSubviews();
    const double w = frame().size.width;
    imageButton->setFrame({0, 1, w, 106});
    logoView->setFrame({(w - 45) / 2, 112, 45, 22});
    titleLabel->setFrame({5, 139, w - 10, 20});
}

void NewBrandItem::imageButtonClicked() {
    auto listener = delegate.lock();
    if (listener) listener->newBrandItem(*this, index);
}
