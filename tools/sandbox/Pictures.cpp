#include "sandbox/Pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <numbers>

#include <cairo.h>

#include "base/FileManager.h"
#include "sandbox/Catalogue.h"

namespace sandbox {

namespace {

constexpr double kPi = std::numbers::pi;

struct Color {
    double r, g, b, a = 1;
};

void setColor(cairo_t* cr, Color c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// The colour darkened (f below 1: scaled towards black), or lightened (mixed towards white by t).
Color shade(Color c, double f) { return {c.r * f, c.g * f, c.b * f, c.a}; }
Color lighten(Color c, double t) { return {c.r + (1 - c.r) * t, c.g + (1 - c.g) * t, c.b + (1 - c.b) * t, c.a}; }
Color withAlpha(Color c, double a) { return {c.r, c.g, c.b, a}; }

// The colours the catalogue's colour values name, as goods are drawn in them.
struct NamedColour {
    const char* name;
    Color color;
};
constexpr NamedColour kNamedColours[] = {
    {"月白", {0.88, 0.92, 0.96}},   {"天青", {0.52, 0.74, 0.78}},   {"墨黑", {0.13, 0.13, 0.14}},
    {"米黄", {0.93, 0.85, 0.64}},   {"豆绿", {0.56, 0.71, 0.44}},   {"黑色", {0.11, 0.11, 0.12}},
    {"白色", {0.96, 0.96, 0.95}},   {"灰蓝", {0.44, 0.54, 0.65}},   {"荧光绿", {0.62, 0.96, 0.16}},
    {"酒红", {0.50, 0.08, 0.16}},   {"曜石黑", {0.09, 0.09, 0.11}}, {"珍珠白", {0.95, 0.94, 0.90}},
    {"雾霾蓝", {0.56, 0.65, 0.75}}, {"樱花粉", {0.96, 0.71, 0.78}}, {"薄荷绿", {0.60, 0.88, 0.76}},
    {"原色", {0.94, 0.88, 0.76}},   {"藏青", {0.13, 0.18, 0.36}},   {"卡其", {0.76, 0.68, 0.49}},
    {"燕麦", {0.86, 0.81, 0.70}},
};

void addStop(cairo_pattern_t* pattern, double offset, Color c) {
    cairo_pattern_add_color_stop_rgba(pattern, offset, c.r, c.g, c.b, c.a);
}

// Makes the pattern the source and releases our reference to it.
void setPattern(cairo_t* cr, cairo_pattern_t* pattern) {
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

// Fills the current path with the pattern, keeping the path, and releases the pattern.
void fillWith(cairo_t* cr, cairo_pattern_t* pattern) {
    cairo_set_source(cr, pattern);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(pattern);
}

cairo_pattern_t* linear(double x0, double y0, double x1, double y1, std::initializer_list<std::pair<double, Color>> stops) {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(x0, y0, x1, y1);
    for (const auto& [offset, color] : stops)
        addStop(pattern, offset, color);
    return pattern;
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// Adds the lower half of an ellipse to the path, from its left end to its right end
// (reversed: right to left).
void lowerHalf(cairo_t* cr, double cx, double cy, double rx, double ry, bool reversed) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    if (reversed)
        cairo_arc(cr, 0, 0, 1, 0, kPi);
    else
        cairo_arc_negative(cr, 0, 0, 1, kPi, 0);
    cairo_restore(cr);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// A soft elliptical shadow on the floor.
void floorShadow(cairo_t* cr, double cx, double cy, double rx, double ry, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* pattern = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    addStop(pattern, 0, {0, 0, 0, alpha});
    addStop(pattern, 0.55, {0, 0, 0, alpha * 0.55});
    addStop(pattern, 1, {0, 0, 0, 0});
    cairo_set_source(cr, pattern);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
}

// A studio backdrop: a vertical gradient with a soft light spot.
void backdrop(cairo_t* cr, Color top, Color bottom, double lightX, double lightY) {
    cairo_pattern_t* pattern = linear(0, 0, 0, kPictureSize, {{0, top}, {1, bottom}});
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_pattern_destroy(pattern);
    cairo_pattern_t* light = cairo_pattern_create_radial(lightX, lightY, 0, lightX, lightY, 260);
    addStop(light, 0, {1, 1, 1, 0.55});
    addStop(light, 1, {1, 1, 1, 0});
    cairo_set_source(cr, light);
    cairo_paint(cr);
    cairo_pattern_destroy(light);
}

// Darkens the edges of whatever the clip holds, left to right, so a flat shape reads as a
// cylinder.
void cylinderShading(cairo_t* cr, double left, double right, double darkLeft, double darkRight) {
    cairo_pattern_t* pattern = linear(left, 0, right, 0,
        {{0, {0, 0, 0, darkLeft}}, {0.3, {0, 0, 0, 0}}, {0.65, {0, 0, 0, 0}}, {1, {0, 0, 0, darkRight}}});
    cairo_set_source(cr, pattern);
    cairo_paint(cr);
    cairo_pattern_destroy(pattern);
}

// The goods are drawn in the colour `body`: its own shades make the shapes.
void drawMug(cairo_t* cr, Color body) {
    backdrop(cr, {0.97, 0.95, 0.91}, {0.84, 0.80, 0.75}, 140, 110);
    floorShadow(cr, 205, 316, 125, 22, 0.38);

    const double left = 115, right = 265, top = 125, bottom = 300;
    const double cx = (left + right) / 2, rx = (right - left) / 2, ry = 16;
    const Color glaze = body, glazeDark = shade(body, 0.55);

    // Handle, behind the body.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_new_path(cr);
    cairo_arc(cr, right - 6, 212, 48, -1.15, 1.15);
    cairo_set_line_width(cr, 20);
    setColor(cr, glazeDark);
    cairo_stroke(cr);
    cairo_arc(cr, right - 6, 212, 53, -0.9, 0.6);
    cairo_set_line_width(cr, 4);
    setColor(cr, {1, 1, 1, 0.25});
    cairo_stroke(cr);

    // Body: a cylinder with a rounded bottom edge.
    cairo_new_path(cr);
    cairo_move_to(cr, left, top);
    cairo_line_to(cr, left, bottom);
    lowerHalf(cr, cx, bottom, rx, ry, false);
    cairo_line_to(cr, right, top);
    cairo_close_path(cr);
    fillWith(cr, linear(left, 0, right, 0,
        {{0, glazeDark}, {0.3, lighten(glaze, 0.15)}, {0.42, lighten(glaze, 0.35)}, {0.7, glaze}, {1, glazeDark}}));
    cairo_save(cr);
    cairo_clip(cr);
    // A cream band round the middle, following the curve of the body.
    cairo_move_to(cr, left, 196);
    lowerHalf(cr, cx, 196, rx, 11, false);
    cairo_line_to(cr, right, 216);
    lowerHalf(cr, cx, 216, rx, 11, true);
    cairo_close_path(cr);
    setColor(cr, {0.98, 0.93, 0.82, 0.92});
    cairo_fill(cr);
    cylinderShading(cr, left, right, 0.28, 0.42);
    // Glaze highlight.
    cairo_rectangle(cr, 138, top, 26, bottom + ry - top);
    setPattern(cr, linear(138, 0, 164, 0, {{0, {1, 1, 1, 0}}, {0.5, {1, 1, 1, 0.5}}, {1, {1, 1, 1, 0}}}));
    cairo_fill(cr);
    cairo_restore(cr);

    // Rim, the inside and the coffee.
    cairo_new_path(cr);
    ellipse(cr, cx, top, rx, ry);
    fillWith(cr, linear(0, top - ry, 0, top + ry, {{0, lighten(glaze, 0.45)}, {1, glaze}}));
    setColor(cr, {1, 1, 1, 0.55});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    ellipse(cr, cx, top + 2, rx - 7, ry - 4.5);
    setColor(cr, shade(body, 0.35));
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    ellipse(cr, cx, top + 6, rx - 11, ry - 7.5);
    cairo_pattern_t* coffee = cairo_pattern_create_radial(cx - 15, top + 4, 2, cx, top + 6, rx - 11);
    addStop(coffee, 0, {0.55, 0.35, 0.20});
    addStop(coffee, 1, {0.24, 0.12, 0.05});
    cairo_set_source(cr, coffee);
    cairo_fill(cr);
    cairo_pattern_destroy(coffee);
    cairo_restore(cr);
}

void drawShoe(cairo_t* cr, Color body) {
    backdrop(cr, {0.89, 0.93, 0.97}, {0.69, 0.76, 0.86}, 260, 90);
    floorShadow(cr, 208, 303, 165, 18, 0.42);

    // Sole with a darker tread.
    cairo_new_path(cr);
    roundedRect(cr, 58, 264, 300, 36, 15);
    fillWith(cr, linear(0, 264, 0, 300, {{0, {0.99, 0.99, 0.98}}, {1, {0.83, 0.83, 0.85}}}));
    cairo_save(cr);
    cairo_clip(cr);
    cairo_rectangle(cr, 50, 291, 320, 12);
    setColor(cr, {0.42, 0.43, 0.47});
    cairo_fill(cr);
    cairo_restore(cr);
    setColor(cr, {0.6, 0.6, 0.64});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);

    // Upper.
    cairo_new_path(cr);
    cairo_move_to(cr, 70, 268);
    cairo_curve_to(cr, 57, 240, 60, 200, 78, 170);
    cairo_curve_to(cr, 95, 158, 120, 157, 140, 167);
    cairo_curve_to(cr, 160, 177, 178, 175, 192, 165);
    cairo_line_to(cr, 205, 149);
    cairo_curve_to(cr, 220, 146, 229, 160, 233, 175);
    cairo_curve_to(cr, 262, 205, 300, 222, 330, 232);
    cairo_curve_to(cr, 352, 240, 357, 260, 344, 268);
    cairo_close_path(cr);
    fillWith(cr, linear(0, 150, 0, 268, {{0, lighten(body, 0.12)}, {1, shade(body, 0.68)}}));
    cairo_save(cr);
    cairo_clip(cr);
    // Toe cap, heel counter and the darker foxing along the sole.
    ellipse(cr, 350, 264, 62, 40);
    setColor(cr, {0.95, 0.95, 0.94});
    cairo_fill(cr);
    ellipse(cr, 58, 236, 44, 56);
    setColor(cr, withAlpha(shade(body, 0.6), 0.85));
    cairo_fill(cr);
    cairo_rectangle(cr, 40, 252, 330, 20);
    setColor(cr, {0.15, 0.15, 0.2, 0.22});
    cairo_fill(cr);
    // Stitching above the foxing.
    cairo_move_to(cr, 60, 249);
    cairo_line_to(cr, 360, 249);
    const double dashes[] = {6, 4};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_line_width(cr, 1.5);
    setColor(cr, {1, 1, 1, 0.65});
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    // Collar opening, cut by the top line of the upper, with a padded rim.
    ellipse(cr, 122, 168, 44, 9);
    setColor(cr, shade(body, 0.25));
    cairo_fill(cr);
    ellipse(cr, 122, 170, 48, 12);
    setColor(cr, withAlpha(lighten(body, 0.7), 0.5));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Gloss on the top of the upper.
    cairo_rectangle(cr, 0, 140, kPictureSize, 80);
    setPattern(cr, linear(0, 140, 0, 220, {{0, {1, 1, 1, 0.28}}, {1, {1, 1, 1, 0}}}));
    cairo_fill(cr);
    cairo_restore(cr);
    setColor(cr, withAlpha(shade(body, 0.45), 0.7));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);

    // Eyelets along the throat and the laces running up from them.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 4; ++i) {
        double x = 204 + i * 19.0, y = 176 + i * 12.5;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 11, y - 17);
        cairo_set_line_width(cr, 5);
        setColor(cr, {0.97, 0.97, 0.95});
        cairo_stroke(cr);
        cairo_arc(cr, x, y, 3.5, 0, 2 * kPi);
        setColor(cr, {0.25, 0.25, 0.28});
        cairo_fill(cr);
    }
}

void drawPhoneCase(cairo_t* cr, Color body) {
    cairo_pattern_t* back = cairo_pattern_create_radial(200, 160, 10, 200, 200, 300);
    addStop(back, 0, {0.99, 0.94, 0.96});
    addStop(back, 1, {0.80, 0.76, 0.89});
    cairo_set_source(cr, back);
    cairo_paint(cr);
    cairo_pattern_destroy(back);

    // A soft shadow from stacked translucent outlines.
    cairo_save(cr);
    cairo_translate(cr, 212, 216);
    cairo_rotate(cr, -0.14);
    for (int i = 0; i < 10; ++i) {
        roundedRect(cr, -90 - i * 2, -170 - i * 2, 180 + i * 4, 340 + i * 4, 30 + i * 2);
        setColor(cr, {0.1, 0.05, 0.2, 0.035});
        cairo_fill(cr);
    }
    cairo_restore(cr);

    cairo_save(cr);
    cairo_translate(cr, 200, 200);
    cairo_rotate(cr, -0.14);
    roundedRect(cr, -90, -170, 180, 340, 30);
    fillWith(cr, linear(-90, -170, 90, 170,
        {{0, shade(body, 0.7)}, {0.5, lighten(body, 0.08)}, {1, shade(body, 0.6)}}));
    cairo_save(cr);
    cairo_clip(cr);
    for (int row = 0; row * 22 < 360; ++row)
        for (int col = 0; col * 22 < 200; ++col) {
            cairo_arc(cr, -90 + col * 22 + (row % 2) * 11, -170 + row * 22, 3, 0, 2 * kPi);
            setColor(cr, {1, 1, 1, 0.16});
            cairo_fill(cr);
        }
    cairo_rectangle(cr, -100, -180, 200, 360);
    setPattern(cr, linear(-90, -170, 40, 40, {{0, {1, 1, 1, 0.25}}, {1, {1, 1, 1, 0}}}));
    cairo_fill(cr);
    cairo_restore(cr);
    setColor(cr, {0.05, 0.05, 0.15, 0.6});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    roundedRect(cr, -86, -166, 172, 332, 26);
    setColor(cr, {1, 1, 1, 0.3});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);

