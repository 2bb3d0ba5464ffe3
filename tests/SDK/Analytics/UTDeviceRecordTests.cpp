#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SDK/Analytics/UTDataSyncHelper.h"
#include "SDK/Analytics/UTDevice2.h"
#include "SDK/Analytics/UTDeviceInfo.h"
#include "SDK/Analytics/UTPersistentConf.h"
#include "SDK/Analytics/UTUTDIDHelper.h"
#include "SDK/Analytics/UTUtils.h"
#include "base/Base64.h"
#include "base/Device.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Pasteboard.h"
#include "base/Sandbox.h"
#include "base/UserDefaults.h"
#include "net/Reachability.h"

namespace {

constexpr std::array<uint8_t, 6> kMac{0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e};
constexpr const char* kMacText = "00:1A:2B:3C:4D:5E";

std::optional<std::string> entryText(const UTPersistentConf& conf, const std::string& key) {
    auto value = conf.objectForKey(key);
    auto bytes = value ? base::dataFromJson(*value) : std::nullopt;
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

struct DeviceRecordTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(pelmo());  // the device configuration opens here
        base::Device::update([](base::DeviceFacts& f) {
            f.macAddress = kMac;
            f.advertisingIdentifier = "6D92078A-8246-4BA4-AE5B-76104861E7DC";
        });
    }
    void TearDown() override {
        base::Device::resetForTesting();
        net::Reachability::setSimulatedNetwork(net::NetworkStatus::ReachableViaWiFi);
    }
    std::shared_ptr<UTPersistentConf> pelmo() { return UTPersistentConf::initWithIdentifier("Pelmo"); }
};

TEST_F(DeviceRecordTest, FirstStartMakesAndStoresTheIdentifiersAndLaterStartsReuseThem) {
    auto conf = pelmo();
    auto info = UTDevice2::getDevice(conf);
    const std::string macSha1 = base::sha1Hex(std::string(kMacText));
    ASSERT_TRUE(info->mImei());
    EXPECT_EQ(info->mImei(), macSha1);
    EXPECT_EQ(info->mImei()->size(), 40u);
    EXPECT_EQ(info->mDeviceId(), macSha1);
    EXPECT_EQ(info->mImsi(), "6D92078A-8246-4BA4-AE5B-76104861E7DC");
    ASSERT_TRUE(info->mUtdid());
    EXPECT_EQ(info->mUtdid()->size(), 24u);
    EXPECT_EQ(info->mDebugId(), base::base64Encode(base::md5(std::string(kMacText))));

    // Stored, and read back by a fresh configuration.
    auto reread = pelmo();
    EXPECT_EQ(entryText(*reread, "a"), macSha1);
    EXPECT_EQ(entryText(*reread, "b"), "6D92078A-8246-4BA4-AE5B-76104861E7DC");
    EXPECT_TRUE(reread->objectForKey("c"));

    // A later start reads "a" back even when the MAC changed, and keeps the same id.
    base::Device::update([](base::DeviceFacts& f) { f.macAddress.reset(); });
    auto again = UTDevice2::getDevice(reread);
    EXPECT_EQ(again->mImei(), macSha1);
    EXPECT_EQ(again->mUtdid(), info->mUtdid());
    EXPECT_EQ(again->mDebugId(), "");
}

// Another app of the device made the id and left it only on the shared pasteboard: the
// record takes it, and "c" is never written, neither at this start nor at the next.
TEST_F(DeviceRecordTest, AnIdFromTheSharedPasteboardNeverWritesC) {
    base::Data record(18, 0x42);
    record[8] = 3;
    record[9] = 0;
    auto packed = UTUTDIDHelper().pack(record);
    ASSERT_TRUE(packed);
    auto board = base::Pasteboard::withName("D_518825059", true);
    ASSERT_TRUE(board);
    board->setData("K_1427156438", *packed);

    for (int start = 0; start < 2; ++start) {
        auto info = UTDevice2::getDevice(pelmo());
        EXPECT_EQ(info->mUtdid(), base::base64Encode(record)) << start;
        EXPECT_FALSE(pelmo()->objectForKey("c")) << start;
        EXPECT_TRUE(pelmo()->objectForKey("a")) << start;  // the configuration was written
    }
}

TEST_F(DeviceRecordTest, DashIsKeptForImeiButImsiIsMadeAgain) {
    auto conf = pelmo();
    conf->setObject(base::jsonFromData(base::Data{'-'}), "a");
    conf->setObject(base::jsonFromData(base::Data{'-'}), "b");
    conf->commit();
    base::Device::update([](base::DeviceFacts& f) { f.advertisingTrackingEnabled = false; });
    auto info = UTDevice2::getDevice(conf);
    EXPECT_EQ(info->mImei(), "-");
    EXPECT_EQ(info->mImsi(), "-");  // no advertising id while tracking is refused

    base::Device::update([](base::DeviceFacts& f) { f.advertisingTrackingEnabled = true; });
    EXPECT_EQ(UTDevice2::getDevice(conf)->mImsi(), "6D92078A-8246-4BA4-AE5B-76104861E7DC");
    EXPECT_EQ(entryText(*pelmo(), "b"), "6D92078A-8246-4BA4-AE5B-76104861E7DC");
}

