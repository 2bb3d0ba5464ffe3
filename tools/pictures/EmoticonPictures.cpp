// darev-emoticon-pictures DIR: draws the chat's emoticons by code and writes them into DIR (the
// repository's Resources/): every picture, 32 × 32 points at the phone's scale 2 ("@2x"
// files), into both "emoticon.bundle" and "emoticon-iPad.bundle" (the tablet draws the board
// and the texts at the same point sizes), with each folder's "EmoticonInfo.plist" naming each
// picture's Chinese name and typed shortcut. The board shows them in the order of the picture
// names, twenty to a page: the faces first, then the hands, flowers, gifts and other symbols.
// The first six keep the names and shortcuts that messages already sent carry.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "DrawnIcon.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Plist.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Gradient.h"
#include "ui/TextLayout.h"

namespace {

using Ctx = ui::GraphicsContext;

// Everything is drawn on a 32 × 32 grid; the face is the circle of radius 14 at its centre.
constexpr double kGrid = 32;
constexpr double kCx = 16, kCy = 16.5, kR = 14;
constexpr uint32_t kInk = 0x4A2C0E;       // eyes, brows and mouth lines
constexpr uint32_t kMouth = 0x9B2A1F;     // the inside of an open mouth
constexpr uint32_t kTear = 0x4DA6F0;
constexpr uint32_t kBlush = 0xFF7F8E;
constexpr uint32_t kRed = 0xE8333B;

struct Emoticon {
    const char* zh;
    const char* symbol;
    std::function<void(Ctx&)> draw;
};

ui::Color hex(uint32_t colour, double alpha = 1) { return ui::Color::hex(colour, alpha); }

void fillEllipse(Ctx& c, double x, double y, double w, double h, uint32_t colour, double alpha = 1) {
    c.setFillColor(hex(colour, alpha));
    c.fillEllipseInRect({x, y, w, h});
}

void fillDot(Ctx& c, double x, double y, double r, uint32_t colour) { fillEllipse(c, x - r, y - r, 2 * r, 2 * r, colour); }

void pen(Ctx& c, uint32_t colour, double width) {
    c.setStrokeColor(hex(colour));
    c.setLineWidth(width);
    c.setLineCap(ui::LineCap::Round);
    c.setLineJoin(ui::LineJoin::Round);
}

void line(Ctx& c, ui::Point a, ui::Point b, uint32_t colour = kInk, double width = 1.4) {
    pen(c, colour, width);
    c.beginPath();
    c.moveTo(a);
    c.addLineTo(b);
    c.strokePath();
}

// A quadratic stroke from a to b bending towards `control`.
void curve(Ctx& c, ui::Point a, ui::Point control, ui::Point b, uint32_t colour = kInk, double width = 1.4) {
    pen(c, colour, width);
    c.beginPath();
    c.moveTo(a);
    c.addQuadCurveTo(b, control);
    c.strokePath();
}

// The round face: a shaded disc with a darker rim, in yellow unless told otherwise.
void face(Ctx& c, uint32_t light = 0xFFE97A, uint32_t dark = 0xFFB619, uint32_t rim = 0xD08A10) {
    c.save();
    c.beginPath();
    c.addEllipseInRect({kCx - kR, kCy - kR, 2 * kR, 2 * kR});
    c.clip();
    c.drawRadialGradient(ui::Gradient{{hex(light), hex(dark)}, {}}, {kCx - 4, kCy - 6}, 1, {kCx, kCy}, kR + 2,
                         ui::GradientDrawsBeforeStart | ui::GradientDrawsAfterEnd);
    c.restore();
    pen(c, rim, 1);
    c.beginPath();
    c.addEllipseInRect({kCx - kR, kCy - kR, 2 * kR, 2 * kR});
    c.strokePath();
}

// --- eyes (left at x 11, right at x 21, on y 14) -----------------------------------------------

constexpr double kEyeL = 11, kEyeR = 21, kEyeY = 14;

void dotEyes(Ctx& c, double r = 1.8, double y = kEyeY) {
    for (double x : {kEyeL, kEyeR}) {
        fillEllipse(c, x - r * 0.8, y - r * 1.15, r * 1.6, r * 2.3, kInk);
        fillDot(c, x - r * 0.25, y - r * 0.5, r * 0.35, 0xFFFFFF);
    }
}

// Closed eyes bent upwards (laughing) or downwards (content, sleeping).
void arcEyes(Ctx& c, bool up, double y = kEyeY) {
    for (double x : {kEyeL, kEyeR}) {
        if (up)
            curve(c, {x - 2.6, y + 1}, {x, y - 2.6}, {x + 2.6, y + 1});
        else
            curve(c, {x - 2.6, y - 0.5}, {x, y + 2.4}, {x + 2.6, y - 0.5});
    }
}

// Big shining eyes: white with a large pupil and two sparkles.
void shinyEyes(Ctx& c, double pupilDx = 0, double pupilDy = 0.6) {
    for (double x : {kEyeL, kEyeR}) {
        fillEllipse(c, x - 3.3, kEyeY - 4, 6.6, 7.6, 0xFFFFFF);
        pen(c, kInk, 0.8);
        c.strokeEllipseInRect({x - 3.3, kEyeY - 4, 6.6, 7.6});
        fillDot(c, x + pupilDx, kEyeY + pupilDy, 2.3, kInk);
        fillDot(c, x + pupilDx - 0.9, kEyeY + pupilDy - 1, 0.8, 0xFFFFFF);
    }
}

void crossEyes(Ctx& c) {
    for (double x : {kEyeL, kEyeR}) {
        line(c, {x - 2, kEyeY - 2}, {x + 2, kEyeY + 2});
        line(c, {x + 2, kEyeY - 2}, {x - 2, kEyeY + 2});
    }
}

void spiralEyes(Ctx& c) {
    pen(c, kInk, 1);
    for (double x : {kEyeL, kEyeR}) {
        c.beginPath();
        for (int i = 0; i <= 40; ++i) {
            const double a = i * 0.42, r = 0.3 + i * 0.07;
            const ui::Point p{x + r * std::cos(a), kEyeY + r * std::sin(a)};
            i == 0 ? c.moveTo(p) : c.addLineTo(p);
        }
        c.strokePath();
    }
}

void flatEyes(Ctx& c, double y = kEyeY) {
    for (double x : {kEyeL, kEyeR}) line(c, {x - 2.5, y}, {x + 2.5, y}, kInk, 1.5);
}

void brows(Ctx& c, double inner, double outer, double y = 9.5, uint32_t colour = kInk) {
    line(c, {kEyeL - 3, y + outer}, {kEyeL + 2.5, y + inner}, colour, 1.3);
    line(c, {kEyeR + 3, y + outer}, {kEyeR - 2.5, y + inner}, colour, 1.3);
}

// --- mouths (centred at x 16, around y 22) -------------------------------------------------------

void smile(Ctx& c, double width = 6, double depth = 3.5, double y = 21) {
    curve(c, {kCx - width, y}, {kCx, y + depth * 2}, {kCx + width, y});
}

void frown(Ctx& c, double width = 5, double y = 24.5) { curve(c, {kCx - width, y}, {kCx, y - 5}, {kCx + width, y}); }

// An open laughing mouth: a dark half disc with a tongue.
void openMouth(Ctx& c, double width = 7, double depth = 7, double y = 19.5) {
    c.save();
    c.beginPath();
    c.moveTo({kCx - width, y});
    c.addCurveTo({kCx + width, y}, {kCx - width, y + depth * 1.3}, {kCx + width, y + depth * 1.3});
    c.closePath();
    c.setFillColor(hex(kMouth));
    c.fillPath();
    c.beginPath();
    c.moveTo({kCx - width, y});
    c.addCurveTo({kCx + width, y}, {kCx - width, y + depth * 1.3}, {kCx + width, y + depth * 1.3});
    c.closePath();
    c.clip();
    fillEllipse(c, kCx - width * 0.6, y + depth * 0.55, width * 1.2, depth, 0xFF7A7A);
    c.setFillColor(hex(0xFFFFFF));
    c.fillRect({kCx - width, y, 2 * width, 1.6});
    c.restore();
    pen(c, kInk, 0.9);
    c.beginPath();
    c.moveTo({kCx - width, y});
    c.addCurveTo({kCx + width, y}, {kCx - width, y + depth * 1.3}, {kCx + width, y + depth * 1.3});
    c.closePath();
    c.strokePath();
}

void roundMouth(Ctx& c, double w, double h, double y = 23) {
    fillEllipse(c, kCx - w / 2, y - h / 2, w, h, kMouth);
    pen(c, kInk, 0.8);
    c.strokeEllipseInRect({kCx - w / 2, y - h / 2, w, h});
}

void flatMouth(Ctx& c, double width = 4.5, double y = 23) { line(c, {kCx - width, y}, {kCx + width, y}); }

void wavyMouth(Ctx& c, double y = 23) {
    pen(c, kInk, 1.3);
    c.beginPath();
    c.moveTo({kCx - 6, y});
    for (int i = 0; i < 4; ++i) c.addQuadCurveTo({kCx - 6 + 3 * (i + 1), y}, {kCx - 4.5 + 3 * i, y + (i % 2 ? 2 : -2)});
    c.strokePath();
}

// A wide grin showing teeth.
void teeth(Ctx& c, double y = 20) {
    c.beginPath();
    c.addRoundedRect({kCx - 7, y, 14, 6}, 3);
    c.setFillColor(hex(0xFFFFFF));
    c.fillPath();
    pen(c, kInk, 1);
    c.beginPath();
    c.addRoundedRect({kCx - 7, y, 14, 6}, 3);
    c.strokePath();
    line(c, {kCx - 7, y + 3}, {kCx + 7, y + 3}, kInk, 0.7);
    for (double x : {-3.5, 0.0, 3.5}) line(c, {kCx + x, y}, {kCx + x, y + 6}, kInk, 0.6);
}

void blush(Ctx& c, double alpha = 0.55) {
    fillEllipse(c, 5, 17.5, 5.5, 3, kBlush, alpha);
    fillEllipse(c, 21.5, 17.5, 5.5, 3, kBlush, alpha);
}

// A drop pointing up (a tear or sweat) with its round bottom at (x, y).
void drop(Ctx& c, double x, double y, double r, uint32_t colour = kTear) {
    c.setFillColor(hex(colour));
    c.beginPath();
    c.moveTo({x, y - r * 2.6});
    c.addCurveTo({x + r, y}, {x + r * 0.3, y - r * 1.8}, {x + r, y - r * 0.9});
    c.addArc({x, y}, r, 0, M_PI, ui::ArcDirection::Clockwise);
    c.addCurveTo({x, y - r * 2.6}, {x - r, y - r * 0.9}, {x - r * 0.3, y - r * 1.8});
    c.fillPath();
    fillDot(c, x - r * 0.35, y - r * 0.2, r * 0.3, 0xFFFFFF);
}

void heartPath(Ctx& c, double x, double y, double w) {
    // A heart w wide whose top-left corner is at (x, y); about 0.9 w high.
    c.beginPath();
    c.moveTo({x + w / 2, y + w * 0.9});
    c.addCurveTo({x, y + w * 0.3}, {x + w * 0.1, y + w * 0.62}, {x, y + w * 0.48});
    c.addCurveTo({x + w / 2, y + w * 0.2}, {x, y - w * 0.05}, {x + w * 0.45, y - w * 0.05});
    c.addCurveTo({x + w, y + w * 0.3}, {x + w * 0.55, y - w * 0.05}, {x + w, y - w * 0.05});
    c.addCurveTo({x + w / 2, y + w * 0.9}, {x + w, y + w * 0.48}, {x + w * 0.9, y + w * 0.62});
    c.closePath();
}

void heart(Ctx& c, double x, double y, double w, uint32_t colour = kRed) {
    heartPath(c, x, y, w);
    c.setFillColor(hex(colour));
    c.fillPath();
}

void text(Ctx& c, const char* words, double x, double y, double points, uint32_t colour, bool bold = true) {
    const ui::Font font = bold ? ui::Font::boldSystemFont(points) : ui::Font::systemFont(points);
    ui::drawText(c, words, {x, y, 16, font.lineHeight()}, font, hex(colour), ui::LineBreakMode::Clip,
                 ui::TextAlignment::Left);
}

// A small yellow hand: a rounded palm, for waving, clapping or hiding a giggle.
void palm(Ctx& c, double x, double y, double w, double h, double angle = 0) {
    c.save();
    c.translate(x + w / 2, y + h / 2);
    c.rotate(angle);
    c.beginPath();
    c.addRoundedRect({-w / 2, -h / 2, w, h}, w * 0.45);
    c.setFillColor(hex(0xFFD54A));
    c.fillPath();
    pen(c, 0xC7820C, 0.9);
    c.beginPath();
    c.addRoundedRect({-w / 2, -h / 2, w, h}, w * 0.45);
    c.strokePath();
    for (double fx : {-w / 6, w / 6}) line(c, {fx, -h / 2 + 0.8}, {fx, -h / 2 + h * 0.4}, 0xC7820C, 0.6);
    c.restore();
}

// A fist with its thumb up (or down when turned over).
void thumb(Ctx& c, bool up) {
    c.save();
    if (!up) {
        c.translate(kGrid, kGrid);
        c.rotate(M_PI);
    }
    const uint32_t skin = 0xFFD54A, edge = 0xC7820C;
    auto outline = [&](const ui::Rect& r, double radius) {
        c.beginPath();
        c.addRoundedRect(r, radius);
        c.setFillColor(hex(skin));
        c.fillPath();
        pen(c, edge, 1);
        c.beginPath();
        c.addRoundedRect(r, radius);
        c.strokePath();
    };
    outline({10.5, 3, 6.5, 14}, 3.2);  // the thumb
    outline({6, 13, 17, 15}, 4);      // the fist
    for (double y : {17.5, 21.5}) line(c, {14.5, y}, {22.5, y}, edge, 0.9);
    c.setFillColor(hex(0x3F7FD9));
    c.beginPath();
    c.addRoundedRect({22, 13.5, 6, 14}, 1.5);  // the cuff
    c.fillPath();
    c.restore();
}

void flower(Ctx& c) {
    // A red rose on a green stem with two leaves.
    line(c, {16, 16}, {16, 30}, 0x2E8B3A, 1.8);
    for (double side : {-1.0, 1.0}) {
        c.save();
        c.translate(16, 23);
        c.scaleBy(side, 1);
        c.beginPath();
        c.moveTo({0, 0});
        c.addQuadCurveTo({7, -2}, {4, 3});
        c.addQuadCurveTo({0, 0}, {4, -4});
        c.setFillColor(hex(0x43A047));
        c.fillPath();
        c.restore();
    }
    fillEllipse(c, 8, 3, 16, 15, 0xC2185B);
    fillEllipse(c, 9.5, 4, 13, 11.5, kRed);
    curve(c, {12, 9}, {16, 4}, {20, 9}, 0x9E1030, 1.1);
    curve(c, {13.5, 11}, {16, 13.5}, {19, 9.5}, 0x9E1030, 1.1);
    curve(c, {11, 12}, {16, 18}, {21, 12}, 0x9E1030, 1.1);
}

void gift(Ctx& c) {
    c.setFillColor(hex(0xE53935));
    c.fillRect({6, 15, 20, 14});
    c.setFillColor(hex(0xF44336));
    c.fillRect({4.5, 10.5, 23, 5.5});
    c.setFillColor(hex(0xFFD54F));
    c.fillRect({14, 10.5, 4, 18.5});
    c.fillRect({4.5, 15, 23, 1.5});
    pen(c, 0xFFC107, 2);
    for (double side : {-1.0, 1.0}) {
        c.beginPath();
        c.moveTo({16, 10});
        c.addCurveTo({16, 10}, {16 + side * 9, 0.5}, {16 + side * 9, 10.5});
        c.strokePath();
    }
}

void cake(Ctx& c) {
    fillEllipse(c, 3, 25, 26, 5, 0xB0BEC5);  // the plate
    c.setFillColor(hex(0xF8BBD0));
    c.fillRect({6, 15, 20, 12});
    fillEllipse(c, 6, 23, 20, 5, 0xF8BBD0);
    fillEllipse(c, 6, 12.5, 20, 5, 0xFFF3F6);
    c.setFillColor(hex(0xFFF3F6));
    for (double x : {6.0, 10.5, 15.0, 19.5}) c.fillEllipseInRect({x, 13.5, 6.5, 5});
    c.setFillColor(hex(0xE91E63));
    for (double x : {9.0, 14.5, 20.0}) c.fillEllipseInRect({x, 20, 3, 3});
    c.setFillColor(hex(0x64B5F6));
    c.fillRect({15, 6, 2, 8.5});
    drop(c, 16, 5.5, 1.5, 0xFF9800);
}

void brokenHeart(Ctx& c) {
    for (double side : {-1.0, 1.0}) {
        c.save();
        c.translate(side * 1.6, side * 0.8);
        heartPath(c, 3, 5, 26);
        c.clip();
        c.beginPath();
        // The crack runs down the middle in a zigzag; each half keeps its side of it.
        const double x0 = side < 0 ? 0 : kGrid;
        c.moveTo({x0, 0});
        c.addLineTo({16, 0});
        c.addLineTo({14, 9});
        c.addLineTo({18, 15});
        c.addLineTo({14.5, 21});
        c.addLineTo({16.5, 32});
        c.addLineTo({x0, 32});
        c.closePath();
        c.setFillColor(hex(kRed));
        c.fillPath();
        c.restore();
    }
}

void redPacket(Ctx& c) {
    c.beginPath();
    c.addRoundedRect({7, 3, 18, 26}, 2.5);
    c.setFillColor(hex(0xD32F2F));
    c.fillPath();
    c.beginPath();
    c.moveTo({7, 8});
    c.addQuadCurveTo({25, 8}, {16, 15});
    c.addLineTo({25, 5.5});
    c.addQuadCurveTo({7, 5.5}, {16, 3});
    c.closePath();
    c.setFillColor(hex(0xB71C1C));
    c.fillPath();
    fillDot(c, 16, 12.5, 3.6, 0xFFC107);
    text(c, "福", 11.5, 17.5, 9, 0xFFD54F);
}

void sun(Ctx& c) {
    pen(c, 0xFF9800, 2);
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        c.beginPath();
        c.moveTo({16 + 10 * std::cos(a), 16 + 10 * std::sin(a)});
        c.addLineTo({16 + 14 * std::cos(a), 16 + 14 * std::sin(a)});
        c.strokePath();
    }
    fillDot(c, 16, 16, 8, 0xFFB300);
    fillDot(c, 16, 16, 6.5, 0xFFD740);
}