    // Camera bump with three lenses and a flash.
    roundedRect(cr, -74, -154, 78, 80, 18);
    fillWith(cr, linear(0, -154, 0, -74, {{0, {0.14, 0.15, 0.21}}, {1, {0.05, 0.05, 0.09}}}));
    setColor(cr, {0.55, 0.56, 0.66, 0.7});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    const double lenses[][2] = {{-53, -133}, {-53, -95}, {-17, -114}};
    for (const auto& lens : lenses) {
        double x = lens[0], y = lens[1];
        cairo_arc(cr, x, y, 13, 0, 2 * kPi);
        setColor(cr, {0.36, 0.37, 0.43});
        cairo_fill(cr);
        cairo_pattern_t* glass = cairo_pattern_create_radial(x - 3, y - 3, 1, x, y, 9);
        addStop(glass, 0, {0.25, 0.38, 0.62});
        addStop(glass, 1, {0.02, 0.02, 0.05});
        cairo_arc(cr, x, y, 9, 0, 2 * kPi);
        cairo_set_source(cr, glass);
        cairo_fill(cr);
        cairo_pattern_destroy(glass);
        cairo_arc(cr, x - 3, y - 3, 2.2, 0, 2 * kPi);
        setColor(cr, {1, 1, 1, 0.75});
        cairo_fill(cr);
    }
    cairo_arc(cr, -17, -142, 5, 0, 2 * kPi);
    setColor(cr, {0.98, 0.93, 0.70});
    cairo_fill(cr);

