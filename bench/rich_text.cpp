// Chat texts with emoticons: the rich text stack against pango and cairo doing the same work.
//
// What it compares (read the ratio RichText / PlainPango; the goal is at most 2; and
// EmoticonFlood/4000 against EmoticonFlood/1000, about 4 in linear time: the goal is at most 5):
// - RichText: for each of 500 chat-sized messages (one to three lines of mixed Latin and CJK
//   words with one to three emoticon codes, made by a fixed generator), the parser with the
//   emoticon table as its delegate makes the attributed text, a 240-point wide rich text view
//   lays it out and places the pictures (attachImages), and its drawRect draws the text and the
//   pictures into a 240 × 120 point image context at scale 2.
// - PlainPango: the same 500 messages, each code found as the table finds it (the longest code
//   at each "/:") and replaced by a 20 × 20 point shape (16 above the baseline) over a full
//   stop, the character the table lays its pictures over, one PangoLayout each on a context
//   set up as the toolkit's text engine (cairo FreeType font map, 72 dpi, no hinting,
//   unrounded positions, zh-cn, the same families, 15 points absolute, width 240, wrap at
//   words then characters), drawn with pango_cairo_show_layout onto a 480 × 240 pixel surface,
//   and each code's picture painted into its shape's box (the pictures taken from the table
//   once, before the runs, as the table keeps them decoded).
// Before the runs every message is drawn once by each side and the two pictures compared
// pixel by pixel. They differ by antialiasing and by one pixel (half a point) in the height of
// some lines: the kit places a line of text and pictures on its own rounded line height where
// pango places it at its own. So a pixel of ours counts as differing when every pixel of the
// plain side's at its place and one row above or below has a channel off by more than 8, and
// at most 1% of a message's pixels may (a picture left out is 1.4%). A side that leaves out a
// text or a picture, or places them elsewhere, fails the program.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include "BenchMain.h"
#include "RawPango.h"
#include "UI/Kit/EmoticonFactory.h"
#include "UI/Kit/ZDRichTextParser.h"
#include "UI/Kit/ZDRichTextView.h"
#include "base/RunLoop.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"

namespace {

constexpr double kWidth = 240, kHeight = 120, kScale = 2, kFontSize = 15;
constexpr const char* kFamilies = "DejaVu Sans,WenQuanYi Micro Hei";

std::vector<std::string> messages() {
    static const char* words[] = {"hello", "ok", "今天", "发货", "thanks", "price", "包邮", "where", "好的",
                                  "tomorrow", "color", "尺码", "is", "the", "优惠券", "size"};
    static const char* codes[] = {"/:^_^", "/:D", "/:T_T", "/:@", "/:heart", "/:bye"};
    std::vector<std::string> out;
    uint64_t state = 42;
    auto next = [&] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>(state >> 33);
    };
    for (int i = 0; i < 500; ++i) {
        std::string text;
        const int count = 4 + next() % 14;
        const int emoticons = 1 + next() % 3;
        for (int w = 0; w < count; ++w) {
            if (!text.empty()) text += ' ';
            text += words[next() % 16];
            if (w % (count / emoticons + 1) == 1) text += codes[next() % 6];
        }
        out.push_back(std::move(text));
    }
    return out;
}

// Our side: the parser with the emoticon table, a rich text view and an image context kept
// for every message.
struct OurSide {
    std::shared_ptr<EmoticonFactory> table = EmoticonFactory::shareInstance();
    std::shared_ptr<ZDRichTextView> view;
    std::unique_ptr<ui::GraphicsContext> context;
    ZDRichTextParser parser;
    OurSide() {
        table->loadResources();
        view = ZDRichTextView::create({0, 0, kWidth, kHeight});
        view->imgProvider = table;
        context = ui::GraphicsContext::imageContext({kWidth, kHeight}, ui::Opacity::Transparent, kScale);
        parser.fontSize = kFontSize;
        parser.delegate = table;
    }
    // Parses, lays out and draws one message over a cleared context.
    void draw(const std::string& text) {
        auto attributed = parser.attrStringFromString(text);
        view->attachImages(parser.images, attributed);
        context->clearRect({0, 0, kWidth, kHeight});
        view->drawRect(*context, view->bounds());
    }
    cairo_surface_t* surface() const { return cairo_get_target(context->cairo()); }
};

