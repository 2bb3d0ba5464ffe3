// darev-package-pictures DIR: draws the app package's one-time hint pictures, the search
// screens' small pictures (icons, buttons, placeholders, the hot keywords' rank badges) and
// the category pop-up's icons (the international brands, and each top category of the
// marketplace's catalogue as "category_<id>", the picture its category tree names) and the
// sift screens' pictures, the shop's side screens' pictures (the profile's stars, the action
// page's icons, the pinned page's pictures) and the item detail's price tag chip, collect
// stars, buy and cart buttons, reviewers' credit icons and badges and the foot's row icons,
// shop and chat buttons and rating arrows, section header icons, the cart button, the share
// button and the share board's targets and cancel button, and the purchase sheet's confirm
// button, cart icon, limit badge, area arrow and cascade button, the account area's
// address-card marks and liked items' empty pictures, and the account tab's pictures (order
// icons, header backdrops, member levels, coupon tickets and stamps, empty states, the app's
// icon), the photo posts' pictures, the topics page's (theme tiles, category entries and
// marks) and the top-up screens' number row by code, and writes them into
// DIR (the repository's Resources/), at the phone's scale 2 ("@2x" files).
//
// Each hint is a picture the width of the screen that the hint overlay draws undimmed at the
// top (or bottom) of the screen and dims the rest around: the picture carries the same dim
// itself, except a lit "spotlight" on the feature it explains, with a dashed outline, an
// arrow and the hint's white text.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "DrawnIcon.h"
#include "base/FileManager.h"
#include "sandbox/Catalogue.h"
#include "sandbox/Pictures.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/Snapshot.h"
#include "ui/TextLayout.h"
#include "ui/View.h"

namespace {

constexpr double kWidth = 320;
constexpr double kScale = 2;
// The overlay's own dim level, so that the picture's dark part meets the dimmed rest unseen.
constexpr double kDim = 179.0 / 255.0;

struct Hint {
    const char* file;  // without "@2x.png"
    double height;
    ui::Rect spotlight;  // lit; empty for none
    double spotlightRadius;
    std::vector<std::pair<ui::Point, ui::Point>> arrows;  // from, to (a curve)
    // Lines of text: frame, text, font size, bold.
    struct Line {
        ui::Rect frame;
        const char* text;
        double size;
        bool bold;
    };
    std::vector<Line> lines;
    // Extra drawing over the dim (the shake hint's phone).
    std::function<void(ui::GraphicsContext&)> extra;
};

// The dark base with its spotlight, the outline and the arrows.
class HintBackdrop : public ui::View {
public:
    explicit HintBackdrop(const Hint& hint) : hint_(hint) {}
    std::string className() const override { return "HintBackdrop"; }

    void drawRect(ui::GraphicsContext& context, const ui::Rect&) override {
        const ui::Rect box = bounds();
        context.setFillColor(ui::Color::black().withAlpha(kDim));
        context.beginPath();
        context.addRect(box);
        if (!hint_.spotlight.isEmpty())
            context.addRoundedRect(hint_.spotlight, hint_.spotlightRadius);
        context.fillPath(ui::FillRule::EvenOdd);

        // A darker card under the words, so that the screen's own text under the dim does not
        // show through them.
        if (!hint_.lines.empty()) {
            ui::Rect card = hint_.lines.front().frame;
            for (const auto& line : hint_.lines) card = card.unionWith(line.frame);
            context.setFillColor(ui::Color::black().withAlpha(0.75));
            context.beginPath();
            context.addRoundedRect(card.insetBy(-12, -10), 8);
            context.fillPath();
        }

        const ui::Color white = ui::Color::whiteColor();
        if (!hint_.spotlight.isEmpty()) {
            context.setStrokeColor(white);
            context.setLineWidth(1.5);
            context.setLineDash({5, 3});
            context.beginPath();
            context.addRoundedRect(hint_.spotlight.insetBy(-3, -3), hint_.spotlightRadius + 3);
            context.strokePath();
            context.setLineDash({});
        }
        for (const auto& [from, to] : hint_.arrows) drawArrow(context, from, to);
        if (hint_.extra) hint_.extra(context);
    }

private:
    static void drawArrow(ui::GraphicsContext& context, ui::Point from, ui::Point to) {
        context.setStrokeColor(ui::Color::whiteColor());
        context.setLineWidth(2);
        context.setLineCap(ui::LineCap::Round);
        // A gentle curve bowing to the left of the way from `from` to `to`.
        const ui::Point control{(from.x + to.x) / 2 - (to.y - from.y) * 0.35, (from.y + to.y) / 2 + (to.x - from.x) * 0.35};
        context.beginPath();
        context.moveTo(from);
        context.addQuadCurveTo(to, control);
        context.strokePath();
        // The head follows the curve's last direction.
        const double angle = std::atan2(to.y - control.y, to.x - control.x);
        const double spread = 0.45, length = 10;
        context.beginPath();
        context.moveTo({to.x - length * std::cos(angle - spread), to.y - length * std::sin(angle - spread)});
        context.addLineTo(to);
        context.addLineTo({to.x - length * std::cos(angle + spread), to.y - length * std::sin(angle + spread)});
        context.strokePath();
    }

