#include "base/Base64.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using base::Base64Lines;
using base::Data;

Data allBytes() {
    Data bytes(256);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i);
    return bytes;
}

// RFC 4648, section 10.
TEST(Base64Test, Rfc4648Vectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},       {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(base::base64Encode(std::string_view(plain)), encoded);
        EXPECT_EQ(base::base64Encode(base::dataFromString(plain)), encoded);
        EXPECT_EQ(base::base64Decode(encoded), base::dataFromString(plain));
        // The URL-safe form of these is the same text, padded or not.
        std::string unpadded(encoded);
        unpadded.erase(unpadded.find_last_not_of('=') + 1);
        EXPECT_EQ(base::base64UrlEncode(std::string_view(plain)), unpadded);
        EXPECT_EQ(base::base64UrlEncode(std::string_view(plain), true), encoded);
        EXPECT_EQ(base::base64UrlDecode(unpadded), base::dataFromString(plain));
        EXPECT_EQ(base::base64UrlDecode(encoded), base::dataFromString(plain));
    }
}

TEST(Base64Test, AlphabetsDifferOnlyInTheLastTwoSymbols) {
    Data bytes{0xfb, 0xff, 0xbf};
    EXPECT_EQ(base::base64Encode(bytes), "+/+/");
    EXPECT_EQ(base::base64UrlEncode(bytes), "-_-_");
    EXPECT_EQ(base::base64Decode("+/+/"), bytes);
    EXPECT_EQ(base::base64UrlDecode("-_-_"), bytes);
    EXPECT_FALSE(base::base64Decode("-_-_"));
    EXPECT_FALSE(base::base64UrlDecode("+/+/"));

    Data all = allBytes();
    EXPECT_EQ(base::base64Decode(base::base64Encode(all)), all);
    EXPECT_EQ(base::base64UrlDecode(base::base64UrlEncode(all)), all);
}

TEST(Base64Test, DecodingSkipsWhitespace) {
    EXPECT_EQ(base::base64Decode("Zm9v\r\nYmFy"), base::dataFromString("foobar"));
    EXPECT_EQ(base::base64Decode(" Zm 9v\tYg= =\n"), base::dataFromString("foob"));
    EXPECT_EQ(base::base64Decode(" \r\n"), Data{});
    EXPECT_EQ(base::base64UrlDecode("Zm9v\nYg"), base::dataFromString("foob"));
}

TEST(Base64Test, RejectsMalformedText) {
    const char* standard[] = {
        "Zm9v!",     // character outside the alphabet
        "Zm9\x80",   // high byte
        "Zg",        // padding is required
        "Zg=",       // too little padding
        "Zg===",     // too much padding
        "Zm8==",
        "Zm9v=",
        "=",
        "Zg==Zg==",  // data after padding
        "Zg=a",
        "Zm9vY",     // a lone final symbol carries no whole byte
    };
    for (const char* text : standard) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(base::base64Decode(text));
    }
    EXPECT_FALSE(base::base64Decode(std::string_view("Zm9v\0", 5)));

    const char* urlSafe[] = {"Zm9vY", "Zg=", "Zg===", "Zg==Zg", "Zm9v*", "Zm+v"};
    for (const char* text : urlSafe) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(base::base64UrlDecode(text));
    }
}

// CR LF goes between lines of the chosen length, never after the last one.
TEST(Base64Test, LineBreaks) {
    Data all = allBytes();
    struct Case {
        Base64Lines lines;
        size_t lineLength;
    };
    for (const Case& c : {Case{Base64Lines::Every64, 64}, Case{Base64Lines::Every76, 76}}) {
        SCOPED_TRACE(c.lineLength);
        size_t fullLineBytes = c.lineLength / 4 * 3;
        Data oneLine(all.begin(), all.begin() + fullLineBytes);
        EXPECT_EQ(base::base64Encode(oneLine, c.lines), base::base64Encode(oneLine));

        std::string flat = base::base64Encode(all);
        std::string broken = base::base64Encode(all, c.lines);
        std::string expected;
        for (size_t start = 0; start < flat.size(); start += c.lineLength)
            expected += (start ? "\r\n" : "") + flat.substr(start, c.lineLength);
        EXPECT_EQ(broken, expected);
        EXPECT_NE(broken.substr(broken.size() - 2), "\r\n");
        EXPECT_EQ(base::base64Decode(broken), all);
    }
    Data justOver(49, 0);
    EXPECT_EQ(base::base64Encode(justOver, Base64Lines::Every64),
              std::string(64, 'A') + "\r\n" + "AA==");
}

}  // namespace
