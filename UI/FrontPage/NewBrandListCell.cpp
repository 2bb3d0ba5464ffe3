#include "UI/FrontPage/NewBrandListCell.h"

#include "UI/Kit/ZDImageView.h"
#include "ui/Label.h"

std::shared_ptr<NewBrandListItem> NewBrandListItem::create(const ui::Rect& frame) {
    auto tile = std::make_shared<NewBrandListItem>();
    tile->initWithFrame(frame);
    tile->setup();
    return tile;
}

void NewBrandListItem::setup() {
    setBackgroundColor(ui::Color::whiteColor());
    exclusiveTouch = true;
    imageButton = ZDImageView::create();
    imageButton->setStyle(1);
    imageButton->userInteractionEnabled = false;
    imageButton->setBackgroundColor(ui::Color::clear());
    addSubview(imageButton);
    logoView = ZDImageView::create();
    logoView->setStyle(1);
    logoView->userInteractionEnabled = false;
    logoView->setBackgroundColor(ui::Color::clear());
    addSubview(logoView);
    textLabel = ui::Label::create();
    textLabel->setBackgroundColor(ui::Color::clear());
    textLabel->setFont(ui::Font::systemFont(12));
    textLabel->setTextColor(ui::Color::black());
    textLabel->setTextAlignment(ui::TextAlignment::Center);
    addSubview(textLabel);
    std::weak_ptr<NewBrandListItem> weak = std::static_pointer_cast<NewBrandListItem>(sharedFromThis());
    addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
        auto self = weak.lock();
        auto listener = self ? self->delegate.lock() : nullptr;
        if (listener) listener->newBrandItem(*self, self->index);
    }, ui::ControlEventTouchUpInside);
}

void NewBrandListItem::layoutSubviews() {
    ui::Button::layoutSubviews();
    const double w = frame().size.width;
    imageButton->setFrame({0, 1, w, w});
    logoView->setFrame({(w - 45) / 2, w + 6, 45, 22});
    textLabel->setFrame({5, w + 33, w - 10, 20});
}

std::shared_ptr<NewBrandListCell> NewBrandListCell::create(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<NewBrandListCell>();
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    cell->setBackgroundColor(ui::Color::whiteColor());
    cell->itemButton1 = NewBrandListItem::create();
    cell->itemButton2 = NewBrandListItem::create();
    cell->contentView()->addSubview(cell->itemButton1);
    cell->contentView()->addSubview(cell->itemButton2);
    return cell;
}

void NewBrandListCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = frame().size.width;
    const double h = frame().size.height;
    itemButton1->setFrame({0, 1, (w - 1) / 2, h});
    itemButton2->setFrame({itemButton1->frame().size.width + 1, 1, (w - 1) / 2, h});
    itemButton1->layoutIfNeeded();
    itemButton2->layoutIfNeeded();
}