    const Hint& hint_;
};

// The shake hint's phone: an outlined handset with motion lines on both sides.
void drawShakingPhone(ui::GraphicsContext& context, ui::Point center) {
    const ui::Color white = ui::Color::whiteColor();
    context.setStrokeColor(white);
    context.setLineWidth(2.5);
    context.save();
    context.translate(center.x, center.y);
    context.rotate(-0.26);
    context.beginPath();
    context.addRoundedRect({-22, -38, 44, 76}, 7);
    context.strokePath();
    context.setFillColor(white);
    context.fillRect({-15, -28, 30, 50});
    context.fillEllipseInRect({-3, 27, 6, 6});
    context.restore();
    context.setLineWidth(2);
    context.setLineCap(ui::LineCap::Round);
    for (int side : {-1, 1})
        for (int i = 0; i < 3; ++i) {
            const double x = center.x + side * (38 + i * 9);
            context.beginPath();
            context.addArc({center.x, center.y}, std::abs(x - center.x), side < 0 ? 2.7 : -0.44,
                           side < 0 ? 3.58 : 0.44, ui::ArcDirection::Clockwise);
            context.strokePath();
        }
}

std::vector<Hint> hints() {
    std::vector<Hint> all;
    // The followed-accounts tab: the list of newest posts under the navigation bar.
    all.push_back({"guide_mask_personal_center",
                   250,
                   {6, 48, 308, 64},
                   6,
                   {{{236, 196}, {250, 120}}},
                   {{{20, 160, 180, 24}, "关注的店铺和品牌", 18, true},
                    {{20, 188, 190, 20}, "最新动态都在这里", 15, false},
                    {{20, 212, 190, 20}, "下拉列表可以随时刷新", 15, false}}});
    // The shop page: its goods' categories behind the navigation bar's right button.
    all.push_back({"guide_mask_shop",
                   190,
                   {256, 4, 60, 36},
                   8,
                   {{{246, 118}, {282, 48}}},
                   {{{24, 104, 180, 24}, "店铺宝贝分类", 18, true},
                    {{24, 132, 200, 20}, "点这里按分类逛店铺", 15, false}}});
    // The theme detail screen: the category strip under the navigation bar.
    all.push_back({"guide_mask_category",
                   220,
                   {0, 44, 320, 40},
                   0,
                   {{{36, 176}, {56, 92}}, {{284, 176}, {264, 92}}},
                   {{{60, 152, 200, 24}, "左右滑动", 18, true},
                    {{60, 180, 200, 20}, "切换不同的分类", 15, false}}});
    // The shake-gift screen (shown at the bottom): shake the phone for a red envelope. The
    // picture's last 80 points only dim, so the words stay above the screen's button bar.
    Hint shake{"shake_guide",
               310,
               {},
               0,
               {},
               {{{60, 160, 200, 24}, "摇一摇手机", 18, true}, {{60, 188, 200, 20}, "就有机会抢到红包", 15, false}}};
    shake.extra = [](ui::GraphicsContext& context) { drawShakingPhone(context, {160, 84}); };
    all.push_back(std::move(shake));
    return all;
}

bool write(const Hint& hint, const std::string& folder) {
    auto view = std::make_shared<HintBackdrop>(hint);
    view->initWithFrame({0, 0, kWidth, hint.height});
    view->setBackgroundColor(ui::Color::clear());
    for (const auto& line : hint.lines) {
        auto label = ui::Label::create(line.frame);
        label->setText(line.text);
        label->setFont(line.bold ? ui::Font::boldSystemFont(line.size) : ui::Font::systemFont(line.size));
        label->setTextColor(ui::Color::whiteColor());
        label->setBackgroundColor(ui::Color::clear());
        label->setTextAlignment(line.frame.origin.x >= 60 && line.frame.origin.x + line.frame.size.width <= 260
                                    ? ui::TextAlignment::Center
                                    : ui::TextAlignment::Left);
        view->addSubview(label);
    }
    auto image = ui::snapshotView(*view, kScale);
    auto png = image ? image->pngData() : std::nullopt;
    const std::string path = base::appendPath(folder, std::string(hint.file) + "@2x.png");
    if (!png || !base::writeFileAtomically(path, *png)) {
        std::fprintf(stderr, "darev-package-pictures: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}


// --- the search screens' small pictures --------------------------------------------------------

using drawn::Icon;

// A small arrow head in a box of `size`, pointing down or up.
void drawArrow(ui::GraphicsContext& context, ui::Size size, const ui::Color& colour, bool down) {
    const double w = size.width, h = size.height;
    context.setFillColor(colour);
    context.beginPath();
    if (down) {
        context.moveTo({w * 0.2, h * 0.35});
        context.addLineTo({w * 0.8, h * 0.35});
        context.addLineTo({w * 0.5, h * 0.7});
    } else {
        context.moveTo({w * 0.2, h * 0.65});
        context.addLineTo({w * 0.8, h * 0.65});
        context.addLineTo({w * 0.5, h * 0.3});
    }
    context.closePath();
    context.fillPath();
}

void drawMagnifier(ui::GraphicsContext& context, ui::Rect box, const ui::Color& colour, double line) {
    context.setStrokeColor(colour);
    context.setLineWidth(line);
    const double r = box.size.width * 0.3;
    const ui::Point c{box.origin.x + box.size.width * 0.42, box.origin.y + box.size.height * 0.42};
    context.strokeEllipseInRect({c.x - r, c.y - r, 2 * r, 2 * r});
    context.setLineCap(ui::LineCap::Round);
    context.beginPath();
    context.moveTo({c.x + r * 0.72, c.y + r * 0.72});
    context.addLineTo({box.origin.x + box.size.width * 0.9, box.origin.y + box.size.height * 0.9});
    context.strokePath();
}

// A grey picture frame with a mountain and a sun: the picture still loading.
void drawPlaceholder(ui::GraphicsContext& context, ui::Size size) {
    context.setFillColor(ui::Color::hex(0xF2F2F2));
    context.fillRect({0, 0, size.width, size.height});
    const double s = std::min(size.width, size.height);
    const ui::Color grey = ui::Color::hex(0xD0D0D0);
    context.setFillColor(grey);
    context.beginPath();
    context.moveTo({size.width * 0.2, size.height * 0.72});
    context.addLineTo({size.width * 0.42, size.height * 0.42});
    context.addLineTo({size.width * 0.58, size.height * 0.6});
    context.addLineTo({size.width * 0.68, size.height * 0.5});
    context.addLineTo({size.width * 0.8, size.height * 0.72});
    context.closePath();
    context.fillPath();
    context.fillEllipseInRect({size.width * 0.62, size.height * 0.26, s * 0.12, s * 0.12});
}

// A rounded badge of one colour with a short white text.
void drawBadge(ui::GraphicsContext& context, ui::Size size, uint32_t colour, const char* text) {
    context.setFillColor(ui::Color::hex(colour));
    context.beginPath();
    context.addRoundedRect({0, 0, size.width, size.height}, 3);
    context.fillPath();
    const ui::Font font = ui::Font::boldSystemFont(10);
    ui::drawText(context, text, {0, (size.height - font.lineHeight()) / 2, size.width, size.height}, font,
                 ui::Color::whiteColor(), ui::LineBreakMode::Clip, ui::TextAlignment::Center);
}

std::vector<Icon> icons() {
    const ui::Color red = ui::Color::hex(0xB00000);
    const ui::Color white = ui::Color::whiteColor();
    return {
        // The search field's rounded white ground (stretched between its caps).
        {"darev_bar_search", {50, 30},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(ui::Color::white(1, 0.92));
             c.beginPath();
             c.addRoundedRect({0.5, 0.5, s.width - 1, s.height - 1}, 14);
             c.fillPath();
         }},
        {"darev_icon_search_search", {19, 19},
         [](ui::GraphicsContext& c, ui::Size s) { drawMagnifier(c, {0, 0, s.width, s.height}, ui::Color::hex(0x8E8E93), 2); }},
        {"darev_icon_arrow_down_o", {10, 10}, [red](ui::GraphicsContext& c, ui::Size s) { drawArrow(c, s, red, true); }},
        {"darev_icon_arrow_down_w", {15, 15}, [white](ui::GraphicsContext& c, ui::Size s) { drawArrow(c, s, white, true); }},
        {"darev_icon_arrow_up_w", {15, 15}, [white](ui::GraphicsContext& c, ui::Size s) { drawArrow(c, s, white, false); }},
        {"darev_icon_arrow_down_r", {15, 15}, [red](ui::GraphicsContext& c, ui::Size s) { drawArrow(c, s, red, true); }},
        {"darev_icon_arrow_uo_r", {15, 15}, [red](ui::GraphicsContext& c, ui::Size s) { drawArrow(c, s, red, false); }},
        // The red button of the clear-history footer (stretched between 10-point caps).
        {"darev_button_Detail_button_normal", {30, 30},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(ui::Color::hex(0xC40000));
             c.beginPath();
             c.addRoundedRect({0, 0, s.width, s.height}, 5);
             c.fillPath();
         }},
        // The ground of the "search items / shops for ..." rows, with a hairline at the bottom.
        {"darev_button_search_b_normal", {320, 44},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(ui::Color::white(1, 0.85));
             c.fillRect({0, 0, s.width, s.height});
             c.setFillColor(ui::Color::hex(0xDDDDDD));
             c.fillRect({0, s.height - 0.5, s.width, 0.5});
         }},
        // A green "包邮" badge.
        {"darev_icon_freeshipping", {25, 13},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(ui::Color::hex(0x2BA245));
             c.beginPath();
             c.addRoundedRect({0, 0, s.width, s.height}, 2);
             c.fillPath();
             const ui::Font font = ui::Font::boldSystemFont(9);
             ui::drawText(c, "包邮", {0, (s.height - font.lineHeight()) / 2, s.width, s.height}, font,
                          ui::Color::whiteColor(), ui::LineBreakMode::Clip, ui::TextAlignment::Center);
         }},
        {"darev_default_160", {80, 80}, drawPlaceholder},
        {"darev_default_100", {128, 128}, drawPlaceholder},
        // The empty list's pictures: an empty tray and a magnifier over it.
        {"darev_icon_list_blank", {80, 80},
         [](ui::GraphicsContext& c, ui::Size s) { drawMagnifier(c, {10, 10, s.width - 20, s.height - 20}, ui::Color::hex(0xC8C8C8), 4); }},
        {"darev_empty_icon_search", {80, 80},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(ui::Color::hex(0xF0F0F0));
             c.fillEllipseInRect({0, 0, s.width, s.height});
             drawMagnifier(c, {16, 16, s.width - 32, s.height - 32}, ui::Color::hex(0xB8B8B8), 4);
         }},
        // The kinds of shop in the shop rows: brand, sale and franchise badges.
        {"darev_icon_shoplist_brand", {54, 15}, [](ui::GraphicsContext& c, ui::Size s) { drawBadge(c, s, 0xC40000, "品牌店"); }},
        {"darev_icon_shoplist_sale", {54, 15}, [](ui::GraphicsContext& c, ui::Size s) { drawBadge(c, s, 0xFF6A00, "特卖店"); }},
        {"darev_icon_shoplist_franchise", {54, 15}, [](ui::GraphicsContext& c, ui::Size s) { drawBadge(c, s, 0x2F7BD9, "专营店"); }},
        // The hairline between item rows.
        {"darev_cutline_cat_gw", {2, 1},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(ui::Color::hex(0xE1E1E1));
             c.fillRect({0, 0, s.width, s.height});
         }},
    };
}

// A rank badge of the hot keywords: a rounded square in the rank's colour.
Icon rankBadge(const char* file, uint32_t colour) {
    return {file, {18, 18}, [colour](ui::GraphicsContext& c, ui::Size s) {
                c.setFillColor(ui::Color::hex(colour));
                c.beginPath();
                c.addRoundedRect({0, 0, s.width, s.height}, 3);
                c.fillPath();
            }};
}

// The international brands' row: a globe on a round red ground.
void drawGlobe(ui::GraphicsContext& c, ui::Size s) {
    const ui::Rect ground{9, 9, s.width - 18, s.height - 18};
    c.setFillColor(ui::Color::hex(0xE4393C));
    c.fillEllipseInRect(ground);
    c.setStrokeColor(ui::Color::whiteColor());
    c.setLineWidth(1.5);
    const ui::Rect globe{ground.x() + 7, ground.y() + 7, ground.width() - 14, ground.height() - 14};
    c.strokeEllipseInRect(globe);
    c.strokeEllipseInRect({globe.x() + globe.width() * 0.28, globe.y(), globe.width() * 0.44, globe.height()});
    c.beginPath();
    c.moveTo({globe.x(), globe.y() + globe.height() / 2});
    c.addLineTo({globe.x() + globe.width(), globe.y() + globe.height() / 2});
    c.strokePath();
}

// A top category's icon: its goods' picture (the first item's, as the category tree's server
// icon) in a circle.
Icon categoryIcon(const sandbox::CatalogueCategory& category) {
    static std::deque<std::string> names;  // the files' names live as long as the icons
    names.push_back("category_" + std::to_string(category.id));
    std::string picture;
    for (const auto& item : sandbox::Catalogue::shared().items)
        if (item.categoryId == category.id) {
            picture = item.picture.substr(item.picture.rfind('/') + 1);
            break;
        }
    return {names.back().c_str(), {50, 50}, [picture](ui::GraphicsContext& c, ui::Size s) {
                auto bitmap = sandbox::drawPicture(picture);
                if (!bitmap) return;
                auto image = ui::Image::withBitmap(*bitmap);
                if (!image) return;
                const ui::Rect circle{7, 7, s.width - 14, s.height - 14};
                ui::GraphicsStateSaver saver(c);
                c.beginPath();
                c.addEllipseInRect(circle);
                c.clip();
                c.drawImage(*image, circle);
            }};
}

std::vector<Icon> categoryIcons() {
    std::vector<Icon> list = {
        {"darev_icon_cat_intlBrand", {50, 50}, drawGlobe},
        rankBadge("darev_bg_search_1", 0xE4393C),
        rankBadge("darev_bg_search_2", 0xFF6A00),
        rankBadge("darev_bg_search_3", 0xFFA200),
        rankBadge("darev_bg_search_more", 0xB5B5B5),
    };
    for (const auto& category : sandbox::Catalogue::shared().categories) list.push_back(categoryIcon(category));
    return list;
}

// The sift screens' pictures.
void drawCheck(ui::GraphicsContext& context, const ui::Rect& box, const ui::Color& colour, double line) {
    context.setStrokeColor(colour);
    context.setLineWidth(line);
    context.setLineCap(ui::LineCap::Round);
    context.setLineJoin(ui::LineJoin::Round);
    context.beginPath();
    context.moveTo({box.origin.x + box.size.width * 0.22, box.origin.y + box.size.height * 0.52});
    context.addLineTo({box.origin.x + box.size.width * 0.43, box.origin.y + box.size.height * 0.72});
    context.addLineTo({box.origin.x + box.size.width * 0.78, box.origin.y + box.size.height * 0.3});
    context.strokePath();
}

// A bar as high as the picture with round ends, stretched between its 12-point caps.
void drawStadium(ui::GraphicsContext& context, ui::Size size, const ui::Color& colour) {
    context.setFillColor(colour);
    context.beginPath();
    context.addRoundedRect({0.5, 0.5, size.width - 1, size.height - 1}, (size.height - 1) / 2);
    context.fillPath();
}

