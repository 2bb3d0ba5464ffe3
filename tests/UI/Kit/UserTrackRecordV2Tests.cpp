// The page-tracking record: its text forms, its dictionary form with escapes, reading it
// back, copies and the parameter setters.
#include "UI/Kit/UserTrackRecordV2.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Map = std::map<std::string, std::string>;
using List = std::vector<std::string>;

TEST(UserTrackRecordV2Test, NewRecordIsEmptyAndItsDictionaryUsesZeroForEmptyCollections) {
    UserTrackRecordV2 record;
    EXPECT_EQ(base::dumpJson(record.convertToDictionary()),
              R"({"list_type":"","list_param":"0","middle_param":"0","other_param":"0",)"
              R"("action":"","object_type":"","object_id":""})");
    EXPECT_EQ(record.proxyForJson(), record.convertToDictionary());
}

TEST(UserTrackRecordV2Test, TextForms) {
    EXPECT_EQ(UserTrackRecordV2::convertArrayToString({"a_b", ""}), "a%5Fb_0");
    EXPECT_EQ(UserTrackRecordV2::convertArrayToString({"7", "x__y"}), "7_x%5F%5Fy");
    EXPECT_EQ(UserTrackRecordV2::convertArrayToString({}), "0");
    EXPECT_EQ(UserTrackRecordV2::convertDictionaryToString({{"k", "v"}, {"m", "n:o"}}), "k:v;m:n:o");
    EXPECT_EQ(UserTrackRecordV2::convertDictionaryToString({}), "0");
}

TEST(UserTrackRecordV2Test, DictionaryEscapesCommaAndEqualsInEveryValue) {
    UserTrackRecordV2 record;
    record.listType = "a=b";
    record.listParam = {"1,2"};
    record.setMidParam("x=1,2", "k");
    record.setOtherParam("o", "p,q");
    record.action = "gmv";
    record.objectType = "order_id";
    record.objectID = "11,12";
    const base::Json dictionary = record.convertToDictionary();
    EXPECT_EQ(dictionary["list_type"], "a%3Db");
    EXPECT_EQ(dictionary["list_param"], "1%2C2");
    EXPECT_EQ(dictionary["middle_param"], "k:x%3D1%2C2");
    EXPECT_EQ(dictionary["other_param"], "o:p%2Cq");
    EXPECT_EQ(dictionary["action"], "gmv");
    EXPECT_EQ(dictionary["object_id"], "11%2C12");
    EXPECT_EQ(record.description(), base::dumpJson(dictionary, 2));
}

TEST(UserTrackRecordV2Test, ReadingTextFormsBack) {
    UserTrackRecordV2 record;
    record.listParam = {"old"};
    record.applyStringTolistParam("a_b__c");
    EXPECT_EQ(record.listParam, (List{"a", "b", "", "c"})) << "the list is cleared first";
    record.applyStringTolistParam("0");
    EXPECT_EQ(record.listParam, List{"0"});

    // Only pieces with exactly one ":" count.
    record.applyStringToMidParam("a:1;b;c:2:3;;d:4;:e");
    EXPECT_EQ(record.midParam, (Map{{"", "e"}, {"a", "1"}, {"d", "4"}}));
    record.applyStringToOtherParam("0");
    EXPECT_TRUE(record.otherParam.empty()) << "the empty form stores nothing";
}

TEST(UserTrackRecordV2Test, ListParameterSetters) {
    UserTrackRecordV2 record;
    record.setListParam("v", 3);
    EXPECT_EQ(record.listParam, (List{"0", "0", "0", "v"}));
    record.setListParam(std::nullopt, 1);
    record.setListParam("w", 0);
    EXPECT_EQ(record.listParam, (List{"w", "0", "0", "v"})) << "no padding when long enough";

    record.clearListParam();
    record.addListParam("a");
    record.addListParam("");
    record.addListParam(std::nullopt);
    EXPECT_EQ(record.listParam, (List{"a", "0", "0"}));
}

