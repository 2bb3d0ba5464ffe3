// darev-chat-session-pictures DIR: draws the session list's pictures by code and writes them into DIR
// (the repository's Resources/) at the phone's scale 2 ("@2x" files): the row's background,
// the unread badge's bubble, the search icon and the empty list's icon.
#include <cstdio>
#include <vector>

#include "DrawnIcon.h"
#include "ui/Color.h"
#include "ui/GraphicsContext.h"

namespace {

using Picture = drawn::Icon;

// Two speech bubbles, the larger in front: conversations.
void bubblesGlyph(ui::GraphicsContext& c, ui::Size s) {
    const double w = s.width, h = s.height;
    c.setFillColor(ui::Color::hex(0xD6D6D6));
    c.beginPath();
    c.addRoundedRect({w * 0.42, h * 0.12, w * 0.5, h * 0.36}, 8);
    c.fillPath();
    c.setFillColor(ui::Color::hex(0xB8B8B8));
    c.beginPath();
    c.addRoundedRect({w * 0.08, h * 0.3, w * 0.6, h * 0.42}, 10);
    c.fillPath();
    c.beginPath();
    c.moveTo({w * 0.2, h * 0.7});
    c.addLineTo({w * 0.16, h * 0.88});
    c.addLineTo({w * 0.36, h * 0.7});
    c.closePath();
    c.fillPath();
    c.setFillColor(ui::Color::whiteColor());
    for (int dot = 0; dot < 3; ++dot) c.fillEllipseInRect({w * (0.2 + 0.13 * dot), h * 0.47, w * 0.08, h * 0.08});
}

std::vector<Picture> pictures() {
    return {
        {"darev_bg_bodylist", {320, 70},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(ui::Color::whiteColor());
             c.fillRect({0, 0, s.width, s.height});
             c.setFillColor(ui::Color::hex(0xE5E5E5));
             c.fillRect({0, s.height - 0.5, s.width, 0.5});
         }},
        {"darev_bg_bubble", {14, 10},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(ui::Color::hex(0xE9302F));
             c.beginPath();
             c.addRoundedRect({0, 0, s.width, s.height}, s.height / 2);
             c.fillPath();
         }},
        {"darev_orderlist_search", {14, 14},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setStrokeColor(ui::Color::hex(0x8E8E93));
             c.setLineWidth(1.5);
             c.strokeEllipseInRect({1, 1, s.width * 0.62, s.height * 0.62});
             c.beginPath();
             c.moveTo({s.width * 0.6, s.height * 0.6});
             c.addLineTo({s.width - 1, s.height - 1});
             c.strokePath();
         }},
        {"darev_empty_icon_dodered", {80, 80}, bubblesGlyph},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: darev-chat-session-pictures DIR\n");
        return 2;
    }
    bool ok = true;
    for (const auto& picture : pictures()) ok = drawn::writeIcon(picture, argv[1], "darev-chat-session-pictures") && ok;
    return ok ? 0 : 1;
}