void moon(Ctx& c) {
    c.beginPath();
    c.addArc({16, 16}, 12, M_PI * 0.35, M_PI * 1.65, ui::ArcDirection::Clockwise);
    c.addArc({21, 12.5}, 10, M_PI * 1.45, M_PI * 0.62, ui::ArcDirection::CounterClockwise);
    c.closePath();
    c.setFillColor(hex(0xFFCA28));
    c.fillPath();
    fillDot(c, 26, 22, 1.2, 0xFFCA28);
    fillDot(c, 23, 27, 0.8, 0xFFCA28);
}

void starPath(Ctx& c, double cx, double cy, double outer, double inner) {
    c.beginPath();
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? inner : outer;
        const ui::Point p{cx + r * std::cos(a), cy + r * std::sin(a)};
        i == 0 ? c.moveTo(p) : c.addLineTo(p);
    }
    c.closePath();
}

void star(Ctx& c) {
    starPath(c, 16, 17, 14, 6);
    c.setFillColor(hex(0xFFC107));
    c.fillPath();
    pen(c, 0xF57F17, 1);
    starPath(c, 16, 17, 14, 6);
    c.strokePath();
}

void coffee(Ctx& c) {
    fillEllipse(c, 3, 25, 24, 5, 0xD7CCC8);  // the saucer
    c.beginPath();
    c.moveTo({6, 12});
    c.addLineTo({24, 12});
    c.addCurveTo({15, 28}, {24, 24}, {20, 28});
    c.addCurveTo({6, 12}, {10, 28}, {6, 24});
    c.setFillColor(hex(0xFFFFFF));
    c.fillPath();
    pen(c, 0x8D6E63, 1.2);
    c.beginPath();
    c.moveTo({6, 12});
    c.addLineTo({24, 12});
    c.addCurveTo({15, 28}, {24, 24}, {20, 28});
    c.addCurveTo({6, 12}, {10, 28}, {6, 24});
    c.strokePath();
    c.beginPath();
    c.addArc({25, 17.5}, 3.2, -M_PI / 2, M_PI / 2, ui::ArcDirection::Clockwise);
    c.strokePath();
    fillEllipse(c, 7, 10.8, 16, 3, 0x6D4C41);
    for (double x : {11.0, 16.0, 21.0}) curve(c, {x, 8.5}, {x + 2.5, 5.5}, {x, 2.5}, 0xBCAAA4, 1);
}

