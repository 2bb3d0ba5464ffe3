#include "base/Compression.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using base::Data;

Data sampleText() {
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "item " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog\n";
    return base::dataFromString(text);
}

Data noise(size_t size) {
    Data bytes(size);
    uint32_t state = 12345;
    for (auto& byte : bytes) {
        state = state * 1103515245 + 12345;
        byte = static_cast<uint8_t>(state >> 16);
    }
    return bytes;
}

Data concat(Data a, const Data& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The output of `printf 'hello hello hello\n' | gzip -n`.
const Data kGzipToolOutput = {0x1f, 0x8b, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03,
                              0xcb, 0x48, 0xcd, 0xc9, 0xc9, 0x57, 0xc8, 0x40, 0x90, 0x5c,
                              0x00, 0x3b, 0x7c, 0x8a, 0xdf, 0x12, 0x00, 0x00, 0x00};

TEST(CompressionTest, GzipRoundTrips) {
    for (const Data& input : {Data{}, Data{'x'}, sampleText(), noise(200000)}) {
        SCOPED_TRACE(input.size());
        Data packed = base::gzipCompress(input);
        EXPECT_TRUE(base::isGzip(packed));
        EXPECT_EQ(base::gzipDecompress(packed), input);
    }
    EXPECT_LT(base::gzipCompress(sampleText()).size(), sampleText().size() / 4);
}

TEST(CompressionTest, GzipReadsTheGzipToolsOutputAndConcatenatedMembers) {
    EXPECT_EQ(base::gzipDecompress(kGzipToolOutput), base::dataFromString("hello hello hello\n"));
    Data twoMembers = concat(kGzipToolOutput, base::gzipCompress(base::dataFromString("bye")));
    EXPECT_EQ(base::gzipDecompress(twoMembers), base::dataFromString("hello hello hello\nbye"));
}

TEST(CompressionTest, IsGzip) {
    EXPECT_TRUE(base::isGzip(kGzipToolOutput));
    EXPECT_FALSE(base::isGzip(base::zlibCompress(sampleText())));
    EXPECT_FALSE(base::isGzip(Data{0x1f}));
    EXPECT_FALSE(base::isGzip(Data{}));
}

TEST(CompressionTest, TruncatedOrCorruptInputIsRefused) {
    struct Framing {
        const char* name;
        Data packed;
        std::optional<Data> (*unpack)(const Data&);
    };
    const Framing framings[] = {
        {"gzip", base::gzipCompress(sampleText()),
         [](const Data& d) { return base::gzipDecompress(d); }},
        {"zlib", base::zlibCompress(sampleText()),
         [](const Data& d) { return base::zlibDecompress(d); }},
        {"raw", base::deflateRaw(sampleText()), [](const Data& d) { return base::inflateRaw(d); }},
    };
    for (const auto& f : framings) {
        SCOPED_TRACE(f.name);
        ASSERT_EQ(f.unpack(f.packed), sampleText());
        // Every proper prefix, the empty one included.
        for (size_t length = 0; length < f.packed.size(); ++length)
            ASSERT_FALSE(f.unpack(Data(f.packed.begin(), f.packed.begin() + length)))
                << "prefix of " << length << " bytes";
        // Bytes after the end of the stream.
        EXPECT_FALSE(f.unpack(concat(f.packed, Data{0})));
        EXPECT_FALSE(f.unpack(noise(100)));
    }
    // Gzip and zlib carry check values, so a changed last byte is caught.
    for (const auto& f : {framings[0], framings[1]}) {
        SCOPED_TRACE(f.name);
        Data corrupt = f.packed;
        corrupt.back() ^= 0x01;
        EXPECT_FALSE(f.unpack(corrupt));
    }
}

TEST(CompressionTest, SizeCapRefusesLargerOutput) {
    const Data zeros(1 << 20, 0);
    const Data packed = base::gzipCompress(zeros);
    ASSERT_LT(packed.size(), 2048u);  // a thousandfold expansion: what a zip bomb relies on
    EXPECT_EQ(base::gzipDecompress(packed, zeros.size()), zeros);
    EXPECT_FALSE(base::gzipDecompress(packed, zeros.size() - 1));
    EXPECT_FALSE(base::gzipDecompress(packed, 1000));
    EXPECT_FALSE(base::zlibDecompress(base::zlibCompress(zeros), {}, zeros.size() - 1));
    EXPECT_FALSE(base::inflateRaw(base::deflateRaw(zeros), {}, zeros.size() - 1));
    EXPECT_EQ(base::inflateRaw(base::deflateRaw(zeros), {}, zeros.size()), zeros);
    // The cap counts the output of all gzip members together.
    EXPECT_FALSE(base::gzipDecompress(concat(packed, packed), 2 * zeros.size() - 1));
}

class DictionaryTest : public testing::Test {
protected:
    const Data dictionary = base::dataFromString(
        "{\"status\":\"success\",\"data\":{\"itemId\":\"\",\"title\":\"\",\"price\":\"\"}}");
    const Data message =
        base::dataFromString("{\"status\":\"success\",\"data\":{\"itemId\":\"42\",\"title\":"
                             "\"tea\",\"price\":\"9.90\"}}");
};

TEST_F(DictionaryTest, RawDeflateNeedsTheSameDictionary) {
    Data packed = base::deflateRaw(message, dictionary);
    EXPECT_LT(packed.size(), base::deflateRaw(message).size());
    EXPECT_EQ(base::inflateRaw(packed, dictionary), message);
    // Without it, the back references point before the start of the output.
    EXPECT_FALSE(base::inflateRaw(packed));
}

TEST_F(DictionaryTest, ZlibStreamAsksForItsDictionary) {
    Data packed = base::zlibCompress(message, dictionary);
    EXPECT_EQ(base::zlibDecompress(packed, dictionary), message);
    EXPECT_FALSE(base::zlibDecompress(packed));
    // The stream records the dictionary's Adler-32, so a different one is refused.
    Data other = dictionary;
    other[0] = '[';
    EXPECT_FALSE(base::zlibDecompress(packed, other));
    // A dictionary offered to a stream that needs none is simply not used.
    EXPECT_EQ(base::zlibDecompress(base::zlibCompress(message), dictionary), message);
}

}  // namespace
