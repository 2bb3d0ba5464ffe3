// The device's Restart as a person meets it: the program runs again as a new process, with
// the sandbox on the same address (the documents the app kept name it) and the page's log
// going on from where it was.
#include <csignal>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "base/FileManager.h"
#include "base/Sandbox.h"

extern char** environ;

namespace {

// The test app's program, its output read line by line; stopped at the end of the test.
class Program {
public:
    explicit Program(std::vector<std::string> arguments) {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        std::vector<char*> argv;
        for (auto& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        output_ = ends[0];
    }
    ~Program() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        if (output_ >= 0)
            close(output_);
    }
    bool running() const { return pid_ > 0; }

    // The first match of `pattern` in the lines printed after the last match; "" when none came
    // within 60 s.
    std::string waitFor(const std::regex& pattern) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            for (size_t newline; (newline = pending_.find('\n')) != std::string::npos;) {
                std::string line = pending_.substr(0, newline);
                pending_.erase(0, newline + 1);
                std::smatch match;
                if (std::regex_search(line, match, pattern))
                    return match.size() > 1 ? match[1].str() : match[0].str();
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd ready{output_, POLLIN, 0};
            if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
                return "";
            char buffer[4096];
            const ssize_t got = read(output_, buffer, sizeof buffer);
            if (got <= 0)
                return "";
            pending_.append(buffer, static_cast<size_t>(got));
        }
    }

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string pending_;
};

// The test app is built beside the test programs.
std::string testAppPath() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "darev_device_testapp").string();
}

TEST(DeviceRestartTest, ARestartKeepsTheSandboxAddressAndTheLog) {
    const std::string data = base::appendPath(base::Sandbox::tmp(), "restart-data");
    Program program({testAppPath(), "--port", "0", "--data", data});
    ASSERT_TRUE(program.running());
    const std::regex sandboxLine("^sandbox: (http://127\\.0\\.0\\.1:[0-9]+) "), pageLine("^device page: http://127\\.0\\.0\\.1:([0-9]+)/");
    const std::string sandbox = program.waitFor(sandboxLine);
    const std::string port = program.waitFor(pageLine);
    ASSERT_FALSE(sandbox.empty());
    ASSERT_FALSE(port.empty());

    httplib::Client page("127.0.0.1", std::stoi(port));
    page.set_read_timeout(10, 0);
    // The page carries the launch's input token.
    auto html = page.Get("/");
    ASSERT_TRUE(html);
    std::smatch found;
    ASSERT_TRUE(std::regex_search(html->body, found, std::regex("const inputToken = \"([0-9a-f]{32})\"")));
    const httplib::Headers fromPage{{"X-Device-Token", found[1].str()}};
    // What the device refuses is its own message, not the app's.
    auto refused = page.Post("/input", fromPage, R"({"type":"shake"})", "application/json");
    ASSERT_TRUE(refused);
    auto posted = page.Post("/input", fromPage, R"({"type":"restart"})", "application/json");
    ASSERT_TRUE(posted);
    EXPECT_EQ(posted->status, 202);
    EXPECT_EQ(program.waitFor(sandboxLine), sandbox);
    EXPECT_EQ(program.waitFor(pageLine), port);
    // The page open in the browser goes on giving input to the new process.
    auto after = page.Post("/input", fromPage, R"({"type":"move","x":1,"y":1})", "application/json");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 202);

    // The new process's log starts with the old one's: launched, the restart, launched again.
    const std::string launched = "\"kind\":\"device\",\"text\":\"launched\"";
    const auto twice = [&](const std::string& text) {
        const size_t first = text.find(launched);
        return first != std::string::npos && text.find(launched, first + 1) != std::string::npos;
    };
    std::string stream;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!twice(stream) && std::chrono::steady_clock::now() < end) {
        stream.clear();
        page.Get("/log", [&](const char* bytes, size_t length) {
            stream.append(bytes, length);
            return !twice(stream) && stream.find(": idle") == std::string::npos;
        });
    }
    const size_t first = stream.find(launched);
    const size_t restart = stream.find("\"kind\":\"device\",\"text\":\"restart\"");
    const size_t second = stream.find(launched, first + 1);
    ASSERT_TRUE(twice(stream)) << stream;
    EXPECT_TRUE(first < restart && restart < second) << stream;
    const size_t shake = stream.find("\"kind\":\"device\",\"text\":\"unknown event type \\\"shake\\\"\"");
    EXPECT_TRUE(shake != std::string::npos && shake < restart) << stream;
}

// The app's and the sandbox's data (stores, the sample passwords, the payment signing key) are
// the owner's alone, whatever the umask, and a folder an earlier run left open is closed.
TEST(DeviceRestartTest, TheDataFolderIsTheOwnersAlone) {
    const std::string data = base::appendPath(base::Sandbox::tmp(), "private-data");
    ASSERT_TRUE(base::createDirectories(data));
    ASSERT_EQ(::chmod(data.c_str(), 0755), 0);
    const mode_t previous = ::umask(022);
    Program program({testAppPath(), "--port", "0", "--data", data});
    ::umask(previous);
    ASSERT_TRUE(program.running());
    ASSERT_FALSE(program.waitFor(std::regex("^device page: http://127\\.0\\.0\\.1:([0-9]+)/")).empty());

    namespace fs = std::filesystem;
    EXPECT_EQ(fs::status(data).permissions() & fs::perms::all, fs::perms::owner_all);
    size_t files = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec)) {
        const auto status = it->symlink_status(ec);
        if (ec) {  // a temporary file renamed away meanwhile
            ec.clear();
            continue;
        }
        EXPECT_EQ(status.permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none)
            << it->path();
        files += fs::is_regular_file(status);
    }
    EXPECT_GT(files, 0u);  // the sandbox's shoppers and keys at least
}

}  // namespace
