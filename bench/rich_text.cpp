// Chat texts with emoticons: the rich text stack against pango drawing the same plain text.
//
// What it compares (read the ratio RichText / PlainPango; the goal is at most 2; and
// EmoticonFlood/4000 against EmoticonFlood/1000, which should be about 4: linear time):
// - RichText: for each of 500 chat-sized messages (one to three lines of mixed Latin and CJK
//   words with one to three emoticon codes, made by a fixed generator), the parser with the
//   emoticon table as its delegate makes the attributed text, a 240-point wide rich text view
//   lays it out and places the pictures (attachImages), and its drawRect draws the text and the
//   pictures into a 240 × 120 point image context at scale 2.
// - PlainPango: the same 500 messages as written (codes left as text), one PangoLayout each on a
//   context set up as the toolkit's text engine (cairo FreeType font map, 72 dpi, no hinting,
//   unrounded positions, zh-cn, the same families, 15 points absolute, width 240, wrap at words
//   then characters), drawn with pango_cairo_show_layout onto a 480 × 240 pixel surface.
#include <cstdint>
#include <memory>
#include <string>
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

void RichText(benchmark::State& state) {
    auto table = EmoticonFactory::shareInstance();
    table->loadResources();
    const auto texts = messages();
    auto view = ZDRichTextView::create({0, 0, kWidth, kHeight});
    view->imgProvider = table;
    auto context = ui::GraphicsContext::imageContext({kWidth, kHeight}, ui::Opacity::Transparent, kScale);
    ZDRichTextParser parser;
    parser.fontSize = kFontSize;
    parser.delegate = table;
    for (auto _ : state) {
        for (const std::string& text : texts) {
            auto attributed = parser.attrStringFromString(text);
            view->attachImages(parser.images, attributed);
            context->clearRect({0, 0, kWidth, kHeight});
            view->drawRect(*context, view->bounds());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}


void PlainPango(benchmark::State& state) {
    const auto texts = messages();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth * kScale), int(kHeight * kScale));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, kScale, kScale);
    for (auto _ : state) {
        for (const std::string& text : texts) {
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
            pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
            pango_layout_set_width(layout, static_cast<int>(kWidth * PANGO_SCALE));
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_move_to(cr, 0, 0);
            pango_cairo_show_layout(cr, layout);
            g_object_unref(layout);
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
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
BENCHMARK(EmoticonFlood)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    base::RunLoop::main();
    bench::TemporarySandbox sandbox;
    return bench::runBenchmarks(argc, argv);
}
