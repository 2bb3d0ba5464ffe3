// Rendering and text measuring: the ui toolkit against plain cairo + pangocairo doing the same.
//
// What it compares (read the ratio of each Ui* time to its Raw* partner; absolute times depend
// on the machine; the toolkit's target is a ratio of at most 1.5):
//
// 1. UiSnapshot / RawSnapshot: one 320 × 568 point list screen at scale 2 (640 × 1136 pixels),
//    200 views: a header (bar, centred title, rounded search field with an icon and a
//    placeholder text, a back button, a badge, a separator) and ten product rows of 19 views
//    each (row background, stripe, rounded thumbnail clipping an image and a corner badge, a
//    two-line text view (title truncated at the tail, subtitle), a price view, bordered tag
//    chips, rating dots, icons, a bordered rounded cart button, a separator).
//    - UiSnapshot: the view tree built once; each iteration marks the 22 text-drawing views
//      with setNeedsDisplay() (their drawRect draws through ui::drawText) and takes
//      ui::snapshotView(root, 2).
//    - RawSnapshot: each iteration makes a 640 × 1136 ARGB surface and draws the same
//      description of the screen with cairo: the same rectangles, colours, rounded fills,
//      rounded clips, image paints (the same pixels, the same filter), borders, and the same
//      texts with pangocairo: one PangoContext made once, set up as the toolkit's text engine
//      sets up its own (cairo FreeType font map, 72 dpi, no hinting, unrounded glyph
//      positions, zh-cn, the same family list and absolute sizes, no inserted hyphens), a
//      layout per text with the same width, wrap and tail ellipsis.
//    Before running, both renderings are compared pixel by pixel (printed to stderr); set
//    DAREV_BENCH_PNG_DIR to write them as ui_snapshot_{ui,raw}.png.
//
// 2. UiMeasure / RawMeasure: the sizes of 1,000 mixed CJK / Latin / digit strings (made by a
//    fixed generator) in the 14-point system font within a width of 200 points, word wrap:
//    - UiMeasure: ui::sizeWithFont(text, font, {200, unlimited}, WordWrap);
//    - RawMeasure: one PangoLayout per string on the same kind of context, width 200, wrap at
//      words then characters, no inserted hyphens, logical extents rounded up.
//    Before running, the two are checked to answer the same size for every string.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchMain.h"
#include "RawPango.h"
#include <cairo.h>
#include <pango/pangocairo.h>

#include "base/RunLoop.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/Layer.h"
#include "ui/Snapshot.h"
#include "ui/TextLayout.h"
#include "ui/View.h"

namespace {

using ui::Color;
using ui::Font;
using ui::LineBreakMode;
using ui::Rect;
using ui::TextAlignment;

constexpr double kScale = 2;
constexpr double kScreenWidth = 320, kScreenHeight = 568;
constexpr const char* kFamilies = "DejaVu Sans,WenQuanYi Micro Hei";  // the text engine's list

// ---- The screen, described once and built twice ----

struct TextItem {
    std::string text;
    Rect rect;  // in the drawing view's bounds
    Font font;
    Color color;
    LineBreakMode mode = LineBreakMode::WordWrap;
    TextAlignment alignment = TextAlignment::Left;
};

struct Node {
    Rect frame;
    Color background;
    double cornerRadius = 0;
    bool clips = false;
    double borderWidth = 0;
    Color borderColor;
    std::shared_ptr<ui::Image> contents;  // drawn into the bounds (the layers' default gravity)
    std::vector<TextItem> texts;          // drawn by a custom-drawing view
    std::vector<Node> children;
};

// A deterministic pseudo-random sequence (a 64-bit LCG).
class Sequence {
public:
    explicit Sequence(uint64_t seed) : state_(seed) {}
    uint32_t next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(state_ >> 33);
    }
    size_t below(size_t n) { return next() % n; }

private:
    uint64_t state_;
};

