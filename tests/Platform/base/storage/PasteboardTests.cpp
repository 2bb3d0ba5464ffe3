#include "base/Pasteboard.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "base/FileManager.h"
#include "base/Sandbox.h"

namespace base {
namespace {

std::string pasteboardFolder() { return appendPath(Sandbox::device(), "pasteboards"); }

TEST(Pasteboard, HandlesOnOneNameShareContentsThroughTheFile) {
    EXPECT_EQ(Pasteboard::withName("D_518825059", false), nullptr);
    EXPECT_EQ(Pasteboard::withName("", true), nullptr);

    auto writer = Pasteboard::withName("D_518825059", true);
    ASSERT_NE(writer, nullptr);
    auto reader = Pasteboard::withName("D_518825059", false);
    ASSERT_NE(reader, nullptr);
    EXPECT_FALSE(reader->dataForType("K_1").has_value());

    writer->setData("K_1", Data{9, 8, 7});
    EXPECT_EQ(reader->dataForType("K_1"), (Data{9, 8, 7}));
    EXPECT_FALSE(reader->string().has_value());

    // Each setter replaces the whole contents.
    writer->setString("复制的文字");
    EXPECT_EQ(reader->string(), "复制的文字");
    EXPECT_EQ(reader->dataForType(Pasteboard::kTextType), dataFromString("复制的文字"));
    EXPECT_FALSE(reader->dataForType("K_1").has_value());

    writer->setData("K_1", Data{});
    EXPECT_EQ(reader->dataForType("K_1"), Data{});
}

TEST(Pasteboard, FilesAreNamedByDigestNeverByTheName) {
    auto pasteboard = Pasteboard::withName("../escape/attempt", true);
    ASSERT_NE(pasteboard, nullptr);
    pasteboard->setString("x");
    auto names = contentsOfDirectory(pasteboardFolder());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].size(), 64u + 6u);  // hex SHA-256 + ".plist"
    EXPECT_EQ(names[0].find("escape"), std::string::npos);
    EXPECT_EQ(deletingLastPathComponent(pasteboard->filePath()), pasteboardFolder());
    EXPECT_NE(Pasteboard::withName("other", true)->filePath(), pasteboard->filePath());
}

TEST(Pasteboard, GeneralIsSharedAndAlwaysPersistent) {
    auto general = Pasteboard::general();
    EXPECT_FALSE(general->string().has_value());
    general->setString("copied");
    EXPECT_EQ(Pasteboard::general()->string(), "copied");
    EXPECT_EQ(Pasteboard::withName("general", false)->string(), "copied");
    general->setPersistent(false);
    EXPECT_TRUE(general->persistent());
}

// A real second process (forked) writes; this one reads what it left behind.
TEST(PasteboardDeathTest, PersistentPasteboardsOutliveTheProcessThatMadeThem) {
    GTEST_FLAG_SET(death_test_style, "fast");  // fork here, in this test's sandbox
    EXPECT_EXIT(
        {
            auto kept = Pasteboard::withName("kept", true);
            kept->setPersistent(true);
            kept->setData("K", Data{1, 2});
            auto transient = Pasteboard::withName("transient", true);
            transient->setData("K", Data{3});
            auto madePersistentElsewhere = Pasteboard::withName("later", true);
            madePersistentElsewhere->setString("keep me");
            Pasteboard::withName("later", false)->setPersistent(true);
            std::exit(transient->dataForType("K") == Data{3} ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");

    auto kept = Pasteboard::withName("kept", false);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->persistent());
    EXPECT_EQ(kept->dataForType("K"), (Data{1, 2}));
    EXPECT_EQ(Pasteboard::withName("transient", false), nullptr);
    ASSERT_NE(Pasteboard::withName("later", false), nullptr);
    EXPECT_EQ(Pasteboard::withName("later", false)->string(), "keep me");
}

}  // namespace
}  // namespace base
