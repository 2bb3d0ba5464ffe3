// darev-campaign-pictures DIR: draws the member club's and the red-packet split's pictures by
// code and writes them into DIR (the repository's Resources/) at the phone's scale 2: the club
// coupon card, its closing strip and the empty-page picture, the hot item's card and button;
// the shake screen's badge, paw, faces, prompts and stars; the split board's bars, buttons,
// avatars, badges and flying red packets; the result cards and their buttons. Also the shake
// screen's sound "shake_red.caf".
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "DrawnIcon.h"
#include "base/AudioFile.h"
#include "base/AudioFormat.h"
#include "base/FileManager.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/TextLayout.h"

namespace {

constexpr uint32_t kPacketRed = 0xD8262F;
constexpr uint32_t kDeepRed = 0xA8151E;
constexpr uint32_t kGold = 0xF7C948;

using Picture = drawn::Icon;

void words(ui::GraphicsContext& c, const ui::Rect& box, const std::string& text, const ui::Font& font, uint32_t colour) {
    ui::drawText(c, text, {box.x(), box.y() + (box.height() - font.lineHeight()) / 2, box.width(), box.height()}, font,
                 ui::Color::hex(colour), ui::LineBreakMode::Clip, ui::TextAlignment::Center);
}

void rounded(ui::GraphicsContext& c, const ui::Rect& r, double radius, uint32_t fill, double alpha = 1) {
    c.setFillColor(ui::Color::hex(fill, alpha));
    c.beginPath();
    c.addRoundedRect(r, radius);
    c.fillPath();
}

// A red envelope: the body, the darker flap and the gold seal.
void redPacket(ui::GraphicsContext& c, ui::Size s, double tilt = 0) {
    const double w = s.width, h = s.height;
    c.save();
    c.translate(w / 2, h / 2);
    c.rotate(tilt);
    c.translate(-w / 2, -h / 2);
    rounded(c, {w * 0.08, h * 0.05, w * 0.84, h * 0.9}, w * 0.08, kPacketRed);
    c.setFillColor(ui::Color::hex(kDeepRed));
    c.beginPath();
    c.moveTo({w * 0.08, h * 0.18});
    c.addQuadCurveTo({w * 0.92, h * 0.18}, {w * 0.5, h * 0.5});
    c.addLineTo({w * 0.92, h * 0.05});
    c.addLineTo({w * 0.08, h * 0.05});
    c.closePath();
    c.fillPath();
    c.setFillColor(ui::Color::hex(kGold));
    const double r = std::min(w, h) * 0.14;
    c.fillEllipseInRect({w / 2 - r, h * 0.42 - r, 2 * r, 2 * r});
    c.restore();
}

// A round face: the skin, two eyes and a mouth (smiling or not).
void face(ui::GraphicsContext& c, const ui::Rect& r, uint32_t skin, bool smile) {
    c.setFillColor(ui::Color::hex(skin));
    c.fillEllipseInRect(r);
    const double w = r.width(), h = r.height();
    c.setFillColor(ui::Color::hex(0x3A2A20));
    c.fillEllipseInRect({r.x() + w * 0.3, r.y() + h * 0.36, w * 0.1, h * 0.12});
    c.fillEllipseInRect({r.x() + w * 0.6, r.y() + h * 0.36, w * 0.1, h * 0.12});
    c.setStrokeColor(ui::Color::hex(0x3A2A20));
    c.setLineWidth(std::max(1.0, w * 0.04));
    c.setLineCap(ui::LineCap::Round);
    c.beginPath();
    if (smile) {
        c.moveTo({r.x() + w * 0.32, r.y() + h * 0.64});
        c.addQuadCurveTo({r.x() + w * 0.68, r.y() + h * 0.64}, {r.x() + w * 0.5, r.y() + h * 0.78});
    } else {
        c.moveTo({r.x() + w * 0.32, r.y() + h * 0.74});
        c.addQuadCurveTo({r.x() + w * 0.68, r.y() + h * 0.74}, {r.x() + w * 0.5, r.y() + h * 0.62});
    }
    c.strokePath();
}

// A cat's paw, raised or resting.
void paw(ui::GraphicsContext& c, ui::Size s, bool raised) {
    const double w = s.width, h = s.height, lift = raised ? -h * 0.12 : 0;
    c.setFillColor(ui::Color::hex(0xFFF3E0));
    c.fillEllipseInRect({w * 0.22, h * 0.3 + lift, w * 0.56, h * 0.62});
    c.setFillColor(ui::Color::hex(0xF48FB1));
    c.fillEllipseInRect({w * 0.36, h * 0.55 + lift, w * 0.28, h * 0.26});
    for (int toe = 0; toe < 4; ++toe)
        c.fillEllipseInRect({w * (0.24 + 0.14 * toe), h * (0.36 - (toe == 1 || toe == 2 ? 0.05 : 0)) + lift, w * 0.11, h * 0.14});
}

void star(ui::GraphicsContext& c, ui::Point centre, double radius, uint32_t colour) {
    c.setFillColor(ui::Color::hex(colour));
    c.beginPath();
    for (int at = 0; at < 10; ++at) {
        const double angle = -M_PI / 2 + at * M_PI / 5;
        const double r = at % 2 == 0 ? radius : radius * 0.45;
        const ui::Point p{centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)};
        if (at == 0) c.moveTo(p);
        else c.addLineTo(p);
    }
    c.closePath();
    c.fillPath();
}

