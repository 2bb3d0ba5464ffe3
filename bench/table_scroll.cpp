// Scrolling a long table and drawing it: ui::TableView against plain cairo and pango drawing
// the same rows.
//
// What it compares (read the ratio TableScroll / CairoRows; absolute times depend on the
// machine; the toolkit's target is a ratio of at most 2):
//
// - TableScroll: a plain 320 × 568 table of 10,000 rows whose heights follow a fixed pattern
//   (44, 44, 64, 52 points), Default-style cells with a text label, dequeued by identifier.
//   Each iteration reloads the data (the table asks the 10,000 heights and builds its geometry)
//   and scrolls from the top to the bottom in 20-point steps. Each step is a frame of the app:
//   the content offset is set (cells that leave go to the reuse pool, cells that come are
//   dequeued, configured by the data source, framed and added), one run-loop turn runs the
//   layout pass that asks for, and the table is drawn into a new 640 × 1136 pixel surface
//   (ui::snapshotView at scale 2: the table, its cells, their backgrounds, separators and
//   labels, each label's text laid out and drawn through the text engine when it changed).
// - CairoRows: the same frames drawn with no views: the same heights asked of the same delegate
//   into prefix sums; at each step a binary search for the first row in view, a new surface of
//   the same size, and for each row in view its white background, its separator and its text
//   drawn with pangocairo where the label draws it. The text of a row is laid out once when
//   the row comes into view (a PangoLayout kept while it shows, as a cell's label keeps its
//   text: the 18-point system font's families at an absolute size, the label's width of 290
//   points, one line truncated at the tail) and drawn at every step.
//
// Before running, the table is checked to show the rows and frames the arithmetic finds, and
// the two drawings of a step are compared pixel by pixel (printed to stderr; set
// DAREV_BENCH_PNG_DIR to write them as table_scroll_{ui,raw}.png). The ratio is printed after
// the runs.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchMain.h"
#include "RawPango.h"
#include <cairo.h>
#include <pango/pangocairo.h>

#include "base/RunLoop.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/Label.h"
#include "ui/Snapshot.h"
#include "ui/TableView.h"

namespace {

using ui::IndexPath;
using ui::Rect;

constexpr int kRows = 10000;
constexpr double kWidth = 320, kHeight = 568, kStep = 20, kScale = 2;
// The Default-style label: the cell's width less its two 15-point margins, the row's height
// less its 1-point separator; the separator runs from the 15-point inset to the right edge.
constexpr double kMargin = 15;
constexpr double kLabelWidth = kWidth - 2 * kMargin;
constexpr double kSeparatorGrey = 0.78;
constexpr const char* kFamilies = "DejaVu Sans,WenQuanYi Micro Hei";  // the text engine's list

struct Rows final : ui::TableViewDataSource, ui::TableViewDelegate {
    std::vector<std::string> titles;
    Rows() {
        for (int r = 0; r < kRows; ++r)
            titles.push_back("Row " + std::to_string(r));
    }
    int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return kRows; }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                     const IndexPath& path) override {
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell)
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "row");
        cell->textLabel()->setText(titles[path.row]);
        return cell;
    }
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const IndexPath& path) override {
        static constexpr double pattern[] = {44, 44, 64, 52};
        return pattern[path.row % 4];
    }
};

