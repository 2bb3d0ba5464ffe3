// The crash handler: a crash in a child process leaves a record, the next start turns it into
// event 1 that reaches the sandbox collector; switching the handler on and off.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "SDK/Analytics/UTBuiltInSettings.h"
#include "SDK/Analytics/UTCrashHandler.h"
#include "SDK/Analytics/UTDataUploader.h"
#include "SDK/Analytics/UTExec.h"
#include "SDK/Analytics/UTExecProxy.h"
#include "SDK/Analytics/UTEngine.h"
#include "SDK/Analytics/UTMd5.h"
#include "SDK/Analytics/UTProtocol.h"
#include "SDK/Analytics/UTRuntime.h"
#include "SDK/Analytics/UTSession.h"
#include "SDK/Analytics/UTSoftConfig.h"
#include "SDK/Analytics/UTVariables.h"
#include "support/Sanitizers.h"
#include "support/TestEnvironment.h"
#include "base/Clock.h"
#include "base/StringUtil.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "sandbox/AnalyticsCollectorRoad.h"
#include "sandbox/MarketplaceSandbox.h"

namespace {

constexpr int kSignals[] = {SIGABRT, SIGILL, SIGSEGV, SIGFPE, SIGBUS, SIGPIPE};

// Runs `crash` in a child process with the handler on and `page` current in the session;
// answers the child's wait status.
int crashInChild(void (*crash)(), const std::string& page) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        UTSession session;
        session.currentPageName(page);
        UTCrashHandler::enableCrashHandler(true);
        crash();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

void raiseSegv() { ::raise(SIGSEGV); }
void writeThroughNull() {
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}
void callAbort() { std::abort(); }
void throwUncaught() {
    std::thread([] { throw std::runtime_error("bad\nthing"); }).join();
}

void sentinelHandler(int) {}
void sentinelTerminate() { std::abort(); }

struct CrashCase {
    const char* name;
    void (*crash)();
    int signal;
    const char* arg2;
    const char* page;  // current at the crash
};

struct CrashHandlerTest : ::testing::TestWithParam<CrashCase> {
    test::TestEnvironment env;
    std::string appKey = UTBuiltInSettings::appKey();
};

TEST_P(CrashHandlerTest, CrashIsCommittedAtTheNextStartAndReachesTheCollector) {
    const CrashCase& crash = GetParam();
    if (crash.signal == SIGSEGV)
        DAREV_SKIP_UNDER_SANITIZER(
            "the sanitizer's own SIGSEGV handler ends the crashing child before ours runs");
    if (crash.crash == throwUncaught && std::string_view(test::sanitizers()) == "thread")
        GTEST_SKIP() << "the thread sanitizer refuses to start a thread in a forked child";
    const std::string recordPath = UTCrashHandler::crashRecordPath();

    // The child dies of the signal, as it would have without the handler.
    const int status = crashInChild(crash.crash, crash.page);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), crash.signal);
    auto bytes = base::readTextFile(recordPath);
    ASSERT_TRUE(bytes);
    auto record = UTCrashHandler::parseCrashRecord(*bytes);
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->stackLines.empty());
    EXPECT_EQ(record->page, crash.page);
    const UTCrashEvent expected = UTCrashHandler::buildCrashEvent(record->reason, record->stackLines);

    // The next start, over the same sandbox folder, commits event 1.
    sandbox::MarketplaceSandbox server{
        sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")}};
    ASSERT_TRUE(server.start()) << server.error();
    auto* collector = dynamic_cast<sandbox::AnalyticsCollectorRoad*>(server.road("analytics"));
    ASSERT_TRUE(collector);
    UTEngine engine;
    engine.preStart();
    auto runtime = engine.mRuntime();
    ASSERT_TRUE(runtime);
    ASSERT_TRUE(runtime->mSoftConfig() && runtime->mVariables() && runtime->mExecProxy());
    EXPECT_FALSE(base::readTextFile(recordPath).value_or("").starts_with("UTCRASH"));
    EXPECT_TRUE(UTCrashHandler::isEnabled());
    runtime->mSoftConfig()->setMAppKey(appKey);
    runtime->mSoftConfig()->setMAppSecret(UTBuiltInSettings::appSecret());
    runtime->mVariables()->setMUploadUrl(server.baseURL() + sandbox::AnalyticsCollectorRoad::kUploadPath);
    ASSERT_TRUE(engine.start());
    // A screen of the new launch shows before the queued crash event runs: the event still
    // names the page of the crash.
    auto exec = runtime->mExecProxy()->mExec();
    ASSERT_TRUE(exec);
    exec->pageEnter("Page_NewLaunch", nullptr, static_cast<int64_t>(base::Clock::now() * 1000));
    env.runUntilIdle();
    ASSERT_TRUE(runtime->mProtocol());
    runtime->mProtocol()->flush(5);
    auto uploader = runtime->mDataUploader();
    ASSERT_TRUE(uploader);
    uploader->upload();
    env.runUntil([&] { return !uploader->mIsUploading() && env.pendingTaskCount() == 0; });

    std::vector<std::vector<std::string>> crashes;
    for (const auto& line : collector->records(appKey)) {
        auto fields = base::split(line, "||");
        if (fields.size() == 8 && fields[3] == "1") crashes.push_back(fields);
    }
    if (std::string(crash.page).empty()) {
        // No page at the crash: like any crash event without a page, nothing is written.
        EXPECT_TRUE(crashes.empty());
        engine.stop();
        return;
    }
    ASSERT_EQ(crashes.size(), 1u);
    EXPECT_EQ(crashes[0][2], crash.page);
    EXPECT_EQ(crashes[0][5], crash.arg2);
    EXPECT_EQ(crashes[0][4], expected.arg1);
    const std::string stack = expected.args["StackTrace"].get<std::string>();
    EXPECT_EQ(expected.arg1, UTMd5::md5StrForNSString(stack).value_or(""));
    EXPECT_NE(crashes[0][7].find("StackTrace=" + stack), std::string::npos) << crashes[0][7];
    EXPECT_TRUE(stack.ends_with(",appPathKey=" + base::Sandbox::bundle())) << stack;
    EXPECT_EQ(stack.find('\n'), std::string::npos);

    // A clean stop switches the handler off and leaves no record file.
    engine.stop();
    env.runUntilIdle();
    EXPECT_FALSE(UTCrashHandler::isEnabled());
    EXPECT_FALSE(base::fileExists(recordPath));
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, CrashHandlerTest,
    ::testing::Values(
        CrashCase{"RaisedSegv", raiseSegv, SIGSEGV, "Signal 11 was raised.", "Page_Cart"},
        CrashCase{"NullWrite", writeThroughNull, SIGSEGV, "Signal 11 was raised.", "Page_Detail"},
        CrashCase{"Abort", callAbort, SIGABRT, "Signal 6 was raised.", "Page_Cart"},
        CrashCase{"UncaughtException", throwUncaught, SIGABRT, "bad+__thing", "Page_Home"},
        CrashCase{"NoPageAtTheCrash", raiseSegv, SIGSEGV, "Signal 11 was raised.", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CrashHandlerSwitch, InstallsOnceAndRestoresThePreviousHandlers) {
    struct sigaction sentinel {};
    sentinel.sa_handler = sentinelHandler;
    sigemptyset(&sentinel.sa_mask);
    for (int signal : kSignals) ASSERT_EQ(::sigaction(signal, &sentinel, nullptr), 0);
    std::set_terminate(sentinelTerminate);

    auto current = [](int signal) {
        struct sigaction now {};
        ::sigaction(signal, nullptr, &now);
        return now.sa_handler;
    };
    UTCrashHandler::enableCrashHandler(true);
    UTCrashHandler::enableCrashHandler(true);  // a second on changes nothing
    for (int signal : kSignals) EXPECT_NE(current(signal), sentinelHandler) << signal;
    EXPECT_NE(std::get_terminate(), sentinelTerminate);
    EXPECT_TRUE(base::fileExists(UTCrashHandler::crashRecordPath()));

    UTCrashHandler::enableCrashHandler(false);
    for (int signal : kSignals) EXPECT_EQ(current(signal), sentinelHandler) << signal;
    EXPECT_EQ(std::get_terminate(), sentinelTerminate);
    EXPECT_FALSE(base::fileExists(UTCrashHandler::crashRecordPath()));
    for (int signal : kSignals) ::signal(signal, SIG_DFL);
}

TEST(CrashHandlerSwitch, AnIgnoredSignalStaysIgnored) {
    ::signal(SIGPIPE, SIG_IGN);
    UTCrashHandler::enableCrashHandler(true);
    struct sigaction now {};
    ::sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    UTCrashHandler::enableCrashHandler(false);
    ::signal(SIGPIPE, SIG_DFL);
}

TEST(CrashEvent, ReasonAndStackBecomeOneLineTexts) {
    struct Case {
        std::string reason;
        std::string arg2;
    };
    const std::string ascii250(250, 'r');
    std::string wide250;
    for (int i = 0; i < 250; ++i) wide250 += "\xE5\xB4\xA9";  // a 3-byte character
    const Case cases[] = {
        {"first\nsecond\n", "first+__second+__"},
        {ascii250, ascii250.substr(0, 200)},
        {wide250, wide250.substr(0, 600)},
        {"", ""},
    };
    for (const auto& c : cases) {
        const UTCrashEvent event = UTCrashHandler::buildCrashEvent(c.reason, {"frame 0", "frame\n1"});
        EXPECT_EQ(event.arg2, c.arg2);
        const std::string stack = event.args["StackTrace"].get<std::string>();
        EXPECT_EQ(stack, "frame 0+__frame+__1,appPathKey=" + base::Sandbox::bundle());
        EXPECT_EQ(event.arg1, UTMd5::md5StrForNSString(stack).value_or(""));
        EXPECT_EQ(event.arg1.size(), 32u);
    }
}

TEST(CrashRecord, ParsesCutRecordsAndRejectsOthers) {
    auto cut = UTCrashHandler::parseCrashRecord(
        "UTCRASH1\nT1700000000123\nR4\nboom\nP9\nPage_Cart\nS\nlib(f+0x1) [0x1]\nlib(g");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->timestampMs, 1700000000123);
    EXPECT_EQ(cut->reason, "boom");
    EXPECT_EQ(cut->page, "Page_Cart");
    EXPECT_EQ(cut->stackLines, (std::vector<std::string>{"lib(f+0x1) [0x1]", "lib(g"}));
    for (const char* bad : {"", "UTCRASH1\n", "UTCRASH1\nT12\nR99\nshort\nS\nE\n",
                            "UTCRASH1\nT12\nR1\nx\nP99\nshort\nS\nE\n", "junk\nT1\nR0\n\nS\nE\n"})
        EXPECT_FALSE(UTCrashHandler::parseCrashRecord(bad)) << bad;
    // Nothing recorded: the next start commits nothing and removes nothing it cannot read.
    EXPECT_FALSE(UTCrashHandler::commitPendingCrash(nullptr));
}

}  // namespace
