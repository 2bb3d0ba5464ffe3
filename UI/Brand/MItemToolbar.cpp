#include "UI/Brand/MItemToolbar.h"

#include <cmath>
#include <cstdio>

#include "Assist/UIFontEX.h"
#include "Assist/UIImageEX.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "base/Bundle.h"
#include "base/RunLoop.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Touch.h"
#include "ui/ViewAnimation.h"

namespace mitem_toolbar {

constexpr double kCapWidth = 40;
constexpr double kBottomRadius = 1.5;
constexpr double kFlipDuration = 0.3;

const char* imageNameOf(MItemToolbar::Pressed state) {
    switch (state) {
        case MItemToolbar::Pressed::Left: return "darev_button_radio_left_down";
        case MItemToolbar::Pressed::Right: return "darev_button_radio_right_down";
        case MItemToolbar::Pressed::None: break;
    }
    return "darev_button_radio_normal";
}

std::shared_ptr<ui::Label> barLabel() {
    auto label = ui::Label::create();
    label->setFont(ui::Font::systemFont(11));
    label->setTextColor(ui::Color::hex(0x555555));
    label->setBackgroundColor(ui::Color::clear());
    return label;
}

// Places an icon and its text as one group centred in the half that starts at `start`.
void placeGroup(ui::ImageView& icon, ui::Label& label, double start, double half, double height) {
    const ui::Size text = UIFontEX::sizeWithText(label.font(), label.text(), half);
    const ui::Size iconSize = icon.image() ? icon.image()->size() : ui::Size{};
    const double x = start + (half - (text.width + iconSize.width)) / 2;
    icon.setFrame({x, (height - iconSize.height) / 2, iconSize.width, iconSize.height});
    label.setFrame({x + iconSize.width + 4, (height - text.height) / 2, text.width, text.height});
}

}  // namespace mitem_toolbar

std::shared_ptr<MItemToolbar> MItemToolbar::create(const ui::Rect& frame) {
    auto toolbar = std::make_shared<MItemToolbar>();
    toolbar->initWithFrame(frame);
    return toolbar;
}

void MItemToolbar::initWithFrame(const ui::Rect& frame) {
    ui::View::initWithFrame(frame);
    setBackgroundColor(ui::Color::clear());
    bgView = ui::ImageView::create();
    bgView->setImage(ZDImage::imageNamed("darev_button_radio_normal"));
    likeIconView = ui::ImageView::create();
    likeIconView->setImage(ZDImage::imageNamed("darev_icon_radio_like"));
    shareIconView = ui::ImageView::create();
    shareIconView->setImage(ZDImage::imageNamed("darev_icon_radio_share"));
    shareIconView->tag = 187;
    likeLabel = mitem_toolbar::barLabel();
    shareLabel = mitem_toolbar::barLabel();
    shareLabel->setText(base::Bundle::localizedString("FM_Share"));
    for (const auto& part : std::initializer_list<std::shared_ptr<ui::View>>{bgView, likeIconView, likeLabel,
                                                                              shareIconView, shareLabel})
        addSubview(part);
}

std::string MItemToolbar::backgroundKey(Pressed state, ui::Size size) {
    const char* prefix = state == Pressed::Left    ? "MItemToolbar_left_"
                         : state == Pressed::Right ? "MItemToolbar_right_"
                                                   : "MItemToolbar_";
    char key[96];
    std::snprintf(key, sizeof key, "%s%dx%d", prefix, static_cast<int>(size.width), static_cast<int>(size.height));
    return key;
}

std::shared_ptr<ui::Image> MItemToolbar::backgroundImage(Pressed state, ui::Size size) {
    auto cache = ZDURLCache::sharedCache();
    const std::string key = backgroundKey(state, size);
    if (ZDCacheObject cached = cache->dataWithUrl(key, false, false); cached.isImage())
        return cached.image();
    auto image = ZDImage::imageNamed(mitem_toolbar::imageNameOf(state));
    if (!image || size.width <= 0 || size.height <= 0)
        return image;
    image = UIImageEX::stretchableBothSides(image, mitem_toolbar::kCapWidth, size.width);
    image = UIImageEX::bottomCornerWithWidth(image, size.width, size.height, mitem_toolbar::kBottomRadius);
    if (image)
        cache->addUrl(key, image);
    return image;
}

void MItemToolbar::showBackground(Pressed state) { bgView->setImage(backgroundImage(state, bgView->bounds().size)); }

void MItemToolbar::configControl(const std::string& likeText) {
    const ui::Size size = bounds().size;
    bgView->setFrame({0, 0, size.width, size.height});
    showBackground(Pressed::None);
    likeLabel->setText(likeText);
    const double half = size.width / 2;
    mitem_toolbar::placeGroup(*likeIconView, *likeLabel, 0, half, size.height);
    mitem_toolbar::placeGroup(*shareIconView, *shareLabel, half, half, size.height);
}

void MItemToolbar::setLikeStateIcon(const std::shared_ptr<ui::Image>& image, bool animated) {
    if (!animated) {
        likeIconView->setImage(image);
        return;
    }
    auto icon = likeIconView;
    ui::View::transitionWithView(likeIconView, mitem_toolbar::kFlipDuration, ui::AnimationOptions::TransitionFlipFromLeft,
                                 [icon, image] { icon->setImage(image); });
}

// The bar keeps its touches: the card's cell below it is not selected by them.
void MItemToolbar::touchesBegan(const ui::TouchSet& touches, ui::Event&) {
    if (touches.empty())
        return;
    const ui::Point at = touches.front()->locationInView(this);
    const ui::Size size = bounds().size;
    if (ui::Rect{0, 0, size.width / 2, size.height}.contains(at))
        showBackground(Pressed::Left);
    else if (ui::Rect{size.width / 2, 0, size.width / 2, size.height}.contains(at))
        showBackground(Pressed::Right);
    // Lets the pressed look be drawn before the touch goes on.
    base::RunLoop::main().runUntilIdle();
}

void MItemToolbar::touchesEnded(const ui::TouchSet& touches, ui::Event&) {
    showBackground(Pressed::None);
    if (touches.empty())
        return;
    const ui::Point at = touches.front()->locationInView(this);
    const ui::Size size = bounds().size;
    int index = -1;
    if (ui::Rect{0, 0, size.width / 2, size.height}.contains(at))
        index = 0;
    else if (ui::Rect{size.width / 2, 0, size.width / 2, size.height}.contains(at))
        index = 1;
    if (index < 0)
        return;
    if (auto listener = delegate.lock())
        listener->mItemToolbarIndex(*this, index);
}

void MItemToolbar::touchesCancelled(const ui::TouchSet&, ui::Event&) {
    showBackground(Pressed::None);
}
