// darev-brand-pictures DIR: draws the brand screens' pictures by code and writes them into DIR
// (the repository's Resources/) at the phone's scale 2 ("@2x" files): the daily brand diary's
// mode segment and its icons, the grid's day frame, today and coupon marks, the follow
// button's background, the list's card, the first-run guide, and the brand detail page's
// coupon ticket, its heading line and the pull arrows.
#include <cstdio>
#include <vector>

#include "DrawnIcon.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/TextLayout.h"

namespace {

constexpr uint32_t kRed = 0xBE0909;

void text(ui::GraphicsContext& c, const ui::Rect& box, const char* words, const ui::Font& font, uint32_t colour) {
    ui::drawText(c, words, {box.x(), box.y() + (box.height() - font.lineHeight()) / 2, box.width(), box.height()}, font,
                 ui::Color::hex(colour), ui::LineBreakMode::Clip, ui::TextAlignment::Center);
}

// The two-part segment of the navigation bar; the lit half is the mode shown.
void segment(ui::GraphicsContext& c, ui::Size s, bool leftLit) {
    c.setFillColor(ui::Color::hex(0xF4F4F4));
    c.beginPath();
    c.addRoundedRect({0.5, 0.5, s.width - 1, s.height - 1}, 5);
    c.fillPath();
    c.setFillColor(ui::Color::hex(kRed));
    c.beginPath();
    c.addRoundedRect({leftLit ? 0.5 : s.width / 2, 0.5, s.width / 2 - 0.5, s.height - 1}, 5);
    c.fillPath();
    c.setStrokeColor(ui::Color::hex(kRed));
    c.setLineWidth(1);
    c.beginPath();
    c.addRoundedRect({0.5, 0.5, s.width - 1, s.height - 1}, 5);
    c.strokePath();
}

// The glyphs are a mid grey, readable on the lit (red) half and on the plain one.
void calendarGlyph(ui::GraphicsContext& c, ui::Size s) {
    c.setStrokeColor(ui::Color::hex(0x888888));
    c.setFillColor(ui::Color::hex(0x888888));
    c.setLineWidth(1.5);
    c.strokeRect({2, 4, s.width - 4, s.height - 6});
    c.fillRect({2, 4, s.width - 4, 3});
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 3; ++k) c.fillRect({5 + k * (s.width - 10) / 3, 10 + r * 4.0, 2.5, 2.5});
}

void listGlyph(ui::GraphicsContext& c, ui::Size s) {
    c.setFillColor(ui::Color::hex(0x888888));
    for (int r = 0; r < 3; ++r) {
        c.fillRect({2, 4 + r * 5.0, 3, 3});
        c.fillRect({7, 4.5 + r * 5.0, s.width - 9, 2});
    }
}

void arrow(ui::GraphicsContext& c, ui::Size s, bool down) {
    c.setStrokeColor(ui::Color::hex(0x6E6E6E));
    c.setLineWidth(1.5);
    c.setLineJoin(ui::LineJoin::Round);
    c.beginPath();
    const double top = down ? 1 : s.height - 1, bottom = down ? s.height - 1 : 1;
    c.moveTo({s.width / 2, top});
    c.addLineTo({s.width / 2, bottom});
    c.moveTo({2, down ? s.height / 2 : s.height / 2});
    c.addLineTo({s.width / 2, bottom});
    c.addLineTo({s.width - 2, s.height / 2});
    c.strokePath();
}

