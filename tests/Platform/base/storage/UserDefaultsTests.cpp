#include "base/UserDefaults.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/FileManager.h"
#include "base/Plist.h"
#include "base/Sandbox.h"

namespace base {
namespace {

class UserDefaultsTest : public testing::Test {
protected:
    std::string file = appendPath(Sandbox::library(), "Preferences/test.plist");
};

TEST_F(UserDefaultsTest, RegistrationDomainAnswersMissingKeysAndIsNeverWritten) {
    UserDefaults defaults(file);
    defaults.registerDefaults(Json{{"volume", 5}, {"theme", "light"}});
    defaults.registerDefaults(Json("not an object"));
    EXPECT_EQ(defaults.integerForKey("volume"), 5);

    defaults.setInteger(9, "volume");
    EXPECT_EQ(defaults.integerForKey("volume"), 9);
    EXPECT_EQ(defaults.dictionaryRepresentation(), (Json{{"volume", 9}, {"theme", "light"}}));

    defaults.removeObjectForKey("volume");
    EXPECT_EQ(defaults.integerForKey("volume"), 5);

    defaults.setString("dark", "theme");
    ASSERT_TRUE(defaults.synchronize());
    UserDefaults reopened(file);
    EXPECT_EQ(reopened.dictionaryRepresentation(), (Json{{"theme", "dark"}}));
    EXPECT_TRUE(reopened.objectForKey("volume").is_null());
}

TEST_F(UserDefaultsTest, SynchronizedValuesSurviveARestartWithTheirTypes) {
    {
        UserDefaults defaults(file);
        defaults.setInteger(-42, "int");
        defaults.setDouble(2.5, "double");
        defaults.setBool(true, "bool");
        defaults.setString("值", "string");
        defaults.setObject(jsonFromData(Data{1, 2, 3}), "data");
        defaults.setObject(jsonFromDate(Date(1600000000)), "date");
        defaults.setObject(Json::array({1, "two"}), "array");
        defaults.setObject(Json{{"k", Json{{"deep", true}}}}, "dict");
        ASSERT_TRUE(defaults.synchronize());
    }
    UserDefaults defaults(file);
    EXPECT_EQ(defaults.integerForKey("int"), -42);
    EXPECT_EQ(defaults.doubleForKey("double"), 2.5);
    EXPECT_TRUE(defaults.boolForKey("bool"));
    EXPECT_EQ(defaults.stringForKey("string"), "值");
    EXPECT_EQ(defaults.dataForKey("data"), (Data{1, 2, 3}));
    EXPECT_EQ(defaults.dateForKey("date"), Date(1600000000));
    EXPECT_EQ(defaults.arrayForKey("array"), Json::array({1, "two"}));
    EXPECT_EQ(defaults.dictionaryForKey("dict"), (Json{{"k", Json{{"deep", true}}}}));

    EXPECT_FALSE(defaults.arrayForKey("dict").has_value());
    EXPECT_FALSE(defaults.dictionaryForKey("array").has_value());
    EXPECT_FALSE(defaults.dataForKey("string").has_value());
    EXPECT_FALSE(defaults.dateForKey("data").has_value());
}

TEST_F(UserDefaultsTest, UnsynchronizedChangesAreLostOnRestart) {
    UserDefaults defaults(file);
    defaults.setString("kept", "a");
    defaults.setString("kept too", "b");
    ASSERT_TRUE(defaults.synchronize());

    defaults.setString("changed", "a");
    defaults.setObject(nullptr, "b");
    defaults.setString("new", "c");
    EXPECT_TRUE(defaults.objectForKey("b").is_null());

    UserDefaults restarted(file);
    EXPECT_EQ(restarted.stringForKey("a"), "kept");
    EXPECT_EQ(restarted.stringForKey("b"), "kept too");
    EXPECT_FALSE(restarted.stringForKey("c").has_value());
}

TEST_F(UserDefaultsTest, StandardStoreLivesInPreferencesUnderTheBundleId) {
    auto standard = UserDefaults::standard();
    EXPECT_EQ(standard, UserDefaults::standard());
    EXPECT_EQ(standard->path(), appendPath(Sandbox::library(), "Preferences/com.darev.client.plist"));
    standard->setString("v1", "token");
    ASSERT_TRUE(standard->synchronize());
    EXPECT_EQ(Plist::readFile(standard->path()), (Json{{"token", "v1"}}));

    standard->setString("v2", "token");
    UserDefaults::resetStandardForTesting();
    EXPECT_EQ(UserDefaults::standard()->stringForKey("token"), "v1");
}

TEST_F(UserDefaultsTest, SettingTheValueAKeyHoldsLeavesNothingToWrite) {
    UserDefaults defaults(file);
    defaults.setString("12:30", "shown");
    defaults.setInteger(1, "count");
    ASSERT_TRUE(defaults.synchronize());
    ASSERT_TRUE(removeItem(file));

    // The file is gone, so a write would show as a new file.
    defaults.setString("12:30", "shown");
    defaults.setInteger(1, "count");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_FALSE(fileExists(file));

    // A number of another kind is a change, as is another text.
    defaults.setDouble(1, "count");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_TRUE(fileExists(file));
    ASSERT_TRUE(removeItem(file));
    defaults.setString("12:31", "shown");
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(file).stringForKey("shown"), "12:31");
}

TEST_F(UserDefaultsTest, SynchronizeReportsAFailedWrite) {
    ASSERT_TRUE(writeFileAtomically(appendPath(Sandbox::library(), "blocker"), std::string_view("file")));
    UserDefaults defaults(appendPath(Sandbox::library(), "blocker/prefs.plist"));
    EXPECT_TRUE(defaults.synchronize());  // nothing to write yet
    defaults.setBool(true, "x");
    EXPECT_FALSE(defaults.synchronize());
    EXPECT_TRUE(defaults.boolForKey("x"));
}

TEST_F(UserDefaultsTest, AStoredFileThatIsNotADictionaryIsIgnored) {
    ASSERT_TRUE(writeFileAtomically(file, std::string_view("not a plist")));
    UserDefaults defaults(file);
    EXPECT_TRUE(defaults.dictionaryRepresentation().empty());
}

TEST_F(UserDefaultsTest, TypedGettersCoerceLikeThePlatform) {
    struct Case {
        Json value;
        std::optional<std::string> text;
        int64_t integer;
        double number;
        bool flag;
    };
    const Case cases[] = {
        {Json("42"), "42", 42, 42.0, true},
        {Json(" -7 pears"), " -7 pears", -7, -7.0, true},
        {Json("3.9e1x"), "3.9e1x", 3, 39.0, true},
        {Json("YES"), "YES", 0, 0.0, true},
        {Json("true"), "true", 0, 0.0, true},
        {Json("no"), "no", 0, 0.0, false},
        {Json("000"), "000", 0, 0.0, false},
        {Json("99999999999999999999"), "99999999999999999999", INT64_MAX, 1e20, true},
        {Json(2.75), "2.75", 2, 2.75, true},
        {Json(-0.5), "-0.5", 0, -0.5, true},
        {Json(0), "0", 0, 0.0, false},
        {Json(123), "123", 123, 123.0, true},
        {Json(true), "1", 1, 1.0, true},
        {Json(false), "0", 0, 0.0, false},
        {Json::array({1}), std::nullopt, 0, 0.0, false},
        {jsonFromData(Data{1}), std::nullopt, 0, 0.0, false},
    };
    UserDefaults defaults(file);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        defaults.setObject(c.value, "key");
        EXPECT_EQ(defaults.stringForKey("key"), c.text);
        EXPECT_EQ(defaults.integerForKey("key"), c.integer);
        EXPECT_DOUBLE_EQ(defaults.doubleForKey("key"), c.number);
        EXPECT_EQ(defaults.boolForKey("key"), c.flag);
    }
    EXPECT_FALSE(defaults.stringForKey("missing").has_value());
    EXPECT_EQ(defaults.integerForKey("missing"), 0);
    EXPECT_EQ(defaults.doubleForKey("missing"), 0.0);
    EXPECT_FALSE(defaults.boolForKey("missing"));
}

TEST_F(UserDefaultsTest, ConcurrentWritersLoseNothing) {
    UserDefaults defaults(file);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&defaults, t] {
            for (int i = 0; i < 100; ++i) {
                defaults.setInteger(i, "t" + std::to_string(t) + "-" + std::to_string(i));
                if (i % 25 == 0)
                    defaults.synchronize();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    ASSERT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(file).dictionaryRepresentation().size(), 400u);
}

}  // namespace
}  // namespace base
