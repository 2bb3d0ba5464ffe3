// The messenger kit's helpers: pinyin readings and search fields, relative times, group
// system texts, URL escaping, device id, digests and image sizes.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDK/Messenger/Kit/CommomFunction.h"
#include "SDK/Messenger/Kit/PinyinTables.h"
#include "SDK/Messenger/Kit/Utils.h"
#include "base/Calendar.h"
#include "base/Device.h"
#include "base/UserDefaults.h"
#include "net/Reachability.h"
#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"

namespace {

using messenger::CommomFunction;
using messenger::Utils;

class KitUtilsTest : public testing::Test {
protected:
    void TearDown() override {
        base::Device::resetForTesting();
        CommomFunction::ownUserId = nullptr;
    }
    test::TestEnvironment env;
};

TEST_F(KitUtilsTest, PinyinReadingsFromTheTables) {
    EXPECT_EQ(Utils::findPinyin(u'一'), (std::vector<std::string>{"yi"}));
    EXPECT_EQ(Utils::findPinyin(u'乐'), (std::vector<std::string>{"le", "yue"}));
    EXPECT_EQ(Utils::findPinyin(u'重'), (std::vector<std::string>{"chong", "zhong"}));
    EXPECT_EQ(Utils::findPinyin(u'行'), (std::vector<std::string>{"hang", "xing"}));
    EXPECT_EQ(Utils::findPinyin(u'中'), (std::vector<std::string>{"zhong"}));
    // Outside the ideographs: the character itself.
    EXPECT_EQ(Utils::findPinyin(u'A'), (std::vector<std::string>{"A"}));
    EXPECT_EQ(Utils::findPinyin(u'の'), (std::vector<std::string>{"の"}));

    // The tables in their packed layout: every syllable number fits, and nearly every
    // ideograph has a reading.
    const messenger::PinyinTables& tables = messenger::pinyinTables();
    EXPECT_LE(tables.sylla_table.size(), messenger::kPinyinSyllables);
    EXPECT_LE(tables.multi_pinyin_static_table.size(), messenger::kPinyinMultiEntries);
    EXPECT_EQ(tables.hi2bits_index_table.size(), 5226u);
    size_t withoutReading = 0;
    for (char16_t c = messenger::kPinyinFirst; c <= messenger::kPinyinLast; ++c)
        if (static_cast<unsigned char>(Utils::findPinyin(c).front()[0]) >= 0x80)  // the character itself
            ++withoutReading;
    EXPECT_LT(withoutReading, 200u) << "of 20902";
}

TEST_F(KitUtilsTest, IndexLetters) {
    struct Case {
        std::optional<std::string> name;
        std::optional<std::string> letter;
    } cases[] = {
        {"中国", "Z"}, {"apple", "A"}, {"Bob", "B"}, {"3com", "3"}, {"のり", "の"},
        {"", std::nullopt}, {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils::getPinyinCapChar(c.name), c.letter) << c.name.value_or("(nil)");
}

TEST_F(KitUtilsTest, SearchLinesCombineEveryReading) {
    EXPECT_EQ(Utils::getPinyinLookforString("乐行"),
              "lehang\tlh\nyuehang\tyh\nlexing\tlx\nyuexing\tyx\n");
    EXPECT_EQ(Utils::getPinyinLookforString("中a"), "zhonga\tza\n");
    EXPECT_EQ(Utils::getPinyinLookforString(""), "");

    const std::string field = Utils::genNewSearchField("王", "王");
    EXPECT_EQ(field, "王\nwang\tw\n");
    // A field that already holds its lines is never extended.
    EXPECT_EQ(Utils::genNewSearchField(field, "王"), field);
    EXPECT_EQ(Utils::genNewSearchField(std::nullopt, "中"), "zhong\tz\n");
}

TEST_F(KitUtilsTest, RelativeTimes) {
    const base::Date now = base::dateFromFields({2026, 6, 15, 12, 30, 0});
    struct Case {
        double secondsAgo;
        std::string text;
    } cases[] = {
        {30, "1分钟内"}, {150, "2分钟前"}, {200, "12:26"}, {3700, "11:28"},
        {-150, "2分钟前"}, {-600, "10分钟前"}, {-3700, "13:31"}, {86400, "6月14日"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utils::getTimeIntervalDesc(now.addingSeconds(-c.secondsAgo), now), c.text) << c.secondsAgo;
}

TEST_F(KitUtilsTest, GroupSystemTexts) {
    CommomFunction::ownUserId = [] { return std::string("rorivorume"); };
    struct Case {
        int type;
        std::string data;
        std::string sender;
        std::string text;
    } cases[] = {
        {33, R"({"userId":"rorivorutom","userName":"Tom"})", "rorivoruann", "欢迎新成员\"Tom\"加入群"},
        {33, R"({"userId":"rorivorutom"})", "rorivoruann", "欢迎新成员\"tom\"加入群"},
        {33, R"({})", "rorivoruann", "欢迎新成员\"ann\"加入群"},
        {34, R"({"userName":"rorivoruTom"})", "x", "\"Tom\"用户退出了群"},
        {34, R"({"userId":"short"})", "rorivoruann", "\"short\"用户退出了群"},
        {34, R"({})", "rorivoruann", "\"ann\"用户退出了群"},
        {35, R"({"userId":"rorivorume","managerId":"rorivorumax"})", "s", "\"max\" 将您请出了群"},
        {35, R"({"userId":"rorivorutom","userName":"Tom"})", "rorivoruann", "\"ann\" 将\"Tom\"请出了群"},
        {35, R"({"userId":"rorivorutom","userName":"Tom"})", "", "\"Tom\"被请出了群"},
        {36, R"({"managerId":"rorivorumax"})", "", "\"max\"停用了该群"},
        {36, R"({})", "", "\"群主\"停用了该群"},
        {40, R"({})", "a", "..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommomFunction::getTribeSysMsgDispText(c.type, c.data, c.sender), c.text) << c.type << c.data;
}

TEST_F(KitUtilsTest, SiteNamesAndEscaping) {
    EXPECT_EQ(Utils::clipSiteNameOfUid("rorivorutom"), "tom");
    EXPECT_EQ(Utils::clipSiteNameOfUid("derodizuann"), "ann");
    EXPECT_EQ(Utils::clipSiteNameOfUid("rorivor"), "rorivor");
    EXPECT_EQ(Utils::clipSiteNameOfUid("abcdefghtom"), "abcdefghtom");

    EXPECT_EQ(Utils::urlEncode("a b&c"), "a%20b%26c");
    EXPECT_EQ(Utils::urlEncode(";/?:@&=+$,!'()*"), "%3B%2F%3F%3A%40%26%3D%2B%24%2C%21%27%28%29%2A");
    // Characters that would end or split a value are escaped too.
    EXPECT_EQ(Utils::urlEncode("50%#x"), "50%25%23x");
    EXPECT_EQ(Utils::urlEncode("中", "GB18030"), "%D6%D0");
    EXPECT_EQ(Utils::encodeURL("a b/c?d=中"), "a%20b/c?d=%E4%B8%AD");
    // List values: items joined with commas, the whole escaped.
    EXPECT_EQ(Utils::encodeQueryValue(base::Json::array({"12", 34, "a&b"})), "12%2C34%2Ca%26b");
    EXPECT_EQ(Utils::encodeQueryValue("x y"), "x%20y");

    const auto params = Utils::getParamsInUrlString("http://h/p?a=1&b=2&a=3&c&d=");
    EXPECT_EQ(params, (std::map<std::string, std::string>{{"a", "3"}, {"b", "2"}, {"d", ""}}));
    EXPECT_TRUE(Utils::getParamsInUrlString("http://h/p").empty());
}

TEST_F(KitUtilsTest, DeviceIdFromTheAddressOrOneRandomIdPerInstallation) {
    base::Device::update([](base::DeviceFacts& facts) { facts.macAddress = std::array<uint8_t, 6>{1, 2, 3, 4, 5, 0xAB}; });
    EXPECT_EQ(Utils::getMacAddressString(), "0102030405AB");
    EXPECT_EQ(Utils::calcUDIDString(), "abe6d7ba75ce4194c100ca54e0b99054") << "MD5 of \"0102030405AB\"";

    base::Device::update([](base::DeviceFacts& facts) { facts.macAddress.reset(); });
    const std::string id = Utils::calcUDIDString();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_NE(id, "d41d8cd98f00b204e9800998ecf8427e");
    base::UserDefaults::resetStandardForTesting();  // a restart
    EXPECT_EQ(Utils::calcUDIDString(), id);
}

TEST_F(KitUtilsTest, NetworkAvailability) {
    uint32_t flags = 77;
    net::Reachability::setSimulatedNetwork(net::NetworkStatus::NotReachable);
    EXPECT_FALSE(Utils::isNetworkAvailableFlags(&flags));
    EXPECT_EQ(flags & 2, 0u);
    net::Reachability::setSimulatedNetwork(net::NetworkStatus::ReachableViaWiFi);
    EXPECT_TRUE(Utils::isNetworkAvailableFlags(&flags));
    EXPECT_NE(flags & 2, 0u);
    EXPECT_TRUE(Utils::isNetworkAvailable());
}

TEST_F(KitUtilsTest, Digests) {
    base::Data digest;
    ASSERT_TRUE(Utils::GenerateHash(1, &digest, base::Data{'a', 'b', 'c'}));
    EXPECT_EQ(digest.size(), 16u);
    EXPECT_FALSE(Utils::GenerateHash(2, &digest, {}));
    EXPECT_FALSE(Utils::GenerateHash(0, nullptr, {}));
    const uint8_t abc[] = {'a', 'b', 'c'};
    EXPECT_EQ(Utils::generateHash(1, abc, 3), "<90015098 3cd24fb0 d6963f7d 28e17f72>");
    EXPECT_EQ(Utils::generateHash(0, abc, 3), "<a9993e36 4706816a ba3e2571 7850c26c 9cd0d89d>");
    EXPECT_EQ(Utils::generateHash(7, abc, 3), std::nullopt);
}

TEST_F(KitUtilsTest, ImageSizes) {
    EXPECT_EQ(CommomFunction::getImageFitSize({240, 60}), (ui::Size{120, 30}));
    EXPECT_EQ(CommomFunction::getImageFitSize({0, 50}), (ui::Size{120, 120}));
    EXPECT_EQ(CommomFunction::getImageFitSize({100, 80}), (ui::Size{100, 80}));
    EXPECT_EQ(Utils::getImageFitsize({300, 300}, {120, 60}), (ui::Size{60, 60}));

    EXPECT_EQ(Utils::getSizeFromImageUrl("http://h/a.jpg?width=640&x=1&height=480"), (ui::Size{640, 480}));
    EXPECT_EQ(Utils::getSizeFromImageUrl("http://h/a.jpg?height=20"), (ui::Size{0, 20}));
    EXPECT_EQ(Utils::getSizeFromImageUrl("http://h/a.jpg"), (ui::Size{0, 0}));

    for (ui::Size size : {ui::Size{640, 480}, ui::Size{32767, 65535}, ui::Size{0, 1}})
        EXPECT_EQ(Utils::getCGSizeFromIntegerSize(Utils::getIntegerSizeFromCGSize(size)), size);
}

TEST_F(KitUtilsTest, RoundedImageKeepsCornersClear) {
    auto red = ui::Image::filled({20, 20}, ui::Color::rgba(1, 0, 0), 1);
    auto rounded = Utils::createRoundedRectImage(red, {20, 20}, 6);
    ASSERT_TRUE(rounded);
    EXPECT_EQ(rounded->scale(), 1);
    EXPECT_EQ(rounded->size(), (ui::Size{40, 40}));  // the screen scale's pixels
    const ui::Bitmap pixels = rounded->bitmap();
    EXPECT_EQ(pixels.pixel(0, 0).a, 0);
    EXPECT_EQ(pixels.pixel(39, 39).a, 0);
    EXPECT_EQ(pixels.pixel(20, 20), (ui::Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixels.pixel(20, 0).a, 255);  // the straight sides are not cut
}

TEST_F(KitUtilsTest, JsonTextsAndDates) {
    EXPECT_EQ(CommomFunction::StringToDict(R"({"a":1})"), base::Json({{"a", 1}}));
    EXPECT_EQ(CommomFunction::StringToDict("[1]"), std::nullopt);
    EXPECT_EQ(CommomFunction::StringToDict(std::nullopt), std::nullopt);
    EXPECT_EQ(CommomFunction::StringToArray("[1,2]"), base::Json::array({1, 2}));
    EXPECT_EQ(CommomFunction::ArrayToString(std::nullopt), "");
    EXPECT_EQ(CommomFunction::DictionaryToString(base::Json({{"b", "x"}})), R"({"b":"x"})");
    EXPECT_EQ(CommomFunction::generateUUID().size(), 36u);

    const base::Date date = base::dateFromFields({2026, 3, 7, 9, 0, 0});
    EXPECT_EQ(Utils::getStringWithDate(date, std::nullopt), "2026-03-07");
    EXPECT_EQ(Utils::getStringWithDate(date, "/", false), "03/07");
    EXPECT_EQ(Utils::getStringWithDate(date, "d"), "2026d03d07");
    EXPECT_EQ(Utils::getWeekdayWithDate(date), "星期六");
    EXPECT_EQ(Utils::stableStringWithUTF8String("\xff"), std::nullopt);
    EXPECT_EQ(Utils::SpecialUTF8String(base::Json(5)), "");
}

}  // namespace