void beer(Ctx& c) {
    c.beginPath();
    c.addRoundedRect({6, 8, 15, 21}, 2);
    c.setFillColor(hex(0xFFB300));
    c.fillPath();
    pen(c, 0xA1887F, 1.2);
    c.beginPath();
    c.addRoundedRect({6, 8, 15, 21}, 2);
    c.strokePath();
    c.beginPath();
    c.addRoundedRect({20.5, 12, 6.5, 11}, 3);
    c.strokePath();
    for (double x : {10.0, 14.0, 17.5}) fillDot(c, x, 20 + (x - 14) * 0.5, 0.9, 0xFFE082);
    c.setFillColor(hex(0xFFFFFF));
    for (double x : {5.5, 10.0, 14.5, 18.5}) c.fillEllipseInRect({x, 4, 6, 6.5});
    c.fillRect({6, 7, 15, 3});
}

void melon(Ctx& c) {
    c.beginPath();
    c.moveTo({3, 11});
    c.addLineTo({29, 11});
    c.addArc({16, 11}, 13, 0, M_PI, ui::ArcDirection::Clockwise);
    c.closePath();
    c.setFillColor(hex(0x388E3C));
    c.fillPath();
    c.beginPath();
    c.moveTo({5, 11});
    c.addLineTo({27, 11});
    c.addArc({16, 11}, 11, 0, M_PI, ui::ArcDirection::Clockwise);
    c.closePath();
    c.setFillColor(hex(0xF44336));
    c.fillPath();
    c.setFillColor(hex(0x3E2723));
    for (const ui::Point p : {ui::Point{10, 14}, ui::Point{16, 15}, ui::Point{22, 14}, ui::Point{13, 18.5}, ui::Point{19, 18.5}})
        c.fillEllipseInRect({p.x - 0.9, p.y - 1.4, 1.8, 2.8});
}

