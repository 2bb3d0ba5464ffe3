// darev-theme-pictures DIR: draws the theme pages' pictures by code and writes them into DIR
// (the repository's Resources/) at the phone's scale 2 ("@2x" files): the item card's frame,
// its like/share bar in its three states with the heart and share icons, the count row's and
// the related-themes strip's small icons, the source line's button, the source/follow bar's
// backgrounds and icons, the strip's background and shadow, the next-theme footer's arrow and
// the page switcher's pictures.
#include <cmath>
#include <cstdio>
#include <vector>

#include "DrawnIcon.h"
#include "ui/Color.h"
#include "ui/GraphicsContext.h"

namespace {

constexpr uint32_t kRed = 0xE90101;
constexpr uint32_t kGray = 0x999999;
constexpr uint32_t kLine = 0xDDDDDD;

using Picture = drawn::Icon;

void heart(ui::GraphicsContext& c, ui::Size s, uint32_t colour, bool filled) {
    const double w = s.width, h = s.height;
    c.setFillColor(ui::Color::hex(colour));
    c.setStrokeColor(ui::Color::hex(colour));
    c.setLineWidth(1.3);
    c.setLineJoin(ui::LineJoin::Round);
    c.beginPath();
    c.moveTo({w * 0.5, h * 0.92});
    c.addCurveTo({w * 0.06, h * 0.3}, {w * 0.2, h * 0.7}, {w * 0.02, h * 0.5});
    c.addCurveTo({w * 0.5, h * 0.22}, {w * 0.12, h * 0.02}, {w * 0.42, h * 0.02});
    c.addCurveTo({w * 0.94, h * 0.3}, {w * 0.58, h * 0.02}, {w * 0.88, h * 0.02});
    c.addCurveTo({w * 0.5, h * 0.92}, {w * 0.98, h * 0.5}, {w * 0.8, h * 0.7});
    c.closePath();
    if (filled)
        c.fillPath();
    else
        c.strokePath();
}

// An arrow leaving a box: sharing.
void shareGlyph(ui::GraphicsContext& c, ui::Size s, uint32_t colour) {
    const double w = s.width, h = s.height;
    c.setStrokeColor(ui::Color::hex(colour));
    c.setLineWidth(1.3);
    c.setLineCap(ui::LineCap::Round);
    c.setLineJoin(ui::LineJoin::Round);
    c.beginPath();
    c.moveTo({w * 0.35, h * 0.35});
    c.addLineTo({w * 0.1, h * 0.35});
    c.addLineTo({w * 0.1, h * 0.92});
    c.addLineTo({w * 0.82, h * 0.92});
    c.addLineTo({w * 0.82, h * 0.62});
    c.strokePath();
    c.beginPath();
    c.moveTo({w * 0.38, h * 0.7});
    c.addQuadCurveTo({w * 0.88, h * 0.2}, {w * 0.45, h * 0.22});
    c.moveTo({w * 0.68, h * 0.06});
    c.addLineTo({w * 0.9, h * 0.2});
    c.addLineTo({w * 0.72, h * 0.38});
    c.strokePath();
}

// A bag: goods.
void bagGlyph(ui::GraphicsContext& c, ui::Size s, uint32_t colour) {
    const double w = s.width, h = s.height;
    c.setFillColor(ui::Color::hex(colour));
    c.setStrokeColor(ui::Color::hex(colour));
    c.setLineWidth(1);
    c.fillRect({w * 0.12, h * 0.38, w * 0.76, h * 0.58});
    c.beginPath();
    c.addArc({w * 0.5, h * 0.38}, w * 0.22, M_PI, 2 * M_PI, ui::ArcDirection::Clockwise);
    c.strokePath();
}

// A shop front with its awning.
void shopGlyph(ui::GraphicsContext& c, ui::Size s, uint32_t colour) {
    const double w = s.width, h = s.height;
    c.setFillColor(ui::Color::hex(colour));
    c.fillRect({w * 0.05, h * 0.12, w * 0.9, h * 0.22});
    c.fillRect({w * 0.14, h * 0.4, w * 0.72, h * 0.5});
    c.setFillColor(ui::Color::whiteColor());
    c.fillRect({w * 0.4, h * 0.58, w * 0.2, h * 0.32});
}

void plusGlyph(ui::GraphicsContext& c, ui::Size s, uint32_t colour) {
    c.setFillColor(ui::Color::hex(colour));
    c.fillRect({s.width * 0.42, s.height * 0.1, s.width * 0.16, s.height * 0.8});
    c.fillRect({s.width * 0.1, s.height * 0.42, s.width * 0.8, s.height * 0.16});
}

// A bar background: a flat face with a hairline at the top and a darker half when pressed.
void barFace(ui::GraphicsContext& c, ui::Size s, int pressedHalf) {
    c.setFillColor(ui::Color::hex(0xF7F7F7));
    c.fillRect({0, 0, s.width, s.height});
    c.setFillColor(ui::Color::hex(0xE4E4E4));
    if (pressedHalf == 1)
        c.fillRect({0, 0, s.width / 2, s.height});
    if (pressedHalf == 2)
        c.fillRect({s.width / 2, 0, s.width / 2, s.height});
    c.setFillColor(ui::Color::hex(kLine));
    c.fillRect({0, 0, s.width, 0.5});
    c.fillRect({s.width / 2 - 0.25, s.height * 0.25, 0.5, s.height * 0.5});
}

// A header bar area: white (grey when pressed) with a hairline below and a divider at the left.
void headerFace(ui::GraphicsContext& c, ui::Size s, bool pressed, bool divider) {
    c.setFillColor(ui::Color::hex(pressed ? 0xEEEEEE : 0xFFFFFF));
    c.fillRect({0, 0, s.width, s.height});
    c.setFillColor(ui::Color::hex(kLine));
    c.fillRect({0, s.height - 0.5, s.width, 0.5});
    if (divider)
        c.fillRect({0, s.height * 0.2, 0.5, s.height * 0.6});
}

void twoPages(ui::GraphicsContext& c, ui::Size s, bool leftChosen) {
    for (int page = 0; page < 2; ++page) {
        c.setFillColor(ui::Color::hex((page == 0) == leftChosen ? kRed : kGray));
        c.fillEllipseInRect({s.width / 2 * page + s.width / 4 - 4, s.height / 2 - 4, 8, 8});
    }
}

std::vector<Picture> pictures() {
    return {
        {"darev_bg_radio_bg", {24, 24},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::hex(kLine));
             c.beginPath();
             c.addRoundedRect({0, 0, s.width, s.height}, 3);
             c.fillPath();
             c.setFillColor(ui::Color::whiteColor());
             c.beginPath();
             c.addRoundedRect({0.5, 0.5, s.width - 1, s.height - 1.5}, 2.5);
             c.fillPath();
         }},
        {"darev_button_radio_normal", {100, 33}, [](auto& c, auto s) { barFace(c, s, 0); }},
        {"darev_button_radio_left_down", {100, 33}, [](auto& c, auto s) { barFace(c, s, 1); }},
        {"darev_button_radio_right_down", {100, 33}, [](auto& c, auto s) { barFace(c, s, 2); }},
        {"darev_icon_radio_like", {14, 13}, [](auto& c, auto s) { heart(c, s, kGray, false); }},
        {"darev_icon_radio_like_down", {14, 13}, [](auto& c, auto s) { heart(c, s, kRed, true); }},
        {"darev_icon_radio_share", {14, 14}, [](auto& c, auto s) { shareGlyph(c, s, kGray); }},
        {"darev_icon_timeline_goods", {11, 11}, [](auto& c, auto s) { bagGlyph(c, s, kGray); }},
        {"darev_icon_timeline_like", {11, 10}, [](auto& c, auto s) { heart(c, s, kGray, true); }},
        {"darev_icon_radio_normal", {32, 22},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::hex(kRed));
             c.beginPath();
             c.addRoundedRect({0, 0, s.width, s.height}, 4);
             c.fillPath();
         }},
        {"darev_icon_radio_down", {32, 22},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::hex(0xA80000));
             c.beginPath();
             c.addRoundedRect({0, 0, s.width, s.height}, 4);
             c.fillPath();
         }},
        {"darev_button_radio_shop", {80, 36}, [](auto& c, auto s) { headerFace(c, s, false, false); }},
        {"darev_button_radio_shop_down", {80, 36}, [](auto& c, auto s) { headerFace(c, s, true, false); }},
        {"darev_button_radio_fallow", {80, 36}, [](auto& c, auto s) { headerFace(c, s, false, true); }},
        {"darev_button_radio_fallow_down", {80, 36}, [](auto& c, auto s) { headerFace(c, s, true, true); }},
        {"darev_icon_radio_shop", {14, 14}, [](auto& c, auto s) { shopGlyph(c, s, 0x777777); }},
        {"darev_icon_radio_follow", {11, 11}, [](auto& c, auto s) { plusGlyph(c, s, kRed); }},
        {"darev_bg_radio_recommend", {320, 136},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::whiteColor());
             c.fillRect({0, 0, s.width, s.height});
             c.setFillColor(ui::Color::hex(kLine));
             c.fillRect({0, 0, s.width, 0.5});
             c.fillRect({0, s.height - 0.5, s.width, 0.5});
         }},
        // The tiles' shading and their white count icons are the topics page's pictures, the
        // footer's arrow the brand pictures' "darev_icon_timeline_up".
        {"darev_icon_radio_right", {80, 24}, [](auto& c, auto s) { twoPages(c, s, true); }},
        {"darev_icon_radio_left", {80, 24}, [](auto& c, auto s) { twoPages(c, s, false); }},
        {"darev_icon_radio_hover", {28, 3},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::hex(kRed));
             c.fillRect({0, 0, s.width, s.height});
         }},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: darev-theme-pictures DIR\n");
        return 2;
    }
    bool ok = true;
    for (const auto& picture : pictures()) ok = drawn::writeIcon(picture, argv[1], "darev-theme-pictures") && ok;
    return ok ? 0 : 1;
}
