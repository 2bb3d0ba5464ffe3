#include "base/TextEncoding.h"

#include <string>

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(TextEncoding, Gb18030RoundTripsCjkText) {
    const std::string text = "购物车 Cart 中文，标点！";
    auto encoded = utf8ToGB18030(text);
    ASSERT_TRUE(encoded);
    // Two bytes per CJK character and full-width mark, one per ASCII byte.
    EXPECT_EQ(encoded->substr(0, 6), "\xB9\xBA\xCE\xEF\xB3\xB5");
    EXPECT_EQ(encoded->size(), 24u);
    EXPECT_EQ(gb18030ToUtf8(*encoded), text);
}

TEST(TextEncoding, Gb18030FourByteSequences) {
    // U+20000 (CJK Extension B) and U+00E5 sit in GB 18030's four-byte area.
    EXPECT_EQ(utf8ToGB18030("\xF0\xA0\x80\x80"), std::string("\x95\x32\x82\x36"));
    EXPECT_EQ(gb18030ToUtf8("\x95\x32\x82\x36"), std::string("\xF0\xA0\x80\x80"));
    EXPECT_EQ(utf8ToGB18030("å"), std::string("\x81\x30\x8A\x32"));
    EXPECT_EQ(gb18030ToUtf8("\x81\x30\x8A\x32"), std::string("å"));
    EXPECT_EQ(gb18030ToUtf8(*utf8ToGB18030("😀")), std::string("😀"));
}

TEST(TextEncoding, InvalidInputIsRejectedUnlessLossy) {
    EXPECT_EQ(gb18030ToUtf8("\xB9"), std::nullopt);          // truncated pair
    EXPECT_EQ(gb18030ToUtf8("a\x81\x30z"), std::nullopt);    // broken four-byte sequence
    EXPECT_EQ(utf8ToGB18030("bad \xFF"), std::nullopt);      // not UTF-8
    EXPECT_EQ(utf8ToGB2312("😀"), std::nullopt);             // not in GB 2312
    EXPECT_EQ(encodeText("x", "no-such-encoding"), std::nullopt);
    EXPECT_EQ(decodeText("x", "no-such-encoding", Conversion::Lossy), std::nullopt);

    auto lossy = gb18030ToUtf8("a\xB9", Conversion::Lossy);
    ASSERT_TRUE(lossy);
    EXPECT_EQ(*lossy, "a\xEF\xBF\xBD");
    auto substituted = utf8ToGB2312("中😀", Conversion::Lossy);
    ASSERT_TRUE(substituted);
    EXPECT_EQ(substituted->substr(0, 2), "\xD6\xD0");
    EXPECT_GT(substituted->size(), 2u);
}

TEST(TextEncoding, Gb2312AndOtherEncodingsByName) {
    EXPECT_EQ(utf8ToGB2312("中文"), std::string("\xD6\xD0\xCE\xC4"));
    EXPECT_EQ(gb2312ToUtf8("\xD6\xD0\xCE\xC4"), std::string("中文"));
    EXPECT_EQ(encodeText("é", "ISO-8859-1"), std::string("\xE9"));
    EXPECT_EQ(decodeText("\xE9", "ISO-8859-1"), std::string("é"));
    EXPECT_EQ(encodeText("", "GB18030"), std::string());
}

TEST(TextEncoding, Utf8DecodesToItselfAndBadBytesAsTheModeSays) {
    // Well-formed UTF-8 is handed back as it is, under any spelling of the name; anything else
    // goes through the converter.
    for (const char* name : {"UTF-8", "utf-8", "utf8"})
        EXPECT_EQ(decodeText("购物 \xEF\xBB\xBFok😀", name), std::string("购物 \xEF\xBB\xBFok😀")) << name;
    EXPECT_EQ(decodeText("a\xFF", "UTF-8"), std::nullopt);
    EXPECT_EQ(decodeText("a\xC0\xAF", "UTF-8"), std::nullopt);  // an overlong '/'
    EXPECT_EQ(decodeText("a\xFF", "UTF-8", Conversion::Lossy), std::string("a\xEF\xBF\xBD"));
}

TEST(PercentEncoding, EscapesUtf8BytesOutsideTheAllowedSet) {
    EXPECT_EQ(percentEncode("a b&c=d/é~-._"), "a%20b%26c%3Dd%2F%C3%A9~-._");
    EXPECT_EQ(percentEncode("中"), "%E4%B8%AD");
    EXPECT_EQ(percentEncode("a/b?c", std::string(kUrlUnreservedCharacters) + "/?"), "a/b?c");
    EXPECT_EQ(percentEncode("100%"), "100%25");
    EXPECT_EQ(percentEncode(""), "");
}

TEST(PercentEncoding, DecodesAndRejectsMalformedEscapes) {
    EXPECT_EQ(percentDecode("a%20b%2fc+d"), std::string("a b/c+d"));
    EXPECT_EQ(percentDecode("%E4%B8%AD%e6%96%87"), std::string("中文"));
    EXPECT_EQ(percentDecode(percentEncode("k=v&x=购物 😀")), std::string("k=v&x=购物 😀"));
    for (const char* bad : {"%", "%2", "a%G0", "%zz", "%FF", "%E4%B8"})
        EXPECT_EQ(percentDecode(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace base