void bomb(Ctx& c) {
    fillDot(c, 14, 19, 10, 0x37474F);
    fillDot(c, 10.5, 15.5, 2.5, 0x78909C);
    c.setFillColor(hex(0x546E7A));
    c.fillRect({17, 6.5, 6, 5});
    curve(c, {20, 7}, {22, 1.5}, {26.5, 3.5}, 0x8D6E63, 1.4);
    starPath(c, 27, 3.5, 3.5, 1.4);
    c.setFillColor(hex(0xFF9800));
    c.fillPath();
}

void victory(Ctx& c) {
    const uint32_t skin = 0xFFD54A, edge = 0xC7820C;
    auto finger = [&](double angle) {
        c.save();
        c.translate(16, 18);
        c.rotate(angle);
        c.beginPath();
        c.addRoundedRect({-2.6, -15, 5.2, 15}, 2.6);
        c.setFillColor(hex(skin));
        c.fillPath();
        pen(c, edge, 1);
        c.beginPath();
        c.addRoundedRect({-2.6, -15, 5.2, 15}, 2.6);
        c.strokePath();
        c.restore();
    };
    finger(-0.3);
    finger(0.3);
    c.beginPath();
    c.addRoundedRect({8.5, 15, 15, 14}, 5);
    c.setFillColor(hex(skin));
    c.fillPath();
    pen(c, edge, 1);
    c.beginPath();
    c.addRoundedRect({8.5, 15, 15, 14}, 5);
    c.strokePath();
    curve(c, {11, 19}, {15, 17}, {19, 20}, edge, 0.9);
}