    // A plain ring mark in the middle.
    cairo_arc(cr, 0, 40, 18, 0, 2 * kPi);
    setColor(cr, {1, 1, 1, 0.5});
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Drawn on a transparent background: the PNG keeps its alpha.
void drawTote(cairo_t* cr, Color body) {
    floorShadow(cr, 200, 350, 135, 14, 0.35);

    // Back strap, behind the bag.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_new_path(cr);
    cairo_arc(cr, 214, 152, 44, kPi, 2 * kPi);
    cairo_set_line_width(cr, 10);
    setColor(cr, {0.42, 0.30, 0.19});
    cairo_stroke(cr);

    // Body, slightly wider at the bottom.
    cairo_new_path(cr);
    cairo_move_to(cr, 108, 150);
    cairo_line_to(cr, 292, 150);
    cairo_line_to(cr, 306, 332);
    cairo_curve_to(cr, 307, 342, 300, 346, 292, 346);
    cairo_line_to(cr, 108, 346);
    cairo_curve_to(cr, 100, 346, 93, 342, 94, 332);
    cairo_close_path(cr);
    fillWith(cr, linear(0, 150, 0, 346, {{0, lighten(body, 0.1)}, {1, shade(body, 0.85)}}));
    cairo_save(cr);
    cairo_clip(cr);
    // Canvas weave.
    cairo_set_line_width(cr, 1);
    for (int y = 150; y < 350; y += 3) {
        cairo_move_to(cr, 90, y + 0.5);
        cairo_line_to(cr, 310, y + 0.5);
    }
    setColor(cr, {0, 0, 0, 0.045});
    cairo_stroke(cr);
    for (int x = 92; x < 310; x += 3) {
        cairo_move_to(cr, x + 0.5, 150);
        cairo_line_to(cr, x + 0.5, 350);
    }
    setColor(cr, {1, 1, 1, 0.06});
    cairo_stroke(cr);
    // Hem along the top.
    cairo_rectangle(cr, 90, 150, 220, 13);
    setColor(cr, withAlpha(shade(body, 0.58), 0.25));
    cairo_fill(cr);
    // A printed leaf with its veins.
    cairo_move_to(cr, 200, 200);
    cairo_curve_to(cr, 254, 216, 254, 292, 200, 310);
    cairo_curve_to(cr, 146, 292, 146, 216, 200, 200);
    cairo_close_path(cr);
    setColor(cr, {0.20, 0.52, 0.33, 0.92});
    cairo_fill(cr);
    cairo_move_to(cr, 200, 208);
    cairo_line_to(cr, 200, 304);
    for (int i = 0; i < 4; ++i) {
        double y = 228 + i * 18.0;
        cairo_move_to(cr, 200, y + 10);
        cairo_line_to(cr, 178 + i * 2.0, y);
        cairo_move_to(cr, 200, y + 10);
        cairo_line_to(cr, 222 - i * 2.0, y);
    }
    setColor(cr, {0.90, 0.96, 0.86, 0.9});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cylinderShading(cr, 94, 306, 0.16, 0.24);
    cairo_restore(cr);
    setColor(cr, shade(body, 0.55));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);

