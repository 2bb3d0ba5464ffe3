#include "base/Json.h"
#include "base/JsonRead.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/LinearTime.h"

namespace base {
namespace {

TEST(Json, DataAndDateTravelAsBinaryAndDumpAsNull) {
    Json value = Json::object();
    value["blob"] = jsonFromData(dataFromString("\x01\x02\xff"));
    value["when"] = jsonFromDate(Date(1700000000.25));
    value["name"] = "x";

    EXPECT_TRUE(isJsonData(value["blob"]));
    EXPECT_FALSE(isJsonDate(value["blob"]));
    EXPECT_TRUE(isJsonDate(value["when"]));
    EXPECT_FALSE(isJsonData(value["when"]));
    EXPECT_EQ(dataFromJson(value["blob"]), dataFromString("\x01\x02\xff"));
    EXPECT_EQ(dateFromJson(value["when"]), Date(1700000000.25));
    EXPECT_EQ(dateFromJson(value["blob"]), std::nullopt);
    EXPECT_EQ(dataFromJson(value["name"]), std::nullopt);

    EXPECT_EQ(dumpJson(value), R"({"blob":null,"when":null,"name":"x"})");
    // The value itself keeps its binary members.
    EXPECT_TRUE(isJsonData(value["blob"]));
}

TEST(Json, ParseKeepsKeyOrderAndRejectsBadText) {
    auto parsed = parseJson(R"({"z":1,"a":[true,null],"m":"\u4e2d"})");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(dumpJson(*parsed), R"({"z":1,"a":[true,null],"m":"中"})");
    EXPECT_EQ(dumpJson(*parsed, 1), "{\n \"z\": 1,\n \"a\": [\n  true,\n  null\n ],\n \"m\": \"中\"\n}");

    for (const char* bad : {"", "{", "{\"a\":}", "[1,]", "nul", "{} x", "\"\xff\""})
        EXPECT_EQ(parseJson(bad), std::nullopt) << bad;
}

// Nesting from outside is refused past a depth before any value is built (copies and dumps
// recurse); brackets inside strings do not count.
TEST(Json, ParseRefusesDocumentsNestedTooDeep) {
    auto nested = [](size_t depth, const char* open, const char* close, const char* inner) {
        std::string text;
        for (size_t i = 0; i < depth; ++i)
            text += open;
        text += inner;
        for (size_t i = 0; i < depth; ++i)
            text += close;
        return text;
    };
    struct Case {
        std::string text;
        bool parses;
    };
    const Case cases[] = {
        {nested(kMaxJsonDepth, "[", "]", "1"), true},
        {nested(kMaxJsonDepth + 1, "[", "]", "1"), false},
        {nested(kMaxJsonDepth, "{\"a\":", "}", "1"), true},
        {nested(kMaxJsonDepth / 2 + 1, "{\"a\":[", "]}", "1"), false},
        {nested(20000, "[", "]", ""), false},
        {nested(20000, "[", "", ""), false},  // never closed
        // Brackets in strings, escaped quotes among them, are text.
        {"[\"" + std::string(20000, '[') + "\\\"" + std::string(20000, '{') + "\"]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        std::optional<Json> parsed = parseJson(c.text);
        EXPECT_EQ(parsed.has_value(), c.parses);
        if (parsed) {
            EXPECT_EQ(dumpJson(*parsed), dumpJson(Json::parse(c.text)));
        }
    }
    EXPECT_EQ(jsonNestingDepth(R"({"a":[1,{"b":"]]]"}],"c":{}})"), 3u);
}

// A JSON object of about `bytes` bytes whose keys are distinct numbers.
std::string objectOfNumberedKeys(size_t bytes) {
    std::string text = "{";
    for (size_t key = 0; text.size() < bytes; ++key)
        text += (key ? ",\"" : "\"") + std::to_string(key * 7919) + "\":" + std::to_string(key);
    return text + "}";
}

