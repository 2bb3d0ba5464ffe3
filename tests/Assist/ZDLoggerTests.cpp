#include "Assist/ZDLogger.h"

#include <algorithm>
#include <cstdarg>
#include <filesystem>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "base/UserDefaults.h"

namespace {

class RecordingWriter final : public ZDLogWriter {
public:
    void logMessage(const std::string& message, int level) override {
        lines.push_back(std::to_string(level) + " " + message);
    }
    std::vector<std::string> lines;
};

class LoggerTest : public testing::Test {
protected:
    void SetUp() override {
        unsetenv("ZDVerboseLogging");
        base::UserDefaults::resetStandardForTesting();
    }
    void TearDown() override { unsetenv("ZDVerboseLogging"); }
};

TEST_F(LoggerTest, LevelFilterFollowsTheVerboseSwitch) {
    ZDLogLevelFilter filter;
    struct Case {
        const char* env;
        bool allowsInfo;
    };
    for (const Case& c : {Case{" yes \n", true}, Case{"TRUE", true}, Case{"t", true}, Case{"1", true},
                          Case{" 42", true}, Case{"-1", true}, Case{"0", false}, Case{"no", false},
                          Case{"", false}, Case{"off", false}}) {
        setenv("ZDVerboseLogging", c.env, 1);
        EXPECT_EQ(filter.filterAllowsMessage("m", 2), c.allowsInfo) << "'" << c.env << "'";
        EXPECT_FALSE(filter.filterAllowsMessage("m", 1)) << "debug is never written";
        EXPECT_TRUE(filter.filterAllowsMessage("m", 3));
        EXPECT_TRUE(filter.filterAllowsMessage("m", 0));
    }
}

TEST_F(LoggerTest, WithoutTheVariableTheUserDefaultDecides) {
    ZDLogLevelFilter filter;
    EXPECT_FALSE(filter.filterAllowsMessage("m", 2));
    base::UserDefaults::standard()->setBool(true, "ZDVerboseLogging");
    EXPECT_TRUE(filter.filterAllowsMessage("m", 2));
    setenv("ZDVerboseLogging", "no", 1);
    EXPECT_FALSE(filter.filterAllowsMessage("m", 2)) << "the variable wins";
}

TEST_F(LoggerTest, OtherFilters) {
    ZDLogCustomLevelFilter standard;
    EXPECT_EQ(standard.filterLevel, 3);
    EXPECT_FALSE(standard.filterAllowsMessage("m", 1));
    EXPECT_FALSE(standard.filterAllowsMessage("m", 2));
    EXPECT_TRUE(standard.filterAllowsMessage("m", 3));
    EXPECT_TRUE(standard.filterAllowsMessage("m", 9));
    ZDLogCustomLevelFilter one(1);
    EXPECT_TRUE(one.filterAllowsMessage("m", 1));
    ZDLogNoFilter none;
    EXPECT_TRUE(none.filterAllowsMessage("m", -5));
}

TEST_F(LoggerTest, DebugAndInfoAreDroppedAndTheInternalCallFormatsFiltersAndWrites) {
    setenv("ZDVerboseLogging", "YES", 1);
    auto writer = std::make_shared<RecordingWriter>();
    ZDLogger open(writer, std::make_shared<ZDLogNoFilter>());
    open.logDebug("debug %d", 1);
    open.logInfo("request %s", "feed.list");
    EXPECT_TRUE(writer->lines.empty()) << "even with every level allowed";

    auto internal = [](ZDLogger& logger, int level, const char* format, ...) {
        va_list args;
        va_start(args, format);
        logger.logInternalFormat(format, args, level);
        va_end(args);
    };
    ZDLogger filtered(writer, std::make_shared<ZDLogLevelFilter>());
    internal(filtered, 1, "debug %d", 2);
    internal(filtered, 2, "took %.1f s", 1.25);
    internal(filtered, 3, "%s", "always");
    EXPECT_EQ(writer->lines, (std::vector<std::string>{"2 took 1.2 s", "3 always"}));
}

// Every path below the sandbox with its size (folders count 0).
std::vector<std::string> sandboxListing() {
    std::vector<std::string> listing;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(base::Sandbox::root()))
        listing.push_back(entry.path().string() + " " +
                          std::to_string(entry.is_regular_file() ? entry.file_size() : 0));
    std::sort(listing.begin(), listing.end());
    return listing;
}

TEST_F(LoggerTest, TheFileWriterOpensNoFile) {
    auto before = sandboxListing();
    {
        ZDLogger logger(std::make_shared<ZDFileLogWriter>("ZDLogicEngine"), std::make_shared<ZDLogNoFilter>());
        logger.logInfo("sid=secret");
        ZDFileLogWriter writer("ZDLogicEngine");
        writer.logMessage("token=secret", 3);
    }
    EXPECT_EQ(sandboxListing(), before);
}

}  // namespace
