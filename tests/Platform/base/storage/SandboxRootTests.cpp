// The data root is the user's own before the app starts over it: made when missing, closed
// to others, and refused when someone else owns it or the link that leads to it.
#include "base/Sandbox.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "base/FileManager.h"

namespace base {
namespace {

namespace fs = std::filesystem;

// Another user's uid, and a folder of theirs: as root, a folder made here and handed over;
// otherwise a system folder, which the user does not own.
constexpr uid_t kOtherUser = 65534;

class SandboxRootTest : public testing::Test {
protected:
    void SetUp() override { testRoot = Sandbox::root(); }
    void TearDown() override { Sandbox::setRoot(testRoot); }

    static mode_t modeOf(const std::string& path) {
        struct stat status {};
        return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
    }

    std::string place(const std::string& name) const { return appendPath(testRoot, name); }

    std::string testRoot;
};

TEST_F(SandboxRootTest, TheUsersOwnRootIsMadeAndClosedToOthers) {
    // Missing: made, the owner's alone.
    Sandbox::setRoot(place("fresh/darev"));
    EXPECT_EQ(Sandbox::claimRoot(), std::nullopt);
    EXPECT_TRUE(isDirectory(place("fresh/darev")));
    EXPECT_EQ(modeOf(place("fresh/darev")), 0700u);

    // Left open to others by an earlier run: closed.
    ASSERT_TRUE(createDirectories(place("open")));
    ASSERT_EQ(::chmod(place("open").c_str(), 0777), 0);
    Sandbox::setRoot(place("open"));
    EXPECT_EQ(Sandbox::claimRoot(), std::nullopt);
    EXPECT_EQ(modeOf(place("open")), 0700u);

    // A link of the user's own to a folder of theirs is followed.
    std::error_code error;
    fs::create_directory_symlink(place("open"), place("linked"), error);
    ASSERT_FALSE(error) << error.message();
    Sandbox::setRoot(place("linked"));
    EXPECT_EQ(Sandbox::claimRoot(), std::nullopt);
}

TEST_F(SandboxRootTest, ARootTheUserDoesNotControlIsRefused) {
    const bool root = ::geteuid() == 0;
    std::string foreign = "/usr";
    if (root) {
        foreign = place("theirs");
        ASSERT_TRUE(createDirectories(foreign));
        ASSERT_EQ(::chmod(foreign.c_str(), 0777), 0);
        ASSERT_EQ(::chown(foreign.c_str(), kOtherUser, kOtherUser), 0);
    }
    const mode_t before = modeOf(foreign);

    ASSERT_TRUE(writeFileAtomically(place("file"), std::string_view("x")));
    std::error_code error;
    fs::create_directory_symlink(foreign, place("to-theirs"), error);
    ASSERT_FALSE(error) << error.message();

    struct Case {
        std::string root;
        std::string reason;
    };
    std::vector<Case> cases = {
        {foreign, "belongs to another user"},
        {place("to-theirs"), "belongs to another user"},
        {place("file"), "is not a folder"},
    };
    if (root) {
        // A link someone else made, even to a folder of the user's.
        ASSERT_TRUE(createDirectories(place("mine")));
        fs::create_directory_symlink(place("mine"), place("their-link"), error);
        ASSERT_FALSE(error) << error.message();
        ASSERT_EQ(::lchown(place("their-link").c_str(), kOtherUser, kOtherUser), 0);
        cases.push_back({place("their-link"), "is a link another user made"});
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        Sandbox::setRoot(c.root);
        const auto refusal = Sandbox::claimRoot();
        ASSERT_TRUE(refusal);
        EXPECT_NE(refusal->find(c.root), std::string::npos) << *refusal;
        EXPECT_NE(refusal->find(c.reason), std::string::npos) << *refusal;
    }
    // The other user's folder is left as it was.
    EXPECT_EQ(modeOf(foreign), before);
}

}  // namespace
}  // namespace base