// An object of n distinct keys from outside costs time linear in n to read and to look
// through: one of 256 KiB is parsed, and each of its keys found, at about eight times the
// cost of one an eighth its size (a search through the keys made it 64 times).
TEST(Json, ManyKeyObjectsParseAndAnswerLookupsInLinearTime) {
    test::expectLinearTime(objectOfNumberedKeys, [](const std::string& text) {
        const std::optional<Json> parsed = parseJson(text);
        ASSERT_TRUE(parsed && parsed->is_object());
        const Json& read = *parsed;
        size_t found = 0;
        for (const auto& [key, value] : read.items())
            found += read.contains(key) && read[key] == value && read.find(key).key() == key;
        EXPECT_EQ(found, read.size());
    });
}

// Keys made to share the standard library's string hash, as anyone can make them for its
// 64-bit hash: for an 8-byte block k, the block k' = (k·m ^ (2^63 | 2^16))·m⁻¹ mixes to k's
// mixed value with only its top bit changed, which leaves the hash differing only there, and a
// second such pair cancels it; so each of `bits` pairs of blocks doubles the keys of one hash.
// Blocks are kept whole UTF-8 text without quotes or escapes, so the keys are plain JSON.
std::vector<std::string> keysSharingTheLibraryHash(size_t bits) {
    constexpr uint64_t kMul = 0xc6a4a7935bd1e995ull;
    uint64_t inverse = kMul;
    for (int turn = 0; turn < 6; ++turn)
        inverse *= 2 - kMul * inverse;
    const auto twinOf = [inverse](uint64_t block) { return ((block * kMul) ^ 0x8000000000010000ull) * inverse; };
    const auto wholeText = [](uint64_t block) {
        unsigned char b[8];
        for (int at = 0; at < 8; ++at)
            b[at] = static_cast<unsigned char>(block >> (8 * at));
        for (int at = 0; at < 8;) {
            const unsigned char c = b[at];
            int more = 0;
            if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\')
                more = 0;
            else if (c >= 0xc2 && c <= 0xdf)
                more = 1;
            else if ((c >= 0xe1 && c <= 0xec) || c == 0xee || c == 0xef)
                more = 2;
            else
                return false;
            if (at + more > 7)
                return false;
            for (int next = 1; next <= more; ++next)
                if (b[at + next] < 0x80 || b[at + next] > 0xbf)
                    return false;
            at += more + 1;
        }
        return true;
    };
    const auto text = [](uint64_t block) { return std::string(reinterpret_cast<const char*>(&block), 8); };
    std::mt19937_64 random(98);
    const auto pairedBlocks = [&] {
        for (;;) {
            const uint64_t block = random();
            if (wholeText(block) && wholeText(twinOf(block)))
                return std::pair{text(block), text(twinOf(block))};
        }
    };
    std::vector<std::pair<std::string, std::string>> choices;  // 16 bytes each way
    for (size_t bit = 0; bit < bits; ++bit) {
        const auto [x, xTwin] = pairedBlocks();
        const auto [y, yTwin] = pairedBlocks();
        choices.emplace_back(x + y, xTwin + yTwin);
    }
    std::vector<std::string> keys;
    for (uint64_t pick = 0; pick < (uint64_t{1} << bits); ++pick) {
        std::string key;
        for (size_t bit = 0; bit < bits; ++bit)
            key += (pick >> bit) & 1 ? choices[bit].second : choices[bit].first;
        keys.push_back(std::move(key));
    }
    return keys;
}

