#include <climits>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDK/Analytics/UTIntUtils.h"
#include "SDK/Analytics/UTMd5.h"
#include "SDK/Analytics/UTNumberUtils.h"
#include "SDK/Analytics/UTStringUtils.h"
#include "SDK/Analytics/UTTypeConvert.h"
#include "SDK/Analytics/UTZlibUtils.h"
#include "base/Compression.h"

namespace {

base::Data bytesOf(const std::string& text) { return base::Data(text.begin(), text.end()); }

TEST(UTHelpersTest, TextHashMatchesKnownValues) {
    struct Case { const char* text; int32_t hash; int32_t positive; };
    const Case cases[] = {
        {"", 0, 0},
        {"a", 97, 97},
        {"utdid_domain", 518825059, 518825059},
        {"utdid_key_123456789", 1427156438, 1427156438},
        {"utdid_key_pk_abcdefg", -455469921, 455469921},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UTStringUtils::hashCode(c.text), c.hash) << c.text;
        EXPECT_EQ(UTIntUtils::positive(UTStringUtils::hashCode(c.text)), c.positive) << c.text;
    }
    // Bytes above 0x7F count as negative; one character hashes only its first byte.
    EXPECT_EQ(UTStringUtils::hashCode("\xc3\xa9"), -61);
    EXPECT_EQ(UTIntUtils::positive(INT32_MIN), INT32_MIN);
}