    // Front strap, sewn onto the body.
    cairo_new_path(cr);
    cairo_move_to(cr, 142, 196);
    cairo_line_to(cr, 142, 152);
    cairo_arc(cr, 200, 152, 58, kPi, 2 * kPi);
    cairo_line_to(cr, 258, 196);
    cairo_set_line_width(cr, 12);
    setColor(cr, {0.55, 0.40, 0.25});
    cairo_stroke(cr);
}

// Catalogue pictures: a hue from the variant number, so each logo and banner differs.
Color hueColor(int variant, double lightness) {
    double h = std::fmod(variant * 0.161803, 1.0) * 6;
    double x = 1 - std::fabs(std::fmod(h, 2.0) - 1);
    Color c = h < 1 ? Color{1, x, 0} : h < 2 ? Color{x, 1, 0} : h < 3 ? Color{0, 1, x}
            : h < 4 ? Color{0, x, 1} : h < 5 ? Color{x, 0, 1} : Color{1, 0, x};
    auto mix = [lightness](double v) { return 0.25 + v * 0.5 * lightness + (lightness - 0.5) * 0.4; };
    return {mix(c.r), mix(c.g), mix(c.b)};
}

// A polygon of `sides` corners round (cx, cy), first corner at the top.
void polygon(cairo_t* cr, double cx, double cy, double radius, int sides) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < sides; ++i) {
        double angle = -kPi / 2 + i * 2 * kPi / sides;
        cairo_line_to(cr, cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    }
    cairo_close_path(cr);
}

// A star of `points` tips round (cx, cy), first tip at the top.
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < 2 * points; ++i) {
        const double angle = -kPi / 2 + i * kPi / points;
        const double radius = i % 2 == 0 ? outer : inner;
        cairo_line_to(cr, cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    }
    cairo_close_path(cr);
}