std::vector<Icon> siftIcons() {
    const ui::Color red = ui::Color::hex(0xD9261C);
    const ui::Color white = ui::Color::whiteColor();
    return {
        {"darev_icon_shopcart_chooseD", {22, 22},
         [red, white](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(red);
             c.fillEllipseInRect({1, 1, s.width - 2, s.height - 2});
             drawCheck(c, {3, 3, s.width - 6, s.height - 6}, white, 2);
         }},
        {"darev_icon_shopcart_choose", {22, 22},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setStrokeColor(ui::Color::hex(0xBBBBBB));
             c.setLineWidth(1);
             c.strokeEllipseInRect({1.5, 1.5, s.width - 3, s.height - 3});
         }},
        // The pressed row: a grey veil that darkens white rows and lightens dark ones.
        {"darev_pressmask", {10, 10},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(ui::Color::white(0.5, 0.3));
             c.fillRect({0, 0, s.width, s.height});
         }},
        {"darev_icon_floatlayer_arrow", {8, 11},
         [white](ui::GraphicsContext& c, ui::Size s) {
             c.setStrokeColor(white.withAlpha(0.8));
             c.setLineWidth(1.5);
             c.setLineCap(ui::LineCap::Round);
             c.setLineJoin(ui::LineJoin::Round);
             c.beginPath();
             c.moveTo({1.5, 1});
             c.addLineTo({s.width - 1.5, s.height / 2});
             c.addLineTo({1.5, s.height - 1});
             c.strokePath();
         }},
        {"darev_icon_checkbox_0", {16, 16},
         [white](ui::GraphicsContext& c, ui::Size s) {
             c.setStrokeColor(white.withAlpha(0.8));
             c.setLineWidth(1);
             c.beginPath();
             c.addRoundedRect({1.5, 1.5, s.width - 3, s.height - 3}, 2);
             c.strokePath();
         }},
        {"darev_icon_checkbox_1", {16, 16},
         [red, white](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(red);
             c.beginPath();
             c.addRoundedRect({1, 1, s.width - 2, s.height - 2}, 2);
             c.fillPath();
             drawCheck(c, {1, 1, s.width - 2, s.height - 2}, white, 1.6);
         }},
        // The price slider: a grey track, and the chosen range in red with a white grip at
        // each end (in the caps, so they stay round however long the range).
        {"darev_bg_filler_slider_nor", {25, 23},
         [](ui::GraphicsContext& c, ui::Size s) { drawStadium(c, s, ui::Color::hex(0xE3E3E3)); }},
        {"darev_bg_filler_slider_highlight", {25, 23},
         [red, white](ui::GraphicsContext& c, ui::Size s) {
             drawStadium(c, s, red);
             c.setFillColor(white);
             c.fillEllipseInRect({3, 7, 9, 9});
             c.fillEllipseInRect({s.width - 12, 7, 9, 9});
         }},
        // The sift page's ground: a dark grey that fades a little toward the bottom.
        {"darev_shop_actionbg", {320, 568},
         [](ui::GraphicsContext& c, ui::Size s) {
             const int bands = 64;
             for (int at = 0; at < bands; ++at) {
                 const double t = static_cast<double>(at) / (bands - 1);
                 c.setFillColor(ui::Color::rgba(0.2 - 0.07 * t, 0.2 - 0.07 * t, 0.22 - 0.07 * t));
                 c.fillRect({0, s.height * at / bands, s.width, s.height / bands + 1});
             }
         }},
    };
}

// --- the shop's side screens: the profile's stars and frames, the action page's icons, the
// pinned page's pictures.

void fillStar(ui::GraphicsContext& c, ui::Rect box, const ui::Color& colour) {
    const double cx = box.origin.x + box.size.width / 2, cy = box.origin.y + box.size.height * 0.54;
    const double outer = box.size.width * 0.5, inner = outer * 0.42;
    c.setFillColor(colour);
    c.beginPath();
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? inner : outer;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const ui::Point p{cx + r * std::cos(a), cy + r * std::sin(a)};
        if (i == 0) c.moveTo(p); else c.addLineTo(p);
    }
    c.closePath();
    c.fillPath();
}

void centredText(ui::GraphicsContext& c, ui::Rect box, const char* text, const ui::Font& font, const ui::Color& colour) {
    ui::drawText(c, text, {box.origin.x, box.origin.y + (box.size.height - font.lineHeight()) / 2, box.size.width,
                           box.size.height}, font, colour, ui::LineBreakMode::Clip, ui::TextAlignment::Center);
}

void roundedFill(ui::GraphicsContext& c, ui::Rect box, double radius, const ui::Color& colour) {
    c.setFillColor(colour);
    c.beginPath();
    c.addRoundedRect(box, radius);
    c.fillPath();
}

void strokeGlyph(ui::GraphicsContext& c, const ui::Color& colour, double width) {
    c.setStrokeColor(colour);
    c.setLineWidth(width);
    c.setLineCap(ui::LineCap::Round);
    c.setLineJoin(ui::LineJoin::Round);
}

std::vector<Icon> shopSideIcons() {
    const ui::Color light = ui::Color::hex(0xEEEEEE);
    return {
        {"darev_icon_Detail_star1", {15, 15}, [](ui::GraphicsContext& c, ui::Size s) { fillStar(c, {0, 0, s.width, s.height}, ui::Color::hex(0xFF8A00)); }},
        {"darev_icon_Detail_star3", {15, 15}, [](ui::GraphicsContext& c, ui::Size s) { fillStar(c, {0, 0, s.width, s.height}, ui::Color::hex(0xD6D6D6)); }},
        {"darev_bg_shop_avatarborder", {57, 57},
         [](ui::GraphicsContext& c, ui::Size s) {
             roundedFill(c, {0, 0, s.width, s.height}, 6, ui::Color::hex(0xDDDDDD));
             roundedFill(c, {1, 1, s.width - 2, s.height - 2}, 5, ui::Color::whiteColor());
         }},
        {"darev_bg_shop_navbar_shadow", {320, 5},
         [](ui::GraphicsContext& c, ui::Size s) {
             for (int y = 0; y < 5; ++y) {
                 c.setFillColor(ui::Color::white(0, 0.12 * (5 - y) / 5));
                 c.fillRect({0, static_cast<double>(y), s.width, 1});
             }
         }},
        {"darev_shop_default", {70, 70},
         [](ui::GraphicsContext& c, ui::Size s) {
             roundedFill(c, {0, 0, s.width, s.height}, 4, ui::Color::hex(0xF2F2F2));
             c.setFillColor(ui::Color::hex(0xC8C8C8));
             c.fillRect({18, 32, 34, 22});  // a shop front with its awning
             c.beginPath();
             c.moveTo({14, 32});
             c.addLineTo({22, 18});
             c.addLineTo({48, 18});
             c.addLineTo({56, 32});
             c.closePath();
             c.fillPath();
             c.setFillColor(ui::Color::hex(0xF2F2F2));
             c.fillRect({30, 40, 10, 14});
         }},
        // The follow button: the avatar sits in its top 70 points, the word below it.
        {"darev_button_shop_follow", {72, 98},
         [](ui::GraphicsContext& c, ui::Size s) {
             roundedFill(c, {1, 74, s.width - 2, 22}, 4, ui::Color::hex(0xFF5000));
             centredText(c, {1, 74, s.width - 2, 22}, "+ 关注", ui::Font::boldSystemFont(12), ui::Color::whiteColor());
         }},
        {"darev_button_shop_follow_down", {72, 98},
         [](ui::GraphicsContext& c, ui::Size s) {
             roundedFill(c, {1, 74, s.width - 2, 22}, 4, ui::Color::white(1, 0.25));
             centredText(c, {1, 74, s.width - 2, 22}, "已关注", ui::Font::systemFont(12), ui::Color::hex(0xEEEEEE));
         }},
        // The in-shop search field: its magnifier in the left cap, the rest stretches.
        {"darev_button_shop_search", {260, 30},
         [](ui::GraphicsContext& c, ui::Size s) {
             roundedFill(c, {0, 0, s.width, s.height}, 15, ui::Color::white(1, 0.18));
             drawMagnifier(c, {8, 6, 18, 18}, ui::Color::hex(0xDDDDDD), 2);
             ui::drawText(c, "搜索店铺内宝贝", {32, (s.height - ui::Font::systemFont(13).lineHeight()) / 2, 200, 20},
                          ui::Font::systemFont(13), ui::Color::hex(0xBBBBBB), ui::LineBreakMode::Clip);
         }},
        {"darev_icon_shop_IM", {25, 25},
         [light](ui::GraphicsContext& c, ui::Size) {
             roundedFill(c, {2, 3, 21, 15}, 4, light);
             c.setFillColor(light);
             c.beginPath();
             c.moveTo({7, 17});
             c.addLineTo({6, 23});
             c.addLineTo({13, 17});
             c.closePath();
             c.fillPath();
             c.setFillColor(ui::Color::hex(0x333333));
             for (double x : {8.0, 12.5, 17.0}) c.fillEllipseInRect({x - 1.5, 9, 3, 3});
         }},
        {"darev_icon_shopdetai_Collection", {25, 25},
         [light](ui::GraphicsContext& c, ui::Size s) {
             fillStar(c, {0, 0, s.width, s.height}, light);
             fillStar(c, {4, 4.2, s.width - 8, s.height - 8}, ui::Color::hex(0x2E2E30));
         }},
        {"darev_icon_shopdetai_Collection_down", {25, 25},
         [](ui::GraphicsContext& c, ui::Size s) { fillStar(c, {0, 0, s.width, s.height}, ui::Color::hex(0xFF8A00)); }},
        {"darev_icon_shop_add", {25, 25},
         [light](ui::GraphicsContext& c, ui::Size) {
             strokeGlyph(c, light, 2);
             c.beginPath();
             c.addRoundedRect({3, 3, 19, 19}, 4);
             c.strokePath();
             c.beginPath();
             c.moveTo({12.5, 8});
             c.addLineTo({12.5, 17});
             c.moveTo({8, 12.5});
             c.addLineTo({17, 12.5});
             c.strokePath();
         }},
        {"darev_icon_shop_shop", {25, 25},
         [light](ui::GraphicsContext& c, ui::Size) {
             strokeGlyph(c, light, 2);
             c.beginPath();
             c.moveTo({3, 12});
             c.addLineTo({12.5, 4});
             c.addLineTo({22, 12});
             c.moveTo({6, 10});
             c.addLineTo({6, 21});
             c.addLineTo({19, 21});
             c.addLineTo({19, 10});
             c.strokePath();
             c.setFillColor(light);
             c.fillRect({10.5, 14, 4, 7});
         }},
        {"darev_icon_shop_huabao", {25, 25},
         [light](ui::GraphicsContext& c, ui::Size) {
             strokeGlyph(c, light, 2);
             c.beginPath();
             c.addRoundedRect({3, 4, 19, 17}, 2);
             c.strokePath();
             c.setFillColor(light);
             c.beginPath();
             c.moveTo({6, 18});
             c.addLineTo({11, 11});
             c.addLineTo({14, 15});
             c.addLineTo({16, 13});
             c.addLineTo({19, 18});
             c.closePath();
             c.fillPath();
             c.fillEllipseInRect({15, 7, 3, 3});
         }},
        {"darev_icon_shop_noclick", {25, 25},
         [](ui::GraphicsContext& c, ui::Size) {
             strokeGlyph(c, ui::Color::hex(0x777777), 2);
             c.beginPath();
             c.addRoundedRect({3, 4, 19, 17}, 2);
             c.moveTo({6, 18});
             c.addLineTo({19, 7});
             c.strokePath();
         }},
        // The pinned page's pictures.
        {"darev_default_520", {120, 120},
         [](ui::GraphicsContext& c, ui::Size s) {
             roundedFill(c, {0, 0, s.width, s.height}, 22, ui::Color::hex(0xFF5000));
             centredText(c, {0, 0, s.width, s.height}, "darev", ui::Font::boldSystemFont(30), ui::Color::whiteColor());
         }},
        {"darev_icon_shop_addtohomescreen_share", {22, 22},
         [](ui::GraphicsContext& c, ui::Size) {
             strokeGlyph(c, ui::Color::hex(0x007AFF), 1.6);
             c.beginPath();
             c.moveTo({7, 9});
             c.addLineTo({4, 9});
             c.addLineTo({4, 20});
             c.addLineTo({18, 20});
             c.addLineTo({18, 9});
             c.addLineTo({15, 9});
             c.moveTo({11, 14});
             c.addLineTo({11, 2});
             c.moveTo({7.5, 5.5});
             c.addLineTo({11, 2});
             c.addLineTo({14.5, 5.5});
             c.strokePath();
         }},
        {"darev_icon_shop_addtohomescreen_add", {22, 22},
         [](ui::GraphicsContext& c, ui::Size) {
             roundedFill(c, {1, 1, 20, 20}, 5, ui::Color::hex(0x8E8E93));
             strokeGlyph(c, ui::Color::whiteColor(), 2);
             c.beginPath();
             c.moveTo({11, 6});
             c.addLineTo({11, 16});
             c.moveTo({6, 11});
             c.addLineTo({16, 11});
             c.strokePath();
         }},
        {"darev_bg_shop_addtohomescreen_titlebar", {20, 44},
         [](ui::GraphicsContext& c, ui::Size s) {
             for (int y = 0; y < 44; ++y) {
                 const double t = y / 43.0;
                 c.setFillColor(ui::Color::rgba(0.86 - 0.1 * t, 0.1, 0.05));
                 c.fillRect({0, static_cast<double>(y), s.width, 1});
             }
         }},
        {"darev_bg_shop_addtohomescreen_bgimg", {20, 20},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(ui::Color::hex(0xF4F4F4));
             c.fillRect({0, 0, s.width, s.height});
             c.setFillColor(ui::Color::hex(0xEAEAEA));
             c.fillRect({0, 0, 1, 1});
             c.fillRect({10, 10, 1, 1});
         }},
        {"darev_icon_shop_addtohomescreen_bg", {288, 44},
         [](ui::GraphicsContext& c, ui::Size s) { roundedFill(c, {0, 0, s.width, s.height}, 5, ui::Color::hex(0xFF5000)); }},
        {"darev_bg_shop_addtohomescreen_java_hint", {288, 40},
         [](ui::GraphicsContext& c, ui::Size s) {
             roundedFill(c, {0, 0, s.width, s.height}, 5, ui::Color::hex(0xFFF4E0));
             centredText(c, {0, 0, s.width, s.height}, "请开启浏览器的脚本功能后再进入店铺", ui::Font::systemFont(13),
                         ui::Color::hex(0x996600));
         }},
    };
}