// Integers from outside: what does not fit is refused, never converted.
TEST(UTHelpersTest, IntegersOutOfRangeAreRefused) {
    struct Case {
        const char* json;
        std::optional<int64_t> wide;
        std::optional<int32_t> narrow;
    };
    const Case cases[] = {
        {"42", 42, 42},
        {"-2147483648", -2147483648LL, INT32_MIN},
        {"2147483648", 2147483648LL, std::nullopt},
        {"1.5e12", 1500000000000LL, std::nullopt},
        {"-0.9", 0, 0},
        {"1e300", std::nullopt, std::nullopt},
        {"-1e300", std::nullopt, std::nullopt},
        {"9223372036854775807", INT64_MAX, std::nullopt},
        {"18446744073709551615", std::nullopt, std::nullopt},
        {"9.3e18", std::nullopt, std::nullopt},
        {"\"123abc\"", 123, 123},
        {"\"99999999999999999999\"", std::nullopt, std::nullopt},
        {"\"abc\"", std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt},
        {"[1]", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        auto value = base::parseJson(c.json);
        ASSERT_TRUE(value) << c.json;
        EXPECT_EQ(UTNumberUtils::int64Of(*value), c.wide) << c.json;
        EXPECT_EQ(UTNumberUtils::int32Of(*value), c.narrow) << c.json;
    }
}

TEST(UTHelpersTest, Crc16ArcAndPrefix) {
    base::Data digits = bytesOf("123456789");
    EXPECT_EQ(UTIntUtils::crc16Value(digits.data(), digits.size()), 0xBB3D);
    EXPECT_EQ(UTIntUtils::crc16Value(nullptr, 0), 0);
    base::Data prefixed = UTIntUtils::insertCrc16ToLeft(digits);
    ASSERT_EQ(prefixed.size(), 13u);
    EXPECT_EQ(base::Data(prefixed.begin(), prefixed.begin() + 4), (base::Data{0, 0, 0xBB, 0x3D}));
    EXPECT_EQ(base::Data(prefixed.begin() + 4, prefixed.end()), digits);
    EXPECT_EQ(UTShortUtils::bytes(0x1234), (base::Data{0x12, 0x34}));
    EXPECT_EQ(UTIntUtils::bytes(0x89ABCDEF), (base::Data{0x89, 0xAB, 0xCD, 0xEF}));
}

TEST(UTHelpersTest, Base64LineBreaksEvery64Characters) {
    std::string id = UTTypeConvert::newBase64Encode(base::Data(18, 0xAB), true);
    EXPECT_EQ(id.size(), 24u);
    EXPECT_EQ(id.find('='), std::string::npos);
    std::string long49 = UTTypeConvert::newBase64Encode(base::Data(49, 7), true);
    ASSERT_EQ(long49.size(), 64u + 2 + 4);
    EXPECT_EQ(long49.substr(64, 2), "\r\n");
    EXPECT_EQ(UTTypeConvert::newBase64Encode(base::Data(49, 7), false).size(), 68u);
    // Exactly 48 bytes: one full line and no trailing break.
    EXPECT_EQ(UTTypeConvert::newBase64Encode(base::Data(48, 1), true).size(), 64u);
    EXPECT_FALSE(UTTypeConvert::NSData2Base64({}));
    EXPECT_EQ(UTTypeConvert::NSData2Base64(bytesOf("hi")), "aGk=");
}

TEST(UTHelpersTest, DictDescribeAndCsv) {
    EXPECT_FALSE(UTStringUtils::getDictDescribe(base::Json::object()));
    EXPECT_FALSE(UTStringUtils::getDictDescribe(base::Json()));
    EXPECT_EQ(UTStringUtils::getDictDescribe(base::Json{{"a", "1"}}), "a=1");
    base::Json ordered = base::Json::object();
    ordered["z"] = "x";
    ordered[""] = "skipped";
    ordered["b"] = 2;
    EXPECT_EQ(UTStringUtils::getDictDescribe(ordered), "z=x,b=2");

    base::Json csv = UTStringUtils::convertCSVToDict("=x,k=,a=b=c,d=1,,noeq,d=2");
    EXPECT_EQ(csv, (base::Json{{"a", "b=c"}, {"d", "2"}}));
    EXPECT_EQ(UTStringUtils::convertCSVToDict(""), base::Json::object());
}

TEST(UTHelpersTest, TextFormsAndDigests) {
    EXPECT_TRUE(UTStringUtils::isEmpty(std::nullopt));
    EXPECT_TRUE(UTStringUtils::isEmpty(std::string()));
    EXPECT_FALSE(UTStringUtils::isEmpty(std::string("x")));
    EXPECT_EQ(UTStringUtils::stringValue(base::Json()), "");
    EXPECT_EQ(UTStringUtils::stringValue("abc"), "abc");
    EXPECT_EQ(UTStringUtils::sha1ForString("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_FALSE(UTStringUtils::sha1ForString(""));
    EXPECT_EQ(UTMd5::md5StrForNSString("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(UTMd5::md5StrForData(bytesOf("abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(UTMd5::md5ForData(bytesOf("abc"))->size(), 16u);
    EXPECT_FALSE(UTMd5::md5StrForNSString(""));
    EXPECT_FALSE(UTMd5::md5ForData({}));
}

TEST(UTHelpersTest, DeflateWithPresetDictionary) {
    base::Data dictionary(1024);
    for (size_t i = 0; i < dictionary.size(); ++i)
        dictionary[i] = static_cast<uint8_t>("page,event,arg1,arg2,"[i % 21]);
    base::Data input = bytesOf("page=Home,event=2101,arg1=button,arg2=,page=Home,event=2001");
    base::Data out(256);
    size_t outLength = out.size();
    ASSERT_EQ(UTZlibUtils::compress(out.data(), outLength, input.data(), input.size(),
                                    dictionary.data(), dictionary.size()),
              0);
    ASSERT_LT(outLength, out.size());
    out.resize(outLength);
    EXPECT_EQ(base::zlibDecompress(out, dictionary), input);
    EXPECT_FALSE(base::zlibDecompress(out));

    base::Data tiny(4);
    size_t tinyLength = tiny.size();
    EXPECT_EQ(UTZlibUtils::compress(tiny.data(), tinyLength, input.data(), input.size(),
                                    dictionary.data(), dictionary.size()),
              -5);
    EXPECT_EQ(tinyLength, 4u);
}

}  // namespace
