#include "base/Bundle.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "base/FileManager.h"
#include "base/Plist.h"
#include "base/Sandbox.h"

namespace base {
namespace {

class BundleTest : public testing::Test {
protected:
    void TearDown() override {
        Bundle::setLanguage("zh-Hans");
        Sandbox::setBundle("");
    }
};

TEST_F(BundleTest, InfoValuesComeFromThePackagesInfoPlist) {
    EXPECT_EQ(Bundle::identifier(), "com.darev.client");
    EXPECT_EQ(Bundle::shortVersion(), "4.2.0");
    EXPECT_EQ(Bundle::version(), "4.2.0.1");
    EXPECT_EQ(Bundle::infoValue("CFBundleDisplayName"), "darev");
    EXPECT_TRUE(Bundle::infoValue("NoSuchKey").is_null());
    EXPECT_EQ(Bundle::infoDictionary()["CFBundleIdentifier"], "com.darev.client");

    std::string path = Bundle::pathForResource("Info", "plist");
    EXPECT_EQ(lastPathComponent(path), "Info.plist");
    EXPECT_TRUE(fileExists(path));
    EXPECT_EQ(Bundle::pathForResource("Missing", "plist"), "");
}

TEST_F(BundleTest, ShippedStringTables) {
    EXPECT_EQ(Bundle::language(), "zh-Hans");
    EXPECT_EQ(Bundle::localizedString("common_ok"), "确定");
    EXPECT_EQ(Bundle::localizedString("no_such_key"), "no_such_key");
    Bundle::setLanguage("en");
    EXPECT_EQ(Bundle::localizedString("common_cancel"), "Cancel");
    Bundle::setLanguage("fr");  // no table: English
    EXPECT_EQ(Bundle::localizedString("common_ok"), "OK");
}

// A package of its own, so each kind of gap in the tables can be shown.
class BundleFixtureTest : public BundleTest {
protected:
    void SetUp() override {
        package = appendPath(Sandbox::root(), "Package.app");
        write("zh-Hans.lproj/Localizable.json",
              R"({"both": "两者", "only_zh": "仅中文", "number": 5, "empty": ""})");
        write("en.lproj/Localizable.json",
              R"({"both": "Both", "only_en": "English only", "number": "Five"})");
        write("zh-Hans.lproj/Errors.json", R"({"net": "网络错误"})");
        write("en.lproj/Broken.json", R"({"net": )");
        Sandbox::setBundle(package);
    }
    void write(const std::string& relative, std::string_view text) {
        writeIn(package, relative, text);
    }
    void writeIn(const std::string& folder, const std::string& relative, std::string_view text) {
        std::string path = appendPath(folder, relative);
        ASSERT_TRUE(createDirectories(deletingLastPathComponent(path)));
        ASSERT_TRUE(writeFileAtomically(path, text));
    }
    std::string package;
};

TEST_F(BundleFixtureTest, LooksInTheLanguageThenEnglishThenAnswersTheKey) {
    struct Case {
        const char* language;
        const char* key;
        const char* table;
        const char* text;
    };
    const Case cases[] = {
        {"zh-Hans", "both", "Localizable", "两者"},
        {"zh-Hans", "only_en", "Localizable", "English only"},
        {"zh-Hans", "only_zh", "Localizable", "仅中文"},
        {"zh-Hans", "missing", "Localizable", "missing"},
        {"zh-Hans", "number", "Localizable", "Five"},  // not a text: next language
        {"zh-Hans", "empty", "Localizable", ""},       // an empty text is still a text
        {"en", "only_zh", "Localizable", "only_zh"},
        {"en", "both", "Localizable", "Both"},
        {"ja", "both", "Localizable", "Both"},
        {"zh-Hans", "net", "Errors", "网络错误"},
        {"en", "net", "Errors", "net"},
        {"en", "net", "Broken", "net"},
        {"zh-Hans", "both", "NoTable", "both"},
        {"zh-Hans", "both", "../zh-Hans.lproj/Localizable", "both"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.table + " " + c.key);
        Bundle::setLanguage(c.language);
        EXPECT_EQ(Bundle::localizedString(c.key, c.table), c.text);
    }
}

TEST_F(BundleFixtureTest, TablesAndInfoAreReadOnce) {
    EXPECT_EQ(Bundle::localizedString("both"), "两者");
    EXPECT_EQ(Bundle::identifier(), "");  // this package has no Info.plist
    EXPECT_TRUE(Bundle::infoDictionary().is_object());

    write("zh-Hans.lproj/Localizable.json", R"({"both": "changed"})");
    ASSERT_TRUE(Plist::writeFile(appendPath(package, "Info.plist"),
                                 Json{{"CFBundleIdentifier", "com.example.other"}}));
    EXPECT_EQ(Bundle::localizedString("both"), "两者");
    EXPECT_EQ(Bundle::identifier(), "");

    // Another package is another set of files.
    std::string other = package + "-2";
    writeIn(other, "zh-Hans.lproj/Localizable.json", R"({"both": "changed"})");
    ASSERT_TRUE(Plist::writeFile(appendPath(other, "Info.plist"),
                                 Json{{"CFBundleIdentifier", "com.example.other"}}));
    Sandbox::setBundle(other);
    EXPECT_EQ(Bundle::localizedString("both"), "changed");
    EXPECT_EQ(Bundle::identifier(), "com.example.other");
}

TEST_F(BundleFixtureTest, ConcurrentLookups) {
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 500; ++i) {
                if (Bundle::localizedString("only_en") != "English only" ||
                    Bundle::localizedString("net", "Errors") != "网络错误")
                    ++wrong;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace base
