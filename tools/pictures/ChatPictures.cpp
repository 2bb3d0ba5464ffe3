// darev-chat-pictures DIR: draws the chat screen's pictures by code and writes them into DIR
// (the repository's Resources/) at the phone's scale 2 ("@2x" files): the speech bubbles and
// avatar frame of the rows, the picture placeholder, the sent-place map, the voice row's wave
// icons and unplayed mark, the failed-send mark, the item card and its send-link button, the
// add panel's entries, the input bar with its buttons, the press-to-talk button, the recording
// overlay's microphone and waves, the too-short mark, the emoticon board's page dots and delete
// key, the map's turn-back button, and the chat's wallpaper.
#include <cmath>
#include <cstdio>
#include <vector>

#include "DrawnIcon.h"
#include "ui/Color.h"
#include "ui/GraphicsContext.h"

namespace {

using Picture = drawn::Icon;
using Ctx = ui::GraphicsContext;

constexpr uint32_t kBlue = 0x3D8FE0;
constexpr uint32_t kGrey = 0x8A8A8A;
constexpr uint32_t kDark = 0x555555;
constexpr uint32_t kRed = 0xE23B2E;

void roundedFill(Ctx& c, const ui::Rect& r, double radius, uint32_t colour, double alpha = 1) {
    c.setFillColor(ui::Color::hex(colour, alpha));
    c.beginPath();
    c.addRoundedRect(r, radius);
    c.fillPath();
}

void roundedStroke(Ctx& c, const ui::Rect& r, double radius, uint32_t colour, double width) {
    c.setStrokeColor(ui::Color::hex(colour));
    c.setLineWidth(width);
    c.beginPath();
    c.addRoundedRect(r, radius);
    c.strokePath();
}

// A speech bubble with its tail at the top on the left (received) or right (sent).
void bubble(Ctx& c, ui::Size s, bool sent) {
    const double tail = 7;
    const ui::Rect body = sent ? ui::Rect{1, 1, s.width - tail - 2, s.height - 2} : ui::Rect{tail + 1, 1, s.width - tail - 2, s.height - 2};
    const uint32_t fill = sent ? 0xCFE6FA : 0xFFFFFF;
    const uint32_t edge = sent ? 0x9CC3E6 : 0xCFCFCF;
    roundedFill(c, body, 8, fill);
    roundedStroke(c, body, 8, edge, 1);
    c.setFillColor(ui::Color::hex(fill));
    c.setStrokeColor(ui::Color::hex(edge));
    c.setLineWidth(1);
    c.beginPath();
    if (sent) {
        c.moveTo({s.width - tail - 2, 12});
        c.addLineTo({s.width - 1, 17});
        c.addLineTo({s.width - tail - 2, 22});
    } else {
        c.moveTo({tail + 2, 12});
        c.addLineTo({1, 17});
        c.addLineTo({tail + 2, 22});
    }
    c.fillPath();
    c.beginPath();
    if (sent) {
        c.moveTo({s.width - tail - 1.5, 12});
        c.addLineTo({s.width - 1, 17});
        c.addLineTo({s.width - tail - 1.5, 22});
    } else {
        c.moveTo({tail + 1.5, 12});
        c.addLineTo({1, 17});
        c.addLineTo({tail + 1.5, 22});
    }
    c.strokePath();
}

// Sound waves: a dot and `arcs` arcs opening to the right (or left when mirrored).
void soundWave(Ctx& c, ui::Size s, uint32_t colour, int arcs, bool mirrored) {
    const double cx = mirrored ? s.width * 0.8 : s.width * 0.2, cy = s.height / 2;
    c.setFillColor(ui::Color::hex(colour));
    c.fillEllipseInRect({cx - 1.5, cy - 1.5, 3, 3});
    c.setStrokeColor(ui::Color::hex(colour));
    c.setLineWidth(1.6);
    c.setLineCap(ui::LineCap::Round);
    for (int i = 1; i <= arcs; ++i) {
        const double radius = i * s.width * 0.22;
        c.beginPath();
        if (mirrored)
            c.addArc({cx, cy}, radius, M_PI - 0.8, M_PI + 0.8, ui::ArcDirection::Clockwise);
        else
            c.addArc({cx, cy}, radius, -0.8, 0.8, ui::ArcDirection::Clockwise);
        c.strokePath();
    }
}

void plainButton(Ctx& c, ui::Size s, uint32_t top, uint32_t bottom, uint32_t edge) {
    roundedFill(c, {0.5, 0.5, s.width - 1, s.height - 1}, 5, bottom);
    roundedFill(c, {0.5, 0.5, s.width - 1, s.height / 2}, 5, top);
    roundedStroke(c, {0.5, 0.5, s.width - 1, s.height - 1}, 5, edge, 1);
}

// A round bar button: a ring with a glyph drawn by `glyph` inside.
template <class Glyph>
void ringButton(Ctx& c, ui::Size s, bool pressed, Glyph glyph) {
    const uint32_t colour = pressed ? 0x2F6FB0 : 0x7A7A7A;
    if (pressed) {
        c.setFillColor(ui::Color::hex(0xDDE8F3));
        c.fillEllipseInRect({2, 2, s.width - 4, s.height - 4});
    }
    c.setStrokeColor(ui::Color::hex(colour));
    c.setLineWidth(1.4);
    c.beginPath();
    c.addEllipseInRect({2, 2, s.width - 4, s.height - 4});
    c.strokePath();
    glyph(c, s, colour);
}

void smileGlyph(Ctx& c, ui::Size s, uint32_t colour) {
    c.setFillColor(ui::Color::hex(colour));
    c.fillEllipseInRect({s.width * 0.34, s.height * 0.36, 2.4, 2.4});
    c.fillEllipseInRect({s.width * 0.58, s.height * 0.36, 2.4, 2.4});
    c.setStrokeColor(ui::Color::hex(colour));
    c.setLineWidth(1.4);
    c.beginPath();
    c.addArc({s.width / 2, s.height * 0.52}, s.width * 0.2, 0.5, M_PI - 0.5, ui::ArcDirection::Clockwise);
    c.strokePath();
}

void plusGlyph(Ctx& c, ui::Size s, uint32_t colour, bool cross) {
    c.setStrokeColor(ui::Color::hex(colour));
    c.setLineWidth(1.6);
    c.setLineCap(ui::LineCap::Round);
    const double cx = s.width / 2, cy = s.height / 2, r = s.width * 0.22;
    c.beginPath();
    if (cross) {
        c.moveTo({cx - r * 0.75, cy - r * 0.75});
        c.addLineTo({cx + r * 0.75, cy + r * 0.75});
        c.moveTo({cx + r * 0.75, cy - r * 0.75});
        c.addLineTo({cx - r * 0.75, cy + r * 0.75});
    } else {
        c.moveTo({cx - r, cy});
        c.addLineTo({cx + r, cy});
        c.moveTo({cx, cy - r});
        c.addLineTo({cx, cy + r});
    }
    c.strokePath();
}

void keyboardGlyph(Ctx& c, ui::Size s, uint32_t colour) {
    roundedStroke(c, {s.width * 0.24, s.height * 0.34, s.width * 0.52, s.height * 0.32}, 2, colour, 1.2);
    c.setFillColor(ui::Color::hex(colour));
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 4; ++i) c.fillRect({s.width * (0.3 + i * 0.11), s.height * (0.4 + row * 0.1), 1.6, 1.6});
}