// Keys that all share the library's string hash cost an object linear time to read and to
// look through, as any other keys do: its own hash is keyed over the key's bytes (mixing a
// seed into the library's hash kept such keys together under every seed, and 8,192 of them
// held a thread for seconds).
TEST(Json, KeysSharingTheLibraryHashParseInLinearTime) {
    const std::vector<std::string> keys = keysSharingTheLibraryHash(14);
    const size_t hash = std::hash<std::string_view>{}(keys.front());
    for (const std::string& key : keys)
        if (std::hash<std::string_view>{}(key) != hash)
            GTEST_SKIP() << "this standard library hashes text otherwise than the keys were made for";
    auto object = [&keys](size_t bytes) {
        std::string text = "{";
        for (size_t at = 0; at < keys.size() && text.size() < bytes; ++at)
            text += (at ? ",\"" : "\"") + keys[at] + "\":" + std::to_string(at);
        return text + "}";
    };
    ASSERT_GT(object(size_t(1) << 30).size(), 2u << 20);
    test::expectLinearTime(object, [](const std::string& text) {
        const std::optional<Json> parsed = parseJson(text);
        ASSERT_TRUE(parsed && parsed->is_object());
        size_t found = 0;
        for (const auto& [key, value] : parsed->items())
            found += parsed->find(key).value() == value;
        EXPECT_EQ(found, parsed->size());
    }, 256 * 1024);
}

// Erasing an object's keys from its end costs each key only its own slot, and erasing any key
// leaves every other one found where it is (each erase built the whole index again).
TEST(Json, ErasingKeysFromTheEndTakesLinearTime) {
    test::expectLinearTime(objectOfNumberedKeys, [](const std::string& text) {
        std::optional<Json> parsed = parseJson(text);
        ASSERT_TRUE(parsed && parsed->is_object());
        const std::string first = parsed->begin().key();
        while (parsed->size() > 1)
            parsed->erase(std::prev(parsed->end()).key());
        EXPECT_EQ(parsed->begin().key(), first);
        EXPECT_TRUE(parsed->contains(first));
    });

    // A map built from entries that repeat a key finds the first; erased, the next is found.
    std::vector<std::pair<const std::string, Json>> entries;
    for (int key = 0; key < 100; ++key)
        entries.emplace_back("k" + std::to_string(key % 60), key);
    Json::object_t map(entries.begin(), entries.end());
    EXPECT_EQ(map.at("k5"), 5);
    map.erase(map.begin() + 5);
    EXPECT_EQ(map.at("k5"), 65);
    EXPECT_EQ(map.at("k59"), 59);
    map.erase(map.begin(), map.begin() + 70);
    EXPECT_EQ(map.size(), 29u);
    EXPECT_EQ(map.begin()->first, "k11");
    EXPECT_EQ(map.at("k11"), 71);
    EXPECT_EQ(map.count("k10"), 0u);
    EXPECT_EQ(map.count("k40"), 0u);
}

// Objects keep their entries in the order they came, small or large: a repeated key keeps its
// first place and takes its last value, as it always has; erasing closes the gap.
TEST(Json, ObjectsKeepOrderAndRepeatedKeysAtEverySize) {
    for (size_t size : {3u, 31u, 32u, 33u, 100u, 5000u}) {
        SCOPED_TRACE(size);
        std::string text = "{";
        for (size_t key = 0; key < size; ++key)
            text += "\"k" + std::to_string(size - key) + "\":" + std::to_string(key) + ",";
        text += "\"k1\":\"again\",\"k" + std::to_string(size) + "\":\"last\"}";
        const std::optional<Json> parsed = parseJson(text);
        ASSERT_TRUE(parsed);
        ASSERT_EQ(parsed->size(), size);
        EXPECT_EQ(parsed->begin().key(), "k" + std::to_string(size));
        EXPECT_EQ((*parsed)["k" + std::to_string(size)], "last");
        EXPECT_EQ(std::prev(parsed->end()).key(), "k1");
        EXPECT_EQ(parsed->at("k1"), "again");
        EXPECT_EQ(dumpJson(*parsed), dumpJson(nlohmann::ordered_json::parse(text)));

        Json erased = *parsed;
        erased.erase("k1");
        erased.erase(erased.begin());
        EXPECT_EQ(erased.size(), size - 2);
        EXPECT_FALSE(erased.contains("k1"));
        EXPECT_FALSE(erased.contains("k" + std::to_string(size)));
        if (size > 2) {
            EXPECT_EQ(erased.begin().key(), "k" + std::to_string(size - 1));
            EXPECT_EQ(erased.at("k2"), size - 2);
        }
        EXPECT_NE(erased, *parsed);
    }
}

