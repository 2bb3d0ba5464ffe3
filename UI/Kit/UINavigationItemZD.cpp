#include "UI/Kit/UINavigationItemZD.h"

#include <memory>

#include "ui/Label.h"
#include "ui/NavigationItem.h"
#include "ui/TextLayout.h"

namespace UINavigationItemZD {

void setTitle(ui::NavigationItem& item, const std::string& title) {
    ui::Font font = ui::Font::systemFont(kDefaultTitleFontSize);
    if (auto current = std::dynamic_pointer_cast<ui::Label>(item.titleView()))
        font = current->font();

    const double width = ui::sizeWithFont(title, font).width;
    auto label = ui::Label::create(ui::Rect{0, 0, width, kTitleHeight});
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(font);
    label->setTextColor(ui::Color::whiteColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumFontSize(kMinimumTitleFontSize);
    label->setText(title);
    item.setTitleView(label);
}

void installTitleOverride() {
    ui::NavigationItem::setTitleSetter([](ui::NavigationItem& item, const std::optional<std::string>& title) {
        setTitle(item, title.value_or(""));
    });
}

}  // namespace UINavigationItemZD