// The shop page's pictures: the card ground of its rows and tiles, the rows' badges and
// arrows, the bottom bar's icons and the navigation bar's category button.
void drawChevron(ui::GraphicsContext& context, ui::Rect box, const ui::Color& colour, double line, bool down) {
    context.setStrokeColor(colour);
    context.setLineWidth(line);
    context.setLineCap(ui::LineCap::Round);
    context.setLineJoin(ui::LineJoin::Round);
    context.beginPath();
    if (down) {
        context.moveTo({box.origin.x, box.origin.y});
        context.addLineTo({box.origin.x + box.size.width / 2, box.origin.y + box.size.height});
        context.addLineTo({box.origin.x + box.size.width, box.origin.y});
    } else {
        context.moveTo({box.origin.x, box.origin.y});
        context.addLineTo({box.origin.x + box.size.width, box.origin.y + box.size.height / 2});
        context.addLineTo({box.origin.x, box.origin.y + box.size.height});
    }
    context.strokePath();
}

void drawStar(ui::GraphicsContext& context, ui::Point centre, double outer, double inner) {
    context.beginPath();
    for (int at = 0; at < 10; ++at) {
        const double angle = -M_PI / 2 + at * M_PI / 5;
        const double r = at % 2 == 0 ? outer : inner;
        const ui::Point p{centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)};
        if (at == 0) context.moveTo(p);
        else context.addLineTo(p);
    }
    context.closePath();
}

std::vector<Icon> shopIcons() {
    const ui::Color white = ui::Color::whiteColor();
    return {
        // A white card with a light grey edge, stretched between its 5-point caps.
        {"darev_bg_shop_88", {12, 12},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(ui::Color::hex(0xDDDDDD));
             c.beginPath();
             c.addRoundedRect({0, 0, s.width, s.height}, 3);
             c.fillPath();
             c.setFillColor(ui::Color::whiteColor());
             c.beginPath();
             c.addRoundedRect({0.5, 0.5, s.width - 1, s.height - 1}, 2.5);
             c.fillPath();
         }},
        {"darev_icon_shop_new", {20, 20},
         [](ui::GraphicsContext& c, ui::Size s) { drawBadge(c, s, 0x2E9E4F, "新"); }},
        {"darev_icon_shop_hot", {20, 20},
         [](ui::GraphicsContext& c, ui::Size s) { drawBadge(c, s, 0xD9261C, "热"); }},
        {"darev_icon_shop_all", {20, 20},
         [](ui::GraphicsContext& c, ui::Size s) { drawBadge(c, s, 0x2F6FBF, "全"); }},
        {"darev_icon_shop_arrowR", {44, 44},
         [](ui::GraphicsContext& c, ui::Size) { drawChevron(c, {19, 15, 7, 14}, ui::Color::hex(0x999999), 2, false); }},
        {"darev_icon_shop_arrowD", {50, 40},
         [white](ui::GraphicsContext& c, ui::Size) { drawChevron(c, {19, 17, 12, 6}, white.withAlpha(0.8), 1.5, true); }},
        // The bottom bar: follow (an outlined star), followed (a filled one), pin (a home
        // screen tile with a plus).
        {"darev_shop_toolbar_1", {24, 24},
         [white](ui::GraphicsContext& c, ui::Size s) {
             c.setStrokeColor(white);
             c.setLineWidth(1.6);
             c.setLineJoin(ui::LineJoin::Round);
             drawStar(c, {s.width / 2, s.height / 2 + 1}, 10, 4.2);
             c.strokePath();
         }},
        {"darev_shop_toolbar_3", {24, 24},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(ui::Color::hex(0xF5B400));
             drawStar(c, {s.width / 2, s.height / 2 + 1}, 10, 4.2);
             c.fillPath();
         }},
        {"darev_shop_toolbar_2", {24, 24},
         [white](ui::GraphicsContext& c, ui::Size s) {
             c.setStrokeColor(white);
             c.setLineWidth(1.6);
             c.beginPath();
             c.addRoundedRect({3, 3, s.width - 6, s.height - 6}, 5);
             c.strokePath();
             c.setLineCap(ui::LineCap::Round);
             c.beginPath();
             c.moveTo({s.width / 2, 8});
             c.addLineTo({s.width / 2, s.height - 8});
             c.moveTo({8, s.height / 2});
             c.addLineTo({s.width - 8, s.height / 2});
             c.strokePath();
         }},
        // The navigation bar's button to the side panel: three lines.
        {"darev_icon_shop_category", {20, 20},
         [white](ui::GraphicsContext& c, ui::Size s) {
             c.setStrokeColor(white);
             c.setLineWidth(2);
             c.setLineCap(ui::LineCap::Round);
             c.beginPath();
             for (double y : {5.0, 10.0, 15.0}) {
                 c.moveTo({3, y});
                 c.addLineTo({s.width - 3, y});
             }
             c.strokePath();
         }},
    };
}

// A rounded button face of the detail page in the colour.
void detailButton(ui::GraphicsContext& c, ui::Size s, uint32_t colour) {
    c.setFillColor(ui::Color::hex(colour));
    c.beginPath();
    c.addRoundedRect({0, 0, s.width, s.height}, 3);
    c.fillPath();
}

// A filled polygon of the points in the colour.
void fillPolygon(ui::GraphicsContext& c, std::initializer_list<ui::Point> points, uint32_t colour) {
    c.setFillColor(ui::Color::hex(colour));
    c.beginPath();
    bool first = true;
    for (const auto& p : points) {
        if (first)
            c.moveTo(p);
        else
            c.addLineTo(p);
        first = false;
    }
    c.closePath();
    c.fillPath();
}

void heart(ui::GraphicsContext& c, ui::Size, uint32_t colour) {
    c.setFillColor(ui::Color::hex(colour));
    c.fillEllipseInRect({1, 1, 7, 7});
    c.fillEllipseInRect({7, 1, 7, 7});
    fillPolygon(c, {{1.3, 5.5}, {13.7, 5.5}, {7.5, 13}}, colour);
}

void crown(ui::GraphicsContext& c, ui::Size, uint32_t colour) {
    fillPolygon(c, {{1, 4}, {4.5, 7}, {7.5, 2}, {10.5, 7}, {14, 4}, {12.5, 12}, {2.5, 12}}, colour);
}

// A member level badge: a rounded chip with "T" and the level drawn as bars.
void levelBadge(ui::GraphicsContext& c, ui::Size s, int level) {
    c.setFillColor(ui::Color::hex(0xFF8A00));
    c.beginPath();
    c.addRoundedRect({0, 0, s.width, s.height}, 2);
    c.fillPath();
    c.setFillColor(ui::Color::whiteColor());
    c.fillRect({2, 2, 5, 1.5});
    c.fillRect({3.75, 2, 1.5, 8});
    for (int i = 0; i < level; ++i)
        c.fillRect({8.5 + 2.5 * i, 10 - 2.5 * (i + 1), 1.5, 2.5 * (i + 1)});
}

// A bordered button face of the detail page's foot with its words in the middle.
void footButton(ui::GraphicsContext& c, ui::Size s, uint32_t fill, const char* text) {
    c.setFillColor(ui::Color::hex(fill));
    c.beginPath();
    c.addRoundedRect({0.5, 0.5, s.width - 1, s.height - 1}, 3);
    c.fillPath();
    c.setStrokeColor(ui::Color::hex(0xCCCCCC));
    c.setLineWidth(1);
    c.beginPath();
    c.addRoundedRect({0.5, 0.5, s.width - 1, s.height - 1}, 3);
    c.strokePath();
    const ui::Font font = ui::Font::systemFont(15);
    ui::drawText(c, text, {0, (s.height - font.lineHeight()) / 2, s.width, s.height}, font, ui::Color::hex(0x333333),
                 ui::LineBreakMode::Clip, ui::TextAlignment::Center);
}