TEST_F(DeviceRecordTest, FieldsOfTheRecord) {
    base::UserDefaults::standard()->setObject(base::Json::array({"zh-Hans", "en"}), "AppleLanguages");
    auto info = UTDevice2::getDevice(nullptr);
    EXPECT_EQ(info->mBrand(), "Apple");
    EXPECT_EQ(info->mOsName(), "MobileOS");
    EXPECT_EQ(info->mOsVersion(), "7.0.3");
    EXPECT_EQ(info->mDeviceModel(), "Phone6,1");
    EXPECT_EQ(info->mCpu(), "Phone6,1");
    EXPECT_EQ(info->mResolution(), "1136*640");  // 320 x 568 points at scale 2
    EXPECT_EQ(info->mLanguage(), "zh-Hans");
    EXPECT_EQ(info->mImei(), "");  // no configuration: no identifiers
    EXPECT_EQ(info->mDeviceId(), "");
    EXPECT_FALSE(info->mCarrier());  // no SIM provider
    EXPECT_FALSE(info->mCountry());
    EXPECT_EQ(info->mAccess(), "WiFi");
    EXPECT_EQ(info->mAccessSubType(), "Unknown");

    base::Device::update([](base::DeviceFacts& f) {
        f.carrier = base::DeviceFacts::Carrier{std::nullopt, "cn"};
        f.screenScale = 0;  // points are used as they are
    });
    net::Reachability::setSimulatedNetwork(net::NetworkStatus::ReachableViaWWAN);
    info = UTDevice2::getDevice(nullptr);
    EXPECT_EQ(info->mCarrier(), "-");
    EXPECT_EQ(info->mCountry(), "cn");
    EXPECT_EQ(info->mAccess(), "2G/3G");
    EXPECT_FALSE(info->mAccessSubType());
    EXPECT_EQ(info->mResolution(), "568*320");

    net::Reachability::setSimulatedNetwork(net::NetworkStatus::NotReachable);
    EXPECT_EQ(UTDevice2::getDevice(nullptr)->mAccess(), "Unknown");
}

TEST_F(DeviceRecordTest, WithoutAMacTheImeiIsARandomText) {
    base::Device::update([](base::DeviceFacts& f) { f.macAddress.reset(); });
    EXPECT_FALSE(UTDevice2::macAddress());
    EXPECT_EQ(UTDevice2::uniqueGlobalDeviceIdentifier().size(), 24u);
    EXPECT_NE(UTDevice2::getUniqueID(), UTDevice2::getUniqueID());
}

TEST(UTUtilsTest, SystemVersionsCompareAsVersions) {
    struct Case {
        const char* system;
        uint32_t encoded;
        int expected;
    };
    for (const Case& c : {Case{"6.1.3", 60000, 1}, Case{"5.1.1", 60000, -1}, Case{"6.0", 60000, 0},
                          Case{"10.2", 60000, 1}, Case{"7.0.3", 70100, -1}}) {
        base::Device::update([&](base::DeviceFacts& f) { f.systemVersion = c.system; });
        EXPECT_EQ(UTUtils::compareSystemVersion(c.encoded), c.expected) << c.system;
    }
    EXPECT_EQ(UTUtils::versionText(60000), "6.0");
    EXPECT_EQ(UTUtils::versionText(70100), "7.1");
    base::Device::resetForTesting();
}

TEST(UTUtilsTest, EncodingAndSorting) {
    EXPECT_EQ(UTURLUtils::encodeURL("a b/c~d-e_f.g:?"), "a%20b%2Fc%7Ed-e_f.g%3A%3F");
    EXPECT_EQ(UTURLUtils::encodeURL("价"), "%E4%BB%B7");
    EXPECT_EQ(UTArrayUtils::sortNSArrayForNSString(base::Json::array({"b", "a", "c"}), false),
              base::Json::array({"c", "b", "a"}));
    EXPECT_EQ(UTArrayUtils::sortNSArrayForNSString(base::Json::array({"b", "B", "a"}), true),
              base::Json::array({"B", "a", "b"}));
    EXPECT_FALSE(UTArrayUtils::sortNSArrayForNSString(nullptr, true));
}

// Older configuration files.

