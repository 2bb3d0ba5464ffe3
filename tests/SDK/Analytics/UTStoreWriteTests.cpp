// How the package store's files follow its memory: every save and release is in the files
// when the call returns, a process killed right after finds everything at its next launch,
// and a journal cut short by the end of a process keeps its whole entries.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "SDK/Analytics/UTBuiltInSettings.h"
#include "SDK/Analytics/UTEngine.h"
#include "SDK/Analytics/UTExecProxy.h"
#include "SDK/Analytics/UTPackageJournal.h"
#include "SDK/Analytics/UTPersistentFile.h"
#include "SDK/Analytics/UTProtocol.h"
#include "SDK/Analytics/UTRecordManager.h"
#include "SDK/Analytics/UTRuntime.h"
#include "SDK/Analytics/UTSession.h"
#include "SDK/Analytics/UTSoftConfig.h"
#include "SDK/Analytics/UTVariables.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "support/Sanitizers.h"
#include "support/TestEnvironment.h"

namespace {

using Keys = std::vector<std::string>;

std::string journalPath() {
    return base::Sandbox::documents() + "/.UTSystemConfig/UTPackage.journal";
}

bool contains(const Keys& sortedKeys, const std::string& key) {
    return std::binary_search(sortedKeys.begin(), sortedKeys.end(), key);
}

struct StoreWriteTest : ::testing::Test {
    test::TestEnvironment env;
};

TEST_F(StoreWriteTest, EverySaveAndReleaseIsOnDiskWhenItReturns) {
    auto store = std::make_shared<UTRecordManager>();
    Keys saved;
    for (int i = 0; i < 5; ++i) {
        auto key = store->saveRecordPackage(5, base::Data(100, static_cast<uint8_t>(i)), false);
        ASSERT_TRUE(key);
        saved.push_back(*key);
        EXPECT_TRUE(contains(UTRecordManager::keysOnDisk(), *key)) << i;
    }
    EXPECT_FALSE(store->mHasUnsavedChanges());
    EXPECT_EQ(env.pendingTaskCount(), 0u);  // nothing waits for a later write

    ASSERT_TRUE(store->releaseRecordPackage(store->package(saved[1])));
    Keys disk = UTRecordManager::keysOnDisk();
    EXPECT_FALSE(contains(disk, saved[1]));
    EXPECT_EQ(disk.size(), 4u);
}

// The journal is folded into the snapshot once it grows past its limit, so the files do not
// grow with the number of packages that passed through the store.
TEST_F(StoreWriteTest, AFullJournalIsFoldedIntoTheSnapshot) {
    auto store = std::make_shared<UTRecordManager>();
    auto kept = store->saveRecordPackage(5, base::Data(100, 1), false);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(base::fileExists(base::Sandbox::documents() + "/.UTSystemConfig/UTPackage"));
    const size_t packageSize = 4000;
    for (size_t i = 0; i < 2 * UTRecordManager::kMaxJournalBytes / packageSize; ++i) {
        auto key = store->saveRecordPackage(5, base::Data(packageSize, 2), false);
        ASSERT_TRUE(key);
        ASSERT_TRUE(store->releaseRecordPackage(store->package(*key)));
    }
    auto journal = base::readFile(journalPath());
    ASSERT_TRUE(journal);
    EXPECT_LE(journal->size(), UTRecordManager::kMaxJournalBytes + packageSize + 64);
    auto snapshot = UTPersistentFile::createWithFile(".UTSystemConfig", "UTPackage");
    ASSERT_TRUE(snapshot);
    EXPECT_TRUE(snapshot->objectForKey(*kept));
    EXPECT_EQ(UTRecordManager::keysOnDisk(), Keys{*kept});
}

// A write cut short by the end of the process leaves a partial entry; the next launch keeps
// every whole entry and writes its own after them.
TEST_F(StoreWriteTest, ACutJournalKeepsItsWholeEntries) {
    std::string first, second;
    {
        auto store = std::make_shared<UTRecordManager>();
        first = store->saveRecordPackage(5, base::Data(300, 1), false).value_or("");
        second = store->saveRecordPackage(5, base::Data(300, 2), false).value_or("");
        ASSERT_FALSE(first.empty());
        ASSERT_FALSE(second.empty());
        // Leave the files as a killed process would: no snapshot written at the end.
        auto bytes = base::readFile(journalPath());
        ASSERT_TRUE(bytes);
        store.reset();
        base::Data cut(bytes->begin(), bytes->end() - 7);  // the second entry loses its tail
        ASSERT_TRUE(base::writeFileAtomically(journalPath(), cut));
        base::removeItem(base::Sandbox::documents() + "/.UTSystemConfig/UTPackage");
    }
    EXPECT_EQ(UTRecordManager::keysOnDisk(), Keys{first});
    auto next = std::make_shared<UTRecordManager>();
    EXPECT_EQ(next->allKeys(), Keys{first});
    auto third = next->saveRecordPackage(5, base::Data(300, 3), false);
    ASSERT_TRUE(third);
    Keys expected{first, *third};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(UTPackageJournal::read(journalPath()).size(), 2u);
    EXPECT_EQ(UTRecordManager::keysOnDisk(), expected);
}

// A real crash: a child process commits events through the engine until packages are cut,
// tells the parent which packages the store answered with, and is killed without any
// handler or clean-up running. The next launch finds every one of them, byte for byte.
TEST_F(StoreWriteTest, AKilledProcessLosesNoSavedPackage) {
    DAREV_SKIP_UNDER_THREAD_SANITIZER("the forked child starts the analytics engine's threads");
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(pipeFds[0]);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        UTEngine engine;
        engine.preStart();
        auto runtime = engine.mRuntime();
        runtime->mSoftConfig()->setMAppKey(UTBuiltInSettings::appKey());
        runtime->mSoftConfig()->setMAppSecret(UTBuiltInSettings::appSecret());
        if (!engine.start()) ::_exit(3);
        runtime->mVariables()->setMUploadUrl("");  // nothing leaves the process
        env.runUntilIdle();
        runtime->mProtocol()->traceBufferSize(1200);
        for (int i = 0; i < 60; ++i)
            runtime->mExecProxy()->commitEvent(std::string("Page_Detail"), 19999,
                                               std::string("Button-Buy"), std::nullopt,
                                               std::to_string(i), nullptr);
        env.runUntilIdle();
        auto store = runtime->mProtocol()->mRecordManager();
        std::string report;
        for (const std::string& key : store->allKeys()) {
            auto package = store->package(key);
            if (!package) continue;
            const base::Data& bytes = package->mData();
            report += key + " " + std::to_string(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size()))) + "\n";
        }
        const char* at = report.data();
        size_t left = report.size();
        while (left > 0) {
            const ssize_t written = ::write(pipeFds[1], at, left);
            if (written <= 0) ::_exit(4);
            at += written;
            left -= static_cast<size_t>(written);
        }
        ::close(pipeFds[1]);
        ::raise(SIGKILL);
        ::_exit(5);
    }
    ::close(pipeFds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        report.append(buffer, static_cast<size_t>(got));
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child status " << status;
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    std::vector<std::pair<std::string, unsigned long>> saved;
    for (size_t at = 0, end; (end = report.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = report.substr(at, end - at);
        const size_t space = line.find(' ');
        ASSERT_NE(space, std::string::npos) << line;
        saved.emplace_back(line.substr(0, space), std::stoul(line.substr(space + 1)));
    }
    ASSERT_GE(saved.size(), 3u);  // the launch events' package and the cut ones

    auto nextLaunch = std::make_shared<UTRecordManager>();
    for (const auto& [key, crc] : saved) {
        auto package = nextLaunch->package(key);
        ASSERT_TRUE(package) << key;
        const base::Data& bytes = package->mData();
        EXPECT_EQ(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())), crc) << key;
    }
}

}  // namespace