// A share target's mark: a disc in the colour with one white character in the middle.
void shareTarget(ui::GraphicsContext& c, ui::Size s, uint32_t colour, const char* mark) {
    c.setFillColor(ui::Color::hex(colour));
    c.fillEllipseInRect({8, 8, s.width - 16, s.width - 16});
    const ui::Font font = ui::Font::boldSystemFont(30);
    ui::drawText(c, mark, {0, (s.width - font.lineHeight()) / 2, s.width, s.width}, font, ui::Color::whiteColor(),
                 ui::LineBreakMode::Clip, ui::TextAlignment::Center);
}

// The share board's wide cancel button: a rounded face with "取消".
void cancelButton(ui::GraphicsContext& c, ui::Size s, uint32_t fill) {
    c.setFillColor(ui::Color::hex(fill));
    c.beginPath();
    c.addRoundedRect({0, 0, s.width, s.height}, 5);
    c.fillPath();
    const ui::Font font = ui::Font::boldSystemFont(17);
    ui::drawText(c, "取消", {0, (s.height - font.lineHeight()) / 2, s.width, s.height}, font, ui::Color::hex(0x333333),
                 ui::LineBreakMode::Clip, ui::TextAlignment::Center);
}

// The item detail's pictures: the price tag chip, stretched between its 2-point caps.
std::vector<Icon> detailIcons() {
    return {
        {"detail_tag_bg", {6, 15},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(ui::Color::hex(0xE4393C));
             c.beginPath();
             c.addRoundedRect({0, 0, s.width, s.height}, 2);
             c.fillPath();
         }},
        // The collect star over the title strip: white when not collected, yellow when it is.
        {"detail_button_star", {30, 28},
         [](ui::GraphicsContext& c, ui::Size s) {
             fillStar(c, {6, 5, s.width - 12, s.height - 10}, ui::Color::whiteColor());
             fillStar(c, {9, 8.2, s.width - 18, s.height - 16}, ui::Color::hex(0x5A5A5A));
         }},
        {"detail_button_yellowstar", {30, 28},
         [](ui::GraphicsContext& c, ui::Size s) { fillStar(c, {6, 5, s.width - 12, s.height - 10}, ui::Color::hex(0xFFC600)); }},
        {"button_buynow_normal", {145, 40}, [](ui::GraphicsContext& c, ui::Size s) { detailButton(c, s, 0xE4393C); }},
        {"button_buynow_down", {145, 40}, [](ui::GraphicsContext& c, ui::Size s) { detailButton(c, s, 0xB82D30); }},
        {"button_cart_normal", {145, 40}, [](ui::GraphicsContext& c, ui::Size s) { detailButton(c, s, 0xFF8A00); }},
        {"button_cart_down", {145, 40}, [](ui::GraphicsContext& c, ui::Size s) { detailButton(c, s, 0xCC6E00); }},
        // The reviewers' credit icons and member badges, and the reviews' load-more arrow.
        {"darev_icon_Detail_heart", {15, 14}, [](ui::GraphicsContext& c, ui::Size s) { heart(c, s, 0xFF4A4A); }},
        {"darev_icon_Detail_diamond", {15, 14},
         [](ui::GraphicsContext& c, ui::Size) { fillPolygon(c, {{3, 2}, {12, 2}, {14.5, 5.5}, {7.5, 13}, {0.5, 5.5}}, 0x3FA9F5); }},
        {"darev_icon_Detail_crownRed", {15, 14}, [](ui::GraphicsContext& c, ui::Size s) { crown(c, s, 0xF0B400); }},
        {"darev_icon_Detail_crownpurple", {15, 14}, [](ui::GraphicsContext& c, ui::Size s) { crown(c, s, 0x8E44AD); }},
        {"darev_icon_profile_T1", {16, 12}, [](ui::GraphicsContext& c, ui::Size s) { levelBadge(c, s, 1); }},
        {"darev_icon_profile_T2", {16, 12}, [](ui::GraphicsContext& c, ui::Size s) { levelBadge(c, s, 2); }},
        {"darev_icon_profile_T3", {16, 12}, [](ui::GraphicsContext& c, ui::Size s) { levelBadge(c, s, 3); }},
        {"detail_loadmore_greyarrow", {19, 19},
         [](ui::GraphicsContext& c, ui::Size) { fillPolygon(c, {{4, 6}, {15, 6}, {9.5, 13}}, 0x999999); }},
        // The detail page's foot: the description row's icon and arrow, the shop and chat
        // buttons, and the ratings' arrows.
        {"detail_icon_pic", {17, 16},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setStrokeColor(ui::Color::hex(0x888888));
             c.setLineWidth(1.5);
             c.strokeRect({1, 1, s.width - 2, s.height - 2});
             fillPolygon(c, {{3, 13}, {7, 7}, {10, 11}, {12, 9}, {15, 13}}, 0x888888);
         }},
        {"detail_button_arrow", {10, 17},
         [](ui::GraphicsContext& c, ui::Size) {
             c.setStrokeColor(ui::Color::hex(0xAAAAAA));
             c.setLineWidth(2);
             c.beginPath();
             c.moveTo({2, 2});
             c.addLineTo({8, 8.5});
             c.addLineTo({2, 15});
             c.strokePath();
         }},
        {"button_store_normal", {145, 40}, [](ui::GraphicsContext& c, ui::Size s) { footButton(c, s, 0xFFFFFF, "进入店铺"); }},
        {"button_store_down", {145, 40}, [](ui::GraphicsContext& c, ui::Size s) { footButton(c, s, 0xE2E2E2, "进入店铺"); }},
        {"button_seller_normal", {145, 40}, [](ui::GraphicsContext& c, ui::Size s) { footButton(c, s, 0xFFFFFF, "联系卖家"); }},
        {"button_seller_down", {145, 40}, [](ui::GraphicsContext& c, ui::Size s) { footButton(c, s, 0xE2E2E2, "联系卖家"); }},
        {"detail_item_scrore_redarrow", {10, 11},
         [](ui::GraphicsContext& c, ui::Size) { fillPolygon(c, {{5, 0.5}, {9.5, 6}, {6.5, 6}, {6.5, 10.5}, {3.5, 10.5}, {3.5, 6}, {0.5, 6}}, 0xCA0000); }},
        {"detail_item_scrore_greenarrow", {10, 11},
         [](ui::GraphicsContext& c, ui::Size) { fillPolygon(c, {{5, 10.5}, {9.5, 5}, {6.5, 5}, {6.5, 0.5}, {3.5, 0.5}, {3.5, 5}, {0.5, 5}}, 0x1B8F00); }},
        // A shopping bag.
        {"detail_buybtn_icon", {17, 16},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(ui::Color::whiteColor());
             c.beginPath();
             c.addRoundedRect({1, 5, s.width - 2, s.height - 5}, 1.5);
             c.fillPath();
             c.setStrokeColor(ui::Color::whiteColor());
             c.setLineWidth(1.5);
             c.beginPath();
             c.moveTo({5.5, 6});
             c.addLineTo({5.5, 3.5});
             c.addLineTo({11.5, 3.5});
             c.addLineTo({11.5, 6});
             c.strokePath();
         }},
        // The section headers' open arrow (pointing down), reviews bubble and parameter list.
        {"detail_button_arrow2", {17, 10},
         [](ui::GraphicsContext& c, ui::Size) {
             c.setStrokeColor(ui::Color::hex(0xAAAAAA));
             c.setLineWidth(2);
             c.beginPath();
             c.moveTo({2, 2});
             c.addLineTo({8.5, 8});
             c.addLineTo({15, 2});
             c.strokePath();
         }},
        {"detail_icon_comment", {17, 16},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setStrokeColor(ui::Color::hex(0x888888));
             c.setLineWidth(1.5);
             c.beginPath();
             c.addRoundedRect({1, 1, s.width - 2, 10.5}, 2);
             c.strokePath();
             fillPolygon(c, {{4, 11}, {4, 15}, {8.5, 11}}, 0x888888);
         }},
        {"detail_icon_list", {17, 16},
         [](ui::GraphicsContext& c, ui::Size) {
             for (double y : {3.0, 8.0, 13.0}) {
                 c.setFillColor(ui::Color::hex(0x888888));
                 c.fillEllipseInRect({1, y - 1.5, 3, 3});
                 c.fillRect({6, y - 0.75, 10, 1.5});
             }
         }},
        // The floating cart button: a dark disc with a white cart, and its red count badge.
        {"darev_icon_detail_Shopping cart", {50, 50},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(ui::Color::hex(0x333333).withAlpha(0.85));
             c.fillEllipseInRect({1, 1, s.width - 2, s.height - 2});
             c.setStrokeColor(ui::Color::whiteColor());
             c.setLineWidth(2);
             c.beginPath();
             c.moveTo({12, 16});
             c.addLineTo({16, 16});
             c.addLineTo({19, 30});
             c.addLineTo({34, 30});
             c.addLineTo({37, 20});
             c.addLineTo({17, 20});
             c.strokePath();
             c.setFillColor(ui::Color::whiteColor());
             c.fillEllipseInRect({18.5, 32.5, 4, 4});
             c.fillEllipseInRect({30.5, 32.5, 4, 4});
         }},
        {"darev_bg_detail_number", {22, 22},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(ui::Color::hex(0xE4393C));
             c.fillEllipseInRect({1, 1, s.width - 2, s.height - 2});
         }},
        // The navigation bar's share button: three linked dots in white.
        {"darev_icon_Detail_share", {22, 22},
         [](ui::GraphicsContext& c, ui::Size) {
             c.setStrokeColor(ui::Color::whiteColor());
             c.setLineWidth(1.5);
             c.beginPath();
             c.moveTo({16.5, 5});
             c.addLineTo({6, 11});
             c.addLineTo({16.5, 17});
             c.strokePath();
             c.setFillColor(ui::Color::whiteColor());
             for (const ui::Point p : {ui::Point{16.5, 5}, ui::Point{6, 11}, ui::Point{16.5, 17}})
                 c.fillEllipseInRect({p.x - 3, p.y - 3, 6, 6});
         }},
        // The share board's targets: the microblog's round mark and the shop's, each darker
        // while pressed, and the board's cancel button.
        {"share_xinlang_normal", {80, 81}, [](ui::GraphicsContext& c, ui::Size s) { shareTarget(c, s, 0xE6162D, "微"); }},
        {"share_xinlang_down", {80, 81}, [](ui::GraphicsContext& c, ui::Size s) { shareTarget(c, s, 0xA50F20, "微"); }},
        {"goto_store_normal", {80, 81}, [](ui::GraphicsContext& c, ui::Size s) { shareTarget(c, s, 0xFF8A00, "店"); }},
        {"goto_store_down", {80, 81}, [](ui::GraphicsContext& c, ui::Size s) { shareTarget(c, s, 0xCC6E00, "店"); }},
        {"share_board_cancel_normal", {280, 45}, [](ui::GraphicsContext& c, ui::Size s) { cancelButton(c, s, 0xFFFFFF); }},
        {"share_board_cancel_down", {280, 45}, [](ui::GraphicsContext& c, ui::Size s) { cancelButton(c, s, 0xDDDDDD); }},
    };
}