base::Data le32(uint32_t v) {
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

base::Data configFile(const std::string& magic, const std::string& deviceId, const std::string& utdid,
                      std::optional<uint32_t> l1 = std::nullopt, std::optional<uint32_t> l2 = std::nullopt) {
    base::Data out(magic.begin(), magic.end());
    auto append = [&out](const base::Data& d) { out.insert(out.end(), d.begin(), d.end()); };
    append(le32(7));
    append(le32(l1.value_or(uint32_t(deviceId.size()))));
    out.insert(out.end(), deviceId.begin(), deviceId.end());
    append(le32(l2.value_or(uint32_t(utdid.size()))));
    out.insert(out.end(), utdid.begin(), utdid.end());
    return out;
}

std::string documents(const std::string& relative) { return base::Sandbox::documents() + "/" + relative; }

void writeFile(const std::string& relative, const base::Data& data) {
    base::createDirectories(documents(relative.substr(0, relative.rfind('/'))));
    ASSERT_TRUE(base::writeFileAtomically(documents(relative), data));
}

TEST(UTDataSyncHelperTest, ReadsTheOlderFileFormat) {
    const std::string utdid = "WLxQ3yKbZjADAIZQ2BpWf0xH";
    struct Case {
        const char* name;
        base::Data file;
        bool hasResult;
        std::optional<std::string> deviceId;
        std::optional<std::string> utdid;
    };
    const std::vector<Case> cases{
        {"upper-case magic", configFile("UTCONFIG", "dev-1", utdid), true, "dev-1", utdid},
        {"lower-case magic", configFile("utconfig", "dev-2", utdid), true, "dev-2", utdid},
        {"wrong magic", configFile("UTCONFIX", "dev-3", utdid), false, {}, {}},
        {"L1 = 0, L2 = 24", configFile("UTConfig", "", utdid), true, std::nullopt, utdid},
        {"L1 beyond the file", configFile("UTCONFIG", "dev-4", utdid, 0xFFFFFFF0u), true, {}, {}},
        {"L2 beyond the file", configFile("UTCONFIG", "dev-5", utdid, std::nullopt, 4000), true,
         "dev-5", {}},
        {"short magic", base::Data{'U', 'T'}, false, {}, {}},
        {"invalid UTF-8 id", configFile("UTCONFIG", "\xff\xfe", utdid), true, std::nullopt, utdid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("probe/UTConfig.dat", c.file);
        auto result = UTDataSyncHelper::syncDeviceInfoResult(documents("probe/UTConfig.dat"));
        ASSERT_EQ(result.has_value(), c.hasResult);
        if (!result) continue;
        EXPECT_EQ(result->deviceId, c.deviceId);
        EXPECT_EQ(result->utdid, c.utdid);
    }
    EXPECT_FALSE(UTDataSyncHelper::syncDeviceInfoResult(documents("missing.dat")));
}

TEST(UTDataSyncHelperTest, SecondLayoutIsTakenOverAndItsFolderRemoved) {
    writeFile("UserTrack/UTConfig.dat", configFile("UTCONFIG", "older-device", "WLxQ3yKbZjADAIZQ2BpWf0xH"));
    writeFile("UserTrack/Trace/t1", base::Data{1});
    writeFile("UserTrack/TraceConfig.dat", base::Data{1});
    writeFile("UserTrack/other", base::Data{1});
    auto result = UTDataSyncHelper::syncDeviceInfo();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->deviceId, "older-device");
    EXPECT_FALSE(base::fileExists(documents("UserTrack")));
    // Cached for the process.
    auto cached = UTDataSyncHelper::syncDeviceInfo();
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->deviceId, "older-device");
}

TEST(UTDataSyncHelperTest, FirstLayoutWinsAndAWrongMagicStillRemovesTheFiles) {
    writeFile(".UTSystemConfig/UTConfig1.dat", configFile("BADMAGIC", "x", "y"));
    writeFile(".UTSystemConfig/UTConfig2.dat", base::Data{1});
    writeFile(".UTSystemConfig/Index.dat", base::Data{1});
    writeFile(".UTSystemConfig/Data/d1", base::Data{1});
    writeFile(".UTSystemConfig/Pelmo", base::Data{1});
    writeFile("UserTrack/UTConfig.dat", configFile("UTCONFIG", "second", ""));
    EXPECT_FALSE(UTDataSyncHelper::sync_from_1_2_3_1());
    for (const char* gone : {"UTConfig1.dat", "UTConfig2.dat", "Index.dat", "Data"})
        EXPECT_FALSE(base::fileExists(documents(std::string(".UTSystemConfig/") + gone))) << gone;
    EXPECT_TRUE(base::fileExists(documents(".UTSystemConfig/Pelmo")));  // the current SDK's own

    // Both layouts present: the first one's values, the second stays for a later start.
    writeFile(".UTSystemConfig/UTConfig1.dat", configFile("UTCONFIG", "first", ""));
    auto result = UTDataSyncHelper::syncDeviceInfo();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->deviceId, "first");
    EXPECT_TRUE(base::fileExists(documents("UserTrack/UTConfig.dat")));
}

TEST_F(DeviceRecordTest, OlderDeviceIdAndUtdidAreAdopted) {
    const std::string olderUtdid = base::base64Encode(base::Data(18, 7));
    writeFile("UserTrack/UTConfig.dat", configFile("UTCONFIG", "older-device", olderUtdid));
    auto info = UTDevice2::getDevice(pelmo());
    EXPECT_EQ(info->mImei(), "older-device");
    EXPECT_EQ(info->mUtdid(), olderUtdid);
    EXPECT_TRUE(pelmo()->objectForKey("c"));
}

}  // namespace
