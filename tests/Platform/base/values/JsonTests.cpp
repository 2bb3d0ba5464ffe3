#include "base/Json.h"
#include "base/JsonRead.h"

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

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
