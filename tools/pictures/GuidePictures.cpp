// darev-guide-pictures DIR: draws the first-run guide script's pictures by code and writes them
// into DIR (the repository's Resources/) at the phone's scale 2 ("@2x" files): the pages'
// titles, lines and hints as white text on a clear ground (the guide's background shows
// through), the names under the three feature icons, and the ring a tap puts around an icon.
#include <cstdio>
#include <vector>

#include "DrawnIcon.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/TextLayout.h"

namespace {

using Picture = drawn::Icon;

Picture guideText(const char* file, ui::Size size, const char* words, double points, uint32_t colour, bool bold) {
    return {file, size, [words, points, colour, bold](ui::GraphicsContext& c, ui::Size s) {
                const ui::Font font = bold ? ui::Font::boldSystemFont(points) : ui::Font::systemFont(points);
                ui::drawText(c, words, {0, (s.height - font.lineHeight()) / 2, s.width, s.height}, font,
                             ui::Color::hex(colour), ui::LineBreakMode::Clip, ui::TextAlignment::Center);
            }};
}

std::vector<Picture> guidePictures() {
    constexpr uint32_t kWhite = 0xFFFFFF, kCream = 0xFFF4E0;
    return {
        guideText("guide_text_title1", {280, 34}, "好店好货 一站逛遍", 24, kWhite, true),
        guideText("guide_text_subtitle1", {280, 40}, "上万家店铺和品牌的新品与折扣，每天更新", 14, kCream, false),
        guideText("guide_text_label_shop", {80, 20}, "逛店铺", 13, kWhite, false),
        guideText("guide_text_label_brand", {80, 20}, "看品牌", 13, kWhite, false),
        guideText("guide_text_label_gift", {80, 20}, "抢优惠", 13, kWhite, false),
        guideText("guide_text_swipe1", {280, 22}, "向左滑动 继续了解", 14, kWhite, false),
        guideText("guide_text_title2", {280, 34}, "关注你喜欢的店铺和品牌", 22, kWhite, true),
        guideText("guide_text_subtitle2", {280, 40}, "上新和折扣第一时间出现在你的关注里", 14, kCream, false),
        guideText("guide_text_hint2", {280, 24}, "向上滑动 开始关注", 15, kWhite, false),
        {"guide_icon_ring", {76, 76},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setStrokeColor(ui::Color::hex(0xFFFFFF, 0.9));
             c.setLineWidth(3);
             c.strokeEllipseInRect({3, 3, s.width - 6, s.height - 6});
             c.setStrokeColor(ui::Color::hex(0xFFD54A, 0.8));
             c.setLineWidth(2);
             c.strokeEllipseInRect({7, 7, s.width - 14, s.height - 14});
         }},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: darev-guide-pictures DIR\n");
        return 2;
    }
    bool ok = true;
    for (const auto& picture : guidePictures()) ok = drawn::writeIcon(picture, argv[1], "darev-guide-pictures") && ok;
    return ok ? 0 : 1;
}