// Filled, emptied and copied in any order, an object finds exactly the keys a plain list of
// its entries holds, in the same order, across the size where it starts hashing.
TEST(Json, ObjectLookupsMatchItsEntriesThroughEveryChange) {
    std::mt19937 random(20261217);
    Json object = Json::object();
    std::vector<std::pair<std::string, int>> model;
    size_t peak = 0;
    bool smallAgain = false;  // back under the hashing size after the peak
    auto modelFind = [&](const std::string& key) {
        return std::find_if(model.begin(), model.end(), [&](const auto& entry) { return entry.first == key; });
    };
    for (int step = 0; step < 6000; ++step) {
        // Keys from a pool of 120, added faster than erased for the first half, then the reverse.
        const std::string key = "key" + std::to_string(random() % 120);
        const bool growing = step < 3000;
        switch (random() % 6) {
        case 0:
        case 1:
            if (growing || random() % 3 == 0) {
                object[key] = step;
                if (auto found = modelFind(key); found != model.end())
                    found->second = step;
                else
                    model.emplace_back(key, step);
            }
            break;
        case 2:
            if (object.emplace(key, step).second)
                model.emplace_back(key, step);
            break;
        case 3:
            if (!growing || random() % 3 == 0) {
                object.erase(key);
                if (auto found = modelFind(key); found != model.end())
                    model.erase(found);
            }
            break;
        case 4:
            if (!model.empty() && (!growing || random() % 3 == 0)) {
                const size_t at = random() % model.size();
                object.erase(std::next(object.begin(), static_cast<long>(at)));
                model.erase(model.begin() + static_cast<long>(at));
            }
            break;
        default: {
            Json copy = object;  // a copy answers as the original, and changes on its own
            copy["copy-only"] = 1;
            object = std::move(copy);
            object.erase("copy-only");
        }
        }
        ASSERT_EQ(object.size(), model.size()) << step;
        peak = std::max(peak, model.size());
        smallAgain = smallAgain || (peak > 64 && model.size() < 32);
        const std::string probe = "key" + std::to_string(random() % 130);
        const auto expected = modelFind(probe);
        ASSERT_EQ(object.contains(probe), expected != model.end()) << step << " " << probe;
        if (expected != model.end()) {
            ASSERT_EQ(object.at(probe), expected->second) << step << " " << probe;
        }
    }
    size_t at = 0;
    for (const auto& [key, value] : object.items()) {
        EXPECT_EQ(key, model[at].first);
        EXPECT_EQ(value, model[at].second);
        EXPECT_EQ(object.find(key).key(), key);
        ++at;
    }
    EXPECT_GT(peak, 64u);
    EXPECT_TRUE(smallAgain);
}

// An object that grows moves the values it holds to their new place: a nested object keeps
// its own storage however many keys are added after it, as a parse of a reply relies on (a
// copy of every nested object at each growth made reading a large reply several times dearer).
TEST(Json, AGrowingObjectMovesItsValuesInsteadOfCopyingThem) {
    Json object = Json::object();
    object["nested"] = Json::object({{"a", 1}, {"b", Json::array({1, 2, 3})}});
    const Json::object_t* nested = &object["nested"].get_ref<const Json::object_t&>();
    const Json::array_t* list = &object["nested"]["b"].get_ref<const Json::array_t&>();
    for (int key = 0; key < 200; ++key)
        object["k" + std::to_string(key)] = key;
    EXPECT_EQ(&object["nested"].get_ref<const Json::object_t&>(), nested);
    EXPECT_EQ(&object["nested"]["b"].get_ref<const Json::array_t&>(), list);
    EXPECT_EQ(object.size(), 201u);
    EXPECT_EQ(object.at("k199"), 199);
    EXPECT_EQ(object.at("nested").at("b").at(2), 3);

    // A value taken from the object itself, added as it grows, arrives whole.
    Json::object_t entries;
    for (const char* key : {"a", "b", "c", "d"})
        entries.emplace(key, Json::array({key, key}));
    ASSERT_EQ(entries.size(), entries.capacity());
    entries.emplace("e", std::move(entries.at("a")));
    EXPECT_EQ(entries.at("e"), Json::array({"a", "a"}));
    EXPECT_EQ(entries.at("d"), Json::array({"d", "d"}));
}

