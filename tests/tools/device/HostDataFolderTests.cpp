// The program starts only over a data folder of the user's own: one another user controls is
// refused with a message on stderr and a non-zero exit, before anything runs over it.
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/FileManager.h"
#include "base/Sandbox.h"

extern char** environ;

namespace {

struct Finished {
    int status = -1;  // the exit status; -1 when it did not end within the bound
    std::string output;  // stdout and stderr
};

// Runs the test app (built beside the test programs) to its end, 60 s at most.
Finished runTestApp(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(),
                     (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "darev_device_testapp").string());
    Finished finished;
    int ends[2];
    if (::pipe(ends) != 0)
        return finished;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Under the address checker the program's own exit status is the one looked at here, not
    // the leak checker's (whose suppressions only the test programs compile in).
    std::string noLeakCheck = "LSAN_OPTIONS=detect_leaks=0";
    std::vector<char*> environment{noLeakCheck.data()};
    for (char** variable = environ; *variable; ++variable)
        environment.push_back(*variable);
    environment.push_back(nullptr);
    pid_t pid = -1;
    const bool spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environment.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool open = spawned;
    while (open) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd ready{ends[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
            break;
        char buffer[4096];
        const ssize_t got = ::read(ends[0], buffer, sizeof buffer);
        open = got > 0;
        if (open)
            finished.output.append(buffer, static_cast<size_t>(got));
    }
    ::close(ends[0]);
    if (!spawned)
        return finished;
    // The output ended with the program; a program still writing at the bound is stopped.
    int status = 0;
    if (open) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return finished;
    }
    ::waitpid(pid, &status, 0);
    finished.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    return finished;
}

TEST(HostDataFolderTest, AFolderAnotherUserOwnsIsRefused) {
    // As root, a folder handed to another user; otherwise a system folder, not the user's.
    std::string foreign = "/usr";
    if (::geteuid() == 0) {
        foreign = base::appendPath(base::Sandbox::tmp(), "theirs");
        ASSERT_TRUE(base::createDirectories(foreign));
        ASSERT_EQ(::chown(foreign.c_str(), 65534, 65534), 0);
    }
    const auto before = base::contentsOfDirectory(foreign);
    const Finished refused = runTestApp({"--port", "0", "--exit-after-start", "--data", foreign});
    EXPECT_EQ(refused.status, 1) << refused.output;
    EXPECT_NE(refused.output.find("the data folder " + foreign + " belongs to another user"), std::string::npos)
        << refused.output;
    EXPECT_EQ(refused.output.find("device page:"), std::string::npos) << refused.output;
    EXPECT_EQ(base::contentsOfDirectory(foreign), before);

    // A folder of the user's own that is missing is made, the user's alone, and the program runs.
    const std::string own = base::appendPath(base::Sandbox::tmp(), "own/data");
    const Finished started = runTestApp({"--port", "0", "--exit-after-start", "--data", own});
    EXPECT_EQ(started.status, 0) << started.output;
    EXPECT_NE(started.output.find("device page:"), std::string::npos) << started.output;
    struct stat status {};
    ASSERT_EQ(::stat(own.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

}  // namespace
