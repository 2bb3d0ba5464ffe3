// What every benchmark program does around its runs: the main run loop, a throwaway sandbox
// root (so caches, cookies and files stay out of the user's), and Google Benchmark's steps.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "base/DispatchQueue.h"
#include "base/HeapPolicy.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "net/HttpRequest.h"

namespace bench {

// Puts the process's sandbox under a new temporary folder for its lifetime.
class TemporarySandbox {
public:
    TemporarySandbox() {
        std::string root = (std::filesystem::temp_directory_path() / "darev-bench-XXXXXX").string();
        if (mkdtemp(root.data())) {
            root_ = root;
            base::Sandbox::setRoot(root_);
        }
    }
    ~TemporarySandbox() {
        std::error_code ignored;
        if (!root_.empty())
            std::filesystem::remove_all(root_, ignored);
    }
    TemporarySandbox(const TemporarySandbox&) = delete;
    TemporarySandbox& operator=(const TemporarySandbox&) = delete;

private:
    std::string root_;
};

// Runs `work` with the benchmark's clock stopped (when there is a benchmark: the screens'
// one-off openings outside a benchmark pass none): what a screen's measure leaves out, such
// as emptying its caches before it opens, and closing it once its first screen is drawn.
template <typename Work>
void untimed(benchmark::State* state, Work&& work) {
    if (state)
        state->PauseTiming();
    work();
    if (state)
        state->ResumeTiming();
}

// Passes every report on to the reporter that prints it, and remembers whether a run ended
// in an error (a benchmark's SkipWithError: a failed call, a lost message, two sides that
// disagree), so the program can end with a failure a script notices.
class ErrorWatchingReporter : public benchmark::BenchmarkReporter {
public:
    explicit ErrorWatchingReporter(benchmark::BenchmarkReporter& shown) : shown_(shown) {}

    bool ReportContext(const Context& context) override {
        shown_.SetOutputStream(&GetOutputStream());
        shown_.SetErrorStream(&GetErrorStream());
        return shown_.ReportContext(context);
    }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.error_occurred) {
                failed_ = true;
                std::fprintf(stderr, "benchmark %s failed: %s\n", run.benchmark_name().c_str(),
                             run.error_message.c_str());
            }
        shown_.ReportRuns(runs);
    }
    void Finalize() override { shown_.Finalize(); }

    bool failed() const { return failed_; }

private:
    benchmark::BenchmarkReporter& shown_;
    bool failed_ = false;
};

// Parses the arguments and runs the benchmarks (through `reporter` when given); 1 on an
// unknown argument or when a run ended in an error.
inline int runBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr) {
    // The process keeps its freed heap as darev's host does, so both sides of a benchmark
    // run over the allocator the app has.
    base::keepHeapBetweenFrames();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Colours only on a terminal, as the library's own console report does.
    benchmark::ConsoleReporter console(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults
                                                             : benchmark::ConsoleReporter::OO_Tabular);
    ErrorWatchingReporter watching(reporter ? *reporter : console);
    benchmark::RunSpecifiedBenchmarks(&watching);
    benchmark::Shutdown();
    // The app's work still under way ends before the process's statics go (the sandbox's
    // servers, the caches, the patterns its workers match), as when the app quits: requests
    // in flight quietly, the worker queues' tasks by running to their end, bounded.
    net::HttpRequest::abandonAll();
    if (!base::DispatchQueue::endWorkers(10))
        std::fprintf(stderr, "background work still running after 10 s; exiting anyway\n");
    return watching.failed() ? 1 : 0;
}

// The console report, then "<label>: <ours / baseline> (goal at most <goal>)" for each pair
// of benchmarks, from the median (or the only) run of each.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Pair {
        std::string ours, baseline, label;
    };
    RatioReporter(std::string ours, std::string baseline, std::string label, double goal)
        : RatioReporter({{std::move(ours), std::move(baseline), std::move(label)}}, goal) {}
    RatioReporter(std::vector<Pair> pairs, double goal) : pairs_(std::move(pairs)), goal_(goal) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            std::string name = run.benchmark_name();
            times_[name.substr(0, name.find_first_of("/_"))] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [ours, baseline, label] : pairs_)
            if (times_.count(ours) && times_.count(baseline) && times_[baseline] > 0)
                std::printf("%s: %.2f (goal at most %g)\n", label.c_str(), times_[ours] / times_[baseline], goal_);
    }

private:
    std::vector<Pair> pairs_;
    double goal_;
    std::map<std::string, double> times_;
};

}  // namespace bench
