#include "base/FileManager.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Sandbox.h"

namespace base {
namespace {

class FileManagerTest : public testing::Test {
protected:
    std::string path(const std::string& name) const { return appendPath(Sandbox::documents(), name); }
};

TEST_F(FileManagerTest, AtomicWriteCreatesFoldersReplacesContentAndLeavesNoTemporaryFile) {
    std::string target = path("a/b/settings.json");
    ASSERT_TRUE(writeFileAtomically(target, std::string_view("first, longer contents")));
    EXPECT_EQ(readTextFile(target), "first, longer contents");

    ASSERT_TRUE(writeFileAtomically(target, Data{0x00, 0xFF, 0x10}));
    EXPECT_EQ(readFile(target), (Data{0x00, 0xFF, 0x10}));
    EXPECT_EQ(contentsOfDirectory(path("a/b")), std::vector<std::string>{"settings.json"});

    ASSERT_TRUE(writeFileAtomically(target, std::string_view()));
    EXPECT_EQ(fileSize(target), 0u);
}

// What the app writes (stores, logins, keys) and the folders it makes are the owner's alone,
// whatever the process's umask.
TEST_F(FileManagerTest, FilesAndFoldersItMakesAreTheOwnersAlone) {
    namespace fs = std::filesystem;
    const mode_t previous = ::umask(0);
    const bool wrote = writeFileAtomically(path("private/inner/store.db"), std::string_view("x")) &&
                       writeCacheFileAtomically(path("private/cache.jpg"), Data{1});
    ::umask(previous);
    ASSERT_TRUE(wrote);
    for (const char* file : {"private/inner/store.db", "private/cache.jpg"})
        EXPECT_EQ(fs::status(path(file)).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write) << file;
    for (const char* folder : {"private", "private/inner"})
        EXPECT_EQ(fs::status(path(folder)).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
    EXPECT_EQ(fs::status(Sandbox::documents()).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST_F(FileManagerTest, CacheWriteReplacesContentLikeTheAtomicWrite) {
    std::string target = path("cache/entry.jpg");
    ASSERT_TRUE(writeCacheFileAtomically(target, Data{1, 2, 3, 4}));
    ASSERT_TRUE(writeCacheFileAtomically(target, Data{9}));
    EXPECT_EQ(readFile(target), (Data{9}));
    EXPECT_EQ(contentsOfDirectory(path("cache")), std::vector<std::string>{"entry.jpg"});
    EXPECT_FALSE(writeCacheFileAtomically(path("cache/"), Data{1}));
}

TEST_F(FileManagerTest, FailedAtomicWriteKeepsTheTargetAndCleansTheTemporaryFile) {
    // A non-empty folder at the target path makes the final rename fail.
    std::string target = path("out/target");
    ASSERT_TRUE(writeFileAtomically(appendPath(target, "inner.txt"), std::string_view("keep")));

    EXPECT_FALSE(writeFileAtomically(target, std::string_view("new")));
    EXPECT_EQ(contentsOfDirectory(path("out")), std::vector<std::string>{"target"});
    EXPECT_EQ(readTextFile(appendPath(target, "inner.txt")), "keep");

    // A regular file where a parent folder should be.
    ASSERT_TRUE(writeFileAtomically(path("plain"), std::string_view("x")));
    EXPECT_FALSE(writeFileAtomically(path("plain/child"), std::string_view("y")));
    EXPECT_FALSE(writeFileAtomically(path("folder/"), std::string_view("y")));
}

TEST_F(FileManagerTest, ReadingMissingFilesAndFoldersGivesNothing) {
    EXPECT_FALSE(readFile(path("missing")).has_value());
    EXPECT_FALSE(readTextFile(path("missing")).has_value());
    EXPECT_FALSE(readFile(Sandbox::documents()).has_value());
    EXPECT_FALSE(fileSize(Sandbox::documents()).has_value());
    EXPECT_FALSE(modificationDate(path("missing")).has_value());
    EXPECT_TRUE(contentsOfDirectory(path("missing")).empty());
    EXPECT_EQ(directorySize(path("missing")), 0u);
}

TEST_F(FileManagerTest, MoveAndCopyRefuseToReplaceAndCopyFoldersWhole) {
    ASSERT_TRUE(writeFileAtomically(path("src/one.txt"), std::string_view("1")));
    ASSERT_TRUE(writeFileAtomically(path("src/sub/two.txt"), std::string_view("22")));
    ASSERT_TRUE(writeFileAtomically(path("other.txt"), std::string_view("other")));

    ASSERT_TRUE(copyItem(path("src"), path("copy")));
    EXPECT_EQ(readTextFile(path("copy/sub/two.txt")), "22");
    EXPECT_FALSE(copyItem(path("src"), path("copy")));
    EXPECT_FALSE(copyItem(path("nothing"), path("x")));

    EXPECT_FALSE(moveItem(path("other.txt"), path("src/one.txt")));
    EXPECT_EQ(readTextFile(path("src/one.txt")), "1");
    ASSERT_TRUE(moveItem(path("other.txt"), path("moved.txt")));
    EXPECT_FALSE(fileExists(path("other.txt")));
    EXPECT_EQ(readTextFile(path("moved.txt")), "other");

    EXPECT_EQ(directorySize(path("copy")), 3u);
    EXPECT_EQ(contentsOfDirectory(path("copy")), (std::vector<std::string>{"one.txt", "sub"}));
    EXPECT_TRUE(isDirectory(path("copy/sub")));
    EXPECT_FALSE(isDirectory(path("copy/one.txt")));

    EXPECT_TRUE(removeItem(path("copy")));
    EXPECT_FALSE(fileExists(path("copy")));
    EXPECT_TRUE(removeItem(path("copy")));  // nothing left there either way
}

TEST_F(FileManagerTest, ContentsAreSortedAndIncludeHiddenEntries) {
    for (const char* name : {"b", ".hidden", "a", "C"})
        ASSERT_TRUE(writeFileAtomically(path(std::string("list/") + name), std::string_view("x")));
    EXPECT_EQ(contentsOfDirectory(path("list")), (std::vector<std::string>{".hidden", "C", "a", "b"}));
}

TEST_F(FileManagerTest, ModificationDateRoundTripsWithSubsecondPrecision) {
    std::string file = path("stamp");
    ASSERT_TRUE(writeFileAtomically(file, std::string_view("x")));
    ASSERT_TRUE(setModificationDate(file, Date(1500000000.25)));
    auto date = modificationDate(file);
    ASSERT_TRUE(date.has_value());
    EXPECT_NEAR(date->seconds, 1500000000.25, 1e-6);
    EXPECT_FALSE(setModificationDate(path("missing"), Date(0)));
}

TEST(PathHelpers, SplitAndJoinLikeThePlatform) {
    struct Case {
        std::string path, last, parent, extension, withoutExtension;
    };
    const Case cases[] = {
        {"/a/b/c.txt", "c.txt", "/a/b", "txt", "/a/b/c"},
        {"/a/b/", "b", "/a", "", "/a/b"},
        {"/a", "a", "/", "", "/a"},
        {"/", "/", "/", "", "/"},
        {"name", "name", "", "", "name"},
        {"archive.tar.gz", "archive.tar.gz", "", "gz", "archive.tar"},
        {"dir.d/file", "file", "dir.d", "", "dir.d/file"},
        {"/x/.profile", ".profile", "/x", "", "/x/.profile"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(lastPathComponent(c.path), c.last);
        EXPECT_EQ(deletingLastPathComponent(c.path), c.parent);
        EXPECT_EQ(pathExtension(c.path), c.extension);
        EXPECT_EQ(deletingPathExtension(c.path), c.withoutExtension);
    }
    EXPECT_EQ(appendPath("/a", "b"), "/a/b");
    EXPECT_EQ(appendPath("/a/", "b"), "/a/b");
    EXPECT_EQ(appendPath("/a/", "/b"), "/a/b");
    EXPECT_EQ(appendPath("", "b"), "b");
    EXPECT_EQ(appendPath("/a", ""), "/a");
}

// A path read from outside input stays inside its folder; a relative one is taken inside the
// folder, whatever the working directory is.
TEST_F(FileManagerTest, PathsInsideAFolderAreTakenFromTheFolder) {
    namespace fs = std::filesystem;
    const std::string folder = path("inside");
    ASSERT_TRUE(writeFileAtomically(appendPath(folder, "a/picture.png"), std::string_view("x")));
    const std::string outside = path("outside");
    ASSERT_TRUE(createDirectories(outside));
    std::error_code error;
    fs::create_directory_symlink(outside, appendPath(folder, "out"), error);
    ASSERT_FALSE(error) << error.message();
    const std::string canonical = fs::canonical(folder).string();
    // The working directory holds a file of the same name, which is not the folder's.
    ASSERT_TRUE(writeFileAtomically(appendPath(outside, "a/picture.png"), std::string_view("y")));
    const fs::path previous = fs::current_path();
    fs::current_path(outside);

    struct Case {
        std::string path;
        std::string inside;  // relative to the folder; "" for refused
    };
    const std::vector<Case> cases = {
        {"a/picture.png", "a/picture.png"},
        {"./a/../a/picture.png", "a/picture.png"},
        {"a/missing.png", "a/missing.png"},
        {appendPath(folder, "a/picture.png"), "a/picture.png"},
        {"../outside/a/picture.png", ""},
        {"out/a/picture.png", ""},
        {appendPath(outside, "a/picture.png"), ""},
        {"/etc/passwd", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(pathInsideFolder(c.path, folder), c.inside.empty() ? "" : appendPath(canonical, c.inside));
    }
    fs::current_path(previous);
}

}  // namespace
}  // namespace base