// A picture of whole pixels: a diagonal blend between two colours with a lighter disc.
std::shared_ptr<ui::Image> picture(int size, ui::Rgba from, ui::Rgba to) {
    ui::Bitmap bitmap(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double t = double(x + y) / (2.0 * size);
            auto mix = [&](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a + (b - a) * t); };
            ui::Rgba p{mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), 255};
            double dx = x - size * 0.4, dy = y - size * 0.4;
            if (dx * dx + dy * dy < size * size / 16.0)
                p = {uint8_t(std::min(255, p.r + 60)), uint8_t(std::min(255, p.g + 60)), uint8_t(std::min(255, p.b + 60)), 255};
            bitmap.setPixel(x, y, p);
        }
    }
    return ui::Image::withBitmap(bitmap);
}

// A small icon: a coloured ring on transparency.
std::shared_ptr<ui::Image> icon(int size, ui::Rgba color) {
    ui::Bitmap bitmap(size, size);
    double c = (size - 1) / 2.0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double d = std::hypot(x - c, y - c);
            if (d < size * 0.45 && d > size * 0.28)
                bitmap.setPixel(x, y, color);
        }
    }
    return ui::Image::withBitmap(bitmap);
}

const char* const kCjkWords[] = {"新款", "蓝牙", "耳机", "降噪", "超长续航", "手机壳", "官方", "正品", "包邮",
                                 "旗舰店", "运动", "休闲", "女装", "男士", "夏季", "透气", "跑步鞋", "保温杯",
                                 "大容量", "智能", "手表", "充电宝", "快充", "家用", "收纳盒", "限时", "特价"};
const char* const kLatinWords[] = {"Pro", "Max", "Wireless", "Ultra", "Lite", "Sport", "Classic", "Plus",
                                   "Mini", "Air", "Edition", "Series", "USB-C", "Bluetooth", "Nano"};