void pillButton(ui::GraphicsContext& c, ui::Size s, uint32_t fill, const std::string& text, uint32_t textColour) {
    rounded(c, {1, 1, s.width - 2, s.height - 2}, (s.height - 2) / 2, fill);
    words(c, {0, 0, s.width, s.height}, text, ui::Font::boldSystemFont(s.height * 0.4), textColour);
}

// A result card: a cream card with a red band and, for a win, a red packet on top.
void resultCard(ui::GraphicsContext& c, ui::Size s, bool win, bool sender) {
    rounded(c, {0, 10, s.width, s.height - 10}, 10, 0xFFF6E0);
    rounded(c, {0, 10, s.width, 20}, 10, win ? kPacketRed : 0xB9A58A);
    c.setFillColor(ui::Color::hex(win ? kPacketRed : 0xB9A58A));
    c.fillRect({0, 20, s.width, 10});
    words(c, {0, 10, s.width, 20}, win ? (sender ? "裂变成功" : "恭喜") : "裂变完成", ui::Font::boldSystemFont(12), 0xFFFFFF);
    if (win) {
        c.save();
        c.translate(s.width - 46, s.height - 52);
        redPacket(c, {36, 46}, 0.2);
        c.restore();
    }
}

std::vector<Picture> pictures() {
    std::vector<Picture> list = {
        // The member club.
        {"darev_bg_club_coupon", {284, 100},
         [](auto& c, auto s) {
             rounded(c, {0, 4, s.width, s.height - 8}, 4, 0xFFF8F0);
             c.setFillColor(ui::Color::hex(0xFBE3D6));
             c.fillRect({184, 4, s.width - 184, s.height - 8});
             c.setStrokeColor(ui::Color::hex(0xE8B9A5));
             c.setLineWidth(1);
             c.setLineDash({4, 3});
             c.beginPath();
             c.moveTo({184, 10});
             c.addLineTo({184, s.height - 10});
             c.strokePath();
             c.setFillColor(ui::Color::hex(0xF2F2F2));
             c.fillEllipseInRect({178, -4, 12, 12});
             c.fillEllipseInRect({178, s.height - 8, 12, 12});
         }},
        {"darev_bg_club_coupon_line", {284, 4},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::hex(0xE8B9A5));
             for (double x = 0; x < s.width; x += 8) c.fillEllipseInRect({x, 0, 4, 4});
         }},
        {"darev_bg_club_empty_table", {180, 200},
         [](auto& c, auto s) {
             rounded(c, {40, 30, 100, 70}, 8, 0xE6E6E6);
             rounded(c, {52, 42, 76, 46}, 4, 0xF5F5F5);
             words(c, {52, 42, 76, 46}, "¥", ui::Font::boldSystemFont(26), 0xC8C8C8);
             words(c, {0, 120, s.width, 24}, "暂时没有会员专享", ui::Font::systemFont(15), 0x999999);
             words(c, {0, 146, s.width, 20}, "下拉可以刷新", ui::Font::systemFont(12), 0xBBBBBB);
         }},
        {"darev_bg_feeds_bg", {308, 160},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::hex(0xE2E2E2));
             c.fillRect({0, 0, s.width, s.height});
             c.setFillColor(ui::Color::whiteColor());
             c.fillRect({1, 1, s.width - 2, s.height - 2});
         }},
        {"darev_button_club_normal", {142, 35}, [](auto& c, auto s) { rounded(c, {0, 0, s.width, s.height}, 5, 0xD8262F); }},
        // The shake screen.
        {"shake_roundback", {192, 192},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::hex(0xFFFFFF, 0.18));
             c.fillEllipseInRect({0, 0, s.width, s.height});
             c.setFillColor(ui::Color::hex(0xB5152B));
             c.fillEllipseInRect({14, 14, s.width - 28, s.height - 28});
         }},
        {"shake_round", {192, 192},
         [](auto& c, auto s) {
             c.setStrokeColor(ui::Color::hex(kGold));
             c.setLineWidth(4);
             c.strokeEllipseInRect({16, 16, s.width - 32, s.height - 32});
         }},
        {"shake_cathand1", {121, 98}, [](auto& c, auto s) { paw(c, s, false); }},
        {"shake_cathand2", {121, 98}, [](auto& c, auto s) { paw(c, s, true); }},
        {"shake_error_face", {92, 92}, [](auto& c, auto s) { face(c, {6, 6, s.width - 12, s.height - 12}, 0xFFE0B2, false); }},
        {"shake_waiting_guys", {92, 92},
         [](auto& c, auto s) {
             face(c, {4, 22, 40, 40}, 0xFFE0B2, true);
             face(c, {48, 22, 40, 40}, 0xFFCC80, true);
             c.setFillColor(ui::Color::hex(kGold));
             for (int dot = 0; dot < 3; ++dot) c.fillEllipseInRect({30.0 + dot * 12, 72, 7, 7});
             (void)s;
         }},
        {"shake_tips", {175, 115},
         [](auto& c, auto s) {
             // A phone rocking between two arcs.
             c.save();
             c.translate(s.width / 2, s.height / 2);
             c.rotate(-0.25);
             rounded(c, {-24, -42, 48, 84}, 8, 0xFFFFFF, 0.9);
             rounded(c, {-19, -32, 38, 60}, 3, 0xCF2139);
             c.restore();
             c.setStrokeColor(ui::Color::hex(0xFFFFFF, 0.8));
             c.setLineWidth(3);
             c.setLineCap(ui::LineCap::Round);
             for (int side : {-1, 1}) {
                 c.beginPath();
                 c.addArc({s.width / 2, s.height / 2}, 52, side < 0 ? M_PI * 0.85 : -M_PI * 0.15,
                          side < 0 ? M_PI * 1.15 : M_PI * 0.15, ui::ArcDirection::Clockwise);
                 c.strokePath();
             }
         }},
        {"shake_stars", {222, 104},
         [](auto& c, auto s) {
             const double spots[][3] = {{20, 30, 8}, {60, 12, 5}, {200, 26, 9}, {170, 80, 6}, {34, 86, 5}, {110, 8, 4}};
             for (const auto& p : spots) star(c, {p[0], p[1]}, p[2], kGold);
             (void)s;
         }},
        // The split board.
        {"shake_bg", {80, 80},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::hex(0xC0182E));
             c.fillRect({0, 0, s.width, s.height});
             c.setFillColor(ui::Color::hex(0xD42A40));
             c.fillEllipseInRect({30, 30, 20, 20});
         }},
        {"shake_bgdown", {80, 80},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::hex(0xC0182E));
             c.fillRect({0, 0, s.width, s.height});
             c.setFillColor(ui::Color::hex(0xD42A40));
             c.fillEllipseInRect({10, 10, 14, 14});
         }},
        {"shake_share_bg", {80, 80},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::hex(0xFFDC47));
             c.fillRect({0, 0, s.width, s.height});
         }},
        {"shake_botton_send", {144, 42}, [](auto& c, auto s) { pillButton(c, s, kGold, "发红包", kDeepRed); }},
        {"shake_botton_unsend", {144, 42}, [](auto& c, auto s) { pillButton(c, s, 0xCCCCCC, "发红包", 0x888888); }},
        {"shake_botton_reshake", {75, 42}, [](auto& c, auto s) { pillButton(c, s, 0xFFFFFF, "重摇", kDeepRed); }},
        {"shake_botton_unreshake", {75, 42}, [](auto& c, auto s) { pillButton(c, s, 0xCCCCCC, "重摇", 0x888888); }},
        {"shake_sharered_my", {42, 43},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::whiteColor());
             c.fillEllipseInRect({0, 0, s.width, s.width});
             face(c, {3, 3, s.width - 6, s.width - 6}, 0xFFE0B2, true);
         }},
        {"shake_shakered_inhand", {21, 24}, [](auto& c, auto s) { redPacket(c, s, -0.3); }},
        {"share_myplace", {14, 16},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::hex(kPacketRed));
             c.beginPath();
             c.moveTo({s.width / 2, s.height});
             c.addLineTo({0, s.height * 0.35});
             c.addArc({s.width / 2, s.height * 0.35}, s.width / 2, M_PI, 0, ui::ArcDirection::Clockwise);
             c.closePath();
             c.fillPath();
             c.setFillColor(ui::Color::whiteColor());
             c.fillEllipseInRect({s.width * 0.32, s.height * 0.2, s.width * 0.36, s.width * 0.36});
         }},
        {"hongbao_received", {36, 45}, [](auto& c, auto s) { redPacket(c, s, 0.15); }},
        {"zd_icon_waiting_circle", {96, 96},
         [](auto& c, auto s) {
             c.setLineWidth(6);
             c.setLineCap(ui::LineCap::Round);
             c.setStrokeColor(ui::Color::hex(kPacketRed));
             c.beginPath();
             c.addArc({s.width / 2, s.height / 2}, s.width / 2 - 5, 0, M_PI * 1.5, ui::ArcDirection::Clockwise);
             c.strokePath();
         }},
        {"zd_icon_waiting_spliting", {84, 84},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::hex(0xFFF6E0));
             c.fillEllipseInRect({6, 6, s.width - 12, s.height - 12});
             c.save();
             c.translate(24, 18);
             redPacket(c, {36, 46});
             c.restore();
         }},
        {"shake_red_send1-1", {60, 86}, [](auto& c, auto s) { redPacket(c, s, -0.2); }},
        {"shake_red_send1-2", {43, 76}, [](auto& c, auto s) { redPacket(c, s, 0.05); }},
        {"shake_red_send1-3", {72, 94}, [](auto& c, auto s) { redPacket(c, s, 0.25); }},
        {"shake_receive_red1", {56, 76}, [](auto& c, auto s) { redPacket(c, s, 0.2); }},
        {"shake_receive_red2", {55, 80}, [](auto& c, auto s) { redPacket(c, s, -0.1); }},
        {"shake_receive_red3", {70, 85}, [](auto& c, auto s) { redPacket(c, s, -0.25); }},
        {"shake_falldown1", {33, 45}, [](auto& c, auto s) { redPacket(c, s, 0.3); }},
        {"shake_falldown2", {45, 57}, [](auto& c, auto s) { redPacket(c, s, -0.2); }},
        {"shake_falldown3", {32, 45}, [](auto& c, auto s) { redPacket(c, s, 0.1); }},
        {"shake_falldown4", {40, 53}, [](auto& c, auto s) { redPacket(c, s, -0.35); }},
        {"shake_falldown5", {32, 45}, [](auto& c, auto s) { redPacket(c, s, 0.2); }},
        // The result card.
        {"shake_sharered_sus", {239, 174}, [](auto& c, auto s) { resultCard(c, s, true, true); }},
        {"shake_receivered_sus", {239, 174}, [](auto& c, auto s) { resultCard(c, s, true, false); }},
        {"shake_receivered_fail", {239, 174}, [](auto& c, auto s) { resultCard(c, s, false, false); }},
        {"shake_return_game", {145, 42}, [](auto& c, auto s) { pillButton(c, s, 0xFFFFFF, "返回活动", kDeepRed); }},
        {"shake_share", {145, 42}, [](auto& c, auto s) { pillButton(c, s, kGold, "分享到微博", kDeepRed); }},
        {"shake_tips_off", {14, 14},
         [](auto& c, auto s) {
             c.setStrokeColor(ui::Color::whiteColor());
             c.setLineWidth(2);
             c.setLineCap(ui::LineCap::Round);
             c.beginPath();
             c.moveTo({1, 1});
             c.addLineTo({s.width - 1, s.height - 1});
             c.moveTo({s.width - 1, 1});
             c.addLineTo({1, s.height - 1});
             c.strokePath();
         }},
        {"share_shake_weibo", {200, 200},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::hex(0xCF2139));
             c.fillRect({0, 0, s.width, s.height});
             c.save();
             c.translate(62, 30);
             redPacket(c, {76, 100});
             c.restore();
             words(c, {0, 140, s.width, 30}, "摇一摇 红包变多个", ui::Font::boldSystemFont(18), kGold);
         }},
    };
    // The eight built-in avatars: one face on a ring of its own colour.
    static const uint32_t kRings[8] = {0xF06292, 0x64B5F6, 0x81C784, 0xFFB74D, 0xBA68C8, 0x4DB6AC, 0xE57373, 0x90A4AE};
    static const char* kAvatarNames[8] = {"shake_usericon_0", "shake_usericon_1", "shake_usericon_2", "shake_usericon_3",
                                          "shake_usericon_4", "shake_usericon_5", "shake_usericon_6", "shake_usericon_7"};
    for (int at = 0; at < 8; ++at) {
        const uint32_t ring = kRings[at];
        list.push_back({kAvatarNames[at], {81, 81}, [ring, at](auto& c, auto s) {
                            c.setFillColor(ui::Color::hex(ring));
                            c.fillEllipseInRect({6, 6, s.width - 12, s.height - 12});
                            face(c, {14, 14, s.width - 28, s.height - 28}, at % 2 ? 0xFFCC80 : 0xFFE0B2, true);
                        }});
    }
    return list;
}

}  // namespace

