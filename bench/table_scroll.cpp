// Scrolling a long table: ui::TableView against the least work any table must do to show the
// same rows.
//
// What it compares (read the ratios TableScroll/N / PangoRows; absolute times depend on the
// machine; the toolkit's target is a ratio of at most 2):
//
// - TableScroll: a plain 320 × 568 table of 10,000 rows whose heights follow a fixed pattern
//   (44, 44, 64, 52 points), Default-style cells with a text label, dequeued by identifier.
//   Each iteration reloads the data (the table asks the 10,000 heights and builds its geometry)
//   and scrolls from the top to the bottom in 20-point steps: each step sets the content
//   offset, which lays out the rows in view at once: cells that leave go to the reuse pool and
//   out of the tree, cells that come are dequeued, configured by the data source (their text
//   set), framed, laid out and added, and the others keep their frames.
//   TableScroll/1 runs a run-loop turn after each step (one frame in the app), which runs the
//   coalesced layout pass that adding and removing cells asks for; TableScroll/0 runs one
//   turn at the end of the pass (the table's own work alone).
// - PangoRows: the same pass with no views: the same heights asked of the same delegate into
//   prefix sums; at each step a binary search for the first row in view and the frames of the
//   rows down to the bottom of the view; and the text of each row that comes into view laid
//   out with plain pango as the cell's label lays it out (one PangoLayout kept, as a reused
//   cell keeps its label: the 18-point system font's families at an absolute size, the
//   label's width of 290 points, one line truncated at the tail, the extents asked).
//   A table cannot show a row with less.
//
// Before running, the table is checked to show the rows and frames the arithmetic finds, and
// to ask the data source for as many cells in a pass as the baseline lays out texts. The
// ratios are printed after the runs.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "BenchMain.h"
#include "RawPango.h"
#include <pango/pangocairo.h>

#include "base/RunLoop.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace {

using ui::IndexPath;
using ui::Rect;

constexpr int kRows = 10000;
constexpr double kWidth = 320, kHeight = 568, kStep = 20;
// The Default-style label's width: the cell's width less its two 15-point margins.
constexpr double kLabelWidth = kWidth - 2 * 15;
constexpr const char* kFamilies = "DejaVu Sans,WenQuanYi Micro Hei";  // the text engine's list