void pig(Ctx& c) {
    for (double side : {-1.0, 1.0}) {
        c.beginPath();
        c.moveTo({16 + side * 12, 4});
        c.addLineTo({16 + side * 5, 8});
        c.addLineTo({16 + side * 12, 13});
        c.closePath();
        c.setFillColor(hex(0xF48FB1));
        c.fillPath();
    }
    face(c, 0xFFDDE6, 0xF8A5C2, 0xD46A8E);
    fillDot(c, kEyeL, 13, 1.6, kInk);
    fillDot(c, kEyeR, 13, 1.6, kInk);
    fillEllipse(c, 10, 17, 12, 8, 0xF06292);
    fillEllipse(c, 12.5, 19.5, 2.5, 3, 0x880E4F);
    fillEllipse(c, 17, 19.5, 2.5, 3, 0x880E4F);
}

std::vector<Emoticon> emoticons() {
    return {
        // The six that came first: their names and shortcuts are in messages already sent.
        {"[微笑]", "/:^_^", [](Ctx& c) { face(c); dotEyes(c); smile(c); }},
        {"[大笑]", "/:D", [](Ctx& c) { face(c); arcEyes(c, true); openMouth(c); }},
        {"[流泪]", "/:T_T", [](Ctx& c) {
             face(c);
             arcEyes(c, false);
             frown(c, 4.5, 25);
             drop(c, 8.5, 22, 2);
             drop(c, 23.5, 22, 2);
         }},
        {"[生气]", "/:@", [](Ctx& c) {
             face(c, 0xFFB199, 0xF0553A, 0xB53018);
             brows(c, 2.5, -1.5);
             dotEyes(c, 1.6, 15);
             frown(c, 5, 25);
         }},
        {"[爱心]", "/:heart", [](Ctx& c) {
             heart(c, 2.5, 4.5, 27);
             fillEllipse(c, 7, 8, 5, 3.5, 0xFFFFFF, 0.6);
         }},
        {"[再见]", "/:bye", [](Ctx& c) {
             face(c);
             arcEyes(c, true);
             smile(c, 5, 3);
             palm(c, 21.5, 13, 8, 11, 0.35);
             curve(c, {27, 5}, {30, 7}, {30.5, 10.5}, 0x9E9E9E, 1);
         }},
        // More faces.
        {"[害羞]", "/:shy", [](Ctx& c) { face(c); arcEyes(c, false); blush(c, 0.85); smile(c, 3, 1.5, 22); }},
        {"[得意]", "/:proud", [](Ctx& c) {
             face(c);
             brows(c, -1, 1, 8.5);
             flatEyes(c, 13.5);
             curve(c, {kCx - 5, 22}, {kCx + 2, 24.5}, {kCx + 6.5, 19.5});
         }},
        {"[惊讶]", "/:O", [](Ctx& c) { face(c); brows(c, -1.5, 0.5, 8); dotEyes(c, 2); roundMouth(c, 5, 6.5); }},
        {"[疑问]", "/:?", [](Ctx& c) {
             face(c);
             brows(c, 0, -1, 9);
             dotEyes(c);
             curve(c, {kCx - 4, 23}, {kCx, 21}, {kCx + 4, 23.5});
             text(c, "?", 22, -1.5, 13, 0x1E88E5);
         }},
        {"[睡觉]", "/:zz", [](Ctx& c) {
             face(c);
             arcEyes(c, false, 15);
             roundMouth(c, 3, 3, 23.5);
             text(c, "z", 20.5, 2.5, 7, 0x5C6BC0);
             text(c, "Z", 24, -1, 9, 0x3949AB);
         }},
        {"[鼓掌]", "/:clap", [](Ctx& c) {
             face(c);
             arcEyes(c, true);
             openMouth(c, 5, 5, 18.5);
             palm(c, 4, 20, 8, 10.5, -0.5);
             palm(c, 20, 20, 8, 10.5, 0.5);
         }},
        {"[调皮]", "/:P", [](Ctx& c) {
             face(c);
             dotEyes(c, 1.6);
             curve(c, {kEyeR - 2.6, kEyeY}, {kEyeR, kEyeY - 2.5}, {kEyeR + 2.6, kEyeY}, kInk, 1.4);
             fillEllipse(c, kEyeR - 2, kEyeY - 3.2, 4, 4.6, 0xFFD54A);  // the right eye winks
             curve(c, {kEyeR - 2.6, kEyeY + 0.5}, {kEyeR, kEyeY - 2}, {kEyeR + 2.6, kEyeY + 0.5});
             smile(c, 6, 2, 20.5);
             c.beginPath();
             c.addRoundedRect({kCx - 3, 21.5, 6, 7}, 3);
             c.setFillColor(hex(0xFF5C7A));
             c.fillPath();
             line(c, {kCx, 22.5}, {kCx, 26}, 0xD43A5A, 0.8);
         }},
        {"[色]", "/:love", [](Ctx& c) {
             face(c);
             heart(c, kEyeL - 4, kEyeY - 4, 8);
             heart(c, kEyeR - 4, kEyeY - 4, 8);
             openMouth(c, 5.5, 4.5, 20.5);
         }},
        {"[酷]", "/:cool", [](Ctx& c) {
             face(c);
             c.setFillColor(hex(0x212121));
             c.fillRect({5, 11, 22, 1.8});
             for (double x : {kEyeL, kEyeR}) {
                 c.beginPath();
                 c.addRoundedRect({x - 4.5, 11, 9, 6}, 2.8);
                 c.fillPath();
             }
             line(c, {8, 12.5}, {10, 14.5}, 0x757575, 0.8);
             line(c, {18, 12.5}, {20, 14.5}, 0x757575, 0.8);
             curve(c, {kCx - 4, 22.5}, {kCx + 1, 25}, {kCx + 5.5, 21});
         }},
        {"[难过]", "/:(", [](Ctx& c) { face(c); brows(c, -1.8, 1, 9.5); dotEyes(c, 1.6, 15); frown(c, 4.5, 25); }},
        {"[委屈]", "/:wronged", [](Ctx& c) {
             face(c);
             brows(c, -2, 0.5, 9);
             shinyEyes(c, 0, 1);
             fillEllipse(c, kEyeL - 3, kEyeY + 2.5, 6, 1.4, kTear, 0.8);
             fillEllipse(c, kEyeR - 3, kEyeY + 2.5, 6, 1.4, kTear, 0.8);
             wavyMouth(c, 24);
         }},
        {"[尴尬]", "/:awk", [](Ctx& c) {
             face(c);
             dotEyes(c, 1.5);
             flatMouth(c, 5, 23);
             for (double x : {6.0, 9.0, 23.0, 26.0}) line(c, {x, 17.5}, {x - 1.5, 20}, 0xE57373, 1.1);
             drop(c, 26, 10, 1.8);
         }},
        {"[流汗]", "/:sweat", [](Ctx& c) {
             face(c);
             brows(c, -1, 0.5, 9.5);
             flatEyes(c, 14);
             curve(c, {kCx - 4, 23.5}, {kCx, 21.5}, {kCx + 4, 23.5});
             drop(c, 24.5, 11.5, 2.5);
         }},
        {"[可爱]", "/:cute", [](Ctx& c) { face(c); shinyEyes(c); blush(c); smile(c, 2.5, 1.5, 22); }},
        // Page two: more faces.
        {"[呲牙]", "/:grin", [](Ctx& c) { face(c); dotEyes(c, 1.7, 13); teeth(c); }},
        {"[偷笑]", "/:titter", [](Ctx& c) {
             face(c);
             arcEyes(c, true, 13.5);
             blush(c, 0.5);
             palm(c, 10, 19, 12, 9.5, 0);
         }},
        {"[白眼]", "/:roll", [](Ctx& c) {
             face(c);
             shinyEyes(c, 0, -2);
             flatMouth(c, 4, 23.5);
         }},
        {"[困]", "/:sleepy", [](Ctx& c) {
             face(c);
             flatEyes(c, 14.5);
             for (double x : {kEyeL, kEyeR}) curve(c, {x - 2.5, 12}, {x, 11}, {x + 2.5, 12}, kInk, 1);
             roundMouth(c, 6, 7, 23);
             drop(c, 25.5, 15, 1.6);
         }},
        {"[惊恐]", "/:scared", [](Ctx& c) {
             face(c, 0xFFEF9A, 0xFFC629);
             c.save();
             c.beginPath();
             c.addEllipseInRect({kCx - kR, kCy - kR, 2 * kR, 2 * kR});
             c.clip();
             c.drawLinearGradient(ui::Gradient{{hex(0x5C6BC0, 0.9), hex(0x5C6BC0, 0)}, {}}, {16, 2}, {16, 14});
             c.restore();
             shinyEyes(c, 0, 0);
             roundMouth(c, 6, 8, 23.5);
         }},
        {"[晕]", "/:dizzy", [](Ctx& c) { face(c); spiralEyes(c); wavyMouth(c, 23); }},
        {"[嘘]", "/:shh", [](Ctx& c) {
             face(c);
             arcEyes(c, false);
             curve(c, {kCx - 3, 22}, {kCx, 24}, {kCx + 3, 22});
             c.beginPath();
             c.addRoundedRect({14.3, 14.5, 3.4, 11}, 1.7);
             c.setFillColor(hex(0xFFD54A));
             c.fillPath();
             pen(c, 0xC7820C, 0.8);
             c.beginPath();
             c.addRoundedRect({14.3, 14.5, 3.4, 11}, 1.7);
             c.strokePath();
             palm(c, 11, 24, 10, 7, 0);
         }},
        {"[亲亲]", "/:kiss", [](Ctx& c) {
             face(c);
             arcEyes(c, false);
             curve(c, {kCx - 1.5, 19.5}, {kCx + 3.5, 20.5}, {kCx, 22.5}, kInk, 1.4);
             curve(c, {kCx, 22.5}, {kCx + 3.5, 24.5}, {kCx - 1.5, 25.5}, kInk, 1.4);
             heart(c, 22, 18, 7);
         }},
        {"[闭嘴]", "/:zip", [](Ctx& c) {
             face(c);
             dotEyes(c, 1.6);
             line(c, {kCx - 6, 22}, {kCx + 6, 22}, 0x757575, 1.6);
             for (double x = kCx - 5; x <= kCx + 5; x += 2) line(c, {x, 20.5}, {x, 23.5}, 0x757575, 0.8);
             c.setFillColor(hex(0x9E9E9E));
             c.fillRect({kCx + 5.5, 20.5, 2.5, 5});
         }},
        {"[抓狂]", "/:crazy", [](Ctx& c) {
             face(c, 0xFFD180, 0xFF8F00);
             crossEyes(c);
             openMouth(c, 6, 6, 20);
             for (double x : {5.5, 26.5}) {
                 line(c, {x, 3}, {x + (x < 16 ? 2 : -2), 7}, kRed, 1.4);
                 line(c, {x + (x < 16 ? -2.5 : 2.5), 5}, {x + (x < 16 ? 1 : -1), 8.5}, kRed, 1.4);
             }
         }},
        {"[思考]", "/:think", [](Ctx& c) {
             face(c);
             brows(c, 0, 0.5, 9);
             fillDot(c, kEyeL + 1, kEyeY - 0.5, 1.6, kInk);
             fillDot(c, kEyeR + 1, kEyeY - 0.5, 1.6, kInk);
             flatMouth(c, 3.5, 22);
             palm(c, 15, 23, 9, 7, -0.4);
             for (int i = 0; i < 3; ++i) fillDot(c, 24.5 + i * 2.2, 8 - i * 2.4, 0.8 + i * 0.4, 0x90A4AE);
         }},
        {"[坏笑]", "/:evil", [](Ctx& c) {
             face(c);
             brows(c, 2.2, -0.8, 9.5);
             arcEyes(c, true, 14.5);
             curve(c, {kCx - 6.5, 20}, {kCx, 27}, {kCx + 6.5, 20});
             line(c, {kCx - 6.5, 20}, {kCx + 6.5, 20});
         }},
        {"[发呆]", "/:daze", [](Ctx& c) {
             face(c);
             fillDot(c, kEyeL, kEyeY, 1.1, kInk);
             fillDot(c, kEyeR, kEyeY, 1.1, kInk);
             roundMouth(c, 2.5, 2.5, 23);
         }},
        {"[眨眼]", "/:wink", [](Ctx& c) {
             face(c);
             fillEllipse(c, kEyeL - 1.5, kEyeY - 2, 3, 4.2, kInk);
             curve(c, {kEyeR - 2.6, kEyeY + 0.5}, {kEyeR, kEyeY - 2.3}, {kEyeR + 2.6, kEyeY + 0.5});
             smile(c, 5.5, 3, 21);
         }},
        {"[憨笑]", "/:hehe", [](Ctx& c) {
             face(c);
             arcEyes(c, true);
             c.beginPath();
             c.moveTo({kCx - 6, 20});
             c.addQuadCurveTo({kCx + 6, 20}, {kCx, 28.5});
             c.closePath();
             c.setFillColor(hex(0xFFFFFF));
             c.fillPath();
             pen(c, kInk, 1.2);
             c.beginPath();
             c.moveTo({kCx - 6, 20});
             c.addQuadCurveTo({kCx + 6, 20}, {kCx, 28.5});
             c.closePath();
             c.strokePath();
             blush(c, 0.4);
         }},
        {"[衰]", "/:down", [](Ctx& c) {
             face(c, 0xE6EE9C, 0xB0BC5A, 0x7C8530);
             for (double x : {9.0, 13.0, 17.0, 21.0}) line(c, {x, 3.5}, {x, 8.5}, 0x5C6BC0, 1);
             brows(c, -1.8, 1, 10.5);
             flatEyes(c, 15);
             frown(c, 4, 25.5);
         }},
        {"[吐]", "/:puke", [](Ctx& c) {
             face(c, 0xDCEDC8, 0x9CCC65, 0x558B2F);
             crossEyes(c);
             roundMouth(c, 6, 4.5, 21.5);
             c.beginPath();
             c.moveTo({kCx - 3, 22.5});
             c.addCurveTo({kCx + 3, 22.5}, {kCx - 5, 31}, {kCx + 5, 31});
             c.setFillColor(hex(0x7CB342));
             c.fillPath();
         }},
        {"[奋斗]", "/:fight", [](Ctx& c) {
             face(c);
             c.save();
             c.beginPath();
             c.addEllipseInRect({kCx - kR, kCy - kR, 2 * kR, 2 * kR});
             c.clip();
             c.setFillColor(hex(kRed));
             c.fillRect({0, 6.5, 32, 3.5});
             c.restore();
             fillDot(c, 16, 8.2, 1.4, 0xFFFFFF);
             line(c, {28, 8}, {31, 12}, kRed, 1.8);
             brows(c, 1.8, -0.8, 11.2);
             dotEyes(c, 1.5, 15.5);
             teeth(c, 21);
         }},
        {"[傲慢]", "/:haughty", [](Ctx& c) {
             face(c);
             for (double x : {kEyeL, kEyeR}) {
                 fillEllipse(c, x - 3, kEyeY - 2, 6, 4.5, 0xFFFFFF);
                 fillDot(c, x + 1.5, kEyeY, 1.3, kInk);
                 line(c, {x - 3.2, kEyeY - 1.8}, {x + 3.2, kEyeY - 1.8}, kInk, 1.2);
             }
             curve(c, {kCx - 4, 23.5}, {kCx, 21.5}, {kCx + 4, 23.5});
             line(c, {kCx + 4, 23.5}, {kCx + 6, 22.5});
         }},
        {"[饥饿]", "/:hungry", [](Ctx& c) {
             face(c);
             shinyEyes(c, 0, -1);
             roundMouth(c, 8, 5, 22);
             drop(c, 19.5, 28.5, 1.8);
         }},
        // Page three: hands, flowers, gifts and the other symbols.
        {"[强]", "/:strong", [](Ctx& c) { thumb(c, true); }},
        {"[弱]", "/:weak", [](Ctx& c) { thumb(c, false); }},
        {"[胜利]", "/:victory", victory},
        {"[玫瑰]", "/:rose", flower},
        {"[礼物]", "/:gift", gift},
        {"[蛋糕]", "/:cake", cake},
        {"[心碎]", "/:broken", brokenHeart},
        {"[红包]", "/:hongbao", redPacket},
        {"[太阳]", "/:sun", sun},
        {"[月亮]", "/:moon", moon},
        {"[星星]", "/:star", star},
        {"[咖啡]", "/:coffee", coffee},
        {"[啤酒]", "/:beer", beer},
        {"[西瓜]", "/:melon", melon},
        {"[炸弹]", "/:bomb", bomb},
        {"[猪头]", "/:pig", pig},
    };
}

