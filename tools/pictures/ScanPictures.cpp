// darev-scan-pictures DIR: draws the scan screen's pictures by code and writes them into DIR
// (the repository's Resources/) at the phone's scale 2 ("@2x" files): the tab bar's icons,
// the back, torch, photo and history buttons' icons and backgrounds, the brand tab's
// decoration (the campaign header, running and not yet started, the logo frame and the
// watermark), and the brand-scan pages' pictures (the share picture's background, headers and
// frame, the bottom link's arrow, the not-recognised page's cat).
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "DrawnIcon.h"
#include "base/FileManager.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Snapshot.h"
#include "ui/TextLayout.h"
#include "ui/View.h"

namespace {

constexpr uint32_t kRed = 0xE90101;

using Picture = drawn::Icon;

void text(ui::GraphicsContext& c, const ui::Rect& box, const char* words, const ui::Font& font, uint32_t colour) {
    ui::drawText(c, words, {box.x(), box.y() + (box.height() - font.lineHeight()) / 2, box.width(), box.height()}, font,
                 ui::Color::hex(colour), ui::LineBreakMode::Clip, ui::TextAlignment::Center);
}

// A QR code's three finder squares and a few modules.
void qrGlyph(ui::GraphicsContext& c, ui::Size s, uint32_t colour) {
    c.setFillColor(ui::Color::hex(colour));
    c.setStrokeColor(ui::Color::hex(colour));
    c.setLineWidth(2);
    const double m = s.width * 0.1, f = s.width * 0.32;
    for (const ui::Point at : {ui::Point{m, m}, ui::Point{s.width - m - f, m}, ui::Point{m, s.height - m - f}}) {
        c.strokeRect({at.x + 1, at.y + 1, f - 2, f - 2});
        c.fillRect({at.x + f * 0.3, at.y + f * 0.3, f * 0.4, f * 0.4});
    }
    const double cell = s.width * 0.08;
    for (const ui::Point at : {ui::Point{0.58, 0.58}, ui::Point{0.74, 0.66}, ui::Point{0.62, 0.8}, ui::Point{0.82, 0.82}})
        c.fillRect({s.width * at.x, s.height * at.y, cell, cell});
}

// A price tag with a star: a brand.
void brandGlyph(ui::GraphicsContext& c, ui::Size s, uint32_t colour) {
    c.setStrokeColor(ui::Color::hex(colour));
    c.setFillColor(ui::Color::hex(colour));
    c.setLineWidth(2);
    c.setLineJoin(ui::LineJoin::Round);
    c.beginPath();
    c.moveTo({s.width * 0.5, s.height * 0.1});
    c.addLineTo({s.width * 0.9, s.height * 0.1});
    c.addLineTo({s.width * 0.9, s.height * 0.5});
    c.addLineTo({s.width * 0.45, s.height * 0.92});
    c.addLineTo({s.width * 0.08, s.height * 0.55});
    c.closePath();
    c.strokePath();
    c.fillEllipseInRect({s.width * 0.66, s.height * 0.22, s.width * 0.12, s.height * 0.12});
}

void backArrow(ui::GraphicsContext& c, ui::Size s, uint32_t colour) {
    c.setStrokeColor(ui::Color::hex(colour));
    c.setLineWidth(2.5);
    c.setLineJoin(ui::LineJoin::Round);
    c.beginPath();
    c.moveTo({s.width * 0.75, s.height * 0.15});
    c.addLineTo({s.width * 0.3, s.height * 0.5});
    c.addLineTo({s.width * 0.75, s.height * 0.85});
    c.strokePath();
}

void lightning(ui::GraphicsContext& c, ui::Size s, uint32_t colour) {
    c.setFillColor(ui::Color::hex(colour));
    c.beginPath();
    c.moveTo({s.width * 0.6, 0});
    c.addLineTo({s.width * 0.15, s.height * 0.58});
    c.addLineTo({s.width * 0.48, s.height * 0.58});
    c.addLineTo({s.width * 0.35, s.height});
    c.addLineTo({s.width * 0.85, s.height * 0.4});
    c.addLineTo({s.width * 0.52, s.height * 0.4});
    c.closePath();
    c.fillPath();
}

void photoGlyph(ui::GraphicsContext& c, ui::Size s) {
    c.setStrokeColor(ui::Color::hex(0x333333));
    c.setLineWidth(1.5);
    c.strokeRect({1, 1, s.width - 2, s.height - 2});
    c.setFillColor(ui::Color::hex(0x333333));
    c.beginPath();
    c.moveTo({3, s.height - 3});
    c.addLineTo({s.width * 0.4, s.height * 0.4});
    c.addLineTo({s.width * 0.62, s.height * 0.7});
    c.addLineTo({s.width * 0.75, s.height * 0.55});
    c.addLineTo({s.width - 3, s.height - 3});
    c.closePath();
    c.fillPath();
    c.fillEllipseInRect({s.width * 0.66, s.height * 0.18, s.width * 0.16, s.width * 0.16});
}

void clockGlyph(ui::GraphicsContext& c, ui::Size s) {
    c.setStrokeColor(ui::Color::hex(0x333333));
    c.setLineWidth(1.5);
    c.strokeEllipseInRect({1, 1, s.width - 2, s.height - 2});
    c.beginPath();
    c.moveTo({s.width / 2, s.height * 0.22});
    c.addLineTo({s.width / 2, s.height / 2});
    c.addLineTo({s.width * 0.72, s.height * 0.62});
    c.strokePath();
}

void scanButton(ui::GraphicsContext& c, ui::Size s, double alpha) {
    c.setFillColor(ui::Color::white(1, alpha));
    c.beginPath();
    c.addRoundedRect({0.5, 0.5, s.width - 1, s.height - 1}, 6);
    c.fillPath();
    c.setStrokeColor(ui::Color::hex(0xCCCCCC));
    c.setLineWidth(1);
    c.beginPath();
    c.addRoundedRect({0.5, 0.5, s.width - 1, s.height - 1}, 6);
    c.strokePath();
}

// A red ribbon with the campaign's words.
void campaignHead(ui::GraphicsContext& c, ui::Size s, const char* title, const char* line, uint32_t fill) {
    c.setFillColor(ui::Color::hex(fill));
    c.beginPath();
    c.addRoundedRect({0, s.height * 0.08, s.width, s.height * 0.62}, s.height * 0.12);
    c.fillPath();
    c.beginPath();
    c.moveTo({s.width * 0.42, s.height * 0.7});
    c.addLineTo({s.width * 0.5, s.height * 0.86});
    c.addLineTo({s.width * 0.58, s.height * 0.7});
    c.closePath();
    c.fillPath();
    text(c, {0, s.height * 0.1, s.width, s.height * 0.36}, title, ui::Font::boldSystemFont(s.height * 0.24), 0xFFFFFF);
    text(c, {0, s.height * 0.42, s.width, s.height * 0.26}, line, ui::Font::systemFont(s.height * 0.15), 0xFFE9A0);
}

// Four corner brackets.
void corners(ui::GraphicsContext& c, ui::Size s, uint32_t colour, double length, double width) {
    c.setStrokeColor(ui::Color::hex(colour));
    c.setLineWidth(width);
    const double h = width / 2;
    const ui::Point ends[4][3] = {{{h, length}, {h, h}, {length, h}},
                                  {{s.width - length, h}, {s.width - h, h}, {s.width - h, length}},
                                  {{h, s.height - length}, {h, s.height - h}, {length, s.height - h}},
                                  {{s.width - length, s.height - h}, {s.width - h, s.height - h}, {s.width - h, s.height - length}}};
    for (const auto& corner : ends) {
        c.beginPath();
        c.moveTo(corner[0]);
        c.addLineTo(corner[1]);
        c.addLineTo(corner[2]);
        c.strokePath();
    }
}

void watermark(ui::GraphicsContext& c, ui::Size s) {
    c.setFillColor(ui::Color::white(1, 0.75));
    c.beginPath();
    c.addRoundedRect({0, 0, s.width, s.height}, s.height * 0.2);
    c.fillPath();
    text(c, {0, 0, s.width, s.height}, "寻多", ui::Font::boldSystemFont(s.height * 0.45), 0x333333);
}

void catHead(ui::GraphicsContext& c, ui::Size s) {
    const uint32_t fur = 0xF2A33A;
    c.setFillColor(ui::Color::hex(fur));
    c.beginPath();
    c.moveTo({s.width * 0.12, s.height * 0.45});
    c.addLineTo({s.width * 0.18, s.height * 0.08});
    c.addLineTo({s.width * 0.42, s.height * 0.28});
    c.closePath();
    c.moveTo({s.width * 0.88, s.height * 0.45});
    c.addLineTo({s.width * 0.82, s.height * 0.08});
    c.addLineTo({s.width * 0.58, s.height * 0.28});
    c.closePath();
    c.fillPath();
    c.fillEllipseInRect({s.width * 0.08, s.height * 0.2, s.width * 0.84, s.height * 0.72});
    c.setFillColor(ui::Color::hex(0x333333));
    c.fillEllipseInRect({s.width * 0.3, s.height * 0.45, s.width * 0.1, s.height * 0.14});
    c.fillEllipseInRect({s.width * 0.6, s.height * 0.45, s.width * 0.1, s.height * 0.14});
    c.setStrokeColor(ui::Color::hex(0x333333));
    c.setLineWidth(1.2);
    c.beginPath();
    c.moveTo({s.width * 0.42, s.height * 0.72});
    c.addQuadCurveTo({s.width * 0.5, s.height * 0.72}, {s.width * 0.46, s.height * 0.78});
    c.addQuadCurveTo({s.width * 0.58, s.height * 0.72}, {s.width * 0.54, s.height * 0.78});
    c.strokePath();
}

std::vector<Picture> pictures() {
    return {
        {"lumeno_tab_bg_qrcode", {22, 22}, [](auto& c, auto s) { qrGlyph(c, s, 0x838992); }},
        {"lumeno_tab_bg_qrcode_press", {22, 22}, [](auto& c, auto s) { qrGlyph(c, s, kRed); }},
        {"lumeno_tab_bg_kissbrand", {22, 22}, [](auto& c, auto s) { brandGlyph(c, s, 0x838992); }},
        {"lumeno_tab_bg_kissbrand_press", {22, 22}, [](auto& c, auto s) { brandGlyph(c, s, kRed); }},
        {"darev_icon_scan_return", {12, 18}, [](auto& c, auto s) { backArrow(c, s, 0x333333); }},
        {"darev_icon_scan_return_white", {12, 18}, [](auto& c, auto s) { backArrow(c, s, 0xFFFFFF); }},
        {"darev_icon_scan_spark", {14, 20}, [](auto& c, auto s) { lightning(c, s, 0x333333); }},
        {"darev_icon_scan_spark_on", {14, 20}, [](auto& c, auto s) { lightning(c, s, 0xFFD200); }},
        {"darev_icon_scan_photo", {22, 18}, [](auto& c, auto s) { photoGlyph(c, s); }},
        {"darev_icon_scan_history", {20, 20}, [](auto& c, auto s) { clockGlyph(c, s); }},
        {"darev_button_scan_normal", {45, 35}, [](auto& c, auto s) { scanButton(c, s, 0.85); }},
        {"darev_button_scan_hover", {45, 35}, [](auto& c, auto s) { scanButton(c, s, 0.55); }},
        {"lumeno_zera_head", {107, 60}, [](auto& c, auto s) { campaignHead(c, s, "扫品牌", "惊喜奖品等你来拿", kRed); }},
        {"lumeno_zera_head_notstart", {107, 60}, [](auto& c, auto s) { campaignHead(c, s, "扫品牌", "活动尚未开始", 0x8C8C8C); }},
        {"lumeno_zera_rect", {240, 180}, [](auto& c, auto s) { corners(c, s, 0xFFFFFF, 28, 4); }},
        {"lumeno_zera_watermark", {34, 22}, [](auto& c, auto s) { watermark(c, s); }},
        {"lumeno_zera_finish_bg", {456, 480},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::hex(0xFFF6E5));
             c.fillRect({0, 0, s.width, s.height});
             c.setStrokeColor(ui::Color::hex(0xF0C987));
             c.setLineWidth(6);
             c.strokeRect({3, 3, s.width - 6, s.height - 6});
         }},
        {"lumeno_zera_finish_head", {214, 120}, [](auto& c, auto s) { campaignHead(c, s, "我扫到了", "盛促日 惊喜等你来拿", kRed); }},
        {"lumeno_zera_finish_head_notstart", {214, 120}, [](auto& c, auto s) { campaignHead(c, s, "我扫到了", "一起来扫品牌", 0xE96A01); }},
        {"lumeno_zera_finish_rect_border", {260, 260}, [](auto& c, auto s) { corners(c, s, 0x333333, 40, 6); }},
        {"lumeno_zera_finish_arrow", {4, 7},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::hex(0xFFFFFF));
             c.beginPath();
             c.moveTo({0, 0});
             c.addLineTo({s.width, s.height / 2});
             c.addLineTo({0, s.height});
             c.closePath();
             c.fillPath();
         }},
        {"lumeno_zera_finish_cathead", {58, 58}, [](auto& c, auto s) { catHead(c, s); }},
    };
}


}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: darev-scan-pictures DIR\n");
        return 2;
    }
    bool ok = true;
    const auto all = pictures();
    for (const auto& picture : all) ok = drawn::writeIcon(picture, argv[1], "darev-scan-pictures") && ok;
    return ok ? 0 : 1;
}
