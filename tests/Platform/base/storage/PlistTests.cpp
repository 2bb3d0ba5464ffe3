#include "base/Plist.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>
#include <plist/plist.h>

#include "base/FileManager.h"
#include "base/Sandbox.h"

namespace base {
namespace {

// Keys out of alphabetical order, so a writer or reader that sorts them is caught.
Json sampleDocument() {
    Json inner = Json::object();
    inner["zeta"] = Json::array({1, "二", 3.5, false, Json::object()});
    inner["alpha"] = jsonFromData(Data{});
    return Json{
        {"title", "购物车 — カート"},
        {"count", std::numeric_limits<int64_t>::max()},
        {"negative", std::numeric_limits<int64_t>::min()},
        {"huge", std::numeric_limits<uint64_t>::max()},
        {"price", 0.1},
        {"enabled", true},
        {"payload", jsonFromData(Data{0x00, 0xFF, 0x7F, 0x80})},
        {"created", jsonFromDate(Date(1700000000))},
        {"before2001", jsonFromDate(Date(900000000))},
        {"empty", Json::array()},
        {"nested", inner},
    };
}

// The parameter says which format to write: false XML, true binary.
class PlistRoundTrip : public testing::TestWithParam<bool> {
protected:
    std::optional<Data> write(const Json& value) const {
        return GetParam() ? Plist::writeBinary(value) : Plist::writeXml(value);
    }
};

TEST_P(PlistRoundTrip, KeepsEveryTypeAndTheKeyOrder) {
    Json document = sampleDocument();
    auto written = write(document);
    ASSERT_TRUE(written.has_value());
    auto back = Plist::read(*written);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, document);

    std::vector<std::string> keys;
    for (const auto& [key, value] : back->items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"title", "count", "negative", "huge", "price", "enabled",
                                              "payload", "created", "before2001", "empty", "nested"}));
    EXPECT_TRUE((*back)["huge"].is_number_unsigned());
    EXPECT_TRUE((*back)["negative"].is_number_integer() && !(*back)["negative"].is_number_unsigned());
    EXPECT_TRUE(isJsonDate((*back)["created"]));
    EXPECT_TRUE(isJsonData((*back)["payload"]));
}

TEST_P(PlistRoundTrip, LeavesNullsOutAndRefusesWhatHasNoPlistForm) {
    auto written = write(Json{{"a", nullptr}, {"b", Json::array({nullptr, 1})}});
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(Plist::read(*written), (Json{{"b", Json::array({1})}}));

    EXPECT_FALSE(write(Json(nullptr)).has_value());
    // Plist dates hold whole seconds from 2001 in 32 bits.
    EXPECT_FALSE(write(Json{{"far", jsonFromDate(Date(1e11))}}).has_value());
    EXPECT_FALSE(write(Json::array({jsonFromDate(Date(-3e9))})).has_value());
}

