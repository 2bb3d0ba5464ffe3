#include <string>

#include <gtest/gtest.h>

#include "base/AppSettings.h"
#include "SDK/Analytics/UT.h"
#include "SDK/Analytics/UTBaseUtils.h"
#include "SDK/Analytics/UTDevice.h"
#include "SDK/Analytics/UTIntUtils.h"
#include "SDK/Analytics/UTPersistentConf.h"
#include "SDK/Analytics/UTStringUtils.h"
#include "SDK/Analytics/UTTypeConvert.h"
#include "SDK/Analytics/UTUTDID.h"
#include "SDK/Analytics/UTUTDIDHelper.h"
#include "base/Base64.h"
#include "base/Device.h"
#include "base/Digest.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Pasteboard.h"
#include "base/Sandbox.h"
#include "base/UserDefaults.h"

namespace {

// What another app of the device (or an earlier launch) left in each place.
struct Places {
    static std::shared_ptr<base::Pasteboard> board() {
        return base::Pasteboard::withName("D_518825059", true);
    }
    static std::optional<base::Data> boardCopy() {
        auto existing = base::Pasteboard::withName("D_518825059", false);
        return existing ? existing->dataForType("K_1427156438") : std::nullopt;
    }
    static void setBoard(const base::Data& packed) { board()->setData("K_1427156438", packed); }
    static std::optional<base::Data> defaultsCopy() {
        return base::UserDefaults::standard()->dataForKey("PK_455469921");
    }
    static void setDefaults(const base::Data& packed) {
        base::UserDefaults::standard()->setObject(base::jsonFromData(packed), "PK_455469921");
    }
    static std::string filePath() { return base::Sandbox::documents() + "/.context"; }
    static std::optional<base::Data> fileCopy() { return base::readFile(filePath()); }
    static void setFile(const base::Data& packed) { base::writeFileAtomically(filePath(), packed); }
};

base::Data makeRecord(uint8_t fill) {
    base::Data record(18, fill);
    record[8] = 3;
    record[9] = 0;
    return record;
}

std::string idText(const base::Data& record) { return base::base64Encode(record); }

base::Data packOn(const std::string& machine, const base::Data& record) {
    std::string before = base::Device::current().machine;
    base::Device::update([&](base::DeviceFacts& f) { f.machine = machine; });
    base::Data packed = *UTUTDIDHelper().pack(record);
    base::Device::update([&](base::DeviceFacts& f) { f.machine = before; });
    return packed;
}

TEST(UTUTDIDTest, StorageNamesFollowThePositiveTextHashes) {
    UTUTDID utdid;
    utdid.preInit();
    EXPECT_EQ(utdid.domainKey(), "D_518825059");
    EXPECT_EQ(utdid.utdidKey(), "K_1427156438");
    EXPECT_EQ(utdid.privateKey(), "PK_455469921");
    EXPECT_EQ(utdid.filePath(), Places::filePath());
    ASSERT_TRUE(base::Pasteboard::withName("D_518825059", false));
    auto board = base::Pasteboard::withName("D_518825059", false);
    ASSERT_TRUE(board);
    EXPECT_TRUE(board->persistent());
}

TEST(UTUTDIDTest, FreshDeviceMakesAnIdAndStoresItEverywhere) {
    std::optional<std::string> id = UTUTDID().value();
    ASSERT_TRUE(id);
    ASSERT_EQ(id->size(), 24u);
    base::Data record = *base::base64Decode(*id);
    ASSERT_EQ(record.size(), 18u);
    EXPECT_EQ(record[8], 3);
    EXPECT_EQ(record[9], 0);

    // The last field is the hash of the Base64 HMAC-SHA1 over the first 14 bytes, keyed with
    // all 44 characters of the key from the app package (the hash is not made positive).
    std::string key = base::AppSettings::value("analyticsDeviceId")["hmacKey"].get<std::string>();
    ASSERT_EQ(key.size(), 44u);
    base::Data head(record.begin(), record.begin() + 14);
    std::string mac = base::base64Encode(base::hmacSha1(base::Data(key.begin(), key.end()), head));
    EXPECT_EQ(mac.size(), 28u);
    EXPECT_EQ(base::Data(record.begin() + 14, record.end()),
              UTIntUtils::bytes(static_cast<uint32_t>(UTStringUtils::hashCode(mac))));

    std::optional<base::Data> packed = Places::defaultsCopy();
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->size(), 32u);
    EXPECT_EQ(Places::boardCopy(), packed);
    EXPECT_EQ(Places::fileCopy(), packed);
    EXPECT_EQ(UTUTDIDHelper().dePack(*packed), record);
    // The same id for every later read in the process.
    EXPECT_EQ(UTUTDID().value(), id);
}

