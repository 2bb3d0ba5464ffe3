#include "Assist/NSURLEX.h"

#include <gtest/gtest.h>

#include "Assist/CollectionEX.h"
#include "base/AppLog.h"

namespace {

TEST(NSURLEXTest, ServerTextBecomesAUrl) {
    struct Case {
        const char* text;
        std::optional<std::string> url;
    };
    for (const Case& c : {
             Case{"  http://a.b/c d?q=\u4E2D#top \n", "http://a.b/c%20d?q=%E4%B8%AD#top"},
             Case{"http://a.b/x?a=1&b=[2]|{3}", "http://a.b/x?a=1&b=%5B2%5D%7C%7B3%7D"},
             Case{"http://a.b/100%", "http://a.b/100%25"},
             Case{"http://a.b/\"q\"<>^`\\", "http://a.b/%22q%22%3C%3E%5E%60%5C"},
             Case{"", std::nullopt},
             Case{" \t\n ", std::nullopt},
         })
        EXPECT_EQ(NSURLEX::URLWithStringAddingPercentEscapes(c.text), c.url) << c.text;
}

TEST(NSURLEXTest, QueryBuilding) {
    base::Json params = {{"q", "a b&c=d"}, {"reserved", "!*'();:@&=+$,/?%#[]"}, {"n", 3}};
    base::AppLogCapture log;
    EXPECT_EQ(NSURLEX::urlWith("http://h/s", params),
              "http://h/s?q=a%20b%26c%3Dd&reserved=%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D&n=3");
    EXPECT_EQ(log.lines(), std::vector<std::string>{"warning: n is not NSString Class"});

    EXPECT_EQ(NSURLEX::urlWith("a/b?x=1", {{"y", "2"}}), "a/b?x=1&y=2");
    EXPECT_EQ(NSURLEX::urlWith("a/b?x=1", base::Json::object()), "a/b?x=1&");
    EXPECT_EQ(NSURLEX::urlWith("a/b", base::Json::object()), "a/b?");
    EXPECT_EQ(NSURLEX::urlWith("a/b#f?g", {{"y", "2"}}), "a/b#f?g?y=2") << "a \"?\" in the fragment is no query";
    EXPECT_EQ(NSURLEX::urlWith("http://h/s", {{"k", "\u4E2D"}}), "http://h/s?k=%E4%B8%AD");
}

TEST(NSURLEXTest, QueryReading) {
    EXPECT_EQ(NSURLEX::queryParams("http://h/p"), std::nullopt);
    EXPECT_EQ(NSURLEX::queryParams("http://h/p?"), base::Json::object());
    EXPECT_EQ(NSURLEX::queryParams("http://h/p?a=1&b=x%20y&a=2&c=%E4%B8%AD#frag"),
              (base::Json{{"a", "2"}, {"b", "x y"}, {"c", "\u4E2D"}}));
    // Left open by the platform: parts without "=", extra "=", bad escapes. None may fail.
    EXPECT_EQ(NSURLEX::queryParams("x://h?flag&k=v=w&bad=%zz&&=e"),
              (base::Json{{"flag", ""}, {"k", "v"}, {"bad", "%zz"}, {"", "e"}}));
    // A query built here reads back.
    base::Json params = {{"q", "a&b=c d"}, {"w", "\u4E2D"}};
    EXPECT_EQ(NSURLEX::queryParams(NSURLEX::urlWith("http://h/s", params)), params);
}

TEST(CollectionEXTest, TolerantReads) {
    base::Json array = base::Json::array({1, nullptr, "x"});
    base::Json dict = {{"a", 1}, {"n", nullptr}};
    EXPECT_EQ(NSArrayEX::safeObjectAtIndex(array, 0), 1);
    EXPECT_TRUE(NSArrayEX::safeObjectAtIndex(array, 1).is_null());
    EXPECT_TRUE(NSArrayEX::safeObjectAtIndex(array, 3).is_null()) << "out of range reads nothing";
    EXPECT_TRUE(NSArrayEX::safeObjectAtIndex(dict, 0).is_null());
    EXPECT_TRUE(NSArrayEX::safeValueForKey(array, "a").is_null());

    EXPECT_EQ(NSDictionaryEX::safeValueForKey(dict, "a"), 1);
    EXPECT_TRUE(NSDictionaryEX::safeValueForKey(dict, "n").is_null());
    EXPECT_TRUE(NSDictionaryEX::safeValueForKey(dict, "missing").is_null());
    EXPECT_TRUE(NSDictionaryEX::safeValueForKey(array, "a").is_null());
    EXPECT_TRUE(NSDictionaryEX::safeObjectAtIndex(dict, 0).is_null());
}

TEST(CollectionEXTest, KeySetsAndSkuLines) {
    base::Json set = NSDictionaryEX::dictionaryWithArray({"a", "b"});
    EXPECT_EQ(set, (base::Json{{"a", true}, {"b", true}}));
    EXPECT_TRUE(NSDictionaryEX::arrayIsKeys(set, {"a", "b"}));
    EXPECT_TRUE(NSDictionaryEX::arrayIsKeys(set, {}));
    EXPECT_FALSE(NSDictionaryEX::arrayIsKeys(set, {"a", "c"}));
    EXPECT_TRUE(NSDictionaryEX::arrayIsKeys({{"a", nullptr}}, {"a"})) << "a null value is a value";
    EXPECT_FALSE(NSDictionaryEX::arrayIsKeys({{"a", nullptr}}, {"a", "b"}));
    EXPECT_FALSE(NSDictionaryEX::arrayIsKeys(base::Json::array({"a"}), {"a"}));

    base::Json sku = {{"\u989C\u8272", "\u7EA2"}, {"size", "XL"}, {"count", 2}};
    EXPECT_EQ(NSDictionaryEX::skuDictionaryToDescription(sku),
              "\u989C\u8272\uFF1A\u7EA2\uFF0Csize\uFF1AXL\uFF0Ccount\uFF1A2");
    EXPECT_EQ(NSDictionaryEX::skuDictionaryToDescription(base::Json::object()), "");
}

}  // namespace