// The shake's sound: a short rattle of coins, then a bright rising two-note chime; 0.6 s of
// 16-bit mono linear PCM at 22.05 kHz in a CAF file.
bool writeShakeSound(const std::string& folder) {
    constexpr int kRate = 22050;
    constexpr double kPi = 3.14159265358979323846;
    std::vector<double> wave(static_cast<size_t>(kRate * 0.6), 0.0);
    // Six clinks in the first quarter second, each a quickly fading high tone.
    const double clinks[][2] = {{0.00, 3100}, {0.04, 3900}, {0.08, 3400}, {0.13, 4200}, {0.17, 3600}, {0.21, 4500}};
    for (const auto& [at, pitch] : clinks)
        for (size_t k = 0; k < static_cast<size_t>(kRate * 0.03); ++k) {
            const double t = static_cast<double>(k) / kRate;
            const size_t index = static_cast<size_t>(at * kRate) + k;
            if (index < wave.size()) wave[index] += 0.35 * std::exp(-t * 160) * std::sin(2 * kPi * pitch * t);
        }
    // The chime: E6 then A6, each with a soft octave above, ringing out.
    const double notes[][2] = {{0.26, 1318.5}, {0.38, 1760.0}};
    for (const auto& [at, pitch] : notes)
        for (size_t index = static_cast<size_t>(at * kRate); index < wave.size(); ++index) {
            const double t = static_cast<double>(index) / kRate - at;
            const double tone = 0.4 * std::sin(2 * kPi * pitch * t) + 0.12 * std::sin(4 * kPi * pitch * t);
            wave[index] += std::exp(-t * 9) * tone;
        }
    std::vector<uint8_t> bytes;
    bytes.reserve(wave.size() * 2);
    for (double value : wave) {
        const auto sample = static_cast<int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 26000));
        bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(sample) & 0xFF));  // little-endian
        bytes.push_back(static_cast<uint8_t>(static_cast<uint16_t>(sample) >> 8));
    }
    const base::AudioStreamFormat format{kRate, base::kLinearPcmFormat, base::kSignedIntegerFlag | base::kPackedFlag,
                                         2, 1, 2, 1, 16, 0};
    const std::string path = base::appendPath(folder, "shake_red.caf");
    auto file = base::AudioFile::createCaf(path, format);
    const auto packets = static_cast<uint32_t>(wave.size());
    if (!file || file->writePackets(0, packets, bytes.data()) != packets) {
        std::fprintf(stderr, "darev-campaign-pictures: cannot write %s\n", path.c_str());
        return false;
    }
    file->close();
    std::printf("%s\n", path.c_str());
    return true;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: darev-campaign-pictures DIR\n");
        return 2;
    }
    bool ok = true;
    for (const auto& picture : pictures()) ok = drawn::writeIcon(picture, argv[1], "darev-campaign-pictures") && ok;
    ok = writeShakeSound(argv[1]) && ok;
    return ok ? 0 : 1;
}
