// darev-feed-pictures DIR: draws the feed screens' pictures by code and writes them into DIR
// (the repository's Resources/) at the phone's scale 2 ("@2x" files): the avatar placeholder,
// the image deck's stacked cards, the picture strip's arrows, the login tip's strip, icon and
// button, the navigation bar's followee-list icon and the banner's close button.
#include <cstdio>
#include <vector>

#include "DrawnIcon.h"
#include "ui/Color.h"
#include "ui/GraphicsContext.h"

namespace {

constexpr uint32_t kFeedRed = 0xD00000;
constexpr uint32_t kFeedRedDown = 0xAC0000;
constexpr uint32_t kFeedLine = 0xDDDDDD;

using Picture = drawn::Icon;

// A person's head and shoulders in a circle.
void personGlyph(ui::GraphicsContext& c, ui::Size s, uint32_t ground, uint32_t figure) {
    const double w = s.width, h = s.height;
    c.setFillColor(ui::Color::hex(ground));
    c.fillEllipseInRect({0, 0, w, h});
    c.setFillColor(ui::Color::hex(figure));
    c.fillEllipseInRect({w * 0.34, h * 0.18, w * 0.32, h * 0.32});
    c.beginPath();
    c.addArc({w * 0.5, h * 0.92}, w * 0.3, 3.14159265, 0, ui::ArcDirection::Clockwise);
    c.closePath();
    c.fillPath();
}

// A chevron pointing left or right on a dim rounded plate.
void stripArrow(ui::GraphicsContext& c, ui::Size s, bool right, bool pressed) {
    const double w = s.width, h = s.height;
    c.setFillColor(ui::Color::black().withAlpha(pressed ? 0.55 : 0.3));
    c.beginPath();
    c.addRoundedRect({2, 3, w - 4, h - 6}, 4);
    c.fillPath();
    c.setStrokeColor(ui::Color::whiteColor());
    c.setLineWidth(2);
    c.setLineCap(ui::LineCap::Round);
    c.beginPath();
    const double x0 = right ? w * 0.4 : w * 0.6, x1 = right ? w * 0.62 : w * 0.38;
    c.moveTo({x0, h * 0.32});
    c.addLineTo({x1, h * 0.5});
    c.addLineTo({x0, h * 0.68});
    c.strokePath();
}

// The login button's face.
void noticeButton(ui::GraphicsContext& c, ui::Size s, uint32_t colour) {
    c.setFillColor(ui::Color::hex(colour));
    c.beginPath();
    c.addRoundedRect({0, 0, s.width, s.height}, 3);
    c.fillPath();
}

// A list of three lines with dots: the followee list.
void followListGlyph(ui::GraphicsContext& c, ui::Size s, uint32_t colour) {
    const double w = s.width, h = s.height;
    c.setFillColor(ui::Color::hex(colour));
    for (int i = 0; i < 3; ++i) {
        const double y = h * (0.25 + 0.25 * i);
        c.fillEllipseInRect({w * 0.1, y - 1.5, 3, 3});
        c.fillRect({w * 0.3, y - 1, w * 0.6, 2});
    }
}

std::vector<Picture> pictures() {
    return {
        {"darev_icon_t", {20, 20}, [](auto& c, auto s) { personGlyph(c, s, 0xE4E4E4, 0xFFFFFF); }},
        // Two cards peeking out from under the deck's top picture.
        {"darev_bg_feeds_3", {122, 122},
         [](auto& c, auto s) {
             for (int i = 2; i >= 1; --i) {
                 const double d = 4.0 * i;
                 c.setFillColor(ui::Color::hex(i == 2 ? 0xEDEDED : 0xF6F6F6));
                 c.fillRect({d, d, s.width - 8 - d + 4, s.height - 8 - d + 4});
                 c.setStrokeColor(ui::Color::hex(kFeedLine));
                 c.setLineWidth(0.5);
                 c.strokeRect({d, d, s.width - 8 - d + 4, s.height - 8 - d + 4});
             }
         }},
        {"darev_button_feeds_arrowL", {24, 30}, [](auto& c, auto s) { stripArrow(c, s, false, false); }},
        {"darev_button_feeds_arrowL_pressed", {24, 30}, [](auto& c, auto s) { stripArrow(c, s, false, true); }},
        {"darev_button_feeds_arrowR", {24, 30}, [](auto& c, auto s) { stripArrow(c, s, true, false); }},
        {"darev_button_feeds_arrowR_pressed", {24, 30}, [](auto& c, auto s) { stripArrow(c, s, true, true); }},
        // The login tip: a pale strip with a shadow line, a bell-like round icon, the button.
        {"darev_bg_feed_notice", {320, 84},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::hex(0xFFF8E6));
             c.fillRect({0, 0, s.width, s.height - 5});
             c.setFillColor(ui::Color::hex(0xF0D9A8));
             c.fillRect({0, s.height - 6, s.width, 1});
             c.setFillColor(ui::Color::black().withAlpha(0.08));
             c.fillRect({0, s.height - 5, s.width, 5});
         }},
        {"darev_icon_feed_notice", {34, 34}, [](auto& c, auto s) { personGlyph(c, s, kFeedRed, 0xFFFFFF); }},
        {"darev_btn_feed_notice_nor", {67, 25}, [](auto& c, auto s) { noticeButton(c, s, kFeedRed); }},
        {"darev_btn_feed_notice_press", {67, 25}, [](auto& c, auto s) { noticeButton(c, s, kFeedRedDown); }},
        // A round plus: add followees.
        {"darev_icon_followlist_nor", {24, 24}, [](auto& c, auto s) { followListGlyph(c, s, 0x555555); }},
        {"darev_icon_followlist_press", {24, 24}, [](auto& c, auto s) { followListGlyph(c, s, kFeedRed); }},
        // A cross in a dark circle, readable over any banner.
        {"darev_button_adv_close", {20, 20},
         [](auto& c, auto s) {
             c.setFillColor(ui::Color::black().withAlpha(0.45));
             c.fillEllipseInRect({0, 0, s.width, s.height});
             c.setStrokeColor(ui::Color::whiteColor());
             c.setLineWidth(1.6);
             c.setLineCap(ui::LineCap::Round);
             c.beginPath();
             c.moveTo({s.width * 0.32, s.height * 0.32});
             c.addLineTo({s.width * 0.68, s.height * 0.68});
             c.moveTo({s.width * 0.68, s.height * 0.32});
             c.addLineTo({s.width * 0.32, s.height * 0.68});
             c.strokePath();
         }},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: darev-feed-pictures DIR\n");
        return 2;
    }
    bool ok = true;
    for (const auto& picture : pictures()) ok = drawn::writeIcon(picture, argv[1], "darev-feed-pictures") && ok;
    return ok ? 0 : 1;
}