TEST(UserTrackRecordV2Test, MapSettersNeedAKeyAndStoreZeroForAnEmptyValue) {
    UserTrackRecordV2 record;
    record.setMidParam("v", "");
    record.setOtherParam("", "v");
    EXPECT_TRUE(record.midParam.empty());
    EXPECT_TRUE(record.otherParam.empty());

    record.setMidParam("", "cart");     // value, key
    record.setOtherParam("pos", "");    // key, value
    record.setMidParam("9", "cart_id");
    EXPECT_EQ(record.midParam, (Map{{"cart", "0"}, {"cart_id", "9"}}));
    EXPECT_EQ(record.otherParam, (Map{{"pos", "0"}}));
}

TEST(UserTrackRecordV2Test, CopyCarriesTheListAndParametersButNotTheActionFields) {
    UserTrackRecordV2 record;
    record.listType = "search";
    record.listParam = {"1", "2"};
    record.midParam = {{"m", "1"}};
    record.otherParam = {{"o", "2"}};
    record.action = "gmv";
    record.objectType = "order_id";
    record.objectID = "42";

    auto copy = record.copy();
    EXPECT_EQ(copy->listType, "search");
    EXPECT_EQ(copy->listParam, record.listParam);
    EXPECT_EQ(copy->midParam, record.midParam);
    EXPECT_EQ(copy->otherParam, record.otherParam);
    EXPECT_EQ(copy->action, "");
    EXPECT_EQ(copy->objectType, "");
    EXPECT_EQ(copy->objectID, "");

    copy->addListParam("3");
    copy->setMidParam("x", "m");
    EXPECT_EQ(record.listParam, (List{"1", "2"})) << "collections are copied";
    EXPECT_EQ(record.midParam.at("m"), "1");
}

TEST(UserTrackRecordV2Test, FromDictionaryTakesTextFormsOrCollections) {
    auto fromText = UserTrackRecordV2::initWithDictionary(
        {{"list_type", "shop"}, {"list_param", "a_0"}, {"middle_param", "k:v;bad"},
         {"other_param", "o:1"}, {"action", "click"}, {"object_type", "item"},
         {"object_id", "7"}});
    ASSERT_TRUE(fromText);
    EXPECT_EQ(fromText->listType, "shop");
    EXPECT_EQ(fromText->listParam, (List{"a", "0"}));
    EXPECT_EQ(fromText->midParam, (Map{{"k", "v"}}));
    EXPECT_EQ(fromText->otherParam, (Map{{"o", "1"}}));
    EXPECT_EQ(fromText->action, "click");
    EXPECT_EQ(fromText->objectType, "item");
    EXPECT_EQ(fromText->objectID, "7");

    auto fromCollections = UserTrackRecordV2::initWithDictionary(
        {{"list_param", {"x_y", "z"}}, {"middle_param", {{"k", "v"}, {"n", 3}}},
         {"other_param", base::Json::object()}});
    ASSERT_TRUE(fromCollections);
    EXPECT_EQ(fromCollections->listParam, (List{"x_y", "z"})) << "a list is taken as it is";
    EXPECT_EQ(fromCollections->midParam, (Map{{"k", "v"}})) << "non-text values are skipped";
    EXPECT_TRUE(fromCollections->otherParam.empty());

    // Values of other kinds are ignored.
    auto wrongKinds = UserTrackRecordV2::initWithDictionary(
        {{"list_type", 5}, {"list_param", 5}, {"middle_param", true}, {"action", nullptr}});
    ASSERT_TRUE(wrongKinds);
    EXPECT_EQ(base::dumpJson(wrongKinds->convertToDictionary()),
              base::dumpJson(UserTrackRecordV2().convertToDictionary()));

    EXPECT_EQ(UserTrackRecordV2::initWithDictionary(nullptr), nullptr);
    EXPECT_EQ(UserTrackRecordV2::initWithDictionary(base::Json::array()), nullptr);
}

TEST(UserTrackRecordV2Test, DictionaryFormReadsBackToTheSameDictionary) {
    UserTrackRecordV2 record;
    record.listType = "home";
    record.listParam = {"a_b", "", "c"};
    record.midParam = {{"k", "v"}, {"l", "w"}};
    const base::Json dictionary = record.convertToDictionary();
    auto back = UserTrackRecordV2::initWithDictionary(dictionary);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->convertToDictionary(), dictionary);
}

}  // namespace