TEST(UTUTDIDTest, PasteboardOnlyCopySpreadsToDefaultsAndFile) {
    base::Data record = makeRecord(0x21);
    base::Data packed = *UTUTDIDHelper().pack(record);
    Places::setBoard(packed);
    UTUTDID utdid;
    utdid.preInit();
    EXPECT_EQ(Places::defaultsCopy(), packed);
    EXPECT_EQ(Places::fileCopy(), packed);
    EXPECT_EQ(utdid.value(), idText(record));
}

// A package without the id's key material cannot make an id: both ways of asking fall back
// to the packed copy in the device configuration, and give the same answer.
TEST(UTUTDIDTest, UTDeviceGivesTheFacadesIdWithItsFallback) {
    base::Json settings = base::AppSettings::all();
    ASSERT_TRUE(settings.contains("analyticsDeviceId"));
    settings["analyticsDeviceId"].erase("hmacKey");  // the storage seed stays
    const std::string package = base::Sandbox::root() + "/package-without-key";
    ASSERT_TRUE(base::createDirectories(package));
    ASSERT_TRUE(base::writeFileAtomically(package + "/app_config.json", base::dumpJson(settings)));
    base::Sandbox::setBundle(package);
    ASSERT_FALSE(UTUTDID().value());

    base::Data record = makeRecord(0x5a);
    auto packed = UTUTDIDHelper().pack(record);
    ASSERT_TRUE(packed);
    auto conf = UTPersistentConf::initWithIdentifier("Pelmo");
    ASSERT_TRUE(conf);
    conf->setObject(base::jsonFromData(*packed), "c");
    conf->commit();

    EXPECT_EQ(UTDevice::utdid(), idText(record));
    EXPECT_EQ(UT::utdid(), idText(record));
}

TEST(UTUTDIDTest, DefaultsCopyWinsOverADifferentPasteboardCopy) {
    base::Data boardRecord = makeRecord(0x11);
    base::Data defaultsRecord = makeRecord(0x22);
    base::Data boardPacked = *UTUTDIDHelper().pack(boardRecord);
    base::Data defaultsPacked = *UTUTDIDHelper().pack(defaultsRecord);
    Places::setBoard(boardPacked);
    Places::setDefaults(defaultsPacked);
    Places::setFile(boardPacked);
    EXPECT_EQ(UTUTDID().value(), idText(defaultsRecord));
    EXPECT_EQ(Places::boardCopy(), boardPacked);
    EXPECT_EQ(Places::fileCopy(), defaultsPacked);
}

TEST(UTUTDIDTest, FileOnlyCopyIsFoundAndShared) {
    base::Data record = makeRecord(0x33);
    base::Data packed = *UTUTDIDHelper().pack(record);
    Places::setFile(packed);
    EXPECT_EQ(UTUTDID().value(), idText(record));
    EXPECT_EQ(Places::boardCopy(), packed);
    EXPECT_EQ(Places::defaultsCopy(), packed);
}