void RichText(benchmark::State& state) {
    OurSide ours;
    const auto texts = messages();
    for (auto _ : state) {
        for (const std::string& text : texts)
            ours.draw(text);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}

// The emoticon codes, longest first, each with a copy of its picture's pixels.
struct PlainEmoticons {
    std::vector<std::pair<std::string, cairo_surface_t*>> codes;
    PlainEmoticons() {
        auto table = EmoticonFactory::shareInstance();
        table->loadResources();
        for (const std::string& code : table->getAllEmoticonCodeSymbol()) {
            auto image = table->getEmoticonImageByCode(code);
            if (!image || !image->surface())
                continue;
            cairo_surface_t* source = image->surface();
            cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(source),
                                                               cairo_image_surface_get_height(source));
            cairo_t* cr = cairo_create(copy);
            cairo_set_source_surface(cr, source, 0, 0);
            cairo_paint(cr);
            cairo_destroy(cr);
            codes.emplace_back(code, copy);
        }
        std::stable_sort(codes.begin(), codes.end(),
                         [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    }
    ~PlainEmoticons() {
        for (auto& [code, surface] : codes)
            cairo_surface_destroy(surface);
    }
    // The code starting at `at`, or null.
    const std::pair<std::string, cairo_surface_t*>* at(const std::string& text, size_t at) const {
        for (const auto& entry : codes)
            if (text.compare(at, entry.first.size(), entry.first) == 0)
                return &entry;
        return nullptr;
    }
};

// The plain side: pango and cairo on one surface kept for every message.
struct PlainSide {
    const PlainEmoticons emoticons;
    cairo_surface_t* target =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth * kScale), int(kHeight * kScale));
    cairo_t* cr = cairo_create(target);
    std::vector<std::pair<int, cairo_surface_t*>> placed;  // byte index of a shape, its picture
    std::string shown;
    PlainSide() { cairo_scale(cr, kScale, kScale); }
    ~PlainSide() {
        cairo_destroy(cr);
        cairo_surface_destroy(target);
    }
    PlainSide(const PlainSide&) = delete;
    PlainSide& operator=(const PlainSide&) = delete;

    void draw(const std::string& text) {
        // Where a picture goes: a full stop under the shape, as the table's placeholder is, so a
        // picture stays on the line of the word it follows as ours does.
        const char kObject[] = ".";
        const PangoRectangle box{0, -16 * PANGO_SCALE, 20 * PANGO_SCALE, 20 * PANGO_SCALE};
        // The codes replaced by shapes.
        shown.clear();
        placed.clear();
        PangoAttrList* attributes = pango_attr_list_new();
        for (size_t i = 0; i < text.size();) {
            const auto* code = text.compare(i, 2, "/:") == 0 ? emoticons.at(text, i) : nullptr;
            if (!code) {
                shown += text[i++];
                continue;
            }
            PangoAttribute* shape = pango_attr_shape_new(&box, &box);
            shape->start_index = static_cast<guint>(shown.size());
            shape->end_index = static_cast<guint>(shown.size() + sizeof kObject - 1);
            pango_attr_list_insert(attributes, shape);
            placed.emplace_back(static_cast<int>(shown.size()), code->second);
            shown += kObject;
            i += code->first.size();
        }
        cairo_save(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_restore(cr);
        PangoLayout* layout = pango_layout_new(rawPangoContext());
        PangoFontDescription* d = pango_font_description_new();
        pango_font_description_set_family(d, kFamilies);
        pango_font_description_set_absolute_size(d, kFontSize * PANGO_SCALE);
        pango_layout_set_font_description(layout, d);
        pango_font_description_free(d);
        pango_layout_set_text(layout, shown.data(), static_cast<int>(shown.size()));
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
        pango_layout_set_width(layout, static_cast<int>(kWidth * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, 0, 0);
        pango_cairo_show_layout(cr, layout);
        // Each picture scaled into its shape's box.
        for (const auto& [index, picture] : placed) {
            PangoRectangle position;
            pango_layout_index_to_pos(layout, index, &position);
            const double x = double(position.x) / PANGO_SCALE, y = double(position.y) / PANGO_SCALE;
            const double height = double(position.height) / PANGO_SCALE;
            cairo_save(cr);
            // The box sits on the line's baseline: 16 points above it, 4 below.
            const double top = y + height - 20;
            cairo_translate(cr, x, top);
            cairo_scale(cr, 20.0 / cairo_image_surface_get_width(picture),
                        20.0 / cairo_image_surface_get_height(picture));
            cairo_set_source_surface(cr, picture, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        g_object_unref(layout);
    }
};

void PlainPango(benchmark::State& state) {
    PlainSide plain;
    if (plain.emoticons.codes.empty()) {
        state.SkipWithError("no emoticon pictures");
        return;
    }
    const auto texts = messages();
    for (auto _ : state) {
        for (const std::string& text : texts)
            plain.draw(text);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}

// Whether both sides draw every message alike (see the top of the file); the worst message's
// figures are printed, and its two pictures written to DAREV_BENCH_PNG_DIR when it is set.
bool sidesAgree() {
    OurSide ours;
    PlainSide plain;
    if (plain.emoticons.codes.empty()) {
        std::fprintf(stderr, "rich_text: no emoticon pictures\n");
        return false;
    }
    const auto texts = messages();
    size_t worstCount = 0, worstAt = 0, pixels = 0, inked = 0;  // inked: pixels ours drew
    bool agree = true;
    for (size_t m = 0; m < texts.size(); ++m) {
        ours.draw(texts[m]);
        plain.draw(texts[m]);
        cairo_surface_t* a = ours.surface();
        cairo_surface_t* b = plain.target;
        cairo_surface_flush(a);
        cairo_surface_flush(b);
        const int width = cairo_image_surface_get_width(a), height = cairo_image_surface_get_height(a);
        if (width != cairo_image_surface_get_width(b) || height != cairo_image_surface_get_height(b) ||
            cairo_image_surface_get_format(a) != cairo_image_surface_get_format(b)) {
            std::fprintf(stderr, "rich_text: the sides draw into surfaces of other sizes or formats\n");
            return false;
        }
        pixels = size_t(width) * height;
        size_t differing = 0;
        for (int y = 0; y < height; ++y) {
            const uint8_t* ra = cairo_image_surface_get_data(a) + size_t(y) * cairo_image_surface_get_stride(a);
            for (int x = 0; x < width; ++x) {
                // The closest of the plain side's pixels at the same place and one row above
                // and below.
                int closest = 255;
                for (int dy = -1; dy <= 1; ++dy) {
                    if (y + dy < 0 || y + dy >= height)
                        continue;
                    const uint8_t* rb =
                        cairo_image_surface_get_data(b) + size_t(y + dy) * cairo_image_surface_get_stride(b);
                    int largest = 0;
                    for (int c = 0; c < 4; ++c)
                        largest = std::max(largest, std::abs(int(ra[4 * x + c]) - int(rb[4 * x + c])));
                    closest = std::min(closest, largest);
                }
                differing += closest > 8;
                inked += ra[4 * x + 3] != 0;
            }
        }
        if (differing >= worstCount) {
            worstCount = differing;
            worstAt = m;
        }
        agree = agree && differing * 100 <= pixels;
    }
    std::fprintf(stderr,
                 "rich_text: %zu messages of %zu px; the most pixels with a channel off by more than 8: %zu "
                 "(message %zu)\n",
                 texts.size(), pixels, worstCount, worstAt);
    if (const char* dir = std::getenv("DAREV_BENCH_PNG_DIR")) {
        ours.draw(texts[worstAt]);
        plain.draw(texts[worstAt]);
        cairo_surface_write_to_png(ours.surface(), (std::string(dir) + "/rich_text_ui.png").c_str());
        cairo_surface_write_to_png(plain.target, (std::string(dir) + "/rich_text_raw.png").c_str());
    }
    if (inked == 0)
        std::fprintf(stderr, "%s: our side drew nothing\n", "rich_text");
    return agree && inked > 0;
}

// A received chat text of about 16 KB made of emoticon codes ("/:DD" 4,000 times): parsing
// it and laying it out must take time linear in its length, so a hostile message cannot
// freeze the screen. Compared with the same work on a quarter of the text (1,000 codes): the
// ratio of the two times should be about 4.
void EmoticonFlood(benchmark::State& state) {
    auto table = EmoticonFactory::shareInstance();
    table->loadResources();
    std::string text;
    for (int64_t i = 0; i < state.range(0); ++i) text += "/:DD";
    auto view = ZDRichTextView::create({0, 0, kWidth, 100000});
    view->imgProvider = table;
    ZDRichTextParser parser;
    parser.fontSize = kFontSize;
    parser.delegate = table;
    for (auto _ : state) {
        auto attributed = parser.attrStringFromString(text);
        view->attachImages(parser.images, attributed);
        benchmark::DoNotOptimize(view->images().size());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

BENCHMARK(RichText)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainPango)->Unit(benchmark::kMillisecond);
// Each size is timed for half a second whatever the run's own time: a brief run times one or
// two layouts of 4,000 codes, the first the process makes at that size, in memory it touches
// for the first time (on this virtual machine that costs more than the layout itself), so the
// ratio would weigh that first touch rather than the time that grows with the text.
BENCHMARK(EmoticonFlood)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace

int main(int argc, char** argv) {
    base::RunLoop::main();
    bench::TemporarySandbox sandbox;
    if (!sidesAgree()) {
        std::fprintf(stderr, "the two sides do not draw the same messages: fix the benchmark first\n");
        return 1;
    }
    return bench::runBenchmarks(argc, argv);
}
