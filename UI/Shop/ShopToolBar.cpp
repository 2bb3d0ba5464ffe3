#include "UI/Shop/ShopToolBar.h"

#include "Assist/UIDeviceEX.h"
#include "Assist/ZDImage.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/Toolbar.h"

namespace shop_tool_bar {

std::shared_ptr<ui::Label> whiteLabel(const ui::Rect& frame, const ui::Font& font, const std::string& text) {
    auto label = ui::Label::create(frame);
    label->setTextColor(ui::Color::whiteColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(font);
    label->setBackgroundColor(ui::Color::clear());
    label->setText(text);
    return label;
}

}  // namespace shop_tool_bar

std::shared_ptr<ShopToolBar> ShopToolBar::create(const ui::Rect& frame) {
    std::shared_ptr<ShopToolBar> bar(new ShopToolBar());
    bar->initWithFrame(frame);
    return bar;
}

void ShopToolBar::initWithFrame(const ui::Rect& frame) {
    ui::View::initWithFrame(frame);
    setClipsToBounds(true);
    if (DeviceSystemMajorVersion() >= 7) {
        toolbar_ = ui::Toolbar::create(bounds());
        toolbar_->setBarStyle(ui::BarStyle::Black);
        toolbar_->userInteractionEnabled = false;  // only the ground: touches belong to the bar
        insertSubviewAtIndex(toolbar_, 0);
    }
    shopLogoView_ = ui::ImageView::create({0, 0, 50, 50});
    addSubview(shopLogoView_);
    addSubview(shop_tool_bar::whiteLabel({77, 33, 40, 15}, ui::Font::systemFont(11), "关注者"));
    followersLabel_ = shop_tool_bar::whiteLabel({62, 10, 70, 19}, ui::Font::boldSystemFont(16), "0");
    addSubview(followersLabel_);
}

void ShopToolBar::layoutSubviews() {
    ui::View::layoutSubviews();
    if (toolbar_) toolbar_->setFrame(bounds());
}

void ShopToolBar::addButtonAt(double x, const std::string& icon, const std::string& title,
                              const std::shared_ptr<void>& target, std::function<void()> action, int tag) {
    auto iconView = ui::ImageView::create({x + 23, 6, 24, 24});
    iconView->setImage(ZDImage::imageNamed(icon));
    iconView->tag = tag;
    addSubview(iconView);
    auto label = shop_tool_bar::whiteLabel({x, 33, 70, 18}, ui::Font::systemFont(11), title);
    label->tag = tag + 1;
    addSubview(label);
    auto button = ui::Button::create({x, 6, 60, 39});
    button->tag = tag + 2;
    button->addTarget(target, [action = std::move(action)](ui::Control&, unsigned) {
        if (action) action();
    }, ui::ControlEventTouchUpInside);
    addSubview(button);
}

void ShopToolBar::setBlurTintColor(const ui::Color& colour) {
    if (toolbar_) toolbar_->setBarTintColor(colour);
    else setBackgroundColor(colour);
}
