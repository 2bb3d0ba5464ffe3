// A frame of the device page: a full screen of kit content (a bar with a title and 14 rows of
// two labels and a coloured thumbnail, 320 x 568 points at scale 2) whose view tree changed,
// to PNG bytes.
//
// - DeviceFrame: one label's text changes, then device::FrameSource::nextFrame() composes
//   the windows, compares with the last frame and encodes the PNG.
// - RawFrame: cairo draws the same rectangles and pango lays out and draws the same texts at
//   the labels' font, width and place, with the text engine's settings, on a 640 x 1136
//   surface, and libpng encodes its pixels once, as the frames are: RGB, the Up filter on
//   every row, zlib's fastest level.
// Before the runs the two sides' first frames are decoded and compared (at most 1% of the
// channels, and 4% of those in the texts' boxes, differ by more than 8); the program fails when
// they differ (set DAREV_BENCH_PNG_DIR to write both).
// Goal: DeviceFrame at most 1.3 x RawFrame; the ratio is printed after the runs.
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <png.h>

#include "BenchMain.h"
#include "RawScreen.h"
#include "device/Frames.h"
#include "ui/Label.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace {

constexpr int kRows = 14;
constexpr double kRowHeight = 36;
constexpr double kTop = 64;

void appendPng(png_structp writer, png_bytep bytes, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(writer));
    out->insert(out->end(), bytes, bytes + length);
}
void flushNothing(png_structp) {}

std::string rowTitle(int row, int turn) { return "商品 " + std::to_string(row) + " · item " + std::to_string(turn); }

struct Screen {
    std::shared_ptr<ui::Window> window = ui::Window::create({0, 0, 320, 568});
    std::vector<std::shared_ptr<ui::Label>> titles;
    Screen() {
        window->setBackgroundColor(ui::Color::rgba(1, 1, 1));
        auto bar = ui::View::create({0, 0, 320, kTop});
        bar->setBackgroundColor(ui::Color::rgba(0.95, 0.3, 0.2));
        window->addSubview(bar);
        auto title = ui::Label::create({0, 20, 320, 44});
        title->setText("Shop 购物");
        bar->addSubview(title);
        for (int row = 0; row < kRows; ++row) {
            const double y = kTop + row * kRowHeight;
            auto thumb = ui::View::create({8, y + 4, 28, 28});
            thumb->setBackgroundColor(ui::Color::rgba(0.2, 0.4 + row * 0.03, 0.7));
            window->addSubview(thumb);
            auto label = ui::Label::create({44, y, 200, kRowHeight});
            label->setText(rowTitle(row, 0));
            window->addSubview(label);
            titles.push_back(label);
            auto price = ui::Label::create({250, y, 62, kRowHeight});
            price->setText("¥" + std::to_string(99 + row));
            window->addSubview(price);
        }
        window->makeKeyAndVisible();
    }
};

void DeviceFrame(benchmark::State& state) {
    Screen screen;
    device::FrameSource frames;
    frames.nextFrame();
    int turn = 0;
    for (auto _ : state) {
        ++turn;
        screen.titles[turn % kRows]->setText(rowTitle(turn % kRows, turn));
        auto png = frames.nextFrame();
        if (!png)
            state.SkipWithError("no frame after a change");
        benchmark::DoNotOptimize(png);
    }
}

