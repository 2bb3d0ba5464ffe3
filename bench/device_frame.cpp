// A frame of the device page: a full screen of kit content (a bar with a title and 14 rows of
// two labels and a coloured thumbnail, 320 x 568 points at scale 2) whose view tree changed,
// with the phone's status bar over it, to PNG bytes.
//
// - DeviceFrame: one label's text changes, then device::FrameSource::nextFrame() composes
//   the windows and the status bar, compares with the last frame and encodes the PNG.
// - RawFrame: cairo draws the same rectangles and pango lays out and draws the same texts at
//   the labels' font, width and place, with the text engine's settings, on a 640 x 1136
//   surface; then the status bar from the same facts of the moment (the signal's five dots,
//   the data network's Wi-Fi fan or name, the local time "HH:mm" in the middle, the battery's
//   outline, level and per cent on the right); and libpng encodes its pixels once, as the
//   frames are: RGB, the Up filter on every row, zlib's fastest level.
// Before the runs the two sides' first frames are decoded and compared whole, pixel by pixel:
// both draw with the same cairo and pango at the same places, so every pixel must be the same
// (no tolerance); the program fails otherwise (set DAREV_BENCH_PNG_DIR to write both frames).
// Goal: DeviceFrame at most 1.3 x RawFrame; the ratio is printed after the runs.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <png.h>

#include "BenchMain.h"
#include "RawScreen.h"
#include "base/Device.h"
#include "base/DeviceReadings.h"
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

// The status bar's time as the phone shows it: the local time of the moment, "HH:mm".
std::string barTime() {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char text[8];
    std::strftime(text, sizeof text, "%H:%M", &local);
    return text;
}

// The status bar drawn with cairo and pango over the screen's top 20 points, from the facts of
// the moment, in the default style (dark marks; no background of its own from system 7 on).
void rawStatusBar(cairo_t* cr) {
    constexpr double kBar = 20, kMargin = 6, kDot = 5.5, kBatteryWidth = 24, kBatteryHeight = 10;
    const double width = 320;
    const auto network = base::DeviceReadings::dataNetworkItem();
    const auto level = base::DeviceReadings::batteryCharge();
    const auto carrier = base::Device::current().carrier;
    if (base::Device::systemMajorVersion() < 7) {
        cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
        cairo_rectangle(cr, 0, 0, width, kBar);
        cairo_fill(cr);
    }
    PangoLayout* layout = pango_layout_new(rawPangoContext());
    pango_layout_set_auto_dir(layout, FALSE);
    PangoFontDescription* regular = rawFontDescription(ui::Font::systemFont(12));
    PangoFontDescription* bold = rawFontDescription(ui::Font::boldSystemFont(12));
    // Lays out one line of text; answers its width and height in points.
    auto measure = [&](const std::string& text, PangoFontDescription* font) {
        pango_layout_set_font_description(layout, font);
        pango_layout_set_text(layout, text.c_str(), -1);
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        return std::pair{double(logical.width) / PANGO_SCALE, double(logical.height) / PANGO_SCALE};
    };
    // One line with its left edge at x, centred in the bar's height; answers its width.
    auto text = [&](const std::string& value, double x, PangoFontDescription* font) {
        const auto [w, h] = measure(value, font);
        cairo_move_to(cr, x, (kBar - h) / 2);
        pango_cairo_show_layout(cr, layout);
        return w;
    };
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    // Left: five dots, filled with a signal and rings without, then the carrier and the network.
    const bool connected = network && *network != base::DataNetworkType::None;
    double x = kMargin;
    for (int i = 0; i < 5; ++i) {
        const double cx = x + i * (kDot + 1) + kDot / 2, cy = kBar / 2;
        cairo_new_path(cr);
        if (connected) {
            cairo_arc(cr, cx, cy, kDot / 2, 0, 2 * M_PI);
            cairo_fill(cr);
        } else {
            cairo_arc(cr, cx, cy, kDot / 2 - 0.5, 0, 2 * M_PI);
            cairo_stroke(cr);
        }
    }
    x += 5 * kDot + 4 + 4;
    if (!connected) {
        text("无服务", x, regular);
    } else {
        if (carrier && carrier->carrierName && !carrier->carrierName->empty())
            x += text(*carrier->carrierName, x, regular) + 4;
        if (*network == base::DataNetworkType::WiFi) {
            // A dot and two arcs opening upwards.
            const double cx = x + 7, cy = kBar / 2 + 4.5;
            cairo_new_path(cr);
            cairo_move_to(cr, cx, cy);
            cairo_arc(cr, cx, cy, 2.5, -M_PI * 3 / 4, -M_PI / 4);
            cairo_close_path(cr);
            cairo_fill(cr);
            cairo_set_line_width(cr, 1.6);
            for (double radius : {5.5, 8.5}) {
                cairo_new_path(cr);
                cairo_arc(cr, cx, cy, radius, -M_PI * 3 / 4, -M_PI / 4);
                cairo_stroke(cr);
            }
            cairo_set_line_width(cr, 1);
        } else {
            const char* name = *network == base::DataNetworkType::Network2G   ? "E"
                               : *network == base::DataNetworkType::Network3G ? "3G"
                               : *network == base::DataNetworkType::Network4G ? "4G"
                               : *network == base::DataNetworkType::LTE       ? "LTE"
                                                                              : "";
            text(name, x, regular);
        }
    }
    // Middle: the time.
    const std::string time = barTime();
    text(time, (width - measure(time, bold).first) / 2, bold);
    // Right: the per cent, then the battery's outline with its nub, filled to the level.
    const double bx = width - kMargin - kBatteryWidth, by = (kBar - kBatteryHeight) / 2;
    const double bw = kBatteryWidth - 2, r = 2;
    const double left = bx + 0.5, top = by + 0.5, right = bx + bw - 0.5, bottom = by + kBatteryHeight - 0.5;
    cairo_new_path(cr);
    rawRoundedRect(cr, ui::Rect{left, top, right - left, bottom - top}, r);
    cairo_stroke(cr);
    cairo_rectangle(cr, bx + bw, by + kBatteryHeight / 2 - 2, 1.5, 4);
    cairo_fill(cr);
    if (level && *level > 0) {
        cairo_rectangle(cr, bx + 2, by + 2, (bw - 4) * *level, kBatteryHeight - 4);
        cairo_fill(cr);
    }
    if (level) {
        char percent[8];
        std::snprintf(percent, sizeof percent, "%d%%", static_cast<int>(std::lround(*level * 100)));
        text(percent, bx - 3 - measure(percent, regular).first, regular);
    }
    pango_font_description_free(regular);
    pango_font_description_free(bold);
    g_object_unref(layout);
}