std::vector<drawn::Icon> pictures() {
    return {
        {"darev_button_story_right", {102, 32}, [](auto& c, auto s) { segment(c, s, true); }},
        {"darev_button_story_left", {102, 32}, [](auto& c, auto s) { segment(c, s, false); }},
        {"darev_icon_story_calendar", {20, 20}, [](auto& c, auto s) { calendarGlyph(c, s); }},
        {"darev_icon_story_list", {20, 20}, [](auto& c, auto s) { listGlyph(c, s); }},
        // Stretched by the follow button: caps of 2 and 3 points keep the corners.
        {"darev_button_story_Mark", {8, 10},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::hex(kRed, 0.85));
             c.beginPath();
             c.addRoundedRect({0, 0, s.width, s.height}, 2);
             c.fillPath();
         }},
        {"darev_icon_story_mark", {12, 12},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::whiteColor());
             c.fillRect({s.width / 2 - 1, 1, 2, s.height - 2});
             c.fillRect({1, s.height / 2 - 1, s.width - 2, 2});
         }},
        {"darev_icon_story_today2", {12, 9},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::hex(kRed));
             c.beginPath();
             c.moveTo({0, 0});
             c.addLineTo({s.width, 0});
             c.addLineTo({s.width / 2, s.height});
             c.closePath();
             c.fillPath();
         }},
        // The selected day's frame: a white border round the cell.
        {"darev_icon_story_today", {45, 62.5},
         [](auto& c, auto s) {
             c.setStrokeColor(ui::Color::whiteColor());
             c.setLineWidth(2.5);
             c.beginPath();
             c.addRoundedRect({1.25, 1.25, s.width - 2.5, s.height - 2.5}, 5);
             c.strokePath();
         }},
        {"darev_icon_story_Coupon", {45, 62.5},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::hex(kRed));
             c.beginPath();
             c.moveTo({s.width - 20, 0});
             c.addLineTo({s.width, 0});
             c.addLineTo({s.width, 20});
             c.closePath();
             c.fillPath();
             text(c, {s.width - 12, 1, 12, 10}, "券", ui::Font::boldSystemFont(7), 0xFFFFFF);
         }},
        {"darev_bg_story_list", {96, 129},
         [](auto& c, auto s) {
             c.setShadow({0, 1}, 2, ui::Color::black().withAlpha(0.35));
             c.setFillColor(ui::Color::whiteColor());
             c.fillRect({1, 1, s.width - 2, s.height - 3});
         }},
        {"dailybrand_guide", {320, 568},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::black().withAlpha(0.6));
             c.fillRect({0, 0, s.width, s.height});
             c.setStrokeColor(ui::Color::whiteColor());
             c.setLineWidth(2);
             c.setLineDash({6, 4});
             c.beginPath();
             c.addRoundedRect({s.width / 2 - 51, 26, 102, 36}, 6);
             c.strokePath();
             c.setLineDash({});
             text(c, {0, 80, s.width, 24}, "日历和列表，两种方式看品牌", ui::Font::boldSystemFont(16), 0xFFFFFF);
             c.beginPath();
             c.addRoundedRect({60, 170, 100, 130}, 8);
             c.setLineDash({6, 4});
             c.strokePath();
             c.setLineDash({});
             text(c, {0, 320, s.width, 24}, "点一下日期换品牌，再点一下看详情", ui::Font::boldSystemFont(16), 0xFFFFFF);
             text(c, {0, 420, s.width, 20}, "点击任意处开始", ui::Font::systemFont(13), 0xDDDDDD);
         }},
        {"darev_icon_story_line", {223, 11},
         [](auto& c, auto s) {
             c.setStrokeColor(ui::Color::hex(0xD0D0D0));
             c.setLineWidth(1);
             c.beginPath();
             c.moveTo({0, s.height / 2});
             c.addLineTo({s.width, s.height / 2});
             c.strokePath();
         }},
        // A coupon ticket with the notches of a tear-off line.
        {"darev_icon_story_bg", {151, 99},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::hex(0xFFF6F0));
             c.setStrokeColor(ui::Color::hex(0xF2C9B8));
             c.setLineWidth(1);
             c.beginPath();
             c.addRoundedRect({1, 1, s.width - 2, s.height - 6}, 4);
             c.fillPath();
             c.beginPath();
             c.addRoundedRect({1, 1, s.width - 2, s.height - 6}, 4);
             c.strokePath();
             c.setLineDash({3, 3});
             c.beginPath();
             c.moveTo({8, s.height - 27});
             c.addLineTo({s.width - 8, s.height - 27});
             c.strokePath();
         }},
        {"darev_icon_timeline_down", {12, 12}, [](auto& c, auto s) { arrow(c, s, true); }},
        {"darev_icon_timeline_up", {12, 12}, [](auto& c, auto s) { arrow(c, s, false); }},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: darev-brand-pictures DIR\n");
        return 2;
    }
    bool ok = true;
    for (const auto& picture : pictures()) ok = drawn::writeIcon(picture, argv[1], "darev-brand-pictures") && ok;
    return ok ? 0 : 1;
}
