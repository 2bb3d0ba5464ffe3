// What every benchmark program does around its runs: the main run loop, a throwaway sandbox
// root (so caches, cookies and files stay out of the user's), and Google Benchmark's steps.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>

#include "base/RunLoop.h"
#include "base/Sandbox.h"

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

// Parses the arguments and runs the benchmarks (through `reporter` when given); 1 on an
// unknown argument.
inline int runBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (reporter)
        benchmark::RunSpecifiedBenchmarks(reporter);
    else
        benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