INSTANTIATE_TEST_SUITE_P(Formats, PlistRoundTrip, testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Binary" : "Xml"); });

TEST(Plist, BinaryKeepsFractionalDatesOnBothSidesOf2001) {
    for (double seconds : {1700000000.25, 978307100.75, 978307200.0, 946684799.5}) {
        SCOPED_TRACE(seconds);
        auto written = Plist::writeBinary(Json::array({jsonFromDate(Date(seconds))}));
        ASSERT_TRUE(written.has_value());
        auto back = Plist::read(*written);
        ASSERT_TRUE(back.has_value());
        auto date = dateFromJson((*back)[0]);
        ASSERT_TRUE(date.has_value());
        EXPECT_NEAR(date->seconds, seconds, 1e-6);
    }
}

// A binary property list of one array of dates, each stored as the double of seconds since
// 2001 that other writers may put there (any value, far beyond what the reader's 32 bits hold).
Data binaryArrayOfDates(const std::vector<double>& sinceAnd2001) {
    Data bytes = dataFromString("bplist00");
    const size_t count = sinceAnd2001.size();
    std::vector<uint8_t> offsets;
    offsets.push_back(static_cast<uint8_t>(bytes.size()));
    bytes.push_back(static_cast<uint8_t>(0xA0 | count));
    for (size_t i = 0; i < count; ++i)
        bytes.push_back(static_cast<uint8_t>(i + 1));
    for (double seconds : sinceAnd2001) {
        offsets.push_back(static_cast<uint8_t>(bytes.size()));
        bytes.push_back(0x33);
        uint64_t bits = 0;
        std::memcpy(&bits, &seconds, sizeof bits);
        for (int shift = 56; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(bits >> shift));
    }
    const size_t offsetTable = bytes.size();
    bytes.insert(bytes.end(), offsets.begin(), offsets.end());
    const uint8_t trailerStart[] = {0, 0, 0, 0, 0, 0, 1, 1};
    bytes.insert(bytes.end(), std::begin(trailerStart), std::end(trailerStart));
    for (uint64_t field : {uint64_t{count + 1}, uint64_t{0}, uint64_t{offsetTable}})
        for (int shift = 56; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(field >> shift));
    return bytes;
}

TEST(Plist, DatesBeyondTheReadersRangeAreLeftOut) {
    const double kept = 700000000.5;
    for (double far : {1e300, -1e300, 3e9, -3e9, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(far);
        auto back = Plist::read(binaryArrayOfDates({far, kept}));
        ASSERT_TRUE(back.has_value());
        ASSERT_EQ(back->size(), 1u);
        auto date = dateFromJson((*back)[0]);
        ASSERT_TRUE(date.has_value());
        EXPECT_NEAR(date->seconds, kept + 978307200.0, 1e-6);
    }
}

TEST(Plist, WritesXmlTextAndReadsTopLevelScalars) {
    auto xml = Plist::writeXml(Json("text"));
    ASSERT_TRUE(xml.has_value());
    EXPECT_EQ(stringFromData(*xml).rfind("<?xml", 0), 0u);
    EXPECT_EQ(stringFromData(*xml).find("DOCTYPE"), std::string::npos);  // optional, left out
    EXPECT_EQ(Plist::read(*xml), Json("text"));

    auto binary = Plist::writeBinary(Json(42));
    ASSERT_TRUE(binary.has_value());
    EXPECT_EQ(stringFromData(Data(binary->begin(), binary->begin() + 8)), "bplist00");
    EXPECT_EQ(Plist::read(*binary), Json(42));
}

TEST(Plist, GarbageReadsAsNothing) {
    const auto binary = Plist::writeBinary(sampleDocument());
    const auto xml = Plist::writeXml(sampleDocument());
    ASSERT_TRUE(binary && xml);
    Data valid = *binary;
    Data validXml = *xml;
    const Data cases[] = {
        Data{},
        dataFromString("garbage"),
        dataFromString("bplist00"),
        dataFromString("bplist00 not really a binary property list at all, just text"),
        Data(valid.begin(), valid.begin() + static_cast<long>(valid.size() / 2)),
        Data(valid.begin(), valid.end() - 10),
        Data(validXml.begin(), validXml.begin() + static_cast<long>(validXml.size() / 2)),
        dataFromString("<plist version=\"1.0\"><dict><key>a</key><integer>1</integer>"),
    };
    for (const auto& data : cases) {
        SCOPED_TRACE(stringFromData(Data(data.begin(), data.begin() + static_cast<long>(std::min<size_t>(data.size(), 40)))));
        EXPECT_FALSE(Plist::read(data).has_value());
    }
}

TEST(Plist, KeyedArchiveUidsAreLeftOut) {
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "ref", plist_new_uid(3));
    plist_dict_set_item(root, "kept", plist_new_string("yes"));
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    ASSERT_NE(bytes, nullptr);
    Data binary(bytes, bytes + length);
    plist_to_bin_free(bytes);
    plist_free(root);

    EXPECT_EQ(Plist::read(binary), (Json{{"kept", "yes"}}));
}

TEST(Plist, FileRoundTripIsXmlOnDisk) {
    std::string path = appendPath(Sandbox::library(), "Lists/settings.plist");
    ASSERT_TRUE(Plist::writeFile(path, sampleDocument()));
    EXPECT_EQ(Plist::readFile(path), sampleDocument());
    EXPECT_NE(readTextFile(path)->find("<key>title</key>"), std::string::npos);

    EXPECT_FALSE(Plist::writeFile(path, Json(nullptr)));
    EXPECT_EQ(Plist::readFile(path), sampleDocument());
    EXPECT_FALSE(Plist::readFile(appendPath(Sandbox::library(), "missing.plist")).has_value());
}

}  // namespace
}  // namespace base