void microphoneGlyph(Ctx& c, ui::Size s, uint32_t colour, double scale) {
    const double cx = s.width / 2, top = s.height * 0.2;
    roundedFill(c, {cx - 3.2 * scale, top, 6.4 * scale, 10 * scale}, 3.2 * scale, colour);
    c.setStrokeColor(ui::Color::hex(colour));
    c.setLineWidth(1.3 * scale);
    c.beginPath();
    c.addArc({cx, top + 6 * scale}, 5.5 * scale, 0, M_PI, ui::ArcDirection::Clockwise);
    c.moveTo({cx, top + 11.5 * scale});
    c.addLineTo({cx, top + 14 * scale});
    c.strokePath();
}

void cameraGlyph(Ctx& c, ui::Size s) {
    roundedFill(c, {s.width * 0.2, s.height * 0.32, s.width * 0.6, s.height * 0.42}, 4, 0xFFFFFF);
    c.setFillColor(ui::Color::hex(0xFFFFFF));
    c.fillRect({s.width * 0.4, s.height * 0.26, s.width * 0.2, s.height * 0.08});
    c.setFillColor(ui::Color::hex(0x4C9BE8));
    c.fillEllipseInRect({s.width * 0.39, s.height * 0.4, s.width * 0.22, s.width * 0.22});
}