// The purchase sheet's pictures: the confirm button's ground and cart icon, the limit badge's
// ground, the area button's arrow and the cascade picker's level button.
std::vector<Icon> purchaseIcons() {
    return {
        {"sku_button_buy_normal", {17, 46},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(ui::Color::hex(0xD9261C));
             c.beginPath();
             c.addRoundedRect({0.5, 0.5, s.width - 1, s.height - 1}, 4);
             c.fillPath();
         }},
        {"detail_cartbtn_icon", {18, 16},
         [](ui::GraphicsContext& c, ui::Size) {
             c.setStrokeColor(ui::Color::whiteColor());
             c.setLineWidth(1.5);
             c.setLineJoin(ui::LineJoin::Round);
             c.beginPath();
             c.moveTo({1, 2});
             c.addLineTo({4, 2});
             c.addLineTo({6, 10.5});
             c.addLineTo({15, 10.5});
             c.addLineTo({16.5, 4.5});
             c.addLineTo({4.8, 4.5});
             c.strokePath();
             c.setFillColor(ui::Color::whiteColor());
             c.fillEllipseInRect({5.5, 12, 3, 3});
             c.fillEllipseInRect({12.5, 12, 3, 3});
         }},
        {"detail_sku_limitacount_bg", {31, 17},
         [](ui::GraphicsContext& c, ui::Size s) { drawStadium(c, s, ui::Color::hex(0xF08200)); }},
        {"detail_sku_arrow", {13, 9},
         [](ui::GraphicsContext& c, ui::Size) { drawChevron(c, {2, 2, 9, 5}, ui::Color::hex(0x888888), 1.5, true); }},
        {"detail_cascade_button_bg", {27, 40},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(ui::Color::whiteColor());
             c.setStrokeColor(ui::Color::hex(0xCCCCCC));
             c.setLineWidth(1);
             c.beginPath();
             c.addRoundedRect({0.5, 0.5, s.width - 1, s.height - 1}, 3);
             c.fillPath();
             c.beginPath();
             c.addRoundedRect({0.5, 0.5, s.width - 1, s.height - 1}, 3);
             c.strokePath();
         }},
    };
}

// The account area's pictures: the address cards' tick box, edit and delete marks, and the
// liked items' empty states.
std::vector<Icon> addressAndLikeIcons() {
    const ui::Color grey = ui::Color::hex(0x888888);
    const ui::Color red = ui::Color::hex(0xD9261C);
    return {
        {"darev_icon_profile_checkbox_0", {16, 16},
         [grey](ui::GraphicsContext& c, ui::Size s) {
             c.setStrokeColor(grey);
             c.setLineWidth(1);
             c.beginPath();
             c.addRoundedRect({1.5, 1.5, s.width - 3, s.height - 3}, 2.5);
             c.strokePath();
         }},
        {"darev_icon_profile_checkbox_1", {16, 16},
         [red](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(red);
             c.beginPath();
             c.addRoundedRect({1, 1, s.width - 2, s.height - 2}, 3);
             c.fillPath();
             drawCheck(c, {1, 1, s.width - 2, s.height - 2}, ui::Color::whiteColor(), 1.8);
         }},
        // A pencil on a slant.
        {"darev_icon_profile_edit", {16, 16},
         [grey](ui::GraphicsContext& c, ui::Size) {
             c.setStrokeColor(grey);
             c.setLineWidth(1.2);
             c.setLineJoin(ui::LineJoin::Round);
             c.beginPath();
             c.moveTo({3, 13});
             c.addLineTo({3.6, 10.2});
             c.addLineTo({11, 2.8});
             c.addLineTo({13.2, 5});
             c.addLineTo({5.8, 12.4});
             c.closePath();
             c.strokePath();
             c.beginPath();
             c.moveTo({9.6, 4.2});
             c.addLineTo({11.8, 6.4});
             c.strokePath();
         }},
        // A waste bin: lid, handle and a body with two ribs.
        {"darev_icon_profile_delete", {16, 16},
         [grey](ui::GraphicsContext& c, ui::Size) {
             c.setStrokeColor(grey);
             c.setLineWidth(1.2);
             c.setLineJoin(ui::LineJoin::Round);
             c.beginPath();
             c.moveTo({2.5, 4});
             c.addLineTo({13.5, 4});
             c.moveTo({6, 4});
             c.addLineTo({6.5, 2});
             c.addLineTo({9.5, 2});
             c.addLineTo({10, 4});
             c.moveTo({4, 4});
             c.addLineTo({4.8, 14});
             c.addLineTo({11.2, 14});
             c.addLineTo({12, 4});
             c.moveTo({6.8, 6.5});
             c.addLineTo({7, 11.5});
             c.moveTo({9.2, 6.5});
             c.addLineTo({9, 11.5});
             c.strokePath();
         }},
        {"darev_icon_like_empty", {64, 58},
         [](ui::GraphicsContext& c, ui::Size) {
             c.scaleBy(4, 4);
             heart(c, {16, 14.5}, 0xCCCCCC);
         }},
        {"darev_icon_favorite_empty", {64, 64},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(ui::Color::hex(0xCCCCCC));
             drawStar(c, {s.width / 2, s.height / 2 + 2}, 28, 12);
             c.fillPath();
         }},
    };
}

// --- the account tab: the order strip's icons, the header's backdrops, the member levels,
// the messenger button, the empty states, the coupons' tickets and stamps, the app's icon.

void strokeLines(ui::GraphicsContext& c, const ui::Color& colour, double width,
                 std::initializer_list<std::initializer_list<ui::Point>> lines) {
    c.setStrokeColor(colour);
    c.setLineWidth(width);
    c.setLineCap(ui::LineCap::Round);
    c.setLineJoin(ui::LineJoin::Round);
    for (const auto& line : lines) {
        c.beginPath();
        bool first = true;
        for (const auto& p : line) {
            if (first) c.moveTo(p); else c.addLineTo(p);
            first = false;
        }
        c.strokePath();
    }
}

void verticalBands(ui::GraphicsContext& c, ui::Size s, ui::Color top, ui::Color bottom) {
    const int bands = 80;
    for (int at = 0; at < bands; ++at) {
        const double t = static_cast<double>(at) / (bands - 1);
        c.setFillColor(ui::Color::rgba(top.red + (bottom.red - top.red) * t, top.green + (bottom.green - top.green) * t,
                                       top.blue + (bottom.blue - top.blue) * t, top.alpha + (bottom.alpha - top.alpha) * t));
        // Bands meet without overlapping, so translucent ones do not darken their seams.
        const double top = std::floor(s.height * at / bands), bottom = std::floor(s.height * (at + 1) / bands);
        c.fillRect({0, top, s.width, bottom - top});
    }
}

// A ticket: a rounded card with two bites on the line that parts the stub.
void ticket(ui::GraphicsContext& c, ui::Size s, uint32_t colour) {
    c.setFillColor(ui::Color::hex(colour));
    c.beginPath();
    c.addRoundedRect({0, 0, s.width, s.height}, 6);
    c.fillPath();
    c.setFillColor(ui::Color::hex(0xEFEFF4));
    c.fillEllipseInRect({196 - 7, -7, 14, 14});
    c.fillEllipseInRect({196 - 7, s.height - 7, 14, 14});
    c.setStrokeColor(ui::Color::whiteColor().withAlpha(0.6));
    c.setLineWidth(1);
    for (double y = 10; y < s.height - 10; y += 6) {
        c.beginPath();
        c.moveTo({196, y});
        c.addLineTo({196, y + 3});
        c.strokePath();
    }
    c.setFillColor(ui::Color::whiteColor());
    c.fillRect({197, 0, s.width - 197 - 6, s.height});
    c.beginPath();
    c.addRoundedRect({s.width - 12, 0, 12, s.height}, 6);
    c.fillPath();
    c.setFillColor(ui::Color::hex(0xEFEFF4));
    c.fillEllipseInRect({196 - 7, -7, 14, 14});
    c.fillEllipseInRect({196 - 7, s.height - 7, 14, 14});
}

// A round stamp with its words, a little turned.
void stamp(ui::GraphicsContext& c, ui::Size s, uint32_t colour, const char* text) {
    c.save();
    c.translate(s.width / 2, s.height / 2);
    c.rotate(-0.35);
    c.translate(-s.width / 2, -s.height / 2);
    c.setStrokeColor(ui::Color::hex(colour).withAlpha(0.85));
    c.setLineWidth(3);
    c.strokeEllipseInRect({8, 8, s.width - 16, s.height - 16});
    c.setLineWidth(1.2);
    c.strokeEllipseInRect({14, 14, s.width - 28, s.height - 28});
    centredText(c, {0, 0, s.width, s.height}, text, ui::Font::boldSystemFont(22), ui::Color::hex(colour).withAlpha(0.85));
    c.restore();
}