TEST(Json, DumpNeverThrowsOnInvalidUtf8) {
    Json value = std::string("a\xff" "b");
    EXPECT_EQ(dumpJson(value), "\"a\xEF\xBF\xBD" "b\"");
}

// One row: a JSON value and what each reader makes of it (defaults are all "not the answer").
struct ReadCase {
    const char* json;
    std::string asString;
    int asInt;
    std::int64_t asInt64;
    double asDouble;
    bool asBool;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.json; }

class TolerantRead : public testing::TestWithParam<ReadCase> {};

TEST_P(TolerantRead, ReadsEveryShape) {
    const ReadCase& c = GetParam();
    const auto parsed = parseJson(c.json);
    ASSERT_TRUE(parsed) << c.json;
    Json value = *parsed;
    EXPECT_EQ(stringValue(value, "dflt"), c.asString);
    EXPECT_EQ(intValue(value, -77), c.asInt);
    EXPECT_EQ(int64Value(value, -77), c.asInt64);
    EXPECT_DOUBLE_EQ(doubleValue(value, -77), c.asDouble);
    EXPECT_FLOAT_EQ(floatValue(value, -77), float(c.asDouble));
    EXPECT_EQ(boolValue(value, true), c.asBool);

    // The keyed forms read the same through an object.
    Json object = {{"k", value}};
    EXPECT_EQ(jsonString(object, "k", "dflt"), c.asString);
    EXPECT_EQ(jsonInt(object, "k", -77), c.asInt);
    EXPECT_EQ(jsonInt64(object, "k", -77), c.asInt64);
    EXPECT_DOUBLE_EQ(jsonDouble(object, "k", -77), c.asDouble);
    EXPECT_FLOAT_EQ(jsonFloat(object, "k", -77), float(c.asDouble));
    EXPECT_EQ(jsonBool(object, "k", true), c.asBool);
}

constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

INSTANTIATE_TEST_SUITE_P(
    Cases, TolerantRead,
    testing::Values(
        // Absent values give the defaults.
        ReadCase{"null", "dflt", -77, -77, -77, true},
        ReadCase{"{}", "dflt", -77, -77, -77, true},
        ReadCase{"[1]", "dflt", -77, -77, -77, true},
        // Numbers.
        ReadCase{"42", "42", 42, 42, 42, true},
        ReadCase{"0", "0", 0, 0, 0, false},
        ReadCase{"-7", "-7", -7, -7, -7, true},
        ReadCase{"3.0", "3", 3, 3, 3, true},
        ReadCase{"2.5", "2.5", 2, 2, 2.5, true},
        ReadCase{"-2.9", "-2.9", -2, -2, -2.9, true},
        ReadCase{"0.1", "0.1", 0, 0, 0.1, true},
        ReadCase{"0.0", "0", 0, 0, 0, false},
        ReadCase{"1e300", "1e+300", kIntMax, kInt64Max, 1e300, true},
        ReadCase{"4294967301", "4294967301", kIntMax, 4294967301, 4294967301.0, true},
        ReadCase{"-4294967301", "-4294967301", kIntMin, -4294967301, -4294967301.0, true},
        ReadCase{"18446744073709551615", "18446744073709551615", kIntMax, kInt64Max,
                 18446744073709551615.0, true},
        ReadCase{"true", "1", 1, 1, 1, true},
        ReadCase{"false", "0", 0, 0, 0, false},
        // Strings.
        ReadCase{R"("12")", "12", 12, 12, 12, true},
        ReadCase{R"("  -12abc")", "  -12abc", -12, -12, -12, true},
        ReadCase{R"("+5")", "+5", 5, 5, 5, true},
        ReadCase{R"("abc")", "abc", 0, 0, 0, false},
        ReadCase{R"("")", "", 0, 0, 0, false},
        ReadCase{R"("12.75")", "12.75", 12, 12, 12.75, true},
        ReadCase{R"(".5e1x")", ".5e1x", 0, 0, 5, false},
        ReadCase{R"("0.5")", "0.5", 0, 0, 0.5, false},
        ReadCase{R"("007")", "007", 7, 7, 7, true},
        ReadCase{R"("-0")", "-0", 0, 0, 0, false},
        ReadCase{R"("99999999999999999999")", "99999999999999999999", kIntMax, kInt64Max, 1e20, true},
        ReadCase{R"("-99999999999999999999")", "-99999999999999999999", kIntMin, kInt64Min, -1e20, true},
        ReadCase{R"("Yes")", "Yes", 0, 0, 0, true},
        ReadCase{R"(" true")", " true", 0, 0, 0, true},
        ReadCase{R"("no")", "no", 0, 0, 0, false},
        ReadCase{R"("false")", "false", 0, 0, 0, false},
        ReadCase{R"("inf")", "inf", 0, 0, 0, false},
        ReadCase{R"("中文")", "中文", 0, 0, 0, false}));