void photoGlyph(Ctx& c, ui::Size s) {
    roundedFill(c, {s.width * 0.22, s.height * 0.26, s.width * 0.56, s.height * 0.48}, 3, 0xFFFFFF);
    c.setFillColor(ui::Color::hex(0x5CB85C));
    c.beginPath();
    c.moveTo({s.width * 0.26, s.height * 0.7});
    c.addLineTo({s.width * 0.42, s.height * 0.46});
    c.addLineTo({s.width * 0.54, s.height * 0.6});
    c.addLineTo({s.width * 0.62, s.height * 0.52});
    c.addLineTo({s.width * 0.74, s.height * 0.7});
    c.closePath();
    c.fillPath();
    c.setFillColor(ui::Color::hex(0xF2C230));
    c.fillEllipseInRect({s.width * 0.6, s.height * 0.32, 5, 5});
}

void pinGlyph(Ctx& c, ui::Size s, uint32_t colour) {
    const double cx = s.width / 2, cy = s.height * 0.42, r = s.width * 0.17;
    c.setFillColor(ui::Color::hex(colour));
    c.beginPath();
    c.addArc({cx, cy}, r, M_PI * 0.85, M_PI * 2.15, ui::ArcDirection::Clockwise);
    c.addLineTo({cx, s.height * 0.78});
    c.closePath();
    c.fillPath();
    c.setFillColor(ui::Color::whiteColor());
    c.fillEllipseInRect({cx - r * 0.4, cy - r * 0.4, r * 0.8, r * 0.8});
}

void entryIcon(Ctx& c, ui::Size s, uint32_t colour) { roundedFill(c, {1, 1, s.width - 2, s.height - 2}, 10, colour); }

// A street-plan map with a pin: the picture of a sent place.
void mapPicture(Ctx& c, ui::Size s) {
    c.setFillColor(ui::Color::hex(0xEFEBE2));
    c.fillRect({0, 0, s.width, s.height});
    c.setStrokeColor(ui::Color::whiteColor());
    for (double x = 8; x < s.width; x += 22) {
        c.setLineWidth(x < 40 && x > 20 ? 5 : 3);
        c.beginPath();
        c.moveTo({x, 0});
        c.addLineTo({x + 6, s.height});
        c.strokePath();
    }
    for (double y = 10; y < s.height; y += 18) {
        c.setLineWidth(3);
        c.beginPath();
        c.moveTo({0, y});
        c.addLineTo({s.width, y - 4});
        c.strokePath();
    }
    c.setFillColor(ui::Color::hex(0xB9DCA5));
    c.fillRect({58, 12, 18, 14});
    pinGlyph(c, {s.width, s.height * 0.7}, kRed);
    c.setFillColor(ui::Color::hex(0x000000, 0.45));
    c.fillRect({0, s.height - 27, s.width, 27});
}