struct Scene {
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<ui::TableView> table;
    Scene() {
        table = ui::TableView::create({0, 0, kWidth, kHeight});
        table->setDataSource(rows);
        table->setDelegate(rows);
        table->layoutIfNeeded();
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

double g_tableTime = 0, g_baselineTime = 0;

// One frame of the table at offset `y`: the offset set, a run-loop turn, the drawing.
std::shared_ptr<ui::Image> tableFrame(ui::TableView& table, double y) {
    table.setContentOffset({0, y});
    base::RunLoop::main().runUntilIdle();
    return ui::snapshotView(table, kScale);
}

void TableScroll(benchmark::State& state) {
    Scene& s = scene();
    size_t steps = 0;
    for (auto _ : state) {
        s.table->setContentOffset({0, 0});
        s.table->reloadData();
        double end = s.table->contentSize().height - kHeight;
        for (double y = 0; y <= end; y += kStep, ++steps)
            benchmark::DoNotOptimize(tableFrame(*s.table, y));
    }
    state.counters["steps"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
}

// A row's text laid out as the cell's label lays it out.
PangoLayout* makeRowLayout(const std::string& text) {
    PangoLayout* layout = pango_layout_new(rawPangoContext());
    pango_layout_set_auto_dir(layout, FALSE);
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, kFamilies);
    pango_font_description_set_weight(d, PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(d, 18 * PANGO_SCALE);
    pango_layout_set_font_description(layout, d);
    pango_font_description_free(d);
    pango_layout_set_width(layout, static_cast<int>(kLabelWidth * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_height(layout, -1);  // one line
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    return layout;
}

// The baseline's rows in view, each with its text laid out: [first, first + size()).
struct ShownRows {
    int first = 0;
    std::deque<PangoLayout*> layouts;
    ~ShownRows() { clear(); }
    void clear() {
        for (PangoLayout* layout : layouts)
            g_object_unref(layout);
        layouts.clear();
        first = 0;
    }
    // Keeps the rows [from, to): lets go of those that left, lays out those that came.
    void show(int from, int to, const Rows& rows) {
        int end = first + static_cast<int>(layouts.size());
        if (from >= end || to <= first) {
            clear();
            first = end = from;
        }
        for (; first < from && !layouts.empty(); ++first) {
            g_object_unref(layouts.front());
            layouts.pop_front();
        }
        for (; end > to; --end) {
            g_object_unref(layouts.back());
            layouts.pop_back();
        }
        for (; first > from; --first)
            layouts.push_front(makeRowLayout(rows.titles[first - 1]));
        for (; end < to; ++end)
            layouts.push_back(makeRowLayout(rows.titles[end]));
    }
};

// Draws the rows in view at offset `y` into a new surface, as the table shows them.
cairo_surface_t* drawRows(const std::vector<double>& ends, ShownRows& shown, const Rows& rows, double y) {
    int first = static_cast<int>(std::upper_bound(ends.begin(), ends.end(), y) - ends.begin());
    int last = first;
    while (last < kRows && (last > 0 ? ends[last - 1] : 0) < y + kHeight)
        ++last;
    shown.show(first, last, rows);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(kWidth * kScale),
                                                          static_cast<int>(kHeight * kScale));
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, kScale, kScale);
    cairo_translate(cr, 0, -y);
    for (int row = first; row < last; ++row) {
        double top = row > 0 ? ends[row - 1] : 0, height = ends[row] - top;
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, 0, top, kWidth, height);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, kSeparatorGrey, kSeparatorGrey, kSeparatorGrey);
        cairo_rectangle(cr, kMargin, top + height - 1, kWidth - kMargin, 1);
        cairo_fill(cr);
        // The label's text, centred vertically in the row above the separator.
        PangoLayout* layout = shown.layouts[static_cast<size_t>(row - first)];
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        double textHeight = std::ceil(static_cast<double>(logical.height) / PANGO_SCALE);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_move_to(cr, kMargin, top + std::floor((height - 1 - textHeight) / 2));
        pango_cairo_show_layout(cr, layout);
    }
    cairo_destroy(cr);
    return surface;
}

std::vector<double> rowEnds(Rows& rows, ui::TableView& table) {
    std::vector<double> ends;
    ends.reserve(kRows);
    double y0 = 0;
    for (int r = 0; r < kRows; ++r)
        ends.push_back(y0 += rows.tableViewHeightForRowAtIndexPath(table, {0, r}).value_or(44));
    return ends;
}

void CairoRows(benchmark::State& state) {
    Scene& s = scene();
    ShownRows shown;
    for (auto _ : state) {
        shown.clear();
        std::vector<double> ends = rowEnds(*s.rows, *s.table);
        for (double y = 0; y <= ends.back() - kHeight; y += kStep) {
            cairo_surface_t* surface = drawRows(ends, shown, *s.rows, y);
            benchmark::DoNotOptimize(surface);
            cairo_surface_destroy(surface);
        }
    }
}

class RatioReporter final : public benchmark::ConsoleReporter {
public:
    // Keeps the time per iteration of each side: the median of the repetitions when there are
    // several (which also serves --benchmark_report_aggregates_only), else the one run.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type != Run::RT_Iteration && !median) || run.iterations == 0)
                continue;
            std::string name = run.run_name.str();
            if (name.rfind("TableScroll", 0) == 0)
                g_tableTime = run.GetAdjustedRealTime();
            else if (name.rfind("CairoRows", 0) == 0)
                g_baselineTime = run.GetAdjustedRealTime();
        }
    }
};