std::vector<Icon> accountIcons() {
    const ui::Color white = ui::Color::whiteColor();
    std::vector<Icon> icons = {
        {"darev_icon_profile_money", {20, 20},
         [white](ui::GraphicsContext& c, ui::Size) {
             strokeLines(c, white, 1.5, {{{2, 5}, {18, 5}, {18, 16}, {2, 16}, {2, 5}}, {{14, 9}, {18, 9}, {18, 13}, {14, 13}, {14, 9}},
                                          {{4, 5}, {14, 1.5}, {16, 5}}});
         }},
        {"darev_icon_profile_goods", {20, 20},
         [white](ui::GraphicsContext& c, ui::Size) {
             strokeLines(c, white, 1.5, {{{2, 6}, {10, 2}, {18, 6}, {18, 15}, {10, 19}, {2, 15}, {2, 6}},
                                          {{2, 6}, {10, 10}, {18, 6}}, {{10, 10}, {10, 19}}, {{6, 4}, {14, 8}}});
         }},
        {"darev_icon_profile_way", {20, 20},
         [white](ui::GraphicsContext& c, ui::Size) {
             strokeLines(c, white, 1.5, {{{1, 4}, {12, 4}, {12, 14}, {1, 14}, {1, 4}}, {{12, 7}, {16, 7}, {19, 10.5}, {19, 14}, {12, 14}}});
             c.setFillColor(white);
             c.fillEllipseInRect({3, 13, 4.5, 4.5});
             c.fillEllipseInRect({13.5, 13, 4.5, 4.5});
         }},
        {"darev_icon_profile_over", {20, 20},
         [white](ui::GraphicsContext& c, ui::Size s) {
             c.setStrokeColor(white);
             c.setLineWidth(1.5);
             c.strokeEllipseInRect({1.5, 1.5, s.width - 3, s.height - 3});
             drawCheck(c, {4, 4, s.width - 8, s.height - 8}, white, 1.6);
         }},
        // The logged-out header: a warm red that deepens downward, with soft circles.
        {"darev_bg_default", {320, 320},
         [](ui::GraphicsContext& c, ui::Size s) {
             verticalBands(c, s, ui::Color::hex(0xC9302C), ui::Color::hex(0x5E1412));
             c.setFillColor(ui::Color::whiteColor().withAlpha(0.06));
             c.fillEllipseInRect({-60, 40, 220, 220});
             c.fillEllipseInRect({200, -40, 180, 180});
             c.fillEllipseInRect({150, 180, 120, 120});
         }},
        // Over the blurred avatar: clear at the top, dark at the bottom, so white words read.
        {"darev_mask_backgroundmask", {320, 320},
         [](ui::GraphicsContext& c, ui::Size s) {
             verticalBands(c, s, ui::Color::black().withAlpha(0.15), ui::Color::black().withAlpha(0.55));
         }},
        {"darev_avantar_default", {60, 60},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(ui::Color::hex(0xD8D8D8));
             c.fillRect({0, 0, s.width, s.height});
             c.setFillColor(ui::Color::hex(0xA8A8A8));
             c.fillEllipseInRect({19, 10, 22, 22});
             c.fillEllipseInRect({8, 34, 44, 40});
         }},
        {"darev_icon_profile_dodered", {25, 25},
         [white](ui::GraphicsContext& c, ui::Size) {
             c.setStrokeColor(white);
             c.setLineWidth(1.6);
             c.beginPath();
             c.addRoundedRect({2, 3, 21, 15}, 4);
             c.strokePath();
             strokeLines(c, white, 1.6, {{{7, 18}, {6, 23}, {12, 18}}});
             c.setFillColor(white);
             for (double x : {7.5, 12.5, 17.5}) c.fillEllipseInRect({x - 1.3, 9.2, 2.6, 2.6});
         }},
        {"darev_empty_icon_collect", {80, 80},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(ui::Color::hex(0xE6E6E6));
             c.fillEllipseInRect({0, 0, s.width, s.height});
             c.save();
             c.translate(20, 22);
             c.scaleBy(2.7, 2.7);
             heart(c, s, 0xFFFFFF);
             c.restore();
         }},
        {"darev_empty_icon_cart", {80, 80},
         [white](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(ui::Color::hex(0xE6E6E6));
             c.fillEllipseInRect({0, 0, s.width, s.height});
             strokeLines(c, white, 3.5, {{{18, 26}, {26, 26}, {31, 48}, {56, 48}, {61, 32}, {28, 32}}});
             c.setFillColor(white);
             c.fillEllipseInRect({30, 52, 7, 7});
             c.fillEllipseInRect({50, 52, 7, 7});
         }},
        {"darev_icon_Coupon_empty", {100, 70},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setStrokeColor(ui::Color::hex(0xCCCCCC));
             c.setLineWidth(2);
             c.beginPath();
             c.addRoundedRect({2, 2, s.width - 4, s.height - 4}, 6);
             c.strokePath();
             for (double y = 10; y < s.height - 10; y += 7) strokeLines(c, ui::Color::hex(0xCCCCCC), 2, {{{68, y}, {68, y + 3}}});
             centredText(c, {0, 0, 68, s.height}, "¥", ui::Font::boldSystemFont(30), ui::Color::hex(0xCCCCCC));
         }},
        {"darev_coupon_tag11", {55.5, 54.5},
         [](ui::GraphicsContext& c, ui::Size s) {
             fillPolygon(c, {{0, 0}, {s.width, 0}, {0, s.height}}, 0xFF8A00);
             c.save();
             c.translate(15, 17);
             c.rotate(-M_PI / 4);
             centredText(c, {-20, -8, 40, 16}, "限时", ui::Font::boldSystemFont(11), ui::Color::whiteColor());
             c.restore();
         }},
        {"darev_icon_Coupon_over", {114, 114},
         [](ui::GraphicsContext& c, ui::Size s) { stamp(c, s, 0x999999, "已使用"); }},
        {"darev_icon_Coupon_Tovoid", {114, 114},
         [](ui::GraphicsContext& c, ui::Size s) { stamp(c, s, 0xB0B0B0, "已过期"); }},
        {"Icon-60", {60, 60},
         [](ui::GraphicsContext& c, ui::Size s) {
             roundedFill(c, {0, 0, s.width, s.height}, 12, ui::Color::hex(0xC40000));
             centredText(c, {0, 0, s.width, s.height}, "尊", ui::Font::boldSystemFont(34), ui::Color::whiteColor());
         }},
    };
    const std::pair<const char*, uint32_t> tickets[] = {{"darev_bg_Coupon_red", 0xE5484D}, {"darev_bg_Coupon_yellow", 0xF2A93B},
                                                        {"darev_bg_Coupon_green", 0x4CB56A}, {"darev_bg_Coupon_blue", 0x3D8FD9},
                                                        {"darev_bg_Coupon_Gray", 0xB5B5B5}};
    for (const auto& [file, colour] : tickets)
        icons.push_back({file, {300, 100}, [colour = colour](ui::GraphicsContext& c, ui::Size s) { ticket(c, s, colour); }});
    // The about page's row grounds: first, middle, last and only row of a rounded group,
    // white, and light grey while pressed.
    for (int type = 0; type < 4; ++type) {
        for (bool pressed : {false, true}) {
            static std::deque<std::string> names;  // the files' names live as long as the icons
            names.push_back("darev_bg_more_bg" + std::to_string(type + 1) + (pressed ? "_down" : "_normal"));
            icons.push_back({names.back().c_str(), {300, 44}, [type, pressed](ui::GraphicsContext& c, ui::Size s) {
                                 const bool roundTop = type == 0 || type == 3, roundBottom = type == 2 || type == 3;
                                 const double r = 6;
                                 c.setFillColor(ui::Color::hex(pressed ? 0xE2E2E6 : 0xFFFFFF));
                                 c.beginPath();
                                 c.addRoundedRect({0.5, roundTop ? 0.5 : -r, s.width - 1,
                                                   s.height + (roundTop ? -0.5 : r) + (roundBottom ? -0.5 : r)}, r);
                                 c.fillPath();
                                 c.setStrokeColor(ui::Color::hex(0xCCCCCC));
                                 c.setLineWidth(1);
                                 c.beginPath();
                                 c.addRoundedRect({0.5, roundTop ? 0.5 : -r, s.width - 1,
                                                   s.height + (roundTop ? -0.5 : r) + (roundBottom ? -1 : r)}, r);
                                 c.strokePath();
                                 if (!roundBottom) {
                                     c.beginPath();
                                     c.moveTo({10, s.height - 0.5});
                                     c.addLineTo({s.width - 0.5, s.height - 0.5});
                                     c.strokePath();
                                 }
                             }});
        }
    }
    // The lowest member level, beside the levels the detail page draws.
    icons.push_back({"darev_icon_profile_T0", {16, 12}, [](ui::GraphicsContext& c, ui::Size s) { levelBadge(c, s, 0); }});
    return icons;
}

// --- the photo posts' pictures ------------------------------------------------------------------

// A grey line picture in a 17 by 15 box.
Icon greyGlyph(const char* file, std::function<void(ui::GraphicsContext&)> lines) {
    return {file, {17, 15}, [lines](ui::GraphicsContext& c, ui::Size) {
                c.setStrokeColor(ui::Color::hex(0xBCBCBC));
                c.setFillColor(ui::Color::hex(0xBCBCBC));
                c.setLineWidth(1.3);
                c.setLineJoin(ui::LineJoin::Round);
                lines(c);
            }};
}

// A heart filling most of a box.
void bigHeart(ui::GraphicsContext& c, ui::Rect box, uint32_t colour) {
    const double w = box.size.width, h = box.size.height, x = box.origin.x, y = box.origin.y;
    c.setFillColor(ui::Color::hex(colour));
    c.fillEllipseInRect({x, y, w * 0.55, h * 0.55});
    c.fillEllipseInRect({x + w * 0.45, y, w * 0.55, h * 0.55});
    fillPolygon(c, {{x + w * 0.03, y + h * 0.38}, {x + w * 0.97, y + h * 0.38}, {x + w / 2, y + h}}, colour);
}

// The rule tag of an activity card: a ribbon hanging from the card's top edge.
Icon ruleTag(const char* file, uint32_t colour) {
    return {file, {30, 44}, [colour](ui::GraphicsContext& c, ui::Size s) {
                fillPolygon(c, {{0, 0}, {s.width, 0}, {s.width, s.height}, {s.width / 2, s.height - 7}, {0, s.height}},
                            colour);
            }};
}