std::vector<Picture> pictures() {
    std::vector<Picture> list = {
        {"darev_bg_dodered_greybubble", {44, 40}, [](auto& c, auto s) { bubble(c, s, false); }},
        {"darev_bg_dodered_bluebubble", {44, 40}, [](auto& c, auto s) { bubble(c, s, true); }},
        {"darev_frame_avantar", {42, 42},
         [](auto& c, auto s) {
             roundedFill(c, {0, 0, s.width, s.height}, 5, 0xFFFFFF);
             roundedStroke(c, {0.5, 0.5, s.width - 1, s.height - 1}, 5, 0xCCCCCC, 1);
             c.setFillColor(ui::Color::hex(0xC7CCD4));
             c.fillEllipseInRect({14, 8, 14, 14});
             c.beginPath();
             c.addArc({21, 38}, 13, M_PI, 2 * M_PI, ui::ArcDirection::Clockwise);
             c.fillPath();
         }},
        {"dodered_image_placeholder", {60, 60},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::hex(0xE4E4E4));
             c.fillRect({0, 0, s.width, s.height});
             photoGlyph(c, s);
         }},
        {"darev_pic_dodered_mapsend", {95, 83}, [](auto& c, auto s) { mapPicture(c, s); }},
        {"darev_icon_dodered_unreadmessage", {7, 7},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::hex(kRed));
             c.fillEllipseInRect({0, 0, s.width, s.height});
         }},
        {"darev_icon_dodered_sendfail", {20, 20},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::hex(kRed));
             c.fillEllipseInRect({1, 1, s.width - 2, s.height - 2});
             c.setFillColor(ui::Color::whiteColor());
             c.fillRect({s.width / 2 - 1, 4.5, 2, 7.5});
             c.fillEllipseInRect({s.width / 2 - 1.2, 13.5, 2.4, 2.4});
         }},
        {"darev_bg_dodered_chatbg", {320, 568},
         [](auto& c, auto s) {
             // The chat's wallpaper: a pale grey with faint diagonal dots.
             c.setFillColor(ui::Color::hex(0xEEEFF1));
             c.fillRect({0, 0, s.width, s.height});
             c.setFillColor(ui::Color::hex(0xE3E5E8));
             for (double y = 6; y < s.height; y += 24)
                 for (double x = std::fmod(y, 48) < 24 ? 6 : 18; x < s.width; x += 24)
                     c.fillEllipseInRect({x, y, 3, 3});
         }},
        {"darev_bg_dodered_goodscard", {306, 74},
         [](auto& c, auto s) {
             roundedFill(c, {0.5, 0.5, s.width - 1, s.height - 1}, 5, 0xFFFFFF);
             roundedStroke(c, {0.5, 0.5, s.width - 1, s.height - 1}, 5, 0xD8D8D8, 1);
         }},
        {"darev_btn_dodered_sendlink_nor", {92, 22}, [](auto& c, auto s) { plainButton(c, s, 0xFFFFFF, 0xF1F1F1, 0xBDBDBD); }},
        {"darev_btn_dodered_sendlink_press", {92, 22}, [](auto& c, auto s) { plainButton(c, s, 0xE2E2E2, 0xD6D6D6, 0xA8A8A8); }},
        {"darev_icon_dodered_add_photograph_nor", {54, 54},
         [](auto& c, auto s) {
             entryIcon(c, s, 0x4C9BE8);
             cameraGlyph(c, s);
         }},
        {"darev_icon_dodered_add_photo_nor", {54, 54},
         [](auto& c, auto s) {
             entryIcon(c, s, 0x3FB37F);
             photoGlyph(c, s);
         }},
        {"darev_icon_dodered_add_location_nor", {54, 54},
         [](auto& c, auto s) {
             entryIcon(c, s, 0xF08A3C);
             pinGlyph(c, s, 0xFFFFFF);
         }},
        {"darev_bg_dodered_addapp_press", {320, 72},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::hex(0xCFCFCF));
             c.fillRect({0, 0, s.width, s.height});
         }},
        {"darev_pic_dodered_addapp_cutline_nor", {320, 2},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::hex(0xC4C4C4));
             c.fillRect({0, 0, s.width, 1});
             c.setFillColor(ui::Color::hex(0xF4F4F4));
             c.fillRect({0, 1, s.width, 1});
         }},
        {"darev_btn_dodered_send_nor", {66, 30}, [](auto& c, auto s) { plainButton(c, s, 0x5AA6EE, 0x3D8FE0, 0x2C6FB4); }},
        {"darev_btn_dodered_send_press", {66, 30}, [](auto& c, auto s) { plainButton(c, s, 0x3D8FE0, 0x2C78C4, 0x1F5A95); }},
        {"btn_turn_back_normal", {32, 32},
         [](auto& c, auto s) {
             roundedFill(c, {1, 1, s.width - 2, s.height - 2}, 6, 0xFFFFFF, 0.95);
             roundedStroke(c, {1, 1, s.width - 2, s.height - 2}, 6, 0xAAAAAA, 1);
             pinGlyph(c, s, kBlue);
         }},
        {"btn_turn_back_clicked", {32, 32},
         [](auto& c, auto s) {
             roundedFill(c, {1, 1, s.width - 2, s.height - 2}, 6, 0xDDE8F3);
             roundedStroke(c, {1, 1, s.width - 2, s.height - 2}, 6, 0x7A9CC0, 1);
             pinGlyph(c, s, 0x2F6FB0);
         }},
        {"darev_bg_bar_search_dodered", {320, 46},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::hex(0xF4F4F4));
             c.fillRect({0, 0, s.width, s.height});
             c.setFillColor(ui::Color::hex(0xC8C8C8));
             c.fillRect({0, 0, s.width, 1});
         }},
        {"darev_bg_inputbox", {50, 32},
         [](auto& c, auto s) {
             roundedFill(c, {0.5, 0.5, s.width - 1, s.height - 1}, 6, 0xFFFFFF);
             roundedStroke(c, {0.5, 0.5, s.width - 1, s.height - 1}, 6, 0xBEBEBE, 1);
         }},
        {"darev_icon_dodered_emotion_nor", {30, 30}, [](auto& c, auto s) { ringButton(c, s, false, smileGlyph); }},
        {"darev_icon_dodered_emotion_press", {30, 30}, [](auto& c, auto s) { ringButton(c, s, true, smileGlyph); }},
        {"darev_icon_dodered_addapp_nor", {30, 30},
         [](auto& c, auto s) { ringButton(c, s, false, [](auto& cc, auto ss, uint32_t k) { plusGlyph(cc, ss, k, false); }); }},
        {"darev_icon_dodered_addapp_press", {30, 30},
         [](auto& c, auto s) { ringButton(c, s, true, [](auto& cc, auto ss, uint32_t k) { plusGlyph(cc, ss, k, false); }); }},
        {"darev_icon_dodered_addapp_shut_nor", {30, 30},
         [](auto& c, auto s) { ringButton(c, s, false, [](auto& cc, auto ss, uint32_t k) { plusGlyph(cc, ss, k, true); }); }},
        {"darev_icon_dodered_addapp_shut_press", {30, 30},
         [](auto& c, auto s) { ringButton(c, s, true, [](auto& cc, auto ss, uint32_t k) { plusGlyph(cc, ss, k, true); }); }},
        {"darev_icon_dodered_speak_nor", {30, 30},
         [](auto& c, auto s) { ringButton(c, s, false, [](auto& cc, auto ss, uint32_t k) { microphoneGlyph(cc, ss, k, 1); }); }},
        {"darev_icon_dodered_speak_press", {30, 30},
         [](auto& c, auto s) { ringButton(c, s, true, [](auto& cc, auto ss, uint32_t k) { microphoneGlyph(cc, ss, k, 1); }); }},
        {"darev_icon_dodered_keyboard_nor", {30, 30}, [](auto& c, auto s) { ringButton(c, s, false, keyboardGlyph); }},
        {"darev_icon_dodered_keyboard_press", {30, 30}, [](auto& c, auto s) { ringButton(c, s, true, keyboardGlyph); }},
        {"darev_bg_presstospeak_nor", {60, 32}, [](auto& c, auto s) { plainButton(c, s, 0x5C9FD8, 0x3F83C0, 0x2B6398); }},
        {"darev_bg_presstospeak_press", {60, 32}, [](auto& c, auto s) { plainButton(c, s, 0x3F83C0, 0x2D6CA6, 0x1F4E78); }},
        {"darev_icon_dodered_microphone", {44, 67},
         [](auto& c, auto s) { microphoneGlyph(c, {s.width, s.height}, 0xFFFFFF, 2.6); }},
        {"darev_icon_timeshort", {44, 44},
         [](auto& c, auto s) {
             c.setStrokeColor(ui::Color::whiteColor());
             c.setLineWidth(2.5);
             c.beginPath();
             c.addEllipseInRect({4, 4, s.width - 8, s.height - 8});
             c.strokePath();
             c.setFillColor(ui::Color::whiteColor());
             c.fillRect({s.width / 2 - 1.5, 11, 3, 14});
             c.fillEllipseInRect({s.width / 2 - 2, 29, 4, 4});
         }},
        {"darev_pic_dodered_point_white", {8, 8},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::whiteColor());
             c.fillEllipseInRect({0.5, 0.5, s.width - 1, s.height - 1});
             c.setStrokeColor(ui::Color::hex(0xBBBBBB));
             c.setLineWidth(0.5);
             c.beginPath();
             c.addEllipseInRect({0.5, 0.5, s.width - 1, s.height - 1});
             c.strokePath();
         }},
        {"darev_pic_dodered_point_grey", {8, 8},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::hex(0x888888));
             c.fillEllipseInRect({0.5, 0.5, s.width - 1, s.height - 1});
         }},
        {"darev_btn_dodered_del_nor", {30, 22},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::hex(0x9A9A9A));
             c.beginPath();
             c.moveTo({0.5, s.height / 2});
             c.addLineTo({9, 1});
             c.addLineTo({s.width - 1, 1});
             c.addLineTo({s.width - 1, s.height - 1});
             c.addLineTo({9, s.height - 1});
             c.closePath();
             c.fillPath();
             c.setStrokeColor(ui::Color::whiteColor());
             c.setLineWidth(1.8);
             c.beginPath();
             c.moveTo({14, 7});
             c.addLineTo({22, 15});
             c.moveTo({22, 7});
             c.addLineTo({14, 15});
             c.strokePath();
         }},
    };
    // The voice row's waves: blue on the sent (blue) bubble, dark on the received (white) one;
    // the resting picture and the three frames of the playing animation.
    static const char* const blueNames[] = {"darev_icon_dodered_blue_chatsound_nor", "darev_icon_dodered_blue_chatsound1",
                                            "darev_icon_dodered_blue_chatsound2", "darev_icon_dodered_blue_chatsound3"};
    static const char* const whiteNames[] = {"darev_icon_dodered_blue_chatsound_white_nor",
                                             "darev_icon_dodered_blue_chatsound1_white",
                                             "darev_icon_dodered_blue_chatsound2_white",
                                             "darev_icon_dodered_blue_chatsound3_white"};
    for (int i = 0; i < 4; ++i) {
        const int arcs = i == 0 ? 3 : i;
        list.push_back({blueNames[i], {14, 14}, [arcs](auto& c, auto s) { soundWave(c, s, kBlue, arcs, true); }});
        list.push_back({whiteNames[i], {14, 14}, [arcs](auto& c, auto s) { soundWave(c, s, kDark, arcs, false); }});
    }
    // The recording overlay's wave under the microphone, one to four rings.
    static const char* const waveNames[] = {"darev_icon_dodered_soundwave1", "darev_icon_dodered_soundwave2",
                                            "darev_icon_dodered_soundwave3", "darev_icon_dodered_soundwave4"};
    for (int i = 0; i < 4; ++i) {
        list.push_back({waveNames[i], {132, 55}, [i](auto& c, auto s) {
                            c.setStrokeColor(ui::Color::white(1, 0.9));
                            c.setLineWidth(2);
                            c.setLineCap(ui::LineCap::Round);
                            for (int k = 0; k <= i; ++k) {
                                const double r = 30 + k * 8;
                                c.beginPath();
                                c.addArc({s.width / 2, s.height / 2}, r, -0.5, 0.5, ui::ArcDirection::Clockwise);
                                c.strokePath();
                                c.beginPath();
                                c.addArc({s.width / 2, s.height / 2}, r, M_PI - 0.5, M_PI + 0.5, ui::ArcDirection::Clockwise);
                                c.strokePath();
                            }
                        }});
    }
    (void)kGrey;
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: darev-chat-pictures DIR\n");
        return 2;
    }
    bool ok = true;
    for (const auto& picture : pictures()) ok = drawn::writeIcon(picture, argv[1], "darev-chat-pictures") && ok;
    return ok ? 0 : 1;
}