// A brand logo: a coloured disc with a white mark of 3 to 8 corners, on transparency (a
// polygon for the first six logos, a star for the next six) and a dark letter on the mark,
// so no two logos look alike.
void drawLogo(cairo_t* cr, int width, int height, int variant) {
    double cx = width / 2.0, cy = height / 2.0, r = width * 0.46;
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    fillWith(cr, linear(0, 0, 0, height, {{0, hueColor(variant, 0.9)}, {1, hueColor(variant, 0.4)}}));
    setColor(cr, {1, 1, 1, 0.6});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    if ((variant - 1) / 6 % 2 == 0)
        polygon(cr, cx, cy + r * 0.05, r * 0.55, 3 + variant % 6);
    else
        star(cr, cx, cy + r * 0.05, r * 0.62, r * 0.34, 3 + variant % 6);
    setColor(cr, {1, 1, 1, 0.92});
    cairo_fill(cr);
    // The mark carries the logo's letter ("A" for the first), centred.
    const char letter[2] = {static_cast<char>('A' + (variant - 1) % 26), 0};
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, r * 0.62);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, letter, &extents);
    cairo_move_to(cr, cx - extents.width / 2 - extents.x_bearing, cy + r * 0.05 - extents.height / 2 - extents.y_bearing);
    setColor(cr, hueColor(variant, 0.3));
    cairo_show_text(cr, letter);
}

// The catalogue's four goods, in the order of its top categories, and their pictures' names.
using GoodsPainter = void (*)(cairo_t*, Color);
constexpr GoodsPainter kGoods[] = {drawMug, drawShoe, drawPhoneCase, drawTote};
constexpr const char* kGoodsPictures[] = {"mug.jpg", "shoe.jpg", "phone-case.jpg", "tote.png"};
static_assert(std::size(kGoods) == std::size(kGoodsPictures));

// The colour of colourway `variant` (1 to kGoodsVariantCount) of goods number `goods`: the one
// the catalogue's colour at that place among the goods' colours names.
Color goodsColour(size_t goods, int variant) {
    const std::vector<std::string> names = catalogueColourNames(goods);
    const size_t at = static_cast<size_t>(std::max(variant, 1) - 1);
    if (at < names.size())
        for (const NamedColour& named : kNamedColours)
            if (names[at] == named.name)
                return named.color;
    return {0.6, 0.6, 0.6};
}

// Goods number `index` of the catalogue's four in colourway `variant`, drawn at its own size
// and scaled into the square of side `side` at (x, y), within the current path.
void drawGoodsWithin(cairo_t* cr, size_t index, int variant, double x, double y, double side) {
    const size_t goods = index % std::size(kGoods);
    cairo_save(cr);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, side / kPictureSize, side / kPictureSize);
    kGoods[goods](cr, goodsColour(goods, variant));
    cairo_restore(cr);
}

// A wide banner: a diagonal gradient of hue `variant` with light stripes and discs, and goods
// number `goods` in colourway `colourway` on a round stage at the right.
void drawPosterOf(cairo_t* cr, int width, int height, int variant, size_t goods, int colourway) {
    cairo_rectangle(cr, 0, 0, width, height);
    setPattern(cr, linear(0, 0, width, height, {{0, hueColor(variant, 0.9)}, {1, hueColor(variant + 3, 0.45)}}));
    cairo_fill(cr);
    cairo_set_line_width(cr, height * 0.04);
    for (int i = -4; i < 12; ++i) {
        cairo_move_to(cr, i * width / 8.0, height);
        cairo_line_to(cr, i * width / 8.0 + height, 0);
    }
    setColor(cr, {1, 1, 1, 0.08});
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i) {
        double r = std::min(width, height) * (0.22 - i * 0.05);
        cairo_arc(cr, width * (0.12 + i * 0.16), height * (0.3 + (i % 2) * 0.4), r, 0, 2 * kPi);
        setColor(cr, {1, 1, 1, 0.12 + i * 0.06});
        cairo_fill(cr);
    }
    // The stage: a white disc with a soft rim, the goods drawn inside it.
    const double radius = height * 0.42, cx = width - radius - height * 0.12, cy = height / 2.0;
    cairo_arc(cr, cx, cy, radius + height * 0.03, 0, 2 * kPi);
    setColor(cr, {1, 1, 1, 0.35});
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    drawGoodsWithin(cr, goods, colourway, cx - radius, cy - radius, 2 * radius);
}

// The banners: the goods in turn, each in a colourway of its own.
void drawPoster(cairo_t* cr, int width, int height, int variant) {
    drawPosterOf(cr, width, height, variant, static_cast<size_t>(variant) % std::size(kGoods),
                 1 + (variant / static_cast<int>(std::size(kGoods)) + 1) % kGoodsVariantCount);
}

// An activity's poster: a banner showing the goods the activity gathers (its first item's, in
// that item's colourway), with its title in white on a dark band across the foot, so a shopper
// reads which activity the picture stands for.
void drawActivityPoster(cairo_t* cr, int width, int height, int variant) {
    const int banner = (variant - 1) % kBannerPictureCount + 1;
    const Catalogue& catalogue = Catalogue::shared();
    const auto& activities = catalogue.activities;
    if (variant < 1 || static_cast<size_t>(variant) > activities.size()) {
        drawPoster(cr, width, height, banner);
        return;
    }
    const CatalogueActivity& activity = activities[static_cast<size_t>(variant) - 1];
    size_t goods = static_cast<size_t>(banner) % std::size(kGoods);
    int colourway = 1;
    if (const CatalogueItem* item = activity.items.empty() ? nullptr : catalogue.item(activity.items.front())) {
        for (size_t at = 0; at < catalogue.categories.size() && at < std::size(kGoods); ++at)
            if (catalogue.categories[at].id == item->categoryId)
                goods = at;
        for (int k = 1; k <= kGoodsVariantCount; ++k)
            if (const std::string name = goodsVariantName(kGoodsPictures[goods], k);
                item->picture.size() > name.size() && item->picture.ends_with(name) &&
                item->picture[item->picture.size() - name.size() - 1] == '/')
                colourway = k;
    }
    drawPosterOf(cr, width, height, banner, goods, colourway);
    const double band = height * 0.26;
    cairo_rectangle(cr, 0, height - band, width, band);
    setColor(cr, {0, 0, 0, 0.45});
    cairo_fill(cr);
    cairo_select_font_face(cr, "WenQuanYi Micro Hei", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, band * 0.52);
    setColor(cr, {1, 1, 1});
    const std::string& title = activities[static_cast<size_t>(variant) - 1].title;
    cairo_text_extents_t extents;
    cairo_text_extents(cr, title.c_str(), &extents);
    cairo_move_to(cr, height * 0.09, height - band / 2 - extents.height / 2 - extents.y_bearing);
    cairo_show_text(cr, title.c_str());
}

