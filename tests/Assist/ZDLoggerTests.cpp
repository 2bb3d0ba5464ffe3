#include "Assist/ZDLogger.h"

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

TEST_F(LoggerTest, LoggerFormatsFiltersAndWrites) {
    auto writer = std::make_shared<RecordingWriter>();
    ZDLogger logger(writer, std::make_shared<ZDLogLevelFilter>());
    logger.logDebug("debug %d", 1);
    logger.logInfo("info %s", "quiet");
    setenv("ZDVerboseLogging", "YES", 1);
    logger.logDebug("debug %d", 2);
    logger.logInfo("request %s took %.1f s", "feed.list", 1.25);
    EXPECT_EQ(writer->lines, std::vector<std::string>{"2 request feed.list took 1.2 s"});

    ZDLogger open(writer, std::make_shared<ZDLogNoFilter>());
    open.logDebug("all %s", "pass");
    EXPECT_EQ(writer->lines.back(), "1 all pass");
}

TEST_F(LoggerTest, FileWriterAppendsLines) {
    {
        ZDLogger logger(std::make_shared<ZDFileLogWriter>("ZDLogicEngine"), std::make_shared<ZDLogNoFilter>());
        logger.logInfo("first \u4E2D");
        logger.logDebug("second %d", 2);
    }
    const std::string path = base::appendPath(base::appendPath(base::Sandbox::caches(), "Logs"), "ZDLogicEngine.log");
    EXPECT_EQ(base::readTextFile(path), "first \u4E2D\nsecond 2\n");

    // A later writer of the same name appends.
    ZDFileLogWriter again("ZDLogicEngine");
    EXPECT_EQ(again.path(), path);
    again.logMessage("third", 3);
    EXPECT_EQ(base::readTextFile(path), "first \u4E2D\nsecond 2\nthird\n");
}

TEST_F(LoggerTest, FileWriterKeepsOddNamesInsideItsFolder) {
    ZDFileLogWriter writer("../../escape/x");
    EXPECT_EQ(base::deletingLastPathComponent(writer.path()), base::appendPath(base::Sandbox::caches(), "Logs"));
    writer.logMessage("kept", 3);
    EXPECT_EQ(base::readTextFile(writer.path()), "kept\n");
}

TEST_F(LoggerTest, FileWriterThatCannotOpenDropsMessages) {
    // A file where the folder should be.
    base::writeFileAtomically(base::appendPath(base::Sandbox::caches(), "Logs"), std::string_view("x"));
    ZDFileLogWriter writer("ZDLogicEngine");
    writer.logMessage("lost", 3);
    writer.logMessage("lost too", 3);
    EXPECT_FALSE(base::fileExists(writer.path()));
}

}  // namespace
