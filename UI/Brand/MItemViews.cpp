#include "UI/Brand/MItemViews.h"

#include <algorithm>

#include "Assist/UIFontEX.h"
#include "Assist/ZDImage.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ViewAnimation.h"

namespace mitem_views {

std::shared_ptr<ui::Label> plainLabel(double fontSize, uint32_t color) {
    auto label = ui::Label::create();
    label->setFont(ui::Font::systemFont(fontSize));
    label->setTextColor(ui::Color::hex(color));
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

ui::Size imageSize(const ui::ImageView& view) { return view.image() ? view.image()->size() : ui::Size{}; }

}  // namespace mitem_views

// --- the count row -------------------------------------------------------------------------

std::shared_ptr<MItemDecorateView> MItemDecorateView::create(const ui::Rect& frame) {
    auto view = std::make_shared<MItemDecorateView>();
    view->initWithFrame(frame);
    return view;
}

void MItemDecorateView::initWithFrame(const ui::Rect& frame) {
    ui::View::initWithFrame(frame);
    goodIconView = ui::ImageView::create();
    goodIconView->setImage(ZDImage::imageNamed("darev_icon_timeline_goods"));
    likeIconView = ui::ImageView::create();
    likeIconView->setImage(ZDImage::imageNamed("darev_icon_timeline_like"));
    goodLbl = mitem_views::plainLabel(11, 0x888888);
    likeLbl = mitem_views::plainLabel(11, 0x888888);
    for (const auto& part : std::initializer_list<std::shared_ptr<ui::View>>{goodIconView, goodLbl, likeIconView, likeLbl})
        addSubview(part);
}

void MItemDecorateView::setLike(int64_t likes, int64_t goods) {
    const ui::Size size = bounds().size;
    goodLbl->setText(std::to_string(goods));
    likeLbl->setText(std::to_string(likes));
    const ui::Size goodIcon = mitem_views::imageSize(*goodIconView);
    goodIconView->setFrame({4, (size.height - goodIcon.height) / 2, goodIcon.width, goodIcon.height});
    double x = goodIcon.width + 8;
    const ui::Size goodText = UIFontEX::sizeWithText(goodLbl->font(), goodLbl->text(), std::max(0.0, size.width - x));
    goodLbl->setFrame({x, (size.height - goodText.height) / 2 + 1, goodText.width, goodText.height});
    x += goodText.width + 8;
    const ui::Size likeIcon = mitem_views::imageSize(*likeIconView);
    likeIconView->setFrame({x, (size.height - likeIcon.height) / 2, likeIcon.width, likeIcon.height});
    x += likeIcon.width + 4;
    const ui::Size likeText = UIFontEX::sizeWithText(likeLbl->font(), likeLbl->text(), std::max(0.0, size.width - x));
    likeLbl->setFrame({x, (size.height - likeText.height) / 2 + 1, likeText.width, likeText.height});
}

// --- the source line -----------------------------------------------------------------------

std::shared_ptr<MItemFromlbar> MItemFromlbar::create(const ui::Rect& frame, bool withButton) {
    auto bar = std::make_shared<MItemFromlbar>();
    bar->initWithFrame(frame);
    bar->setBackgroundColor(ui::Color::whiteColor());
    bar->textLabel = mitem_views::plainLabel(11, 0x888888);
    bar->textLabel->setNumberOfLines(0);
    bar->addSubview(bar->textLabel);
    if (withButton) {
        bar->button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        bar->button->setFrame({0, 0, 0, 22});
        if (auto normal = ZDImage::imageNamed("darev_icon_radio_normal"))
            bar->button->setBackgroundImage(normal->stretchable(15, 11), ui::ControlStateNormal);
        if (auto down = ZDImage::imageNamed("darev_icon_radio_down"))
            bar->button->setBackgroundImage(down->stretchable(15, 11), ui::ControlStateHighlighted);
        bar->button->titleLabel()->setFont(ui::Font::systemFont(11));
        bar->button->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
        bar->addSubview(bar->button);
    }
    return bar;
}

void MItemFromlbar::setText(const std::string& text, const std::string& btnTitle) {
    const ui::Size size = bounds().size;
    const double titleWidth = UIFontEX::sizeWithText(ui::Font::systemFont(11), btnTitle, size.width).width;
    double reserved = titleWidth;
    if (button) {
        const double height = button->frame().size.height;
        button->setFrame({size.width - titleWidth - 10, (size.height - height) / 2, titleWidth + 10, height});
        button->setTitle(btnTitle, ui::ControlStateNormal);
        reserved = titleWidth + 10;
    }
    const ui::Size textSize =
        UIFontEX::sizeWithText(ui::Font::systemFont(12), text, std::max(0.0, size.width - reserved));
    textLabel->setText(text);
    textLabel->setFrame({size.width - reserved - textSize.width, (size.height - textSize.height) / 2, textSize.width,
                         textSize.height});
}

// --- the empty view ------------------------------------------------------------------------

std::shared_ptr<MItemEmptyView> MItemEmptyView::create(const ui::Rect& frame) {
    auto view = std::make_shared<MItemEmptyView>();
    view->initWithFrame(frame);
    return view;
}

void MItemEmptyView::initWithFrame(const ui::Rect& frame) {
    ui::View::initWithFrame(frame);
    textLabel = mitem_views::plainLabel(12, 0x333333);
    imageView = ui::ImageView::create();
    addSubview(imageView);
    addSubview(textLabel);
}

void MItemEmptyView::setData(const std::shared_ptr<ui::Image>& image, const std::string& text) {
    const ui::Size size = bounds().size;
    imageView->setImage(image);
    textLabel->setText(text);
    const ui::Size picture = image ? image->size() : ui::Size{};
    const ui::Size textSize = UIFontEX::sizeWithText(textLabel->font(), text, std::max(0.0, size.width - 100));
    const double y = (size.height - (textSize.height + picture.height + 5)) / 2;
    imageView->setFrame({(size.width - picture.width) / 2, y, picture.width, picture.height});
    textLabel->setFrame({(size.width - textSize.width) / 2, y + picture.height + 5, textSize.width, textSize.height});
}

// --- the page switcher ---------------------------------------------------------------------

namespace mitem_views {
// The platform's duration for an animation that names none.
constexpr double kSlideDuration = 0.2;
}  // namespace mitem_views

std::shared_ptr<MItemNavToolbar> MItemNavToolbar::create(const ui::Rect& frame) {
    auto view = std::make_shared<MItemNavToolbar>();
    view->initWithFrame(frame);
    return view;
}

void MItemNavToolbar::initWithFrame(const ui::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(ui::Color::whiteColor());
    const ui::Size size = bounds().size;
    imageView = ui::ImageView::create({0, (size.height - 24) / 2, size.width, 24});
    imageView->setImage(ZDImage::imageNamed("darev_icon_radio_right"));
    slideView = ui::ImageView::create({6, size.height - 9, 28, 3});
    slideView->setImage(ZDImage::imageNamed("darev_icon_radio_hover"));
    addSubview(imageView);
    addSubview(slideView);
    std::weak_ptr<MItemNavToolbar> weak = std::static_pointer_cast<MItemNavToolbar>(sharedFromThis());
    for (int side = 0; side < 2; ++side) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setFrame({side * size.width / 2, 0, size.width / 2, size.height});
        button->showsTouchWhenHighlighted = true;
        button->addTarget(sharedFromThis(), [weak](ui::Control& sender, unsigned) {
            if (auto bar = weak.lock())
                bar->actionSlide(static_cast<const ui::Button&>(sender));
        }, ui::ControlEventTouchUpInside);
        addSubview(button);
        (side == 0 ? leftButton : rightButton) = button;
    }
}

void MItemNavToolbar::setBlock(std::function<void()> left, std::function<void()> right) {
    left_ = std::move(left);
    right_ = std::move(right);
}

void MItemNavToolbar::actionSlide(const ui::Button& sender) {
    const bool left = &sender == leftButton.get();
    slide2Page(left ? 0 : 1, true);
    const auto& block = left ? left_ : right_;
    if (block)
        block();
}

void MItemNavToolbar::slide2Page(int page, bool animated) {
    const double height = bounds().size.height;
    const double x = page == 0 ? 6 : 46;
    imageView->setImage(ZDImage::imageNamed(page == 0 ? "darev_icon_radio_right" : "darev_icon_radio_left"));
    auto marker = slideView;
    auto move = [marker, x, height] { marker->setFrame({x, height - 9, 28, 3}); };
    if (animated)
        ui::View::animateWithDuration(mitem_views::kSlideDuration, move);
    else
        move();
}