// The plain side's frame: cairo draws the rectangles and pango lays out and draws each text at
// the label's font and width, centred in its height as a label centres it, with the text
// engine's settings (RawPango.h); the status bar over them; libpng encodes the pixels. Empty
// when libpng fails.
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
    rawStatusBar(cr);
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

// Whether the two sides' first frames, decoded, have the same pixels. Both frames are made
// again when the minute turned while they were made, so the status bars show the same time.
bool sidesAgree() {
    Screen screen;
    std::optional<base::Data> ours;
    std::vector<uint8_t> theirs;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::string before = barTime();
        device::FrameSource frames;
        ours = frames.nextFrame();
        theirs = rawFrame(firstTexts());
        if (barTime() == before)
            break;
    }
    if (!ours || theirs.empty()) {
        std::fprintf(stderr, "device_frame: a side made no frame\n");
        return false;
    }
    auto a = ui::Image::withData(*ours, 2), b = ui::Image::withData(base::Data(theirs.begin(), theirs.end()), 2);
    if (!a || !b) {
        std::fprintf(stderr, "device_frame: a side's frame does not decode\n");
        return false;
    }
    if (const char* dir = std::getenv("DAREV_BENCH_PNG_DIR")) {
        ui::writePng(*a, std::string(dir) + "/device_frame_ui.png");
        ui::writePng(*b, std::string(dir) + "/device_frame_raw.png");
    }
    const ui::Bitmap ap = a->bitmap(), bp = b->bitmap();
    if (ap.width != bp.width || ap.height != bp.height || ap.pixels.size() != bp.pixels.size()) {
        std::fprintf(stderr, "device_frame: %dx%d against %dx%d px\n", ap.width, ap.height, bp.width, bp.height);
        return false;
    }
    const size_t pixels = size_t(ap.width) * ap.height;
    size_t differing = 0;
    int worst = 0;
    for (size_t p = 0; p < pixels; ++p) {
        int largest = 0;
        for (size_t c = 0; c < 4; ++c)
            largest = std::max(largest, std::abs(int(ap.pixels[4 * p + c]) - int(bp.pixels[4 * p + c])));
        worst = std::max(worst, largest);
        differing += largest > 0;
    }
    std::fprintf(stderr, "device_frame: %dx%d px; pixels that differ: %zu of %zu (largest difference %d)\n", ap.width,
                 ap.height, differing, pixels, worst);
    return differing == 0;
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
