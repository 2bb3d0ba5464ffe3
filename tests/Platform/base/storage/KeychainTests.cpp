#include "base/Keychain.h"

#include <sys/stat.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "base/FileManager.h"
#include "base/Sandbox.h"

namespace base {
namespace {

bool contains(const Data& haystack, const std::string& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

class KeychainTest : public testing::Test {
protected:
    std::string folder = appendPath(Sandbox::device(), "kc");
    Keychain keychain{folder};
    const Data secret = dataFromString("s3cr3t-login-token-value");
};

TEST_F(KeychainTest, StoresReplacesListsAndRemovesItemsPerService) {
    EXPECT_FALSE(keychain.get("app", "token").has_value());
    EXPECT_TRUE(keychain.allItems("app").empty());

    ASSERT_TRUE(keychain.set("app", "token", secret));
    ASSERT_TRUE(keychain.set("app", "user-7", dataFromString("other")));
    ASSERT_TRUE(keychain.set("other.app", "token", dataFromString("theirs")));
    ASSERT_TRUE(keychain.set("app", "token", dataFromString("replaced")));
    ASSERT_TRUE(keychain.set("app", "empty", Data{}));

    EXPECT_EQ(keychain.get("app", "token"), dataFromString("replaced"));
    EXPECT_EQ(keychain.get("other.app", "token"), dataFromString("theirs"));
    EXPECT_EQ(keychain.get("app", "empty"), Data{});
    EXPECT_EQ(keychain.allItems("app"), (std::vector<std::string>{"token", "user-7", "empty"}));

    EXPECT_TRUE(keychain.remove("app", "token"));
    EXPECT_FALSE(keychain.remove("app", "token"));
    EXPECT_FALSE(keychain.get("app", "token").has_value());
    EXPECT_EQ(keychain.get("other.app", "token"), dataFromString("theirs"));
}

TEST_F(KeychainTest, ItemsSurviveReopeningAndInstancesAgree) {
    ASSERT_TRUE(keychain.set("app", "token", secret));
    Keychain reopened(folder);
    EXPECT_EQ(reopened.get("app", "token"), secret);

    ASSERT_TRUE(reopened.remove("app", "token"));
    EXPECT_FALSE(keychain.get("app", "token").has_value());
}

TEST_F(KeychainTest, SealsTheFileAndKeepsTheKeyPrivate) {
    ASSERT_TRUE(keychain.set("com.example.service", "account-name", secret));
    auto first = readFile(keychain.databasePath());
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(contains(*first, stringFromData(secret)));
    EXPECT_FALSE(contains(*first, "account-name"));
    EXPECT_FALSE(contains(*first, "com.example.service"));

    // Same contents written again: a fresh nonce gives different bytes.
    ASSERT_TRUE(keychain.set("com.example.service", "account-name", secret));
    EXPECT_NE(readFile(keychain.databasePath()), first);

    struct stat info {};
    ASSERT_EQ(stat(keychain.keyPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 32);
    EXPECT_EQ(contentsOfDirectory(folder), (std::vector<std::string>{"keychain.db", "keychain.key", "keychain.lock"}));
}

TEST_F(KeychainTest, TamperedOrForeignFilesReadAsEmptyAndTheNextWriteStartsOver) {
    ASSERT_TRUE(keychain.set("app", "token", secret));
    const auto stored = readFile(keychain.databasePath());
    ASSERT_TRUE(stored);
    const Data sealed = *stored;

    struct Case {
        const char* what;
        Data contents;
    };
    auto flipped = [&](size_t index) {
        Data copy = sealed;
        copy[index] ^= 0x01;
        return copy;
    };
    const Case cases[] = {
        {"magic", flipped(0)},
        {"nonce", flipped(6)},
        {"ciphertext", flipped(20)},
        {"tag", flipped(sealed.size() - 1)},
        {"truncated", Data(sealed.begin(), sealed.end() - 1)},
        {"too short", Data(sealed.begin(), sealed.begin() + 10)},
        {"empty", Data{}},
        {"appended", [&] { Data copy = sealed; copy.push_back(0); return copy; }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(writeFileAtomically(keychain.databasePath(), c.contents));
        EXPECT_FALSE(keychain.get("app", "token").has_value());
        EXPECT_TRUE(keychain.allItems("app").empty());
        EXPECT_FALSE(keychain.remove("app", "token"));
    }

    // The original file under another device key.
    ASSERT_TRUE(writeFileAtomically(keychain.databasePath(), sealed));
    ASSERT_EQ(keychain.get("app", "token"), secret);
    ASSERT_TRUE(writeFileAtomically(keychain.keyPath(), Data(32, 0x5A)));
    EXPECT_FALSE(keychain.get("app", "token").has_value());

    ASSERT_TRUE(keychain.set("app", "fresh", dataFromString("new")));
    EXPECT_EQ(keychain.allItems("app"), std::vector<std::string>{"fresh"});
}

TEST_F(KeychainTest, ACorruptDeviceKeyRefusesWrites) {
    ASSERT_TRUE(writeFileAtomically(keychain.keyPath(), Data(5, 1)));
    EXPECT_FALSE(keychain.set("app", "token", secret));
    EXPECT_FALSE(keychain.get("app", "token").has_value());
}

TEST(Keychain, SharedKeychainLivesInTheDeviceFolder) {
    ASSERT_TRUE(Keychain::shared()->set("app", "token", dataFromString("t")));
    EXPECT_TRUE(fileExists(appendPath(Sandbox::device(), "keychain.db")));
    EXPECT_EQ(Keychain(Sandbox::device()).get("app", "token"), dataFromString("t"));
}

}  // namespace
}  // namespace base
