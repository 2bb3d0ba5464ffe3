// The ad SDK's value sources and encoders: query parsing, coordinate fields, click ids,
// URL escaping, the device readings it reports and the text field encoders.
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "SDK/Ads/IdentifierAdditionVantelP4P.h"
#include "SDK/Ads/MD5AdditionVantelP4P.h"
#include "SDK/Ads/VPSDKUtil.h"
#include "SDK/Analytics/UT.h"
#include "support/TestEnvironment.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/Device.h"
#include "base/DeviceReadings.h"
#include "base/Digest.h"
#include "base/Random.h"
#include "ui/StatusBar.h"

namespace {

using MD5 = MD5AdditionVantelP4P;

class VPSDKUtilTest : public testing::Test {
protected:
    void TearDown() override {
        base::Device::resetForTesting();
        base::DeviceReadings::resetForTesting();
    }
    test::TestEnvironment env;
};

TEST_F(VPSDKUtilTest, QueryDictionary) {
    using Query = MD5::Query;
    struct Case {
        const char* url;
        std::optional<Query> expected;
    } cases[] = {
        {"x?a=1&b=&=2&c", Query{{"a", "1"}}},
        {"x?", std::nullopt},
        {"x", std::nullopt},
        {"x?a=1=2", Query{{"a", "1=2"}}},
        {"http://h/p?e=A%3D&type=2&e=B", Query{{"e", "B"}, {"type", "2"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MD5::VPQueryDictionaryUsingEncoding(c.url), c.expected) << c.url;
}

TEST_F(VPSDKUtilTest, CoordinateFields) {
    struct Case {
        const char* text;
        std::optional<base::Data> expected;
    } cases[] = {
        {"120.500000", base::Data{0x4B, 0x1E}},
        {" 30.250000", base::Data{0x34, 0x8F}},
        {"0.000000", base::Data{0x2D, 0x00}},
        {"-120.500000", base::Data{0x0F, 0x1E}},  // degrees keep the sign, minutes do not
        {"abc", std::nullopt},
        {"1.2.3", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(VPSDKUtil::locationToData(c.text), c.expected) << c.text;

    // No known location reads as (0, 0); a known one in the platform's order.
    EXPECT_EQ(VPSDKUtil::getLocation(), "0.000000, 0.000000");
    auto origin = VPSDKUtil::getLocationData();
    ASSERT_TRUE(origin);
    EXPECT_EQ(origin->first, (base::Data{0x2D, 0x00}));
    base::DeviceReadings::setLastKnownLocation(base::Coordinate{30.25, 120.5});
    EXPECT_EQ(VPSDKUtil::getLocation(), "120.500000, 30.250000");
    auto fields = VPSDKUtil::getLocationData();
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->first, (base::Data{0x4B, 0x1E}));
    EXPECT_EQ(fields->second, (base::Data{0x34, 0x8F}));
}

TEST_F(VPSDKUtilTest, ClickIdIsPrefixSecondsAndRandom) {
    base::Clock::setWall(1700000000.25);
    const std::string prefix = VPSDKUtil::newUUIDString();
    ASSERT_EQ(prefix.size(), 4u);
    // The prefix is the MD5 of the analytics id and the bundle identifier.
    EXPECT_EQ(prefix, base::md5Hex(UT::utdid().value_or("") + base::Bundle::identifier()).substr(0, 4));
    for (int i = 0; i < 20; ++i) {
        std::string id = VPSDKUtil::getClickId();
        EXPECT_TRUE(std::regex_match(id, std::regex(prefix + "1700000000[0-9]{1,3}"))) << id;
        EXPECT_GE(id.size(), 15u);
        EXPECT_LE(id.size(), 17u);
    }
}

TEST_F(VPSDKUtilTest, UrlEncodeEscapesReservedCharacters) {
    EXPECT_EQ(MD5::urlEncode("a-b_c.d~e"), "a-b_c.d~e");
    EXPECT_EQ(MD5::urlEncode("!*'();:@&=+$,/?%#[] "),
              "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D%20");
    EXPECT_EQ(MD5::urlEncode("价"), "%E4%BB%B7");
    EXPECT_EQ(MD5::urlDeCode("%E4%BB%B7%2Fx%zz%4"), "价/x%zz%4");
    EXPECT_EQ(MD5::urlDeCode(MD5::urlEncode("http://h/p?q=1&r=[2]")), "http://h/p?q=1&r=[2]");
}

TEST_F(VPSDKUtilTest, TextHelpers) {
    EXPECT_EQ(MD5::stringFromMD5(""), std::nullopt);
    EXPECT_EQ(MD5::stringFromMD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(MD5::stringFromSHA1("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // a9 99 3e 36 47 | 06 ... bytes 0, 5, 10, 15 of SHA-1("abc").
    EXPECT_EQ(MD5::stringFromSHA1SN(base::dataFromString("abc")), (base::Data{0xA9, 0x06, 0x25, 0x6C}));
    EXPECT_EQ(MD5::stringFromSHA1SN(std::nullopt), std::nullopt);
    EXPECT_EQ(MD5::repairLength(std::nullopt), base::Data{0x00});
    EXPECT_EQ(MD5::repairLength(""), base::Data{0x00});
    EXPECT_EQ(MD5::repairLength("ab"), (base::Data{0x02, 'a', 'b'}));
    EXPECT_EQ(MD5::repairChar("ab", 4), (base::Data{'a', 'b', 0xFF, 0xFF}));
    EXPECT_EQ(MD5::repairChar("abcdef", 4), (base::Data{'a', 'b', 'c', 'd'}));
    EXPECT_EQ(MD5::repairSpace("ab", 4), (base::Data{'a', 'b', ' ', ' '}));
    EXPECT_EQ(MD5::queryOrutrackId("x=1&oru_trackid=T1&oru_trackid=T2"), "T1");
    EXPECT_EQ(MD5::queryOrutrackId("x=1"), "");
    EXPECT_EQ(MD5::VPMakeEUrlUsingEncoding("http://h/c?type=1&e=A%3D%3D"), "http://h/c?e=A==&type=1&");
    EXPECT_EQ(VPSDKUtil::CRC32Value(base::dataFromString("123456789")), 0xCBF43926u);
}

TEST_F(VPSDKUtilTest, NetworkTypeFollowsTheStatusBarItem) {
    struct Case {
        std::optional<base::DataNetworkType> item;
        int expected;
    } cases[] = {
        {base::DataNetworkType::WiFi, 1},      {base::DataNetworkType::Network2G, 2},
        {base::DataNetworkType::Network3G, 3}, {base::DataNetworkType::Network4G, 0},
        {base::DataNetworkType::LTE, 0},       {base::DataNetworkType::None, -1},
        {std::nullopt, -1},
    };
    for (const auto& c : cases) {
        base::DeviceReadings::setDataNetworkItem(c.item);
        EXPECT_EQ(VPSDKUtil::newtworkType(), c.expected);
    }
    base::DeviceReadings::setDataNetworkItem(base::DataNetworkType::WiFi);
    ui::StatusBar::setHidden(true);
    EXPECT_EQ(VPSDKUtil::newtworkType(), -1);
    ui::StatusBar::setHidden(false);
    EXPECT_EQ(VPSDKUtil::newtworkType(), 1);
}

TEST_F(VPSDKUtilTest, ScreenSystemAndBatteryReadings) {
    EXPECT_EQ(VPSDKUtil::getResolution(), std::make_pair(640.0f, 1136.0f));
    EXPECT_EQ(VPSDKUtil::getDpi(), 163.0f);
    base::Device::update([](base::DeviceFacts& f) {
        f.idiom = base::UserInterfaceIdiom::Tablet;
        f.screenScale = 1;
    });
    EXPECT_EQ(VPSDKUtil::getDpi(), 132.0f);

    struct Case {
        const char* version;
        int tenths;
        bool brightness;
    } cases[] = {{"7.0.4", 70, true}, {"6.1", 61, true}, {"5.0", 50, false}, {"5.1.1", 51, true}};
    for (const auto& c : cases) {
        base::Device::update([&](base::DeviceFacts& f) { f.systemVersion = c.version; });
        EXPECT_EQ(VPSDKUtil::getSystemVersion(), c.tenths) << c.version;
        EXPECT_EQ(VPSDKUtil::getBrightness(), c.brightness ? 50.0f : 0.0f) << c.version;
    }

    base::DeviceReadings::setBatteryLevel(0.85);
    EXPECT_FALSE(base::DeviceReadings::isBatteryMonitoringEnabled());
    EXPECT_FLOAT_EQ(VPSDKUtil::getBatteryLevel(), 85.0f);
    EXPECT_TRUE(base::DeviceReadings::isBatteryMonitoringEnabled());
    base::DeviceReadings::setBatteryLevel(std::nullopt);
    EXPECT_FLOAT_EQ(VPSDKUtil::getBatteryLevel(), 100.0f);

    EXPECT_EQ(VPSDKUtil::getAppNums(), 0);  // the folder cannot be listed on this system
}

TEST_F(VPSDKUtilTest, DeviceExtension) {
    EXPECT_EQ(IdentifierAdditionVantelP4P::macaddress(), "02:1A:7D:3C:5E:91");
    EXPECT_EQ(IdentifierAdditionVantelP4P::platform(), "Phone6,1");
    base::Device::update([](base::DeviceFacts& f) {
        f.macAddress.reset();
        f.totalMemory = 1024ull * 1024 * 1024;
    });
    EXPECT_EQ(IdentifierAdditionVantelP4P::macaddress(), std::nullopt);
    EXPECT_EQ(IdentifierAdditionVantelP4P::totalMemory(), 1024u * 1024 * 1024);
    EXPECT_GT(IdentifierAdditionVantelP4P::usedMemory(), 0u);
    base::DeviceReadings::setResidentMemory(42u << 20);
    EXPECT_EQ(IdentifierAdditionVantelP4P::usedMemory(), 42u << 20);
    EXPECT_GT(IdentifierAdditionVantelP4P::totalDiskSpace(), 0u);
}

}  // namespace