// The splash: a festive red band over a cream page, and four of the catalogue's goods on
// white cards below it.
void drawSplash(cairo_t* cr, int width, int height, int) {
    cairo_rectangle(cr, 0, 0, width, height);
    setPattern(cr, linear(0, 0, 0, height, {{0, {0.99, 0.96, 0.90}}, {1, {0.96, 0.86, 0.78}}}));
    cairo_fill(cr);
    // The band: a red arch with a golden rim and a few lanterns of light.
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, width, 0);
    cairo_line_to(cr, width, height * 0.26);
    cairo_curve_to(cr, width * 0.7, height * 0.36, width * 0.3, height * 0.36, 0, height * 0.26);
    cairo_close_path(cr);
    cairo_path_t* arch = cairo_copy_path(cr);
    setPattern(cr, linear(0, 0, 0, height * 0.34, {{0, {0.80, 0.05, 0.08}}, {1, {0.62, 0.02, 0.05}}}));
    cairo_fill(cr);
    cairo_append_path(cr, arch);
    cairo_path_destroy(arch);
    cairo_set_line_width(cr, 10);
    setColor(cr, {0.98, 0.78, 0.30});
    cairo_stroke(cr);
    for (int i = 0; i < 5; ++i) {
        const double x = width * (0.12 + i * 0.19), y = height * (0.08 + (i % 2) * 0.06);
        cairo_pattern_t* glow = cairo_pattern_create_radial(x, y, 0, x, y, 46);
        addStop(glow, 0, {1, 0.92, 0.55, 0.95});
        addStop(glow, 1, {1, 0.80, 0.30, 0});
        cairo_set_source(cr, glow);
        cairo_arc(cr, x, y, 46, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
    }
    // The goods: each drawn at its own size, scaled into a card.
    const double card = width * 0.40, gap = width * 0.06, top = height * 0.40;
    for (int i = 0; i < 4; ++i) {
        const double x = (width - 2 * card - gap) / 2 + (i % 2) * (card + gap), y = top + (i / 2) * (card + gap);
        roundedRect(cr, x + 4, y + 6, card, card, 24);
        setColor(cr, {0.45, 0.20, 0.10, 0.18});
        cairo_fill(cr);
        roundedRect(cr, x, y, card, card, 24);
        drawGoodsWithin(cr, static_cast<size_t>(i), 1 + i % kGoodsVariantCount, x, y, card);
    }
}