struct Rows final : ui::TableViewDataSource, ui::TableViewDelegate {
    std::vector<std::string> titles;
    int cellsAsked = 0;
    Rows() {
        for (int r = 0; r < kRows; ++r)
            titles.push_back("Row " + std::to_string(r));
    }
    int tableViewNumberOfRowsInSection(ui::TableView&, int) override { return kRows; }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                     const IndexPath& path) override {
        ++cellsAsked;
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

double g_tableTime = 0, g_tableOwnTime = 0, g_baselineTime = 0;

void TableScroll(benchmark::State& state) {
    Scene& s = scene();
    bool turns = state.range(0) != 0;
    size_t steps = 0;
    for (auto _ : state) {
        s.table->setContentOffset({0, 0});
        s.table->reloadData();
        double end = s.table->contentSize().height - kHeight;
        for (double y = 0; y <= end; y += kStep, ++steps) {
            s.table->setContentOffset({0, y});
            // One run-loop turn per step, as per frame in the app: it runs the coalesced layout
            // pass that adding and removing cells asks for.
            if (turns)
                base::RunLoop::main().runUntilIdle();
        }
        base::RunLoop::main().runUntilIdle();
    }
    state.counters["steps"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
}

// The label's text layout as a cell keeps it: made once, its text set for each row.
PangoLayout* makeRowLayout() {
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
    return layout;
}

// One pass of the baseline; answers the number of texts laid out.
int pangoRowsPass(Rows& rows, ui::TableView& table, PangoLayout* layout, std::vector<double>& ends,
                  double& checksum) {
    ends.clear();
    ends.reserve(kRows);
    double y0 = 0;
    for (int r = 0; r < kRows; ++r) {
        y0 += rows.tableViewHeightForRowAtIndexPath(table, {0, r}).value_or(44);
        ends.push_back(y0);
    }
    int laidOut = 0;
    int shownFirst = 0, shownEnd = 0;  // the rows in view at the step before: [first, end)
    double end = ends.back() - kHeight;
    for (double y = 0; y <= end; y += kStep) {
        int first = static_cast<int>(std::upper_bound(ends.begin(), ends.end(), y) - ends.begin());
        int row = first;
        for (; row < kRows; ++row) {
            double top = row > 0 ? ends[row - 1] : 0;
            if (top >= y + kHeight)
                break;
            Rect frame{0, top, kWidth, ends[row] - top};
            benchmark::DoNotOptimize(frame);
            checksum += frame.height();
            if (row < shownFirst || row >= shownEnd) {
                const std::string& text = rows.titles[row];
                pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
                PangoRectangle logical;
                pango_layout_get_extents(layout, nullptr, &logical);
                checksum += logical.width;
                ++laidOut;
            }
        }
        shownFirst = first;
        shownEnd = row;
    }
    return laidOut;
}

void PangoRows(benchmark::State& state) {
    Scene& s = scene();
    static PangoLayout* layout = makeRowLayout();
    double checksum = 0;
    std::vector<double> ends;
    for (auto _ : state)
        benchmark::DoNotOptimize(pangoRowsPass(*s.rows, *s.table, layout, ends, checksum));
    benchmark::DoNotOptimize(checksum);
}

// Keeps the time per iteration of each side for the ratio: the median of the repetitions when
// there are several (which also serves --benchmark_report_aggregates_only), else the one run.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type != Run::RT_Iteration && !median) || run.iterations == 0)
                continue;
            double perIteration = run.GetAdjustedRealTime();  // all in milliseconds
            std::string name = run.run_name.str();
            if (name == "TableScroll/1")
                g_tableTime = perIteration;
            else if (name == "TableScroll/0")
                g_tableOwnTime = perIteration;
            else if (name.rfind("PangoRows", 0) == 0)
                g_baselineTime = perIteration;
        }
    }
};

BENCHMARK(TableScroll)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(PangoRows)->Unit(benchmark::kMillisecond);

// Checks that the table shows the rows the arithmetic finds, at the same frames, and asks for
// as many cells in a pass as the baseline lays out texts.
bool sidesAgree() {
    Scene& s = scene();
    s.table->setContentOffset({0, 0});
    s.rows->cellsAsked = 0;
    s.table->reloadData();
    for (double y = 0; y <= s.table->contentSize().height - kHeight; y += kStep)
        s.table->setContentOffset({0, y});
    int asked = s.rows->cellsAsked;
    std::vector<double> scratch;
    double checksum = 0;
    PangoLayout* layout = makeRowLayout();
    int texts = pangoRowsPass(*s.rows, *s.table, layout, scratch, checksum);
    g_object_unref(layout);
    std::fprintf(stderr, "a pass: %d cells asked of the data source, %d texts laid out by the baseline\n", asked,
                 texts);
    if (asked != texts)
        return false;
    s.table->setContentOffset({0, 123456});
    std::vector<double> ends;
    double y0 = 0;
    for (int r = 0; r < kRows; ++r)
        ends.push_back(y0 += s.rows->tableViewHeightForRowAtIndexPath(*s.table, {0, r}).value_or(44));
    int first = static_cast<int>(std::upper_bound(ends.begin(), ends.end(), 123456.0) - ends.begin());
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
    return same;
}

}  // namespace

int main(int argc, char** argv) {
    base::RunLoop::main();
    if (!sidesAgree()) {
        std::fprintf(stderr, "the table and the arithmetic disagree: fix the benchmark first\n");
        return 1;
    }
    RatioReporter reporter;
    int status = bench::runBenchmarks(argc, argv, &reporter);
    if (status == 0 && g_baselineTime > 0)
        std::printf("TableScroll/1 / PangoRows: %.2f, TableScroll/0 / PangoRows: %.2f (target at most 2)\n",
                    g_tableTime / g_baselineTime, g_tableOwnTime / g_baselineTime);
    return status;
}
