// The main of every test program: each test gets a fresh sandbox root and, once it ends, fresh
// process-wide services (support/ProcessReset.h), TZ is pinned by ctest,
// the main run loop belongs to this thread and worker queues run inline on it. As at the app's
// launch, screens reach the shell's services (routing, messenger bridge) through their
// interface.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Core/AppShellServices.h"
#include "base/DispatchQueue.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "net/HttpRequest.h"
#include "support/ProcessReset.h"

namespace {

class FreshSandbox final : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "darev-test-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        if (!made) {
            // Without its own folder a test would write into another's: stop the program.
            std::fprintf(stderr, "cannot make the test's sandbox folder %s: %s\n", pattern.c_str(),
                         std::strerror(errno));
            std::exit(1);
        }
        root_ = made;
        base::Sandbox::setRoot(root_);
        AppShellServices::install();
        base::DispatchQueue::setWorkerMode(base::WorkerMode::Inline);
    }
    void OnTestEnd(const testing::TestInfo&) override {
        // What the test left in flight is ended quietly (no callback comes) and let go, so no
        // request of one test answers in the next and the leak checker sees only what was
        // really lost; then what the test left in the process goes, before its folder does
        // (some of it writes there as it goes).
        net::HttpRequest::abandonAll();
        test::resetProcessServices();
        if (std::getenv("DAREV_KEEP_SANDBOX") || root_.empty())
            return;
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

private:
    std::string root_;
};

}  // namespace

#ifdef DAREV_SANITIZERS
// The sanitizers' run-time options, read before main; the environment's own options (set by
// hand) come after these and win. Undefined behaviour stops the test; the leak and race
// checkers skip what their suppressions files name (system libraries only, never ours).
extern "C" const char* __asan_default_options() {
    return "detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1";
}
extern "C" const char* __lsan_default_options() {
    return "suppressions=" DAREV_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }
extern "C" const char* __tsan_default_options() {
    return "suppressions=" DAREV_TSAN_SUPPRESSIONS ":second_deadlock_stack=1";
}
#endif

int main(int argc, char** argv) {
    base::RunLoop::main();
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshSandbox);
    return RUN_ALL_TESTS();
}