// The plain side's frame of the texts: cairo draws the rectangles and pango lays out and draws
// each text at the label's font and width, centred in its height as a label centres it, with
// the text engine's settings (RawPango.h); libpng encodes the pixels. Empty when libpng fails.
std::vector<uint8_t> rawFrame(const std::vector<std::string>& texts) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 1136);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, 2, 2);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.95, 0.3, 0.2);
    cairo_rectangle(cr, 0, 0, 320, kTop);
    cairo_fill(cr);
    PangoLayout* layout = pango_layout_new(rawPangoContext());
    pango_layout_set_auto_dir(layout, FALSE);
    PangoFontDescription* font = rawFontDescription(ui::Font::systemFont(17));
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_height(layout, -1);
    auto text = [&](const std::string& value, double x, double y, double width, double height) {
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_text(layout, value.c_str(), -1);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        const double used = std::min(std::ceil(static_cast<double>(logical.height) / PANGO_SCALE), height);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, x, y + std::floor((height - used) / 2));
        pango_cairo_show_layout(cr, layout);
    };
    text("Shop 购物", 0, 20, 320, 44);
    for (int row = 0; row < kRows; ++row) {
        const double y = kTop + row * kRowHeight;
        cairo_set_source_rgb(cr, 0.2, 0.4 + row * 0.03, 0.7);
        cairo_rectangle(cr, 8, y + 4, 28, 28);
        cairo_fill(cr);
        text(texts[row], 44, y, 200, kRowHeight);
        text("¥" + std::to_string(99 + row), 250, y, 62, kRowHeight);
    }
    g_object_unref(layout);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    // Opaque pixels: each row of native-endian 0xAARRGGBB words becomes RGB bytes.
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    std::vector<uint8_t> png;
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(writer);
    if (setjmp(png_jmpbuf(writer))) {
        png.clear();
    } else {
        png_set_write_fn(writer, &png, appendPng, flushNothing);
        png_set_IHDR(writer, info, 640, 1136, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_set_compression_level(writer, 1);
        png_write_info(writer, info);
        std::vector<uint8_t> rgb(640 * 3);
        for (int y = 0; y < 1136; ++y) {
            const uint32_t* in = reinterpret_cast<const uint32_t*>(data + y * stride);
            for (int x = 0; x < 640; ++x) {
                rgb[3 * x] = (in[x] >> 16) & 0xff;
                rgb[3 * x + 1] = (in[x] >> 8) & 0xff;
                rgb[3 * x + 2] = in[x] & 0xff;
            }
            png_write_row(writer, rgb.data());
        }
        png_write_end(writer, nullptr);
    }
    png_destroy_write_struct(&writer, &info);
    cairo_surface_destroy(surface);
    return png;
}

std::vector<std::string> firstTexts() {
    std::vector<std::string> texts;
    for (int row = 0; row < kRows; ++row)
        texts.push_back(rowTitle(row, 0));
    return texts;
}

void RawFrame(benchmark::State& state) {
    int turn = 0;
    std::vector<std::string> texts = firstTexts();
    for (auto _ : state) {
        ++turn;
        texts[turn % kRows] = rowTitle(turn % kRows, turn);
        auto png = rawFrame(texts);
        if (png.empty())
            state.SkipWithError("libpng failed");
        benchmark::DoNotOptimize(png);
    }
}

// Whether the two sides' first frames, decoded, are pixel-close, the boxes of the texts too.
bool sidesAgree() {
    Screen screen;
    device::FrameSource frames;
    auto ours = frames.nextFrame();
    const auto theirs = rawFrame(firstTexts());
    if (!ours || theirs.empty()) {
        std::fprintf(stderr, "device_frame: a side made no frame\n");
        return false;
    }
    std::vector<ui::Rect> boxes{{0, 40, 640, 88}};
    for (int row = 0; row < kRows; ++row) {
        const double y = 2 * (kTop + row * kRowHeight);
        boxes.push_back({88, y, 400, 2 * kRowHeight});
        boxes.push_back({500, y, 124, 2 * kRowHeight});
    }
    return rawSidesAgree("device_frame", ui::Image::withData(*ours, 2),
                         ui::Image::withData(base::Data(theirs.begin(), theirs.end()), 2), 0, boxes);
}

BENCHMARK(DeviceFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(RawFrame)->Unit(benchmark::kMillisecond);

// Prints the ratio of the medians (or of the means) after the runs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            std::string name = run.benchmark_name();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            name = name.substr(0, name.find_first_of("/_"));
            times_[name] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        if (times_.count("DeviceFrame") && times_.count("RawFrame") && times_["RawFrame"] > 0)
            std::printf("device frame / raw frame: %.2f (goal at most 1.3)\n",
                        times_["DeviceFrame"] / times_["RawFrame"]);
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    base::RunLoop::main();
    bench::TemporarySandbox sandbox;
    if (!sidesAgree()) {
        std::fprintf(stderr, "the plain side draws another frame than the device page: fix the benchmark first\n");
        return 1;
    }
    RatioReporter reporter;
    return bench::runBenchmarks(argc, argv, &reporter);
}