TEST(TolerantRead, MissingKeysAndNonObjectsGiveDefaults) {
    Json object = {{"present", 1}, {"nothing", nullptr}};
    for (const Json& holder : {object, Json(5), Json::array(), Json()}) {
        EXPECT_EQ(jsonString(holder, "absent", "d"), "d");
        EXPECT_EQ(jsonInt(holder, "absent", 9), 9);
        EXPECT_EQ(jsonInt64(holder, "absent", 9), 9);
        EXPECT_EQ(jsonDouble(holder, "absent", 9.5), 9.5);
        EXPECT_EQ(jsonFloat(holder, "absent", 9.5f), 9.5f);
        EXPECT_TRUE(jsonBool(holder, "absent", true));
        EXPECT_EQ(jsonOptionalString(holder, "absent"), std::nullopt);
    }
    EXPECT_EQ(jsonOptionalString(object, "nothing"), std::nullopt);
    EXPECT_EQ(jsonOptionalString(object, "present"), "1");
    EXPECT_EQ(jsonOptionalString(Json{{"empty", ""}}, "empty"), "");
    EXPECT_EQ(jsonInt(object, "nothing", 3), 3);
    EXPECT_TRUE(hasKey(object, "present"));
    EXPECT_TRUE(hasKey(object, "nothing"));
    EXPECT_FALSE(hasKey(object, "absent"));
    EXPECT_FALSE(hasKey(Json::array(), "present"));
}

TEST(TolerantRead, ObjectAndArrayFallBackToSharedEmptyValues) {
    const auto parsed = parseJson(R"({"data":{"list":[1,2]},"list":"oops","obj":[1]})");
    ASSERT_TRUE(parsed);
    Json reply = *parsed;
    const Json& data = jsonObject(reply, "data");
    EXPECT_EQ(&data, &reply["data"]);
    EXPECT_EQ(jsonArray(data, "list").size(), 2u);

    const Json& missing = jsonObject(reply, "none");
    EXPECT_TRUE(missing.is_object());
    EXPECT_TRUE(missing.empty());
    EXPECT_EQ(&missing, &jsonObject(Json(3), "data"));  // one shared empty object
    EXPECT_TRUE(jsonObject(reply, "obj").is_object());
    EXPECT_TRUE(jsonObject(reply, "obj").empty());

    const Json& notArray = jsonArray(reply, "list");
    EXPECT_TRUE(notArray.is_array());
    EXPECT_TRUE(notArray.empty());
    // Chained reads through missing levels stay safe.
    EXPECT_EQ(jsonInt(jsonObject(jsonObject(reply, "a"), "b"), "c", 4), 4);
}

}  // namespace
}  // namespace base
