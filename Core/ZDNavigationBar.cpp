#include "Core/ZDNavigationBar.h"

#include <algorithm>

#include "UI/Kit/ZDNavigationButton.h"
#include "ui/BarButtonItem.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"

namespace {
constexpr double kButtonHeight = 30;
constexpr double kTitlePadding = 10;
constexpr double kTitleFontSize = 14;
}  // namespace

std::shared_ptr<ZDNavigationBar> ZDNavigationBar::create(const ui::Rect& frame) {
    auto bar = std::shared_ptr<ZDNavigationBar>(new ZDNavigationBar());
    bar->initWithFrame(frame);
    return bar;
}

std::shared_ptr<ui::BarButtonItem> ZDNavigationBar::createBarButtonForMe(
    const std::optional<std::string>& title, std::shared_ptr<ui::Image> iconNor,
    std::shared_ptr<ui::Image> iconDown, const std::shared_ptr<void>& target, Action action) {
    auto button = ZDNavigationButton::create();
    button->titleLabel()->setFont(ui::Font::systemFont(kTitleFontSize));
    if (title) button->setTitle(*title, ui::ControlStateNormal);
    ui::Size size = button->sizeThatFits({0, 0});
    size.width += 2 * kTitlePadding;
    size.height = kButtonHeight;
    if (iconNor) {
        size.width = std::max(size.width, iconNor->size().width);
        size.height = std::max(size.height, iconNor->size().height);
        button->setBackgroundImage(std::move(iconNor), ui::ControlStateNormal);
    }
    if (iconDown) button->setBackgroundImage(std::move(iconDown), ui::ControlStateHighlighted);
    button->setFrame({0, 0, size.width, size.height});
    if (action)
        button->addTarget(
            target,
            [action = std::move(action)](ui::Control& sender, unsigned) { action(sender); },
            ui::ControlEventTouchUpInside);
    return ui::BarButtonItem::withCustomView(button);
}