// A product-like string: CJK words, Latin words and numbers with units, about `words` long.
std::string mixedText(Sequence& seq, int words) {
    std::string s;
    for (int i = 0; i < words; ++i) {
        size_t kind = seq.below(10);
        if (kind < 5) {
            s += kCjkWords[seq.below(std::size(kCjkWords))];
        } else if (kind < 8) {
            if (!s.empty())
                s += ' ';
            s += kLatinWords[seq.below(std::size(kLatinWords))];
            s += ' ';
        } else {
            static const char* const units[] = {"GB", "ml", "件", "年", "mAh", "W"};
            s += std::to_string(1 + seq.below(2048));
            s += units[seq.below(std::size(units))];
        }
    }
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

Node screen() {
    Sequence seq(20240601);
    const Color orange = Color::hex(0xFF5000), red = Color::hex(0xE02020), grey = Color::hex(0x999999),
                dark = Color::hex(0x222222), line = Color::hex(0xE5E5E5);
    auto searchIcon = icon(32, {153, 153, 153, 255});
    auto backIcon = icon(36, {255, 255, 255, 255});
    auto shopIcon = icon(24, {255, 80, 0, 255});
    auto cartIcon = icon(32, {255, 80, 0, 255});

    Node root{.frame = {0, 0, kScreenWidth, kScreenHeight}, .background = Color::whiteColor()};

    // Header: 9 views.
    Node bar{.frame = {0, 0, kScreenWidth, 68}, .background = orange};
    bar.children.push_back({.frame = {8, 4, 22, 22}, .cornerRadius = 11, .borderWidth = 1,
                            .borderColor = Color::whiteColor(),
                            .children = {Node{.frame = {2, 2, 18, 18}, .contents = backIcon}}});
    bar.children.push_back({.frame = {60, 4, 200, 22},
                            .texts = {{"购物车 Cart (10)", {0, 0, 200, 22}, Font::boldSystemFont(17),
                                       Color::whiteColor(), LineBreakMode::TruncateTail, TextAlignment::Center}}});
    bar.children.push_back({.frame = {296, 6, 16, 16}, .background = red, .cornerRadius = 8});
    Node search{.frame = {10, 32, 300, 30}, .background = Color::whiteColor(), .cornerRadius = 15,
                .borderWidth = 1, .borderColor = Color::hex(0xFFD0B0)};
    search.children.push_back({.frame = {10, 7, 16, 16}, .contents = searchIcon});
    search.children.push_back({.frame = {32, 7, 240, 16},
                               .texts = {{"搜索商品 Search 2024 新品", {0, 0, 240, 16}, Font::systemFont(13), grey}}});
    bar.children.push_back(std::move(search));
    root.children.push_back(std::move(bar));
    root.children.push_back({.frame = {0, 67.5, kScreenWidth, 0.5}, .background = line});

    // Ten rows of 19 views.
    for (int i = 0; i < 10; ++i) {
        ui::Rgba from{uint8_t(40 + 20 * i), uint8_t(120 + 9 * i), uint8_t(200 - 15 * i), 255};
        ui::Rgba to{uint8_t(220 - 12 * i), uint8_t(60 + 15 * i), uint8_t(90 + 10 * i), 255};
        Node row{.frame = {0, 68 + 50.0 * i, kScreenWidth, 50},
                 .background = i % 2 ? Color::hex(0xFAFAFA) : Color::whiteColor()};
        row.children.push_back({.frame = {0, 0, 3, 50}, .background = orange});
        row.children.push_back({.frame = {10, 5, 40, 40}, .cornerRadius = 6, .clips = true, .borderWidth = 0.5,
                                .borderColor = Color::hex(0xE0E0E0), .contents = picture(100, from, to),
                                .children = {Node{.frame = {0, 0, 16, 10}, .background = red, .cornerRadius = 2}}});
        std::string title = mixedText(seq, 9);
        std::string subtitle = mixedText(seq, 3);
        row.children.push_back({.frame = {58, 3, 176, 34},
                                .texts = {{title, {0, 0, 176, 17}, Font::systemFont(14), dark,
                                           LineBreakMode::TruncateTail},
                                          {subtitle, {0, 18, 176, 15}, Font::systemFont(11), grey}}});
        std::string price = "¥" + std::to_string(9 + seq.below(990)) + "." + std::to_string(10 + seq.below(90));
        row.children.push_back({.frame = {58, 34, 70, 15},
                                .texts = {{price, {0, 0, 70, 15}, Font::boldSystemFont(12), red}}});
        for (int k = 0; k < 2; ++k)
            row.children.push_back({.frame = {132 + 30.0 * k, 36, 26, 11}, .background = Color::hex(0xFFF0F0),
                                    .cornerRadius = 2, .borderWidth = 0.5, .borderColor = red});
        for (int k = 0; k < 5; ++k)
            row.children.push_back({.frame = {196 + 7.0 * k, 39, 5, 5},
                                    .background = k <= i % 5 ? orange : Color::hex(0xDDDDDD), .cornerRadius = 2.5});
        row.children.push_back({.frame = {240, 6, 12, 12}, .contents = shopIcon});
        row.children.push_back({.frame = {258, 6, 12, 12}, .background = Color::hex(0xFFB0C0), .cornerRadius = 6});
        row.children.push_back({.frame = {276, 13, 34, 24}, .background = Color::whiteColor(), .cornerRadius = 12,
                                .borderWidth = 1, .borderColor = orange,
                                .children = {Node{.frame = {9, 4, 16, 16}, .contents = cartIcon},
                                             Node{.frame = {26, -3, 10, 10}, .background = red, .cornerRadius = 5}}});
        row.children.push_back({.frame = {58, 49.5, 262, 0.5}, .background = line});
        root.children.push_back(std::move(row));
    }
    return root;
}

size_t countNodes(const Node& node) {
    size_t n = 1;
    for (const Node& child : node.children)
        n += countNodes(child);
    return n;
}

// ---- The toolkit side ----

class TextBlockView : public ui::View {
public:
    static std::shared_ptr<TextBlockView> make(const Rect& frame, std::vector<TextItem> texts) {
        auto view = std::shared_ptr<TextBlockView>(new TextBlockView());
        view->texts_ = std::move(texts);
        view->initWithFrame(frame);
        return view;
    }
    void drawRect(ui::GraphicsContext& context, const Rect&) override {
        for (const TextItem& t : texts_)
            ui::drawText(context, t.text, t.rect, t.font, t.color, t.mode, t.alignment);
    }

private:
    TextBlockView() = default;
    std::vector<TextItem> texts_;
};

std::shared_ptr<ui::View> buildView(const Node& node, std::vector<std::shared_ptr<ui::View>>& drawing) {
    std::shared_ptr<ui::View> view;
    if (node.texts.empty()) {
        view = ui::View::create(node.frame);
    } else {
        view = TextBlockView::make(node.frame, node.texts);
        drawing.push_back(view);
    }
    view->setBackgroundColor(node.background);
    view->setClipsToBounds(node.clips);
    const auto& layer = view->layer();
    layer->setCornerRadius(node.cornerRadius);
    layer->setBorderWidth(node.borderWidth);
    layer->setBorderColor(node.borderColor);
    if (node.contents)
        layer->setContents(node.contents);
    for (const Node& child : node.children)
        view->addSubview(buildView(child, drawing));
    return view;
}

// ---- The plain cairo + pango side ----

PangoLayout* rawLayout(const std::string& text, const Font& font, double width, LineBreakMode mode,
                       TextAlignment alignment) {
    PangoLayout* layout = pango_layout_new(rawPangoContext());
    pango_layout_set_auto_dir(layout, FALSE);
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, kFamilies);
    pango_font_description_set_weight(d, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(d, font.pointSize * PANGO_SCALE);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    pango_layout_set_width(layout, static_cast<int>(std::lround(width * PANGO_SCALE)));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    if (mode == LineBreakMode::TruncateTail) {
        pango_layout_set_height(layout, -1);  // one line per paragraph
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    }
    pango_layout_set_alignment(layout, alignment == TextAlignment::Center ? PANGO_ALIGN_CENTER : PANGO_ALIGN_LEFT);
    return layout;
}

void rawRoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    radius = std::clamp(radius, 0.0, std::min(w, h) / 2);
    if (radius <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void rawSource(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha); }

void rawDraw(cairo_t* cr, const Node& node) {
    const double w = node.frame.width(), h = node.frame.height();
    cairo_save(cr);
    cairo_translate(cr, node.frame.x(), node.frame.y());
    if (node.background.alpha > 0) {
        rawRoundedRect(cr, 0, 0, w, h, node.cornerRadius);
        rawSource(cr, node.background);
        cairo_fill(cr);
    }
    cairo_save(cr);
    if (node.clips) {
        rawRoundedRect(cr, 0, 0, w, h, node.cornerRadius);
        cairo_clip(cr);
    }
    if (const auto& image = node.contents) {
        double pw = image->pixelWidth(), ph = image->pixelHeight();
        cairo_save(cr);
        cairo_scale(cr, w / pw, h / ph);
        cairo_set_source_surface(cr, image->surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_rectangle(cr, 0, 0, pw, ph);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    for (const TextItem& t : node.texts) {
        PangoLayout* layout = rawLayout(t.text, t.font, t.rect.width(), t.mode, t.alignment);
        rawSource(cr, t.color);
        cairo_move_to(cr, t.rect.x(), t.rect.y());
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
    }
    for (const Node& child : node.children)
        rawDraw(cr, child);
    cairo_restore(cr);
    if (node.borderWidth > 0) {
        double b = node.borderWidth;
        rawRoundedRect(cr, b / 2, b / 2, w - b, h - b, std::max(0.0, node.cornerRadius - b / 2));
        rawSource(cr, node.borderColor);
        cairo_set_line_width(cr, b);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

cairo_surface_t* rawSnapshot(const Node& root) {
    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(kScreenWidth * kScale), static_cast<int>(kScreenHeight * kScale));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, kScale, kScale);
    rawDraw(cr, root);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    return surface;
}

// ---- Fixtures ----

struct SnapshotScene {
    Node description = screen();
    std::vector<std::shared_ptr<ui::View>> drawing;
    std::shared_ptr<ui::View> root = buildView(description, drawing);
};

SnapshotScene& scene() {
    static SnapshotScene* made = new SnapshotScene;
    return *made;
}

const std::vector<std::string>& measureStrings() {
    static const std::vector<std::string> strings = [] {
        Sequence seq(7);
        std::vector<std::string> out;
        for (int i = 0; i < 1000; ++i)
            out.push_back(mixedText(seq, 2 + static_cast<int>(seq.below(18))));
        return out;
    }();
    return strings;
}

constexpr double kMeasureWidth = 200;
const Font kMeasureFont = Font::systemFont(14);

ui::Size rawMeasure(const std::string& text) {
    PangoLayout* layout = rawLayout(text, kMeasureFont, kMeasureWidth, LineBreakMode::WordWrap, TextAlignment::Left);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    g_object_unref(layout);
    return {std::ceil(double(logical.width) / PANGO_SCALE), std::ceil(double(logical.height) / PANGO_SCALE)};
}

// ---- Benchmarks ----

void UiSnapshot(benchmark::State& state) {
    SnapshotScene& s = scene();
    for (auto _ : state) {
        for (const auto& view : s.drawing)
            view->setNeedsDisplay();
        auto image = ui::snapshotView(*s.root, kScale);
        benchmark::DoNotOptimize(image);
    }
}

void RawSnapshot(benchmark::State& state) {
    const Node& root = scene().description;
    for (auto _ : state) {
        cairo_surface_t* surface = rawSnapshot(root);
        benchmark::DoNotOptimize(surface);
        cairo_surface_destroy(surface);
    }
}

void UiMeasure(benchmark::State& state) {
    const auto& strings = measureStrings();
    for (auto _ : state) {
        for (const std::string& text : strings) {
            ui::Size size = ui::sizeWithFont(text, kMeasureFont, {kMeasureWidth, ui::kUnlimited});
            benchmark::DoNotOptimize(size);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(strings.size()));
}

void RawMeasure(benchmark::State& state) {
    const auto& strings = measureStrings();
    for (auto _ : state) {
        for (const std::string& text : strings) {
            ui::Size size = rawMeasure(text);
            benchmark::DoNotOptimize(size);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(strings.size()));
}

BENCHMARK(UiSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(RawSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(UiMeasure)->Unit(benchmark::kMillisecond);
BENCHMARK(RawMeasure)->Unit(benchmark::kMillisecond);

// Checks that both sides do the same work: the screens match pixel for pixel within a small
// tolerance (antialiasing of separately composited text), the sizes exactly. False on a fault.
bool sidesAgree() {
    SnapshotScene& s = scene();
    size_t views = countNodes(s.description);
    auto ui = ui::snapshotView(*s.root, kScale);
    cairo_surface_t* raw = rawSnapshot(s.description);
    auto rawImage = ui::Image::withSurface(raw, kScale);
    if (!ui || !rawImage)
        return false;
    ui::Bitmap a = ui->bitmap(), b = rawImage->bitmap();
    if (a.width != b.width || a.height != b.height)
        return false;
    int worst = 0;
    size_t differing = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        int d = std::abs(int(a.pixels[i]) - int(b.pixels[i]));
        worst = std::max(worst, d);
        differing += d > 8;
    }
    std::fprintf(stderr, "snapshot: %zu views, %zu drawing views, %dx%d px; channels differing by more than 8: "
                 "%zu of %zu (largest difference %d)\n", views, s.drawing.size(), a.width, a.height, differing,
                 a.pixels.size(), worst);
    if (const char* dir = std::getenv("DAREV_BENCH_PNG_DIR")) {
        ui::writePng(*ui, std::string(dir) + "/ui_snapshot_ui.png");
        ui::writePng(*rawImage, std::string(dir) + "/ui_snapshot_raw.png");
    }
    size_t mismatches = 0;
    for (const std::string& text : measureStrings()) {
        ui::Size ours = ui::sizeWithFont(text, kMeasureFont, {kMeasureWidth, ui::kUnlimited});
        ui::Size theirs = rawMeasure(text);
        if (ours.width != theirs.width || ours.height != theirs.height) {
            if (mismatches++ < 5)
                std::fprintf(stderr, "measure: \"%s\": ui %gx%g, raw %gx%g\n", text.c_str(), ours.width,
                             ours.height, theirs.width, theirs.height);
        }
    }
    std::fprintf(stderr, "measure: %zu strings, %zu sizes differ\n", measureStrings().size(), mismatches);
    return views == 200 && differing * 1000 < a.pixels.size() && mismatches == 0;
}

}  // namespace

int main(int argc, char** argv) {
    base::RunLoop::main();
    if (!sidesAgree()) {
        std::fprintf(stderr, "the two sides do not draw or measure the same: fix the benchmark first\n");
        return 1;
    }
    return bench::runBenchmarks(argc, argv);
}