std::vector<Icon> photoPostIcons() {
    std::vector<Icon> icons = {
        greyGlyph("icon_pic",
                  [](ui::GraphicsContext& c) {
                      c.strokeRect({1.5, 1.5, 14, 12});
                      fillPolygon(c, {{3, 12}, {7, 6.5}, {10, 10}, {12, 8}, {14, 12}}, 0xBCBCBC);
                  }),
        greyGlyph("icon_people",
                  [](ui::GraphicsContext& c) {
                      c.fillEllipseInRect({5.5, 1, 6, 6});
                      c.beginPath();
                      c.addRoundedRect({2.5, 8, 12, 6.5}, 3);
                      c.fillPath();
                  }),
        {"icon_heart", {17, 15}, [](ui::GraphicsContext& c, ui::Size) { bigHeart(c, {1.5, 1, 14, 13}, 0xBCBCBC); }},
        greyGlyph("icon_comment",
                  [](ui::GraphicsContext& c) {
                      c.beginPath();
                      c.addRoundedRect({1.5, 1.5, 14, 9.5}, 2.5);
                      c.strokePath();
                      fillPolygon(c, {{4, 10.5}, {8, 10.5}, {4, 14}}, 0xBCBCBC);
                  }),
        greyGlyph("icon_share",
                  [](ui::GraphicsContext& c) {
                      c.beginPath();
                      c.moveTo({2, 14});
                      c.addLineTo({2, 7});
                      c.addLineTo({12, 7});
                      c.strokePath();
                      fillPolygon(c, {{11, 2.5}, {16, 7}, {11, 11.5}}, 0xBCBCBC);
                  }),
        {"icon_addphoto", {22, 22},
         [](ui::GraphicsContext& c, ui::Size) {
             c.setStrokeColor(ui::Color::whiteColor());
             c.setFillColor(ui::Color::whiteColor());
             c.setLineWidth(1.6);
             c.beginPath();
             c.addRoundedRect({1.5, 6, 19, 13}, 2.5);
             c.strokePath();
             c.fillRect({7, 3, 8, 3});
             c.strokeEllipseInRect({7, 8.5, 8, 8});
             c.fillRect({16.5, 1, 1.6, 6});
             c.fillRect({14.3, 3.2, 6, 1.6});
         }},
        {"icon_arrowdown", {18, 18},
         [](ui::GraphicsContext& c, ui::Size) { drawChevron(c, {4, 6, 10, 6}, ui::Color::hex(0x888888), 1.8, true); }},
        ruleTag("tag_green", 0x3CB371),
        ruleTag("tag_blue", 0x3B8EDB),
        ruleTag("tag_pink", 0xF06292),
        ruleTag("tag_yellow", 0xF5B400),
        {"button_heart_background_normal", {48, 50},
         [](ui::GraphicsContext& c, ui::Size s) { roundedFill(c, {0, 0, s.width, s.height}, 6, ui::Color::hex(0x000000).withAlpha(0.45)); }},
        {"button_heart_background_down", {48, 50},
         [](ui::GraphicsContext& c, ui::Size s) { roundedFill(c, {0, 0, s.width, s.height}, 6, ui::Color::hex(0x000000).withAlpha(0.65)); }},
        {"button_heart_normal", {24, 20},
         [](ui::GraphicsContext& c, ui::Size s) { bigHeart(c, {1, 1, s.width - 2, s.height - 2}, 0xFFFFFF); }},
        {"button_heart_click", {24, 20},
         [](ui::GraphicsContext& c, ui::Size s) { bigHeart(c, {1, 1, s.width - 2, s.height - 2}, 0xFF4A6E); }},
        {"button_addphoto_normal", {70, 70},
         [](ui::GraphicsContext& c, ui::Size s) {
             roundedFill(c, {0, 0, s.width, s.height}, 4, ui::Color::whiteColor());
             c.setStrokeColor(ui::Color::hex(0xCCCCCC));
             c.setLineWidth(1);
             c.setLineDash({4, 3});
             c.beginPath();
             c.addRoundedRect({0.5, 0.5, s.width - 1, s.height - 1}, 4);
             c.strokePath();
             c.setFillColor(ui::Color::hex(0xCCCCCC));
             c.fillRect({34, 22, 2, 26});
             c.fillRect({22, 34, 26, 2});
         }},
        {"button_addphoto_down", {70, 70},
         [](ui::GraphicsContext& c, ui::Size s) {
             roundedFill(c, {0, 0, s.width, s.height}, 4, ui::Color::hex(0xEEEEEE));
             c.setFillColor(ui::Color::hex(0xAAAAAA));
             c.fillRect({34, 22, 2, 26});
             c.fillRect({22, 34, 26, 2});
         }},
        {"input_bg", {21, 32},
         [](ui::GraphicsContext& c, ui::Size s) {
             roundedFill(c, {0, 0, s.width, s.height}, 5, ui::Color::hex(0xDDDDDD));
             roundedFill(c, {1, 1, s.width - 2, s.height - 2}, 4, ui::Color::whiteColor());
         }},
        {"darev_icon_detail_normal", {8, 8},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(ui::Color::whiteColor().withAlpha(0.8));
             c.fillEllipseInRect({1, 1, s.width - 2, s.height - 2});
         }},
        {"darev_icon_detail_choose", {8, 8},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(ui::Color::hex(0xC40000));
             c.fillEllipseInRect({1, 1, s.width - 2, s.height - 2});
         }},
        // The photo posts' background: a light grey with a faint weave.
        {"darev_bg_furley", {16, 16},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.setFillColor(ui::Color::hex(0xEDEDED));
             c.fillRect({0, 0, s.width, s.height});
             c.setFillColor(ui::Color::hex(0xE4E4E4));
             for (int i = 0; i < 4; ++i) c.fillRect({i * 4.0, i * 4.0, 2, 2});
         }},
    };
    return icons;
}

// The topics page's pictures: the theme tiles' shading and count icons, the category panel's
// entry buttons (pressed or not), its hot and new marks and the header's list icon.
std::vector<drawn::Icon> topicIcons() {
    const ui::Color white = ui::Color::whiteColor();
    return {
        {"darev_bg_radio_shadow400", {200, 208},
         [](ui::GraphicsContext& c, ui::Size s) {
             c.save();
             c.translate(0, s.height * 0.45);
             verticalBands(c, {s.width, s.height * 0.55}, ui::Color::black().withAlpha(0), ui::Color::black().withAlpha(0.6));
             c.restore();
         }},
        {"darev_icon_radio_goods", {10, 10},
         [white](ui::GraphicsContext& c, ui::Size) {
             roundedFill(c, {1, 3.5, 8, 6}, 1, white);
             strokeLines(c, white, 1, {{{3.2, 4}, {3.2, 2.4}, {5, 1}, {6.8, 2.4}, {6.8, 4}}});
         }},
        {"darev_icon_radio_like_white", {10, 10},
         [white](ui::GraphicsContext& c, ui::Size) {
             c.setFillColor(white);
             c.fillEllipseInRect({0.8, 1.5, 4.6, 4.6});
             c.fillEllipseInRect({4.6, 1.5, 4.6, 4.6});
             fillPolygon(c, {{1.05, 4.9}, {8.95, 4.9}, {5, 9}}, 0xFFFFFF);
         }},
        {"darev_button_radio_tag", {90, 40},
         [](ui::GraphicsContext& c, ui::Size s) {
             roundedFill(c, {2, 4, s.width - 4, s.height - 8}, 5, ui::Color::black().withAlpha(0.18));
             c.setStrokeColor(ui::Color::hex(0xEEEEEE).withAlpha(0.45));
             c.setLineWidth(1);
             c.beginPath();
             c.addRoundedRect({2.5, 4.5, s.width - 5, s.height - 9}, 5);
             c.strokePath();
         }},
        {"darev_button_radio_tag_down", {90, 40},
         [](ui::GraphicsContext& c, ui::Size s) {
             // Translucent: the entry's name lies under the button.
             roundedFill(c, {2, 4, s.width - 4, s.height - 8}, 5, ui::Color::hex(0xD23C3C).withAlpha(0.6));
             c.setStrokeColor(ui::Color::hex(0xFFFFFF).withAlpha(0.6));
             c.setLineWidth(1);
             c.beginPath();
             c.addRoundedRect({2.5, 4.5, s.width - 5, s.height - 9}, 5);
             c.strokePath();
         }},
        // The marks lie over the whole entry: a small badge at its top right corner.
        {"darev_icon_radio_hot", {90, 40},
         [white](ui::GraphicsContext& c, ui::Size s) {
             roundedFill(c, {s.width - 22, 0, 20, 13}, 3, ui::Color::hex(0xFF5A1F));
             centredText(c, {s.width - 22, 0, 20, 13}, "热", ui::Font::boldSystemFont(9), white);
         }},
        {"darev_icon_radio_new", {90, 40},
         [white](ui::GraphicsContext& c, ui::Size s) {
             roundedFill(c, {s.width - 22, 0, 20, 13}, 3, ui::Color::hex(0x3DB36B));
             centredText(c, {s.width - 22, 0, 20, 13}, "新", ui::Font::boldSystemFont(9), white);
         }},
        {"darev_icon_timeline_Classified", {19, 12},
         [white](ui::GraphicsContext& c, ui::Size) {
             c.setFillColor(white);
             for (double y : {1.0, 5.0, 9.0}) {
                 c.fillRect({1, y, 3, 2});
                 c.fillRect({6, y, 12, 2});
             }
         }},
    };
}

// The top-up screens' number row: the field's ground, open on the right, and the contacts
// button beside it, open on the left (both stretch from their left cap of 5), and its icon.
std::vector<drawn::Icon> topUpIcons() {
    auto ground = [](ui::GraphicsContext& c, ui::Rect box, ui::Color fill) {
        roundedFill(c, box, 5, ui::Color::hex(0xCCCCCC));
        roundedFill(c, box.insetBy(1, 1), 4, fill);
    };
    return {
        {"darev_bg_Recharge_Input", {11, 46},
         [ground](ui::GraphicsContext& c, ui::Size s) { ground(c, {0, 0, s.width + 6, s.height}, ui::Color::whiteColor()); }},
        {"darev_button_Recharge_normal", {11, 46},
         [ground](ui::GraphicsContext& c, ui::Size s) { ground(c, {-6, 0, s.width + 6, s.height}, ui::Color::hex(0xF4F4F4)); }},
        {"darev_button_Recharge_down", {11, 46},
         [ground](ui::GraphicsContext& c, ui::Size s) { ground(c, {-6, 0, s.width + 6, s.height}, ui::Color::hex(0xDADADA)); }},
        {"darev_icon_Recharge_contacts", {24, 24},
         [](ui::GraphicsContext& c, ui::Size) {
             const ui::Color blue = ui::Color::hex(0x25509F);
             roundedFill(c, {4, 2, 16, 20}, 2.5, blue);
             c.setFillColor(ui::Color::whiteColor());
             c.fillEllipseInRect({9, 6, 6, 6});
             c.beginPath();
             c.addRoundedRect({7.5, 13, 9, 5}, 2.5);
             c.fillPath();
             c.setFillColor(blue);
             for (double y : {5.0, 10.0, 15.0}) c.fillRect({2, y, 3, 1.5});
         }},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: darev-package-pictures DIR\n");
        return 2;
    }
    bool ok = true;
    for (const auto& hint : hints()) ok = write(hint, argv[1]) && ok;
    const auto all = icons();
    for (const auto& icon : all) ok = drawn::writeIcon(icon, argv[1], "darev-package-pictures") && ok;
    const auto categories = categoryIcons();
    for (const auto& icon : categories) ok = drawn::writeIcon(icon, argv[1], "darev-package-pictures") && ok;
    for (const auto& icon : siftIcons()) ok = drawn::writeIcon(icon, argv[1], "darev-package-pictures") && ok;
    for (const auto& icon : shopSideIcons()) ok = drawn::writeIcon(icon, argv[1], "darev-package-pictures") && ok;
    for (const auto& icon : shopIcons()) ok = drawn::writeIcon(icon, argv[1], "darev-package-pictures") && ok;
    for (const auto& icon : detailIcons()) ok = drawn::writeIcon(icon, argv[1], "darev-package-pictures") && ok;
    for (const auto& icon : purchaseIcons()) ok = drawn::writeIcon(icon, argv[1], "darev-package-pictures") && ok;
    for (const auto& icon : addressAndLikeIcons()) ok = drawn::writeIcon(icon, argv[1], "darev-package-pictures") && ok;
    for (const auto& icon : accountIcons()) ok = drawn::writeIcon(icon, argv[1], "darev-package-pictures") && ok;
    for (const auto& icon : photoPostIcons()) ok = drawn::writeIcon(icon, argv[1], "darev-package-pictures") && ok;
    for (const auto& icon : topicIcons()) ok = drawn::writeIcon(icon, argv[1], "darev-package-pictures") && ok;
    for (const auto& icon : topUpIcons()) ok = drawn::writeIcon(icon, argv[1], "darev-package-pictures") && ok;
    return ok ? 0 : 1;
}