// The surprise egg icon: a speckled egg on a festive tile that fills the picture, since the
// image service answers sized variants as JPEG, which has no transparency to show through.
void drawEgg(cairo_t* cr, int width, int height, int) {
    cairo_rectangle(cr, 0, 0, width, height);
    fillWith(cr, linear(0, 0, 0, height, {{0, {0.92, 0.22, 0.20}}, {1, {0.78, 0.08, 0.16}}}));
    for (int ray = 0; ray < 12; ++ray) {
        const double angle = ray * kPi / 6;
        cairo_move_to(cr, width / 2.0, height * 0.55);
        cairo_arc(cr, width / 2.0, height * 0.55, width, angle, angle + kPi / 14);
        cairo_close_path(cr);
        setColor(cr, {1, 0.85, 0.4, 0.16});
        cairo_fill(cr);
    }
    ellipse(cr, width / 2.0, height * 0.55, width * 0.34, height * 0.42);
    fillWith(cr, linear(0, 0, width, height, {{0, {1, 0.93, 0.62}}, {1, {0.93, 0.55, 0.20}}}));
    cairo_save(cr);
    cairo_clip(cr);
    for (int i = 0; i < 9; ++i) {
        cairo_arc(cr, width * (0.3 + 0.05 * ((i * 7) % 9)), height * (0.3 + 0.06 * i), width * 0.04, 0, 2 * kPi);
        setColor(cr, {0.85, 0.25, 0.3, 0.8});
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// The avatar of an account that has none of its own: a head and shoulders in pale grey-blue
// on a soft ground, filling the square.
void drawAvatar(cairo_t* cr, int width, int height, int) {
    cairo_rectangle(cr, 0, 0, width, height);
    fillWith(cr, linear(0, 0, 0, height, {{0, {0.90, 0.92, 0.95}}, {1, {0.80, 0.84, 0.90}}}));
    cairo_new_path(cr);
    ellipse(cr, width / 2.0, height * 1.02, width * 0.40, height * 0.32);
    setColor(cr, {0.62, 0.68, 0.78, 1});
    cairo_fill(cr);
    cairo_arc(cr, width / 2.0, height * 0.40, width * 0.20, 0, 2 * kPi);
    setColor(cr, {0.62, 0.68, 0.78, 1});
    cairo_fill(cr);
}

// A campaign's home banner: its name and a line about it in white on a warm gradient, and its
// sign in a round badge at the right, so a shopper reads where the banner leads.
struct CampaignPosterText {
    const char* name;
    const char* title;
    const char* line;
    const char* sign;
    Color from, to;
};
constexpr CampaignPosterText kCampaignPosters[] = {
    {"campaign-checkin.jpg", "每日签到领大礼", "连续签到3天 送5元店铺优惠券", "签",
     {0.95, 0.55, 0.20}, {0.80, 0.20, 0.15}},
    {"campaign-club.jpg", "会员俱乐部", "积分兑换会员专享优惠券", "V", {0.35, 0.25, 0.55}, {0.15, 0.10, 0.30}},
    {"campaign-send-bonus.jpg", "摇一摇 裂变红包", "一个红包变好多个 自己的还翻倍", "红",
     {0.90, 0.15, 0.20}, {0.60, 0.02, 0.10}},
    {"campaign-receive-bonus.jpg", "摇一摇 接红包", "接收周围小伙伴的裂变红包", "接",
     {0.95, 0.35, 0.35}, {0.75, 0.10, 0.30}},
    {"campaign-topup.jpg", "手机充值", "话费充值 低至9.95折", "充", {0.15, 0.60, 0.85}, {0.05, 0.35, 0.65}},
    {"campaign-brand-diary.jpg", "品牌日记", "每天一个好品牌 关注领券", "品", {0.20, 0.55, 0.45}, {0.05, 0.30, 0.30}},
    {"campaign-hot-feed.jpg", "热门动态", "看看大家都在晒什么", "热", {0.95, 0.45, 0.55}, {0.70, 0.15, 0.40}},
};

void showCentredText(cairo_t* cr, const char* text, double cx, double cy) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    cairo_move_to(cr, cx - extents.width / 2 - extents.x_bearing, cy - extents.height / 2 - extents.y_bearing);
    cairo_show_text(cr, text);
}

void drawCampaignPoster(cairo_t* cr, int width, int height, int variant) {
    const CampaignPosterText& poster = kCampaignPosters[variant];
    cairo_rectangle(cr, 0, 0, width, height);
    setPattern(cr, linear(0, 0, width, height, {{0, poster.from}, {1, poster.to}}));
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i) {
        const double cy = height * (i % 2 == 0 ? 0.15 : 0.9);
        cairo_arc(cr, width * (0.45 + i * 0.13), cy, height * (0.35 - i * 0.05), 0, 2 * kPi);
        setColor(cr, {1, 1, 1, 0.07 + i * 0.02});
        cairo_fill(cr);
    }
    cairo_select_font_face(cr, "WenQuanYi Micro Hei", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, height * 0.28);
    setColor(cr, {1, 1, 1});
    cairo_move_to(cr, height * 0.22, height * 0.48);
    cairo_show_text(cr, poster.title);
    cairo_select_font_face(cr, "WenQuanYi Micro Hei", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, height * 0.15);
    setColor(cr, {1, 0.95, 0.85, 0.95});
    cairo_move_to(cr, height * 0.22, height * 0.78);
    cairo_show_text(cr, poster.line);
    // The badge: a golden disc with a white rim and the campaign's sign.
    const double radius = height * 0.34, cx = width - radius - height * 0.2, cy = height / 2.0;
    cairo_arc(cr, cx, cy, radius + height * 0.03, 0, 2 * kPi);
    setColor(cr, {1, 1, 1, 0.7});
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * kPi);
    setPattern(cr, linear(0, cy - radius, 0, cy + radius, {{0, {1, 0.88, 0.45}}, {1, {0.95, 0.65, 0.15}}}));
    cairo_fill(cr);
    cairo_select_font_face(cr, "WenQuanYi Micro Hei", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, radius * 1.1);
    setColor(cr, poster.to);
    showCentredText(cr, poster.sign, cx, cy);
}

// The channel grid's entry tile: the four kinds of goods in a grid of rounded cells on a soft
// backdrop, for the page that gathers every channel.
void drawChannelGrid(cairo_t* cr, int width, int height, int) {
    cairo_rectangle(cr, 0, 0, width, height);
    setPattern(cr, linear(0, 0, width, height, {{0, {0.98, 0.93, 0.86}}, {1, {0.93, 0.82, 0.72}}}));
    cairo_fill(cr);
    const double gap = height * 0.04, side = (height - 3 * gap) / 2, left = (width - 2 * side - gap) / 2;
    for (size_t at = 0; at < 4; ++at) {
        const double x = left + static_cast<double>(at % 2) * (side + gap);
        const double y = gap + static_cast<double>(at / 2) * (side + gap);
        roundedRect(cr, x, y, side, side, side * 0.12);
        drawGoodsWithin(cr, at, 1, x, y, side);
    }
}

