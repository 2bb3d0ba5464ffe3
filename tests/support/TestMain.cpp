// The main of every test program: each test gets a fresh sandbox root, TZ is pinned by ctest,
// the main run loop belongs to this thread and worker queues run inline on it.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "base/DispatchQueue.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"

namespace {

class FreshSandbox final : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "darev-test-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data()))
            root_ = made;
        base::Sandbox::setRoot(root_);
        base::DispatchQueue::setWorkerMode(base::WorkerMode::Inline);
    }
    void OnTestEnd(const testing::TestInfo&) override {
        if (std::getenv("DAREV_KEEP_SANDBOX") || root_.empty())
            return;
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

private:
    std::string root_;
};

}  // namespace

int main(int argc, char** argv) {
    base::RunLoop::main();
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshSandbox);
    return RUN_ALL_TESTS();
}
