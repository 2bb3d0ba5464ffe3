// darev-followee-pictures DIR: draws the followee screens' pictures by code and writes them into
// DIR (the repository's Resources/) at the phone's scale 2 ("@2x" files): the follow button of
// an account's header (a plus in a ring; followed, a tick on red), the grey chevron of the
// discover page's rows and the empty followee list's picture (a person with a plus).
#include <cstdio>
#include <vector>

#include "DrawnIcon.h"
#include "ui/Color.h"
#include "ui/GraphicsContext.h"

namespace {

using Picture = drawn::Icon;

constexpr uint32_t kFollowRed = 0xD00000;

void plusIn(ui::GraphicsContext& c, ui::Point centre, double half) {
    c.beginPath();
    c.moveTo({centre.x - half, centre.y});
    c.addLineTo({centre.x + half, centre.y});
    c.moveTo({centre.x, centre.y - half});
    c.addLineTo({centre.x, centre.y + half});
    c.strokePath();
}

std::vector<Picture> followeePictures() {
    return {
        {"darev_icon_shop_follow", {24, 24},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setStrokeColor(ui::Color::hex(kFollowRed));
             c.setLineWidth(1.5);
             c.strokeEllipseInRect({1, 1, s.width - 2, s.height - 2});
             c.setLineCap(ui::LineCap::Round);
             c.setLineWidth(2);
             plusIn(c, {s.width / 2, s.height / 2}, 5);
         }},
        {"darev_icon_shop_follow_down", {24, 24},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(ui::Color::hex(kFollowRed));
             c.fillEllipseInRect({1, 1, s.width - 2, s.height - 2});
             c.setStrokeColor(ui::Color::whiteColor());
             c.setLineWidth(2);
             c.setLineCap(ui::LineCap::Round);
             c.setLineJoin(ui::LineJoin::Round);
             c.beginPath();
             c.moveTo({6.5, 12.5});
             c.addLineTo({10.5, 16.5});
             c.addLineTo({17.5, 8});
             c.strokePath();
         }},
        {"darev_add_arrow", {8, 12},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setStrokeColor(ui::Color::hex(0xAAAAAA));
             c.setLineWidth(1.5);
             c.setLineCap(ui::LineCap::Round);
             c.setLineJoin(ui::LineJoin::Round);
             c.beginPath();
             c.moveTo({1.5, 1.5});
             c.addLineTo({s.width - 2, s.height / 2});
             c.addLineTo({1.5, s.height - 1.5});
             c.strokePath();
         }},
        {"darev_empty_icon_add", {80, 80},
         [](ui::GraphicsContext& c, ui::Size) {
             c.setFillColor(ui::Color::hex(0xE4E4E4));
             c.fillEllipseInRect({0, 0, 80, 80});
             c.setFillColor(ui::Color::hex(0xB8B8B8));
             c.fillEllipseInRect({24, 14, 24, 24});
             c.beginPath();
             c.addArc({36, 64}, 20, 3.14159265358979, 0, ui::ArcDirection::Clockwise);
             c.closePath();
             c.fillPath();
             c.setFillColor(ui::Color::hex(kFollowRed));
             c.fillEllipseInRect({48, 44, 24, 24});
             c.setStrokeColor(ui::Color::whiteColor());
             c.setLineWidth(2.5);
             c.setLineCap(ui::LineCap::Round);
             plusIn(c, {60, 56}, 6);
         }},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: darev-followee-pictures DIR\n");
        return 2;
    }
    bool ok = true;
    for (const auto& picture : followeePictures()) ok = drawn::writeIcon(picture, argv[1], "darev-followee-pictures") && ok;
    return ok ? 0 : 1;
}
