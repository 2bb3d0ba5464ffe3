#include "UI/Brand/LineView.h"

#include <cstdio>

#include "Assist/ZDImage.h"
#include "Logic/Engine/ZDLogicModel_Channel.h"
#include "UI/Brand/DiscoverView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace line_view {

std::string countText(int64_t count) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(count));
    return text;
}

std::shared_ptr<ui::Label> whiteLabel(const ui::Rect& frame, const ui::Font& font, const std::string& text) {
    auto label = ui::Label::create(frame);
    label->setFont(font);
    label->setTextColor(ui::Color::whiteColor());
    label->setBackgroundColor(ui::Color::clear());
    label->setText(text);
    return label;
}

std::shared_ptr<ui::ImageView> icon(const ui::Rect& frame, const std::string& name) {
    auto view = ui::ImageView::create(frame);
    view->setImage(ZDImage::imageNamed(name));
    return view;
}

}  // namespace line_view

std::shared_ptr<LineView> LineView::create(const ui::Rect& frame) {
    auto view = std::make_shared<LineView>();
    view->setFrame(frame);
    return view;
}

void LineView::loadLineView(bool largeFirst) {
    setBackgroundColor(ui::Color::clear());
    while (!subviews().empty()) subviews().back()->removeFromSuperview();

    const double height = frame().size.height;
    const double lower = height - kSmallHeight;  // 103 in a 200-high row
    ui::Rect tiles[3];
    if (largeFirst) {
        tiles[0] = {0, 0, kLargeWidth, height};
        tiles[1] = {206, 0, kSmallWidth, kSmallHeight};
        tiles[2] = {206, lower, kSmallWidth, kSmallHeight};
    } else {
        tiles[0] = {0, 0, kSmallWidth, kSmallHeight};
        tiles[1] = {0, lower, kSmallWidth, kSmallHeight};
        tiles[2] = {104, 0, kLargeWidth, height};
    }
    const std::shared_ptr<ZDLogicModel_Channel> themes[3] = {theme1, theme2, theme3};
    void (LineView::*selectors[3])() = {&LineView::theme1Selected, &LineView::theme2Selected,
                                        &LineView::theme3Selected};

    std::shared_ptr<ui::Button> buttons[3];
    std::weak_ptr<LineView> weak = std::static_pointer_cast<LineView>(sharedFromThis());
    for (size_t at = 0; at < 3; ++at) {
        buttons[at] = ui::Button::buttonWithType(ui::ButtonType::Custom);
        auto selector = selectors[at];
        buttons[at]->addTarget(sharedFromThis(), [weak, selector](ui::Control&, unsigned) {
            if (auto self = weak.lock()) (self.get()->*selector)();
        }, ui::ControlEventTouchUpInside);
    }
    for (size_t at = 0; at < 3; ++at) {
        if (!themes[at]) continue;
        auto tile = ui::View::create(tiles[at]);
        tile->setBackgroundColor(ui::Color::clear());
        showLineDetail(*tile, *themes[at]);
        addSubview(tile);
    }
    // The tap targets lie above the tiles; a missing tile's has no area.
    for (size_t at = 0; at < 3; ++at) {
        buttons[at]->setFrame(themes[at] ? tiles[at] : ui::Rect{});
        addSubview(buttons[at]);
    }
}

void LineView::showLineDetail(ui::View& tile, const ZDLogicModel_Channel& theme) {
    const double width = tile.frame().size.width;
    const double height = tile.frame().size.height;
    tile.setBackgroundColor(ui::Color::hex(0xDEDEDE));
    if (theme.imageData) {
        auto picture = ui::ImageView::create({0, 0, width, height});
        picture->setImage(theme.imageData);
        tile.addSubview(picture);
        // The shading under the white texts.
        auto shade = ui::Button::buttonWithType(ui::ButtonType::Custom);
        shade->setFrame({0, 0, width, height});
        shade->setBackgroundImage(ZDImage::imageNamed("darev_bg_radio_shadow400"), ui::ControlStateNormal);
        tile.addSubview(shade);
        tile.setBackgroundColor(ui::Color::clear());
    }
    const double y = height - 17.5;
    tile.addSubview(line_view::icon({7.5, y, 10, 10}, "darev_icon_radio_goods"));
    tile.addSubview(line_view::whiteLabel({20.5, y, 60, 10}, ui::Font::systemFont(11), line_view::countText(theme.count)));
    tile.addSubview(line_view::icon({50, y, 10, 10}, "darev_icon_radio_like_white"));
    tile.addSubview(line_view::whiteLabel({63, y, 60, 10}, ui::Font::systemFont(11), line_view::countText(theme.likeCnt)));
    if (width > 100)
        tile.addSubview(line_view::whiteLabel({6, height - 40, width - 15, 15}, ui::Font::boldSystemFont(14),
                                              theme.name.value_or("")));
}

void LineView::theme1Selected() {
    if (auto feed = del.lock()) feed->themeSelected(theme1);
}
void LineView::theme2Selected() {
    if (auto feed = del.lock()) feed->themeSelected(theme2);
}
void LineView::theme3Selected() {
    if (auto feed = del.lock()) feed->themeSelected(theme3);
}
