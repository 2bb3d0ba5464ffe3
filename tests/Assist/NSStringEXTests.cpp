#include "Assist/NSStringEX.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/LinearTime.h"
#include "support/TestEnvironment.h"

#include "Assist/NSStringHTMLEntities.h"
#include "base/AppLog.h"
#include "base/Calendar.h"
#include "base/Clock.h"
#include "base/Regex.h"
#include "ui/TextLayout.h"

namespace {

using namespace NSStringEX;

TEST(NSStringEXTest, NumbersAndWeights) {
    EXPECT_EQ(stringWithInt(-42), "-42");
    struct Case {
        double value;
        const char* text;
    };
    for (const Case& c : {Case{10.0, "10"}, Case{0, "0"}, Case{2.5, "2.5"}, Case{0.001, "0.001"}, Case{1.5, "1.5"},
                          Case{0.25, "0.25"}, Case{12.3456, "12.346"}, Case{100, "100"}})
        EXPECT_EQ(graceWeightValue(c.value), c.text) << c.value;
}

TEST(NSStringEXTest, UUIDIsUpperCaseAndNew) {
    std::string a = UUID(), b = UUID();
    EXPECT_TRUE(base::Regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}").matches(a)) << a;
    EXPECT_NE(a, b);
}

TEST(NSStringEXTest, DigestTrimAndSearch) {
    EXPECT_EQ(md5Value(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Value("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(md5Value("\xE4\xB8\xAD"), "aed1dfbc31703955e64806b799b67645");  // "中" as UTF-8
    EXPECT_EQ(md5Value(std::string("abc\0def", 7)), md5Value("abc")) << "ends at the first zero byte";

    EXPECT_EQ(trim(" \t\r\n a b \n\u3000"), "a b");
    EXPECT_EQ(trim("   "), "");
    EXPECT_EQ(trim(""), "");
    // Texts that start and end with a visible ASCII character come back as they are; any
    // other edge still goes through the pattern.
    EXPECT_EQ(trim("http://h/a b.jpg_310x310.jpg"), "http://h/a b.jpg_310x310.jpg");
    EXPECT_EQ(trim("a\x01\x1F b"), "a\x01\x1F b");
    EXPECT_EQ(trim("a\n"), "a");
    EXPECT_EQ(trim("\x0B" "a\x0C"), "a");
    EXPECT_EQ(trim("a\xC2\x85"), "a");  // U+0085 at the end
    EXPECT_EQ(trim("\xE4\xB8\xAD"), "\xE4\xB8\xAD");
    EXPECT_EQ(stringByRemovingControlCharacters("a\x01" "b\tc\u200Bd"), "abcd");
    EXPECT_EQ(stringByRemovingControlCharacters("plain"), "plain");

    EXPECT_TRUE(containsString("hello", "ell"));
    EXPECT_FALSE(containsString("hello", ""));
    EXPECT_FALSE(containsString("hello", "xyz"));

    EXPECT_TRUE(hasPrefixCaseInsensitive("HTTP://x", "http://"));
    EXPECT_TRUE(hasPrefixCaseInsensitive("\u00C9t\u00E9", "\u00E9T"));
    EXPECT_TRUE(hasPrefixCaseInsensitive("a.b(c", "A.B("));  // pattern characters stay literal
    EXPECT_FALSE(hasPrefixCaseInsensitive("xhttp", "http"));
    EXPECT_FALSE(hasPrefixCaseInsensitive("http", ""));
    EXPECT_FALSE(hasPrefixCaseInsensitive("ab", "abc"));
}

TEST(NSStringEXTest, NumbersInText) {
    struct Case {
        const char* text;
        bool pure;
        std::optional<std::string> number;
    };
    // isPureNumber only looks for a number-like run anywhere in the text.
    for (const Case& c : {Case{"123", true, "123"}, Case{"12.5", true, "12.5"}, Case{"abc1", true, "1"},
                          Case{"abc", false, std::nullopt}, Case{"1.", true, "1."}, Case{"", false, std::nullopt},
                          Case{"\u7EA6 3.5kg", true, "3.5"}, Case{"1..2", true, "1."}, Case{"..", false, std::nullopt}}) {
        EXPECT_EQ(isPureNumber(c.text), c.pure) << c.text;
        EXPECT_EQ(floatValueExceptChar(c.text), c.number) << c.text;
    }
}

TEST(NSStringEXTest, VersionsAndAffiliateIds) {
    EXPECT_EQ(majorVersion("1.2.3"), "1");
    EXPECT_EQ(minorVersion("1.2.3"), "2.3");
    EXPECT_EQ(majorVersion("1.2"), "");
    EXPECT_EQ(minorVersion("1.2"), "");
    EXPECT_EQ(minorVersion("1.2.3.4"), "");

    EXPECT_EQ(formatVaziri("vv_12_34_56"), "12");
    EXPECT_EQ(formatVaziri("x_vv_abc_"), "abc");
    EXPECT_EQ(formatVaziri("vv_12"), std::nullopt);
    EXPECT_EQ(formatVaziri("ab"), std::nullopt);
    EXPECT_EQ(formatVaziri("abvv_"), std::nullopt);
}

TEST(NSStringEXTest, ImageSizeSuffix) {
    struct Case {
        const char* url;
        std::optional<base::Utf16Range> range;
    };
    for (const Case& c : {Case{"http://img/a.jpg_310x310.jpg", base::Utf16Range{16, 12}},
                          Case{"http://img/a_sum.png", base::Utf16Range{12, 8}},
                          Case{"http://img/\u56FE_80X80.jpeg", base::Utf16Range{12, 11}},
                          Case{"http://img/a.jpg", std::nullopt}, Case{"http://img/a_310x310.gif", std::nullopt}})
        EXPECT_EQ(rangeOfKFSSuffix(c.url), c.range) << c.url;
}

TEST(NSStringEXTest, UrlEscapes) {
    struct Case {
        const char* plain;
        const char* escaped;
    };
    for (const Case& c : {Case{"a b", "a%20b"}, Case{"\u00E9", "%C3%A9"}, Case{"a?b&c=d", "a?b&c=d"},
                          Case{"#%/:;@", "%23%25%2F%3A%3B%40"}, Case{"tab\there", "tab\there"}}) {
        EXPECT_EQ(escapedURLString(c.plain), c.escaped) << c.plain;
        EXPECT_EQ(originalURLString(c.escaped), c.plain) << c.escaped;
    }
    EXPECT_EQ(originalURLString("100%"), "100%");
    EXPECT_EQ(originalURLString("a%2"), "a%2") << "never reads past the end";
    EXPECT_EQ(originalURLString("%zz%41"), "%zzA");
    EXPECT_EQ(originalURLString("%FF"), std::nullopt) << "not UTF-8";
}

TEST(NSStringEXTest, DecimalEntities) {
    EXPECT_EQ(decodeHtmlUnicodeCharacters("&#20013;&#22269; &#65;&#65;"), "\u4E2D\u56FD AA");
    EXPECT_EQ(decodeHtmlUnicodeCharacters("&#128512;"), "\U0001F600") << "beyond the basic plane";
    EXPECT_EQ(decodeHtmlUnicodeCharacters("&#55357; &#0; &#99999999999;"), "&#55357; &#0; &#99999999999;");
    EXPECT_EQ(decodeHtmlUnicodeCharacters("&#x41; &amp; &#65"), "&#x41; &amp; &#65");

    // Text of many references is decoded in linear time.
    auto references = [](size_t bytes) {
        std::string text;
        while (text.size() < bytes)
            text += "&#20013;😀";
        return text;
    };
    std::string decoded;
    for (size_t i = 0; i < 1000; ++i)
        decoded += "\u4E2D😀";
    EXPECT_EQ(decodeHtmlUnicodeCharacters(references(12000)), decoded);
    test::expectLinearTime(references, [](const std::string& text) { decodeHtmlUnicodeCharacters(text); });
}

TEST(NSStringEXTest, HtmlEntities) {
    using NSStringKVSDKHTMLEntities::stringByDecodingHTMLEntities;
    struct Case {
        const char* html;
        const char* text;
    };
    for (const Case& c : {Case{"no entities", "no entities"}, Case{"&copy; 2014", "&copy; 2014"},
                          Case{"&#x41;&#65", "AA"}, Case{"&#65;;", "A;"},
                          Case{"a &amp; b &lt;c&gt; &quot;d&quot; &apos;e&apos;", "a & b <c> \"d\" 'e'"},
                          Case{"x&nbsp;y &cap; &middot;", "x y \u2229 \u00B7"}, Case{"&#x1F600;", "\U0001F600"},
                          Case{"&& &", "&& &"}, Case{"&amp;amp;", "&amp;"}})
        EXPECT_EQ(stringByDecodingHTMLEntities(c.html), c.text) << c.html;

    {
        base::AppLogCapture log;
        EXPECT_EQ(stringByDecodingHTMLEntities("a&#zz; b"), "a&#zz; b");
        EXPECT_EQ(stringByDecodingHTMLEntities("&#xD800;"), "&#xD800;") << "a surrogate names no character";
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"Expected numeric character entity but got &#zz;",
                                                          "Expected numeric character entity but got &#xD800;"}));
    }
    // Hostile text: one short line for the whole text, however many entities and however
    // long the text after them.
    base::AppLogCapture log;
    std::string hostile = "&#xq1 c";
    for (int i = 0; i < 10000; ++i)
        hostile += " &#" + std::string(100, 'z');
    hostile += " &#\u4E2D\u4E2D\u4E2D\u4E2D\u4E2D\u4E2D\u4E2D\u4E2D\u4E2D\u4E2D\u4E2D";
    EXPECT_EQ(stringByDecodingHTMLEntities(hostile), hostile);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "Expected numeric character entity but got &#xq1; (10002 malformed entities in the text)"}));
    base::AppLogCapture longOne;
    stringByDecodingHTMLEntities("&#" + std::string(1 << 20, 'z'));
    std::string cjk = "a";
    for (int i = 0; i < 20; ++i)
        cjk += "\u4E2D";
    stringByDecodingHTMLEntities("&#" + cjk);
    EXPECT_EQ(longOne.lines(),
              (std::vector<std::string>{"Expected numeric character entity but got &#" + std::string(32, 'z') + "...;",
                                        "Expected numeric character entity but got &#" + cjk.substr(0, 31) + "...;"}))
        << "cut to whole characters";
}

