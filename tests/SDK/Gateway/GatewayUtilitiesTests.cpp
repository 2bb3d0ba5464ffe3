// The gateway utilities: digests, the parameter signature, picture URLs, the high-resolution
// switch, the per-thread date formatter and the device identifiers.
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "base/AppLog.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "SDK/Gateway/KVSDKEX.h"
#include "SDK/Gateway/NSDateKVSKDFormatString.h"
#include "SDK/Gateway/UIDeviceVADODIdentifierAddition.h"
#include "SDK/Gateway/VADODUtility.h"
#include "base/Bundle.h"
#include "base/Calendar.h"
#include "base/Device.h"
#include "base/Digest.h"
#include "base/UserDefaults.h"

namespace {

base::Data bytes(const std::string& text) { return base::Data(text.begin(), text.end()); }

TEST(VADODUtilityTest, DigestsOfDataAndText) {
    EXPECT_EQ(VADODUtility::sha1ForData(base::Data{}), std::nullopt);
    EXPECT_EQ(VADODUtility::md5ForData(base::Data{}), std::nullopt);
    EXPECT_EQ(VADODUtility::sha1ForData(bytes("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(VADODUtility::md5ForData(bytes("abc")), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(VADODUtility::stringWithMD5("abc"), "900150983CD24FB0D6963F7D28E17F72");
    // The text counts up to its first zero byte.
    EXPECT_EQ(VADODUtility::stringWithMD5(std::string("abc\0def", 7)), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(VADODUtilityTest, SignatureDigestsSecretSortedPairsSecret) {
    const auto upperMd5 = [](const std::string& text) { return base::md5Hex(text, base::HexCase::Upper); };
    EXPECT_EQ(VADODUtility::dictionaryToMD5String(base::Json{{"b", "2"}, {"a", "1"}}, "s"), upperMd5("sa1b2s"));
    // Plain byte order puts upper case first; numbers and flags sign as their text.
    EXPECT_EQ(VADODUtility::dictionaryToMD5String(
                  base::Json{{"page", 3}, {"Zone", "cn"}, {"asc", true}, {"price", 12.5}}, "k3y"),
              upperMd5("k3yZonecnasc1page3price12.5k3y"));
    EXPECT_EQ(VADODUtility::dictionaryToMD5String(base::Json::object(), "s"), upperMd5("ss"));
}

TEST(VADODUtilityTest, PictureUrlOnTheShardOfTheSecondCharacter) {
    EXPECT_EQ(VADODUtility::fullUrlForShortAuctionPicPath("i3/T1xyz_042.jpg"),
              "http://img03.darev.example/tps/i3/T1xyz_042.jpg");
    EXPECT_EQ(VADODUtility::fullUrlForShortAuctionPicPath("i1/abc.png"), "http://img01.darev.example/tps/i1/abc.png");
    EXPECT_EQ(VADODUtility::fullUrlForShortAuctionPicPath("i"), std::nullopt);
    EXPECT_EQ(VADODUtility::fullUrlForShortAuctionPicPath(""), std::nullopt);
}

TEST(KVSDKEXTest, HighResolutionSwitchIsSharedWithTheImageHelper) {
    EXPECT_TRUE(KVSDKEX::isHighResolutionMode());
    EXPECT_EQ(KVImageUtilEX::getSlideImageUrl("http://p/a.jpg"), "http://p/a.jpg");
    KVSDKEX::setHighResolutionMode(false);
    EXPECT_FALSE(KVImageUtilEX::isHighResolutionMode());
    EXPECT_EQ(KVImageUtilEX::getSlideImageUrl("http://p/a.jpg"), "http://p/a.jpg_310x310.jpg");
    KVImageUtilEX::setHighResolutionMode(true);
    EXPECT_TRUE(KVSDKEX::isHighResolutionMode());
}

// Tests run with TZ=Asia/Shanghai.
TEST(NSDateKVSKDFormatStringTest, DefaultPatternIsHoursMinutesSeconds) {
    using namespace NSDateKVSKDFormatString;
    EXPECT_EQ(stringWithFormat(base::Date(1), std::nullopt), "08:00:01");
    EXPECT_EQ(stringWithFormat(base::Date(1), std::string()), "08:00:01");
    EXPECT_EQ(stringWithFormat(base::Date(86399), "yyyy-MM-dd HH:mm"), "1970-01-02 07:59");

    EXPECT_EQ(dateFromString("2014-03-05 10:20:30", "yyyy-MM-dd HH:mm:ss"), base::Date(1393986030));
    const auto timeOnly = dateFromString("08:00:01", std::nullopt);
    ASSERT_TRUE(timeOnly.has_value());
    EXPECT_EQ(stringWithFormat(*timeOnly, std::nullopt), "08:00:01");
    EXPECT_EQ(dateFromString("2014-02-30", "yyyy-MM-dd"), std::nullopt);
    EXPECT_EQ(dateFromString("tomorrow", std::nullopt), std::nullopt);
}

TEST(NSDateKVSKDFormatStringTest, LocaleStaysOnItsThreadOnly) {
    using namespace NSDateKVSKDFormatString;
    const base::Date march(1393986030);  // 2014-03-05
    EXPECT_EQ(stringWithFormat(march, "MMMM"), "March");
    EXPECT_EQ(dateFromString("2014 三月 5", "yyyy MMMM d"), std::nullopt);

    std::optional<base::Date> parsedWithLocale, parsedLater;
    std::string formattedLater;
    std::thread chinese([&] {
        parsedWithLocale = dateFromString("2014 三月 5", "yyyy MMMM d", "zh_CN");
        parsedLater = dateFromString("2014 三月 5", "yyyy MMMM d");
        formattedLater = stringWithFormat(march, "MMMM");
    });
    chinese.join();
    EXPECT_EQ(parsedWithLocale, base::startOfDay(march));
    EXPECT_EQ(parsedLater, base::startOfDay(march));
    EXPECT_EQ(formattedLater, "三月");

    // This thread kept its own formatter.
    EXPECT_EQ(stringWithFormat(march, "MMMM"), "March");
    EXPECT_EQ(dateFromString("2014 三月 5", "yyyy MMMM d"), std::nullopt);
}

TEST(NSDateKVSKDFormatStringTest, AddsYearsMonthsAndDaysInOneStep) {
    const auto at = [](int y, int mo, int d, int h = 9, int mi = 30) {
        return base::dateFromFields(base::DateFields{y, mo, d, h, mi, 15});
    };
    const struct {
        base::Date from;
        int days, months, years;
        base::Date expected;
    } cases[] = {
        {at(2014, 1, 31), 0, 1, 0, at(2014, 2, 28)},    // the month's last day when it is shorter
        {at(2012, 2, 29), 0, 0, 1, at(2013, 2, 28)},
        {at(2014, 1, 31), 1, 1, 0, at(2014, 3, 1)},     // days after months, from the kept day
        {at(2014, 1, 15), 0, -2, 0, at(2013, 11, 15)},
        {at(2014, 3, 1), -1, 0, 0, at(2014, 2, 28)},
        {at(2014, 12, 31), 1, 0, 0, at(2015, 1, 1)},
        {at(2014, 5, 20), 10, 14, -1, at(2014, 7, 30)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NSDateKVSKDFormatString::dateByAddingDays(c.from, c.days, c.months, c.years), c.expected)
            << c.days << " " << c.months << " " << c.years;
    // Fractions of a second are kept.
    EXPECT_EQ(NSDateKVSKDFormatString::dateByAddingDays(at(2014, 1, 1).addingSeconds(0.25), 1, 0, 0),
              at(2014, 1, 2).addingSeconds(0.25));
}

TEST(UIDeviceVADODIdentifierAdditionTest, HardwareAddressAndItsDigests) {
    using namespace UIDeviceVADODIdentifierAddition;
    base::Device::update([](base::DeviceFacts& facts) {
        facts.macAddress = std::array<uint8_t, 6>{0x00, 0x0a, 0xff, 0x10, 0x9c, 0x01};
    });
    EXPECT_EQ(macaddress(), "00:0A:FF:10:9C:01");
    EXPECT_EQ(sha1ForString(std::string()), std::nullopt);
    EXPECT_EQ(sha1ForString(std::nullopt), std::nullopt);
    EXPECT_EQ(sha1ForString(std::string("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(uniqueDeviceIdentifier(), base::sha1Hex("00:0A:FF:10:9C:01" + base::Bundle::identifier()));

    base::Device::update([](base::DeviceFacts& facts) { facts.macAddress.reset(); });
    base::AppLogCapture log;
    EXPECT_EQ(macaddress(), std::nullopt);
    EXPECT_EQ(uniqueDeviceIdentifier(), std::nullopt);
    EXPECT_TRUE(log.contains("Error: if_nametoindex error"));
}

TEST(UIDeviceVADODIdentifierAdditionTest, GlobalIdentifierByNumericSystemVersion) {
    const std::string vendor = "6F1B8C0E-2D4A-4E8B-9C3F-7A5D1E2B4C6A";
    base::Device::update([&](base::DeviceFacts& facts) {
        facts.vendorIdentifier = vendor;
        facts.macAddress = std::array<uint8_t, 6>{0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    });
    const std::string fromAddress = base::sha1Hex(std::string("02:11:22:33:44:55"));
    const struct {
        const char* version;
        std::string expected;
    } cases[] = {
        {"6.1.3", fromAddress}, {"6.10", fromAddress}, {"5", fromAddress},
        {"7.0", vendor},        {"7", vendor},         {"7.0.3", vendor}, {"10.2", vendor}, {"8.1", vendor},
    };
    for (const auto& c : cases) {
        base::Device::update([&](base::DeviceFacts& facts) { facts.systemVersion = c.version; });
        EXPECT_EQ(UIDeviceVADODIdentifierAddition::uniqueGlobalDeviceIdentifier(), c.expected) << c.version;
    }
}

}  // namespace

namespace {

// A phone whose device gives no identifier is named by an identifier of its installation,
// made once and kept, never by one placeholder every such phone shares.
TEST(UIDeviceVADODIdentifierAdditionTest, APhoneWithoutADeviceIdentifierHasItsOwnInstallIdentifier) {
    base::UserDefaults::standard()->removeObjectForKey("VADODInstallIdentifier");
    base::Device::update([](base::DeviceFacts& facts) {
        facts.systemVersion = "6.1";
        facts.macAddress.reset();
    });
    base::AppLogCapture log;
    ASSERT_EQ(UIDeviceVADODIdentifierAddition::uniqueGlobalDeviceIdentifier(), std::nullopt);
    const std::string made = UIDeviceVADODIdentifierAddition::deviceIdentifierOrInstallId();
    EXPECT_EQ(made.size(), 36u) << made;
    EXPECT_NE(made, "1234567890");
    EXPECT_EQ(UIDeviceVADODIdentifierAddition::deviceIdentifierOrInstallId(), made);
    EXPECT_EQ(base::UserDefaults::standard()->stringForKey("VADODInstallIdentifier"), made);

    const std::string vendor = "6F1B8C0E-2D4A-4E8B-9C3F-7A5D1E2B4C6A";
    base::Device::update([&](base::DeviceFacts& facts) {
        facts.systemVersion = "7.0.3";
        facts.vendorIdentifier = vendor;
    });
    EXPECT_EQ(UIDeviceVADODIdentifierAddition::deviceIdentifierOrInstallId(), vendor);
    EXPECT_EQ(UIDeviceVADODIdentifierAddition::installIdentifier(), made);
    base::UserDefaults::standard()->removeObjectForKey("VADODInstallIdentifier");
}

}  // namespace