BENCHMARK(TableScroll)->Unit(benchmark::kMillisecond);
BENCHMARK(CairoRows)->Unit(benchmark::kMillisecond);

// Checks that the table shows the rows the arithmetic finds, at the same frames, and that the
// two drawings of a step match pixel for pixel within a small tolerance (antialiasing of text
// composited apart).
bool sidesAgree() {
    Scene& s = scene();
    constexpr double kOffset = 123450;  // a step of the scroll, rows part in view at both edges
    s.table->setContentOffset({0, 0});
    s.table->reloadData();
    auto ours = tableFrame(*s.table, kOffset);
    std::vector<double> ends = rowEnds(*s.rows, *s.table);
    int first = static_cast<int>(std::upper_bound(ends.begin(), ends.end(), kOffset) - ends.begin());
    auto cells = s.table->visibleCells();
    auto paths = s.table->indexPathsForVisibleRows();
    bool same = !paths.empty() && paths.front().row == first;
    for (size_t i = 0; same && i < paths.size(); ++i) {
        int row = paths[i].row;
        Rect expected{0, row > 0 ? ends[row - 1] : 0, kWidth, ends[row] - (row > 0 ? ends[row - 1] : 0)};
        same = cells[i]->frame() == expected && cells[i]->textLabel()->text() == "Row " + std::to_string(row);
    }
    std::fprintf(stderr, "table: %zu rows in view from row %d; frames and texts %s\n", paths.size(), first,
                 same ? "agree" : "DIFFER");
    ShownRows shown;
    auto theirs = ui::Image::withSurface(drawRows(ends, shown, *s.rows, kOffset), kScale);
    if (!same || !ours || !theirs)
        return false;
    ui::Bitmap a = ours->bitmap(), b = theirs->bitmap();
    if (a.width != b.width || a.height != b.height)
        return false;
    int worst = 0;
    size_t differing = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        int d = std::abs(int(a.pixels[i]) - int(b.pixels[i]));
        worst = std::max(worst, d);
        differing += d > 8;
    }
    std::fprintf(stderr, "a frame: %dx%d px; channels differing by more than 8: %zu of %zu (largest difference %d)\n",
                 a.width, a.height, differing, a.pixels.size(), worst);
    if (const char* dir = std::getenv("DAREV_BENCH_PNG_DIR")) {
        ui::writePng(*ours, std::string(dir) + "/table_scroll_ui.png");
        ui::writePng(*theirs, std::string(dir) + "/table_scroll_raw.png");
    }
    return differing * 100 <= a.pixels.size();  // at most 1% of the channels
}

}  // namespace

int main(int argc, char** argv) {
    base::RunLoop::main();
    if (!sidesAgree()) {
        std::fprintf(stderr, "the two sides draw different rows: fix the benchmark first\n");
        return 1;
    }
    RatioReporter reporter;
    int status = bench::runBenchmarks(argc, argv, &reporter);
    if (status == 0 && g_baselineTime > 0)
        std::printf("TableScroll / CairoRows: %.2f (target at most 2)\n", g_tableTime / g_baselineTime);
    return status;
}
