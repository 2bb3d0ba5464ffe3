#include "base/Digest.h"

#include <string>

#include <gtest/gtest.h>

#include "HexBytes.h"

namespace {

using base::HexCase;

struct DigestCase {
    std::string input;
    const char* md5;
    const char* sha1;
    const char* sha256;
};

// FIPS 180 and RFC 1321 examples.
const DigestCase kDigestCases[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d",
     "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
};

TEST(DigestTest, KnownAnswersOnTextAndData) {
    for (const auto& c : kDigestCases) {
        SCOPED_TRACE("input \"" + c.input + "\"");
        base::Data bytes = base::dataFromString(c.input);
        EXPECT_EQ(base::md5Hex(c.input), c.md5);
        EXPECT_EQ(base::md5Hex(bytes), c.md5);
        EXPECT_EQ(base::md5(bytes), hexBytes(c.md5));
        EXPECT_EQ(base::sha1Hex(c.input), c.sha1);
        EXPECT_EQ(base::sha1Hex(bytes), c.sha1);
        EXPECT_EQ(base::sha1(c.input), hexBytes(c.sha1));
        EXPECT_EQ(base::sha256Hex(c.input), c.sha256);
        EXPECT_EQ(base::sha256Hex(bytes), c.sha256);
        EXPECT_EQ(base::sha256(c.input), hexBytes(c.sha256));
    }
}

TEST(DigestTest, Sha1OfAMillionA) {
    EXPECT_EQ(base::sha1Hex(std::string(1000000, 'a')), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(DigestTest, HexCaseIsTheCallersChoice) {
    EXPECT_EQ(base::md5Hex("abc", HexCase::Upper), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(base::sha1Hex("abc", HexCase::Upper), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    EXPECT_EQ(base::toHex(base::Data{0x00, 0x0f, 0xa0, 0xff}), "000fa0ff");
    EXPECT_EQ(base::toHex(base::Data{0x00, 0x0f, 0xa0, 0xff}, HexCase::Upper), "000FA0FF");
    EXPECT_EQ(base::toHex({}), "");
}

// RFC 2202, section 3: all seven HMAC-SHA1 cases (short, long and block-size-exceeding keys).
TEST(DigestTest, HmacSha1Rfc2202) {
    struct Case {
        base::Data key;
        base::Data message;
        const char* mac;
    };
    const Case cases[] = {
        {base::Data(20, 0x0b), base::dataFromString("Hi There"),
         "b617318655057264e28bc0b6fb378c8ef146be00"},
        {base::dataFromString("Jefe"), base::dataFromString("what do ya want for nothing?"),
         "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {base::Data(20, 0xaa), base::Data(50, 0xdd), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {hexBytes("0102030405060708090a0b0c0d0e0f10111213141516171819"), base::Data(50, 0xcd),
         "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {base::Data(20, 0x0c), base::dataFromString("Test With Truncation"),
         "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {base::Data(80, 0xaa),
         base::dataFromString("Test Using Larger Than Block-Size Key - Hash Key First"),
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {base::Data(80, 0xaa),
         base::dataFromString(
             "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data"),
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("RFC 2202 case " + std::to_string(i + 1));
        EXPECT_EQ(base::toHex(base::hmacSha1(cases[i].key, cases[i].message)), cases[i].mac);
    }
    EXPECT_EQ(base::toHex(base::hmacSha1(std::string_view("Jefe"),
                                         std::string_view("what do ya want for nothing?"))),
              "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
}

TEST(DigestTest, HmacSha1WithEmptyKeyAndMessage) {
    // Value from Python's hmac module: HMAC-SHA1 of "" under "".
    EXPECT_EQ(base::toHex(base::hmacSha1(base::Data{}, base::Data{})),
              "fbdb1d1b18aa6c08324b7d64b71fb76370690e1d");
}

// The standard check value of the CRC-32 used by gzip and PNG.
TEST(DigestTest, Crc32) {
    EXPECT_EQ(base::crc32("123456789"), 0xCBF43926u);
    EXPECT_EQ(base::crc32(base::dataFromString("123456789")), 0xCBF43926u);
    EXPECT_EQ(base::crc32(""), 0u);
}

}  // namespace