// A dynamic page's background tile: a warm paper tone with a small lattice of dots.
void drawPageTile(cairo_t* cr, int width, int height, int) {
    cairo_rectangle(cr, 0, 0, width, height);
    setColor(cr, {1, 0.97, 0.91, 1});
    cairo_fill(cr);
    // One dot in the middle and a quarter in each corner: tiled, a diagonal lattice.
    for (const auto& [x, y] : {std::pair{0.5, 0.5}, {0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}}) {
        cairo_arc(cr, width * x, height * y, width * 0.035, 0, 2 * kPi);
        setColor(cr, {0.93, 0.78, 0.62, 1});
        cairo_fill(cr);
    }
}

struct Painter {
    std::string name;
    int width = kPictureSize, height = kPictureSize;
    std::function<void(cairo_t*)> draw;
};

const std::vector<Painter>& painters() {
    static const std::vector<Painter> list = [] {
        // Each item picture in its colourways: colourway n shows the goods in the colour the
        // catalogue's n-th colour value of them names (the first is the picture itself).
        std::vector<Painter> list;
        auto addGoods = [&list](size_t goods, int variant) {
            list.push_back({goodsVariantName(kGoodsPictures[goods], variant), kPictureSize, kPictureSize,
                            [goods, variant](cairo_t* cr) { kGoods[goods](cr, goodsColour(goods, variant)); }});
        };
        for (size_t goods = 0; goods < std::size(kGoods); ++goods)
            addGoods(goods, 1);
        for (size_t goods = 0; goods < std::size(kGoods); ++goods)
            for (int variant = 2; variant <= kGoodsVariantCount; ++variant)
                addGoods(goods, variant);
        auto add = [&list](std::string name, int width, int height, void (*draw)(cairo_t*, int, int, int),
                           int variant) {
            list.push_back({std::move(name), width, height,
                            [=](cairo_t* cr) { draw(cr, width, height, variant); }});
        };
        for (int i = 1; i <= kLogoPictureCount; ++i)
            add("logo-" + std::to_string(i) + ".png", 160, 160, drawLogo, i);
        for (int i = 1; i <= kBannerPictureCount; ++i)
            add("banner-" + std::to_string(i) + ".jpg", 640, 280, drawPoster, i);
        for (int i = 1; i <= kActivityPosterCount; ++i)
            add("activity-" + std::to_string(i) + ".jpg", 640, 280, drawActivityPoster, i);
        add("splash.jpg", 640, 960, drawSplash, 0);
        add("egg.png", 120, 120, drawEgg, 0);
        add("avatar.jpg", 120, 120, drawAvatar, 0);
        add("page-tile.png", 80, 80, drawPageTile, 0);
        add("channels.jpg", 352, 220, drawChannelGrid, 0);
        for (size_t at = 0; at < std::size(kCampaignPosters); ++at)
            add(kCampaignPosters[at].name, 640, 182, drawCampaignPoster, static_cast<int>(at));
        return list;
    }();
    return list;
}

}  // namespace

std::string goodsVariantName(const std::string& name, int variant) {
    if (variant <= 1)
        return name;
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    return stem + "-" + std::to_string(variant) + extension;
}

std::vector<std::string> pictureNames() {
    std::vector<std::string> names;
    for (const auto& painter : painters())
        names.push_back(painter.name);
    return names;
}

std::optional<PictureSize> pictureSize(std::string_view name) {
    for (const auto& painter : painters())
        if (painter.name == name)
            return PictureSize{painter.width, painter.height};
    return std::nullopt;
}

std::optional<ui::Bitmap> drawPicture(std::string_view name) {
    for (const auto& painter : painters()) {
        if (painter.name != name)
            continue;
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, painter.width, painter.height);
        cairo_t* cr = cairo_create(surface);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
        painter.draw(cr);
        bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        std::optional<ui::Bitmap> bitmap;
        if (ok && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
            bitmap = ui::bitmapFromPremultipliedARGB32(cairo_image_surface_get_data(surface), painter.width,
                                                       painter.height, cairo_image_surface_get_stride(surface));
        cairo_surface_destroy(surface);
        return bitmap;
    }
    return std::nullopt;
}

namespace {

// The picture of that name drawn and encoded in the format its extension names, made once
// per process: drawing and encoding is most of a start's work, and a process that starts
// many sandboxes (a test program) would otherwise draw the same pictures again each time.
std::optional<base::Data> encodedPicture(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, base::Data, std::less<>> encoded;
    std::lock_guard lock(mutex);
    if (auto found = encoded.find(name); found != encoded.end())
        return found->second;
    std::optional<ui::Bitmap> bitmap = drawPicture(name);
    if (!bitmap)
        return std::nullopt;
    std::optional<base::Data> file =
        base::pathExtension(name) == "png" ? ui::encodePNG(*bitmap) : ui::encodeJPEG(*bitmap, 0.9);
    if (file)
        encoded.emplace(name, *file);
    return file;
}

}  // namespace

bool makePictures(const std::string& folder, PictureWrite mode) {
    if (!base::createDirectories(folder))
        return false;
    for (const auto& name : pictureNames()) {
        std::string path = base::appendPath(folder, name);
        // An empty file is one a lost write left behind: it is made again.
        if (mode == PictureWrite::MissingOnly && base::fileExists(path) && base::fileSize(path).value_or(0) > 0)
            continue;
        std::optional<base::Data> file = encodedPicture(name);
        // The pictures are made again whenever missing, so they are written as a cache is:
        // atomically, without waiting for the disk.
        if (!file || !base::writeCacheFileAtomically(path, *file))
            return false;
    }
    return true;
}

}  // namespace sandbox
