#include <string>

#include <gtest/gtest.h>

#include "SDK/Analytics/UTEventProperties.h"
#include "SDK/Analytics/UTNetworkTimeHelper.h"
#include "SDK/Analytics/UTStringUtils.h"
#include "SDK/Analytics/UTTraceUtils.h"
#include "SDK/Analytics/UTTracer.h"
#include "support/TestEnvironment.h"

namespace {

TEST(UTRecordFormatTest, FieldsThreeToEight) {
    struct Case {
        std::string page, arg1, arg2, arg3;
        base::Json args;
        std::string expected;
    } cases[] = {
        {"", "", "", "", nullptr, "-||2001||-||-||-||dep=3,idx=7"},
        {"Page_Home", "a||b", "line\nfeed", "x", base::Json::object(),
         "Page_Home||2001||a$DoubleVLines$b||line$Newline$feed||x||dep=3,idx=7"},
        {"P", "", "", "", {{"k", "v\nw"}, {"n", "a||b"}},
         "P||2001||-||-||-||k=v$Newline$w,n=a$DoubleVLines$b,dep=3,idx=7"},
        // "dep"/"idx" in any case become "a_dep"/"a_idx" only when the lower-case word is there.
        {"P", "", "", "", {{"Depth", "1"}}, "P||2001||-||-||-||Depth=1,dep=3,idx=7"},
        {"P", "", "", "", {{"Depth", "1"}, {"k", "deposit"}, {"IDX", "idx"}},
         "P||2001||-||-||-||a_depth=1,k=a_deposit,a_idx=a_idx,dep=3,idx=7"},
        {"P", "", "", "", {{"cpu", "1"}, {"_cp", "50"}}, "P||2001||-||-||-||cpu=1,_cp=50,dep=3,idx=7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UTTracer::getSimpleFormatString(3, 7, c.page, 2001, c.arg1, c.arg2, c.arg3, c.args),
                  c.expected);
}

// The properties a queued event keeps are the map's description, and a sampled event's are
// those of the map with "_cp" set.
TEST(UTRecordFormatTest, EventPropertiesDescribeTheMapAndSetCpAsTheMapWould) {
    const base::Json maps[] = {
        nullptr,
        base::Json::array({1, 2}),
        base::Json::object(),
        {{"", "empty key"}},
        {{"k", "v"}, {"", "x"}, {"n", 5}, {"f", 1.5}, {"b", true}, {"o", {{"a", nullptr}}}, {"e", ""}},
        {{"_cp", "7"}, {"k", "v"}},
        {{"k", "v"}, {"_cp", 7}},
        {{"a=b", "c,d"}, {"x", "||"}},
    };
    for (const auto& map : maps) {
        UTEventProperties properties(map);
        EXPECT_EQ(properties.text(), UTStringUtils::getDictDescribe(map).value_or("")) << map.dump();
        base::Json sampled = map.is_object() ? map : base::Json::object();
        sampled["_cp"] = "42";
        EXPECT_EQ(properties.textWithCp("42"), UTStringUtils::getDictDescribe(sampled).value_or(""))
            << map.dump();
    }
    UTEventProperties reused(base::Json{{"long key for the reused text", "and its long value"}});
    reused.assign(base::Json{{"k", "v"}});
    EXPECT_EQ(reused.textWithCp("1"), "k=v,_cp=1");
}

TEST(UTRecordFormatTest, TimeFieldsAreCutToSecondsAtGmtPlusEight) {
    test::TestEnvironment env;
    UTTracer tracer;
    EXPECT_EQ(tracer.getFullFormatString(1999), "1970-01-01 08:00:01||1999");
    EXPECT_EQ(tracer.getFullFormatString(1797132896123), "2026-12-13 11:34:56||1797132896123");

    tracer.updateServerTimestamp(UTTracer::kMinServerTimestamp - 1);  // ignored
    EXPECT_EQ(tracer.getFullFormatString(1999), "1970-01-01 08:00:01||1999");
}

// An offset of more than 24.8 days is kept whole (it would wrap in 32 bits).
TEST(UTRecordFormatTest, ClockOffsetIsSixtyFourBit) {
    test::TestEnvironment env;
    UTNetworkTimeHelper clock;
    int64_t local = UTNetworkTimeHelper::localMillis();
    int64_t thirtyDays = int64_t{30} * 24 * 3600 * 1000;
    clock.setServerTimestamp(local + thirtyDays);
    EXPECT_EQ(clock.mistiming(), thirtyDays);
    EXPECT_EQ(clock.longTime(local), local + thirtyDays);
    clock.setServerTimestamp(local - thirtyDays);
    EXPECT_EQ(clock.longTime(local), local - thirtyDays);
}

TEST(UTRecordFormatTest, FieldChecks) {
    EXPECT_TRUE(UTTraceUtils::isFieldFormatOK(std::nullopt));
    EXPECT_TRUE(UTTraceUtils::isFieldFormatOK("a|b"));
    EXPECT_FALSE(UTTraceUtils::isFieldFormatOK("a||b"));
    EXPECT_FALSE(UTTraceUtils::isFieldFormatOK("a\nb"));
    for (const char* reserved : {"dep=1", "idx", "x_cp"})
        EXPECT_FALSE(UTTraceUtils::isArgsFieldFormatOK(std::string(reserved))) << reserved;
    EXPECT_TRUE(UTTraceUtils::isArgsFieldFormatOK("cpu=1"));
    EXPECT_EQ(UTTraceUtils::correctField(std::nullopt), "");
    EXPECT_TRUE(UTTraceUtils::isTraceOK("P", std::nullopt, "a", "b", {{"k", "v"}}));
    EXPECT_FALSE(UTTraceUtils::isTraceOK("P", std::nullopt, "a", "b", {{"idx", "v"}}));
}

TEST(UTRecordFormatTest, ReadableTranslation) {
    base::Json args = {{"k", "v"}};
    EXPECT_EQ(UTLogTranslater::translate("Home", 2001, "From", "", "12", args),
              "(PAGE){Page:Home,From:From,By:,Duration:12,args|k=v}");
    EXPECT_EQ(UTLogTranslater::translate("", 1002, "", "", "", args), "(FIRST_START)");
    EXPECT_EQ(UTLogTranslater::translate("", 6003, "a", "", "", args), "");
    EXPECT_EQ(UTLogTranslater::translate("", 19999, "ev", "", "5", nullptr),
              "(CUSTOM){EventID:ev,Duration:5(ms)}");
    EXPECT_EQ(UTLogTranslater::translate("P", 77, "1", "2", "3", nullptr),
              "(NOMATCH:77){Page:P,arg1:1,arg2:2,arg3:3}");
}

}  // namespace