TEST(UTUTDIDTest, CopiesFromAnotherHardwareModelAreIgnoredButTagZeroIsAccepted) {
    base::Data foreign = packOn("Tablet4,2", makeRecord(0x44));
    EXPECT_FALSE(UTUTDIDHelper().dePack(foreign));
    base::Data untagged = packOn("", makeRecord(0x55));
    EXPECT_EQ(UTUTDIDHelper().dePack(untagged), makeRecord(0x55));
    // Without a readable model the tag is not compared.
    base::Device::update([](base::DeviceFacts& f) { f.machine = ""; });
    EXPECT_EQ(UTUTDIDHelper().dePack(foreign), makeRecord(0x44));
    base::Device::resetForTesting();

    Places::setBoard(foreign);
    Places::setDefaults(foreign);
    Places::setFile(foreign);
    std::optional<std::string> id = UTUTDID().value();
    ASSERT_TRUE(id);
    EXPECT_NE(*id, idText(makeRecord(0x44)));
    EXPECT_EQ(Places::defaultsCopy(), Places::boardCopy());
    EXPECT_EQ(UTUTDIDHelper().dePack(*Places::defaultsCopy()), base::base64Decode(*id));
}

TEST(UTUTDIDTest, ThreeInvalidCopiesAreEmptiedAndANewIdIsMade) {
    base::Data junk(32, 0x5A);
    Places::setBoard(junk);
    Places::setDefaults(junk);
    Places::setFile(junk);
    UTUTDID utdid;
    EXPECT_FALSE(utdid.preReadUTDID());
    EXPECT_FALSE(Places::defaultsCopy());
    EXPECT_EQ(Places::boardCopy().value_or(junk), base::Data{});
    EXPECT_EQ(Places::fileCopy(), base::Data{});

    std::optional<std::string> id = utdid.value();
    ASSERT_TRUE(id);
    EXPECT_EQ(id->size(), 24u);
    EXPECT_EQ(Places::fileCopy(), Places::defaultsCopy());
    EXPECT_EQ(utdid.preReadUTDID(), Places::defaultsCopy());
}

TEST(UTUTDIDTest, CheckAndSaveAdoptsOnlyAWholeRecord) {
    std::optional<std::string> first = UTUTDID().value();
    ASSERT_TRUE(first);
    ASSERT_TRUE(Places::defaultsCopy());
    base::Data before = *Places::defaultsCopy();
    UTUTDID utdid;
    const std::string badTexts[] = {"not base64!", base::base64Encode(base::Data(17, 1)),
                                    base::base64Encode(base::Data(19, 1)), ""};
    for (const std::string& bad : badTexts) {
        EXPECT_FALSE(utdid.checkAndSave(bad)) << bad;
        EXPECT_EQ(Places::defaultsCopy(), before);
    }

    base::Data other = makeRecord(0x66);
    std::optional<base::Data> packed = utdid.checkAndSave(idText(other));
    ASSERT_TRUE(packed);
    EXPECT_EQ(utdid.dePackUtdid(*packed), other);
    EXPECT_EQ(Places::defaultsCopy(), packed);
    EXPECT_EQ(Places::fileCopy(), packed);
    EXPECT_EQ(Places::boardCopy(), before);  // a valid pasteboard copy stays
    EXPECT_EQ(UTUTDID().value(), first);     // the process keeps its first id
}

TEST(UTUTDIDTest, GeneratedRecordsDiffer) {
    std::optional<base::Data> a = UTUTDID::generateUtdid();
    std::optional<base::Data> b = UTUTDID::generateUtdid();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), 18u);
    EXPECT_NE(a, b);
    EXPECT_EQ(UTUTDID::uniqueGlobalDeviceIdentifier().size(), 36u);
    EXPECT_EQ(UTBaseUtils::uniqueID().size(), 24u);
}

TEST(UTUTDIDTest, AesRoutineUsesTheFirstSixteenKeyBytes) {
    base::Data plain(22, 9);
    std::optional<base::Data> sealed = UTAES::AES256EncryptWithKey(plain, std::string(40, 'k'));
    ASSERT_TRUE(sealed);
    EXPECT_EQ(sealed->size(), 32u);
    EXPECT_EQ(UTAES::AES256DecryptWithKey(*sealed, std::string(16, 'k') + "different tail"), plain);
    EXPECT_NE(UTAES::AES256DecryptWithKey(*sealed, std::string(15, 'k') + "x"), plain);
    EXPECT_FALSE(UTAES::AES256DecryptWithKey(base::Data(31, 0), "key"));
}

}  // namespace
