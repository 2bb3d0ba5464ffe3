// darev-calendar-pictures DIR: draws the shopping calendar's plan screens' pictures by code and
// writes them into DIR (the repository's Resources/) at the phone's scale 2 ("@2x" files): the
// plan detail's back arrow, white on the navigation bar beside its "返回" title, and the ground
// its reminder row shows while pressed, a light grey the row's width stretches.
#include <cstdio>
#include <vector>

#include "DrawnIcon.h"
#include "ui/Color.h"
#include "ui/GraphicsContext.h"

namespace {

std::vector<drawn::Icon> calendarPictures() {
    return {
        {"back", {12, 20},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setStrokeColor(ui::Color::whiteColor());
             c.setLineWidth(2.5);
             c.setLineCap(ui::LineCap::Round);
             c.setLineJoin(ui::LineJoin::Round);
             c.beginPath();
             c.moveTo({s.width - 3, 2});
             c.addLineTo({3, s.height / 2});
             c.addLineTo({s.width - 3, s.height - 2});
             c.strokePath();
         }},
        {"remindBtn", {10, 44},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(ui::Color::hex(0xE2E2E2));
             c.fillRect({0, 0, s.width, s.height});
         }},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: darev-calendar-pictures DIR\n");
        return 2;
    }
    bool ok = true;
    for (const auto& picture : calendarPictures())
        ok = drawn::writeIcon(picture, argv[1], "darev-calendar-pictures") && ok;
    return ok ? 0 : 1;
}