TEST(NSStringEXTest, Dates) {
    test::TestEnvironment env;
    EXPECT_EQ(zdDateString("2014-03-09 18:30:05"), "2014-03-09");
    EXPECT_EQ(zdDateString("2014-03-09"), std::nullopt);
    EXPECT_EQ(zdDateString("2014-02-30 10:00:00"), std::nullopt);
    base::Clock::setWall(base::dateFromFields({.year = 2014, .month = 11, .day = 11, .hour = 9, .minute = 5,
                                               .second = 7}).seconds);
    EXPECT_EQ(normalDateString(), "2014-11-11 09:05:07");
}

TEST(NSStringEXTest, SplitByBytesNeverCutsACharacter) {
    struct Case {
        std::string text;
        int limit;
        std::vector<std::string> pieces;
    };
    const std::string han = "\u4E2D\u6587\u5B57";  // 3 characters of 3 bytes
    for (const Case& c : {
             Case{han, 6, {"\u4E2D\u6587", "\u5B57"}},
             Case{"abcdefg", 3, {"abc", "def", "g"}},
             Case{"abcdef", 3, {"abc", "def"}},
             Case{"ab\U0001F600cd", 4, {"ab", "\U0001F600", "cd"}},  // the emoji does not fit after "ab"
             Case{"a\u4E2D", 3, {"a", "\u4E2D"}},
             Case{"", 4, {}},
         })
        EXPECT_EQ(splitStringForLength(c.text, c.limit), c.pieces) << c.text << " / " << c.limit;

    // A long chat message: every piece is whole UTF-8 within the limit and they add up.
    std::string message;
    for (int i = 0; i < 700; ++i)
        message += i % 3 ? "\u4F60" : "\U0001F600x";
    std::vector<std::string> pieces = splitStringForLength(message, 1024);
    ASSERT_GT(pieces.size(), 1u);
    std::string joined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        EXPECT_LE(pieces[i].size(), 1024u);
        if (i + 1 < pieces.size()) {
            EXPECT_GT(pieces[i].size() + 4, 1024u) << "ends as late as the limit allows";
        }
        joined += pieces[i];
    }
    EXPECT_EQ(joined, message);
}