// The picture of emoticon `index`: "e000", "e001", ...
std::string pictureName(size_t index) {
    char name[24];
    std::snprintf(name, sizeof name, "e%03zu", index);
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: darev-emoticon-pictures DIR\n");
        return 2;
    }
    const std::vector<Emoticon> all = emoticons();
    std::vector<std::string> names;
    std::vector<drawn::Icon> pictures;
    base::Json info = base::Json::object();
    for (size_t i = 0; i < all.size(); ++i) {
        names.push_back(pictureName(i));
        info[names.back()] = base::Json::array({all[i].zh, all[i].symbol});
    }
    for (size_t i = 0; i < all.size(); ++i) {
        const auto& draw = all[i].draw;
        pictures.push_back({names[i].c_str(), {kGrid, kGrid}, [&draw](Ctx& c, ui::Size s) {
                                c.scaleBy(s.width / kGrid, s.height / kGrid);
                                draw(c);
                            }});
    }
    bool ok = true;
    for (const char* folder : {"emoticon.bundle", "emoticon-iPad.bundle"}) {
        const std::string dir = base::appendPath(argv[1], folder);
        if (!base::createDirectories(dir)) {
            std::fprintf(stderr, "darev-emoticon-pictures: cannot make %s\n", dir.c_str());
            return 1;
        }
        for (const auto& picture : pictures) {
            // A picture at the plain name would stand before the "@2x" one: none is kept.
            base::removeItem(base::appendPath(dir, std::string(picture.file) + ".png"));
            ok = drawn::writeIcon(picture, dir, "darev-emoticon-pictures") && ok;
        }
        const std::string plist = base::appendPath(dir, "EmoticonInfo.plist");
        if (!base::Plist::writeFile(plist, info)) {
            std::fprintf(stderr, "darev-emoticon-pictures: cannot write %s\n", plist.c_str());
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
