#include <string>

#include <gtest/gtest.h>

#include "SDK/Analytics/UTPersistentConf.h"
#include "SDK/Analytics/UTPersistentFile.h"
#include "base/FileManager.h"
#include "base/Keychain.h"
#include "base/Plist.h"
#include "base/Sandbox.h"

namespace {

std::string confFile(const std::string& identifier) {
    return base::Sandbox::documents() + "/.UTSystemConfig/" + identifier;
}

std::optional<base::Json> keychainCopy(const std::string& identifier) {
    auto data = base::Keychain::shared()->get(UTPersistentConf::kKeychainService, identifier);
    if (!data)
        return std::nullopt;
    return base::Plist::read(*data);
}

TEST(UTPersistentFileTest, SavesAndReloadsAPlist) {
    EXPECT_EQ(UTPersistentFile::createWithFile("", "UTPackage"), nullptr);
    EXPECT_EQ(UTPersistentFile::createWithFile(".UTSystemConfig", ""), nullptr);

    auto store = UTPersistentFile::createWithFile(".UTSystemConfig/deep", "UTPackage");
    ASSERT_TRUE(store);
    EXPECT_TRUE(base::isDirectory(base::Sandbox::documents() + "/.UTSystemConfig/deep"));
    store->setObject("v", "k");
    store->setObject(base::Json(), "ignored");
    store->setObject(1, "");
    store->setObject(base::jsonFromData({1, 2, 3}), "bytes");
    EXPECT_FALSE(base::fileExists(store->filePath()));  // nothing written before save
    ASSERT_TRUE(store->save());

    auto again = UTPersistentFile::createWithFile(".UTSystemConfig/deep", "UTPackage");

    ASSERT_TRUE(again);
    EXPECT_EQ(again->allKeys(), (std::vector<std::string>{"k", "bytes"}));
    EXPECT_EQ(again->objectForKey("k"), base::Json("v"));
    EXPECT_EQ(base::dataFromJson(*again->objectForKey("bytes")), (base::Data{1, 2, 3}));
    again->removeObjectForKey("k");
    EXPECT_FALSE(again->objectForKey("k"));
    again->clear();
    again->reload();
    EXPECT_TRUE(again->allKeys().empty());
}

TEST(UTPersistentFileTest, DamagedFileIsSetAsideAndStoreKeepsWorking) {
    std::string folder = base::Sandbox::documents() + "/.UTSystemConfig";
    base::createDirectories(folder);
    base::writeFileAtomically(folder + "/UTConfCache", std::string_view("not a plist"));

    auto store = UTPersistentFile::createWithFile(".UTSystemConfig", "UTConfCache");

    ASSERT_TRUE(store);
    EXPECT_TRUE(store->allKeys().empty());
    EXPECT_TRUE(base::fileExists(folder + "/UTConfCache.corrupt"));
    store->setObject("1", "a");
    EXPECT_TRUE(store->save());
    EXPECT_EQ(base::Plist::readFile(folder + "/UTConfCache"), (base::Json{{"a", "1"}}));
}

TEST(UTPersistentConfTest, NewDeviceCommitWritesKeychainAndFile) {
    EXPECT_EQ(UTPersistentConf::initWithIdentifier(""), nullptr);
    auto conf = UTPersistentConf::initWithIdentifier("Pelmo");
    ASSERT_TRUE(conf);
    EXPECT_FALSE(conf->objectForKey("a"));
    conf->setObject("id-a", "a");
    EXPECT_EQ(keychainCopy("Pelmo"), base::Json::object());  // not yet committed
    conf->commit();
    EXPECT_EQ(keychainCopy("Pelmo"), (base::Json{{"a", "id-a"}}));
    EXPECT_EQ(base::Plist::readFile(confFile("Pelmo")), (base::Json{{"a", "id-a"}}));
}

TEST(UTPersistentConfTest, KeychainCopyWinsAndRewritesTheFile) {
    auto first = UTPersistentConf::initWithIdentifier("Pelmo");
    ASSERT_TRUE(first);
    first->setObject("keychain", "a");
    first->commit();
    // The file now disagrees with the keychain.
    base::Plist::writeFile(confFile("Pelmo"), base::Json{{"a", "file"}, {"b", "x"}});
    auto second = UTPersistentConf::initWithIdentifier("Pelmo");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->objectForKey("a"), base::Json("keychain"));
    EXPECT_FALSE(second->objectForKey("b"));
    EXPECT_EQ(base::Plist::readFile(confFile("Pelmo")), (base::Json{{"a", "keychain"}}));

    // The app's files are removed while the keychain item stays.
    base::removeItem(base::Sandbox::documents() + "/.UTSystemConfig");
    auto third = UTPersistentConf::initWithIdentifier("Pelmo");
    ASSERT_TRUE(third);
    EXPECT_EQ(third->objectForKey("a"), base::Json("keychain"));
    EXPECT_EQ(base::Plist::readFile(confFile("Pelmo")), (base::Json{{"a", "keychain"}}));
}

TEST(UTPersistentConfTest, EmptyKeychainIsRefilledFromTheFile) {
    base::createDirectories(base::Sandbox::documents() + "/.UTSystemConfig");
    base::Plist::writeFile(confFile("K_12345"), base::Json{{"IDX", 7}});
    auto conf = UTPersistentConf::initWithIdentifier("K_12345");
    ASSERT_TRUE(conf);
    EXPECT_EQ(conf->objectForKey("IDX"), base::Json(7));
    EXPECT_EQ(keychainCopy("K_12345"), (base::Json{{"IDX", 7}}));
}

TEST(UTPersistentConfTest, UnreadableKeychainDataGivesAnEmptyConfiguration) {
    base::createDirectories(base::Sandbox::documents() + "/.UTSystemConfig");
    base::Plist::writeFile(confFile("Pelmo"), base::Json{{"a", "file"}});
    base::Keychain::shared()->set(UTPersistentConf::kKeychainService, "Pelmo", {'x', 'y'});
    auto conf = UTPersistentConf::initWithIdentifier("Pelmo");
    ASSERT_TRUE(conf);
    EXPECT_FALSE(conf->objectForKey("a"));
    conf->setObject("new", "c");
    conf->commit();
    EXPECT_EQ(keychainCopy("Pelmo"), (base::Json{{"c", "new"}}));
    EXPECT_EQ(base::Plist::readFile(confFile("Pelmo")), (base::Json{{"c", "new"}}));
}

TEST(UTPersistentConfTest, CommitWithoutChangesWritesOnlyWhenAlwaysSyncIsSet) {
    auto common = UTPersistentConf::initWithIdentifier("K_12345");
    ASSERT_TRUE(common);
    auto device = UTPersistentConf::initWithIdentifier("Pelmo");
    ASSERT_TRUE(device);
    device->setMAlwaysSyncWhenCommit(true);
    common->setObject(1, "IDX");
    device->setObject("x", "a");
    common->commit();
    device->commit();

    auto keychain = base::Keychain::shared();
    keychain->remove(UTPersistentConf::kKeychainService, "K_12345");
    keychain->remove(UTPersistentConf::kKeychainService, "Pelmo");
    common->commit();
    device->commit();
    EXPECT_FALSE(keychainCopy("K_12345"));
    EXPECT_EQ(keychainCopy("Pelmo"), (base::Json{{"a", "x"}}));

    common->removeObjectForKey("IDX");
    common->commit();
    EXPECT_EQ(keychainCopy("K_12345"), base::Json::object());
    EXPECT_EQ(base::Plist::readFile(confFile("K_12345")), base::Json::object());
}

}  // namespace