double drawnWidth(const std::string& text, const ui::Font& font) {
    ui::TextAttributes attributes;
    attributes.font = font;
    return ui::TextLayout(ui::AttributedString(text, attributes)).size().width;
}

TEST(NSStringEXTest, SplitByWidth) {
    const ui::Font font = ui::Font::systemFont(14);
    const std::string text = "The quick brown fox jumps over the lazy dog again and again";
    EXPECT_EQ(splitStringForWidthUseFont("short", 500, font), std::vector<std::string>{"short"});
    EXPECT_EQ(splitStringForWidthUseFont(text, 0, font), std::nullopt);
    EXPECT_EQ(splitStringForWidthUseFont("ab c", 1, font), (std::vector<std::string>{"a", "b", "c"}))
        << "not one character fits: one per line, never an endless run of empty lines";

    std::optional<std::vector<std::string>> lines = splitStringForWidthUseFont(text, 80, font);
    ASSERT_TRUE(lines);
    ASSERT_GT(lines->size(), 2u);
    std::string joined;
    for (const std::string& line : *lines) {
        EXPECT_LE(drawnWidth(line, font), 80) << line;
        EXPECT_NE(line.front(), ' ');
        joined += line;
    }
    std::string withoutSpaces = text;
    std::erase(withoutSpaces, ' ');
    std::erase(joined, ' ');
    EXPECT_EQ(joined, withoutSpaces) << "nothing but blanks between lines is lost";
    // Each line is the longest that fits: adding the next character of the text overflows.
    const std::string& first = lines->front();
    EXPECT_GT(drawnWidth(text.substr(0, first.size() + 1), font), 80);

    // A character wider than the width gets a line of its own and the split goes on.
    const double dash = drawnWidth("\u2014", font);
    ASSERT_GT(dash, 9);
    std::optional<std::vector<std::string>> wide = splitStringForWidthUseFont("i\u2014\u2014i", 9, font);
    ASSERT_TRUE(wide);
    EXPECT_EQ(*wide, (std::vector<std::string>{"i", "\u2014", "\u2014", "i"}));
}

TEST(NSStringEXTest, SpacesForFont) {
    const ui::Font font = ui::Font::systemFont(14);
    const double space = drawnWidth(" ", font);
    ASSERT_GT(space, 0);
    EXPECT_EQ(spacesForFont(font, space * 0.9), "");
    EXPECT_EQ(spacesForFont(font, space * 10.5), std::string(10, ' '));
    EXPECT_EQ(spacesForFont(font, -5), "");
}

}  // namespace
