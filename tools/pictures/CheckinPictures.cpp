// darev-checkin-pictures DIR: draws the shop check-in screens' pictures by code (the page's
// background and cobweb pattern, the printer machine and its stamp buttons, the paper day
// cards with their seals and torn edges, the come-back button, the history rows, the coupon
// cards, the no-result icons and buttons, the pull arrow) and the surprise-egg alert's skin,
// at the phone's scale 2 ("@2x" files) into DIR (the repository's Resources/), and the
// printer's sound "wht_printer.wav" (a short run of clicks).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

#include "DrawnIcon.h"
#include "base/AudioPlayer.h"
#include "base/FileManager.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/TextLayout.h"

namespace {

using ui::Color;
using ui::GraphicsContext;
using ui::Size;

constexpr uint32_t kSealRed = 0xC8161D;

void centredText(GraphicsContext& c, const char* words, const ui::Rect& box, const ui::Font& font, uint32_t colour) {
    ui::drawText(c, words, {box.x(), box.y() + (box.height() - font.lineHeight()) / 2, box.width(), font.lineHeight() + 2},
                 font, Color::hex(colour), ui::LineBreakMode::Clip, ui::TextAlignment::Center);
}

void disc(GraphicsContext& c, double cx, double cy, double r, uint32_t colour) {
    c.setFillColor(Color::hex(colour));
    c.fillEllipseInRect({cx - r, cy - r, 2 * r, 2 * r});
}

void ring(GraphicsContext& c, double cx, double cy, double r, uint32_t colour, double width) {
    c.setStrokeColor(Color::hex(colour));
    c.setLineWidth(width);
    c.strokeEllipseInRect({cx - r, cy - r, 2 * r, 2 * r});
}

void roundBox(GraphicsContext& c, const ui::Rect& box, double radius, uint32_t colour) {
    c.setFillColor(Color::hex(colour));
    c.beginPath();
    c.addRoundedRect(box, radius);
    c.fillPath();
}

// The round stamp button: a rim, a face and the words above the date's place.
void stampButton(GraphicsContext& c, Size s, uint32_t rim, uint32_t face, const char* top, const char* bottom,
                 uint32_t ink, double topY) {
    const double cx = s.width / 2, cy = s.height / 2;
    disc(c, cx, cy + 1.5, s.width / 2 - 1, 0x3A3A3A);
    disc(c, cx, cy, s.width / 2 - 2, rim);
    disc(c, cx, cy, s.width / 2 - 9, face);
    if (top) centredText(c, top, {0, topY, s.width, 24}, ui::Font::boldSystemFont(20), ink);
    if (bottom) centredText(c, bottom, {0, topY + 26, s.width, 24}, ui::Font::boldSystemFont(20), ink);
}

// A red seal with its words.
void seal(GraphicsContext& c, Size s, const char* words, double alpha) {
    c.setAlpha(alpha);
    const double cx = s.width / 2, cy = s.height / 2;
    ring(c, cx, cy, s.width / 2 - 3, kSealRed, 3);
    ring(c, cx, cy, s.width / 2 - 9, kSealRed, 1);
    c.save();
    c.translate(cx, cy);
    c.rotate(-0.25);
    centredText(c, words, {-s.width / 2, -16, s.width, 24}, ui::Font::boldSystemFont(18), kSealRed);
    c.restore();
    c.setAlpha(1);
}

void paper(GraphicsContext& c, Size s) {
    c.setFillColor(Color::hex(0xFFFEF9));
    c.fillRect({0, 0, s.width, s.height});
    c.setFillColor(Color::hex(0xE6E1D3));
    c.fillRect({0, 0, 1, s.height});
    c.fillRect({s.width - 1, 0, 1, s.height});
}

void sawtooth(GraphicsContext& c, Size s) {
    // Paper whose lower edge is torn in small teeth.
    c.setFillColor(Color::hex(0xFFFEF9));
    c.beginPath();
    c.moveTo({0, 0});
    c.addLineTo({s.width, 0});
    c.addLineTo({s.width, s.height - 8});
    const double tooth = 6;
    for (double x = s.width; x > 0; x -= tooth) {
        c.addLineTo({x - tooth / 2, s.height});
        c.addLineTo({x - tooth, s.height - 8});
    }
    c.closePath();
    c.fillPath();
}

void couponCard(GraphicsContext& c, Size s, uint32_t colour) {
    roundBox(c, {0, 2, s.width, s.height - 4}, 5, 0xFDFDFD);
    c.setFillColor(Color::hex(colour));
    c.beginPath();
    // The coloured part ends before the claim caption, which the card centres on x 263 of a
    // card stretched a little wider than the picture, so the dashed cut stays clear of it.
    c.addRoundedRect({0, 2, 214, s.height - 4}, 5);
    c.fillPath();
    c.fillRect({202, 2, 12, s.height - 4});
    c.setStrokeColor(Color::hex(0xD8D8D8));
    c.setLineWidth(1);
    c.setLineDash({4, 3});
    c.beginPath();
    c.moveTo({216.5, 10});
    c.addLineTo({216.5, s.height - 10});
    c.strokePath();
    c.setLineDash({});
    disc(c, 216, 2, 6, 0xEFEFEF);
    disc(c, 216, s.height - 2, 6, 0xEFEFEF);
}

void icon(GraphicsContext& c, Size s, uint32_t colour, const char* mark) {
    disc(c, s.width / 2, s.height / 2, s.width / 2 - 2, colour);
    centredText(c, mark, {0, 0, s.width, s.height}, ui::Font::boldSystemFont(s.width * 0.45), 0xFFFFFF);
}

std::vector<drawn::Icon> pictures() {
    return {
        {"Body_bg", {320, 568},
         [](auto& c, auto s) {
             c.setFillColor(Color::hex(0xF6F3EC));
             c.fillRect({0, 0, s.width, s.height});
         }},
        {"wht_darev_bg_cobweb", {40, 40},
         [](auto& c, auto s) {
             c.setFillColor(Color::hex(0xEDE7DA));
             c.fillRect({0, 0, s.width, s.height});
             c.setStrokeColor(Color::hex(0xE2DACA));
             c.setLineWidth(0.5);
             c.beginPath();
             c.moveTo({0, 0});
             c.addLineTo({s.width, s.height});
             c.moveTo({s.width, 0});
             c.addLineTo({0, s.height});
             c.strokePath();
             c.strokeEllipseInRect({8, 8, s.width - 16, s.height - 16});
         }},
        {"wht_checkin_stripes_bg", {8, 8},
         [](auto& c, auto s) {
             c.setFillColor(Color::hex(0xF4F4F4));
             c.fillRect({0, 0, s.width, s.height});
             c.setStrokeColor(Color::hex(0xECECEC));
             c.setLineWidth(1);
             c.beginPath();
             c.moveTo({0, s.height});
             c.addLineTo({s.width, 0});
             c.strokePath();
         }},
        {"wht_noresult_btn_default", {20, 40}, [](auto& c, auto s) { roundBox(c, {0, 0, s.width, s.height}, 4, 0xD9363E); }},
        {"wht_noresult_btn_press", {20, 40}, [](auto& c, auto s) { roundBox(c, {0, 0, s.width, s.height}, 4, 0xA92229); }},
        {"wht_cell_bg", {10, 10},
         [](auto& c, auto s) {
             c.setFillColor(Color::hex(0xFFFFFF));
             c.fillRect({0, 0, s.width, s.height});
             c.setFillColor(Color::hex(0xE5E5E5));
             c.fillRect({0, s.height - 1, s.width, 1});
         }},
        {"wht_cell_bg_selected", {10, 10},
         [](auto& c, auto s) {
             c.setFillColor(Color::hex(0xEDEDED));
             c.fillRect({0, 0, s.width, s.height});
         }},
        {"wht_coupon_cell_red", {320, 114}, [](auto& c, auto s) { couponCard(c, s, 0xE5454C); }},
        {"wht_coupon_cell_yellow", {320, 114}, [](auto& c, auto s) { couponCard(c, s, 0xF0A81E); }},
        {"wht_coupon_cell_green", {320, 114}, [](auto& c, auto s) { couponCard(c, s, 0x54B45B); }},
        {"wht_coupon_cell_blue", {320, 114}, [](auto& c, auto s) { couponCard(c, s, 0x3D8FD6); }},
        {"wht_coupon_cell_gray", {320, 114}, [](auto& c, auto s) { couponCard(c, s, 0xA8A8A8); }},
        {"white_arrow", {23, 60},
         [](auto& c, auto s) {
             c.setFillColor(Color::hex(0xC8161D));
             c.fillRect({s.width / 2 - 2, 0, 4, s.height - 14});
             c.beginPath();
             c.moveTo({0, s.height - 16});
             c.addLineTo({s.width, s.height - 16});
             c.addLineTo({s.width / 2, s.height});
             c.closePath();
             c.fillPath();
         }},
        {"wht_checkin_paper_bg", {30, 20}, [](auto& c, auto s) { paper(c, s); }},
        {"wht_checkin_sawtooth_down_bg", {30, 34}, [](auto& c, auto s) { sawtooth(c, s); }},
        {"wht_checkin_seal_tips", {91, 91}, [](auto& c, auto s) { seal(c, s, "已签到", 0.85); }},
        {"wht_checkin_seal", {91, 91}, [](auto& c, auto s) { seal(c, s, "有礼", 0.85); }},
        {"wht_checkin_memory", {89, 89},
         [](auto& c, auto s) {
             c.setLineDash({5, 4});
             ring(c, s.width / 2, s.height / 2, s.width / 2 - 3, 0xD6D6D6, 2);
             c.setLineDash({});
         }},
        {"wht_checkin_machine", {317, 212},
         [](auto& c, auto s) {
             // The body, its feed slot at the bottom and the dark panel of the count at the right.
             roundBox(c, {4, 6, s.width - 8, s.height - 30}, 14, 0x2F3336);
             roundBox(c, {8, 10, s.width - 16, s.height - 40}, 11, 0x474D52);
             roundBox(c, {224, 64, 76, 76}, 8, 0x2A2D30);
             disc(c, 160, 108, 60, 0x2A2D30);
             roundBox(c, {12, s.height - 30, s.width - 24, 16}, 6, 0x1E2123);
             c.setFillColor(Color::hex(0x0F1112));
             c.fillRect({22, s.height - 24, s.width - 44, 4});
             for (int k = 0; k < 3; ++k) disc(c, 40, 60 + k * 26.0, 6, k == 0 ? 0xE5454C : 0x8A9196);
         }},
        {"wht_checkin_button_bg", {101, 101},
         [](auto& c, auto s) { stampButton(c, s, 0xB9B5A8, 0xE9E5D8, nullptr, nullptr, 0, 0); }},
        {"wht_checkin_login", {101, 101},
         [](auto& c, auto s) { stampButton(c, s, 0xC8161D, 0xF45B5B, "登录", "签到", 0xFFFFFF, 24); }},
        {"wht_checkin_login_press", {101, 101},
         [](auto& c, auto s) { stampButton(c, s, 0x9E1116, 0xD94444, "登录", "签到", 0xFFFFFF, 24); }},
        {"wht_checkin_sign_default", {101, 101},
         [](auto& c, auto s) { stampButton(c, s, 0x6E9A12, 0xD8EDA8, "签到", nullptr, 0x3E5C00, 26); }},
        {"wht_checkin_sign_press", {101, 101},
         [](auto& c, auto s) { stampButton(c, s, 0x56790D, 0xC2DC8C, "签到", nullptr, 0x3E5C00, 26); }},
        {"wht_checkin_sign_gain", {101, 101},
         [](auto& c, auto s) { stampButton(c, s, 0xD89A12, 0xFBE3A6, "签到", "领大礼", 0x8A5300, 16); }},
        {"wht_checkin_sign_gain_press", {101, 101},
         [](auto& c, auto s) { stampButton(c, s, 0xB37E0A, 0xF2D184, "签到", "领大礼", 0x8A5300, 16); }},
        {"wht_checkin_sign_loading", {101, 101},
         [](auto& c, auto s) { stampButton(c, s, 0xB9B5A8, 0xF2EFE6, nullptr, nullptr, 0, 0); }},
        {"wht_checkin_sign_loading_blue", {101, 101},
         [](auto& c, auto s) {
             c.setStrokeColor(Color::hex(0x3D8FD6));
             c.setLineWidth(5);
             c.setLineCap(ui::LineCap::Round);
             c.beginPath();
             c.addArc({s.width / 2, s.height / 2}, s.width / 2 - 6, 0, std::numbers::pi * 1.2, ui::ArcDirection::Clockwise);
             c.strokePath();
         }},
        {"wht_checkin_come_back", {76, 76},
         [](auto& c, auto s) {
             disc(c, s.width / 2, s.height / 2, s.width / 2 - 2, 0xC8161D);
             centredText(c, "回到", {0, 14, s.width, 22}, ui::Font::boldSystemFont(16), 0xFFFFFF);
             centredText(c, "签到", {0, 38, s.width, 22}, ui::Font::boldSystemFont(16), 0xFFFFFF);
         }},
        {"wht_checkin_come_back_press", {76, 76},
         [](auto& c, auto s) {
             disc(c, s.width / 2, s.height / 2, s.width / 2 - 2, 0x9E1116);
             centredText(c, "回到", {0, 14, s.width, 22}, ui::Font::boldSystemFont(16), 0xFFFFFF);
             centredText(c, "签到", {0, 38, s.width, 22}, ui::Font::boldSystemFont(16), 0xFFFFFF);
         }},
        {"wht_checkin_tips", {80, 80}, [](auto& c, auto s) { icon(c, s, 0xE5454C, "签"); }},
        {"wht_checkin_error_tips", {80, 80}, [](auto& c, auto s) { icon(c, s, 0xA8A8A8, "!"); }},
        {"wht_noresult_coupon", {80, 80}, [](auto& c, auto s) { icon(c, s, 0xF0A81E, "券"); }},
        {"wht_checkin_list_press", {10, 10},
         [](auto& c, auto s) {
             c.setFillColor(Color::hex(0xE8E8E8));
             c.fillRect({0, 0, s.width, s.height});
         }},
        {"wht_checkin_list_pic", {47, 47},
         [](auto& c, auto s) {
             roundBox(c, {0, 0, s.width, s.height}, 4, 0xDDDDDD);
             roundBox(c, {1, 1, s.width - 2, s.height - 2}, 4, 0xFFFFFF);
             centredText(c, "店", {0, 0, s.width, s.height}, ui::Font::boldSystemFont(18), 0xC8C8C8);
         }},
        {"wht_checkin_dont_today", {40, 40},
         [](auto& c, auto s) {
             c.setLineDash({3, 2});
             ring(c, s.width / 2, s.height / 2, s.width / 2 - 2, 0xBBBBBB, 1.5);
             c.setLineDash({});
             centredText(c, "未签", {0, 0, s.width, s.height}, ui::Font::systemFont(11), 0xAAAAAA);
         }},
        {"wht_checkin_line", {10, 2},
         [](auto& c, auto s) {
             c.setFillColor(Color::hex(0xE2E2E2));
             c.fillRect({0, 0, s.width, 1});
             c.setFillColor(Color::hex(0xFFFFFF));
             c.fillRect({0, 1, s.width, 1});
         }},
        // The surprise egg's alert.
        {"darev_alert_bg", {40, 40}, [](auto& c, auto s) { roundBox(c, {0, 0, s.width, s.height}, 8, 0xFFF8EC); }},
        {"darev_alert_title", {40, 40},
         [](auto& c, auto s) {
             roundBox(c, {0, 0, s.width, s.height}, 8, 0xE5454C);
             c.setFillColor(Color::hex(0xE5454C));
             c.fillRect({0, s.height / 2, s.width, s.height / 2});
         }},
        {"darev_alert_line", {20, 2},
         [](auto& c, auto s) {
             c.setFillColor(Color::hex(0xF0D6C0));
             c.fillRect({0, 0, s.width, 1});
         }},
        {"darev_alert_lbtn", {20, 45},
         [](auto& c, auto s) {
             roundBox(c, {0, 2, s.width, s.height - 9}, 5, 0xB9B5A8);
             roundBox(c, {0, 0, s.width, s.height - 11}, 5, 0xDAD6CA);
         }},
        {"darev_alert_rbtn", {20, 45},
         [](auto& c, auto s) {
             roundBox(c, {0, 2, s.width, s.height - 9}, 5, 0xA92229);
             roundBox(c, {0, 0, s.width, s.height - 11}, 5, 0xE5454C);
         }},
        {"darev_alert_star", {14, 14},
         [](auto& c, auto s) {
             c.setFillColor(Color::hex(0xF0A81E));
             c.beginPath();
             for (int k = 0; k < 10; ++k) {
                 const double r = k % 2 == 0 ? s.width / 2 : s.width / 5;
                 const double a = -std::numbers::pi / 2 + k * std::numbers::pi / 5;
                 const ui::Point p{s.width / 2 + r * std::cos(a), s.height / 2 + r * std::sin(a)};
                 if (k == 0)
                     c.moveTo(p);
                 else
                     c.addLineTo(p);
             }
             c.closePath();
             c.fillPath();
         }},
    };
}

// A printer's rattle: eight short clicks over 0.4 s, at 22.05 kHz.
bool writePrinterSound(const std::string& folder) {
    constexpr int kRate = 22050;
    std::vector<int16_t> samples(static_cast<size_t>(kRate * 0.4), 0);
    for (int click = 0; click < 8; ++click) {
        const size_t start = static_cast<size_t>(click * kRate * 0.05);
        for (size_t k = 0; k < 300 && start + k < samples.size(); ++k) {
            const double fade = 1.0 - static_cast<double>(k) / 300.0;
            samples[start + k] = static_cast<int16_t>(9000 * fade * std::sin(static_cast<double>(k) * 0.9));
        }
    }
    const std::string path = base::appendPath(folder, "wht_printer.wav");
    if (!base::writeFileAtomically(path, base::Speaker::wavBytes(samples, kRate, 1))) {
        std::fprintf(stderr, "darev-checkin-pictures: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: darev-checkin-pictures DIR\n");
        return 2;
    }
    bool ok = true;
    for (const auto& picture : pictures()) ok = drawn::writeIcon(picture, argv[1], "darev-checkin-pictures") && ok;
    return writePrinterSound(argv[1]) && ok ? 0 : 1;
}
