// The kit's small stores and helpers: the persistent object cache with its bounded queue,
// the image cache in memory and on disk, locale codes, string measuring and MD5.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "SDK/Messenger/Kit/DataCacheManager.h"
#include "SDK/Messenger/Kit/LocaleUtils.h"
#include "SDK/Messenger/Kit/QELAdditions.h"
#include "SDK/Messenger/Kit/QELImageCacheManager.h"
#include "SDK/TestingReset.h"
#include "base/AppLog.h"
#include "base/Device.h"
#include "base/KeyedArchive.h"
#include "base/Sandbox.h"
#include "base/UserDefaults.h"
#include "support/TestEnvironment.h"
#include "ui/Font.h"
#include "ui/Image.h"

namespace {

using namespace messenger;

// A new process: the stores are read again from their files.
void restart() {
    base::UserDefaults::standard()->synchronize();
    base::UserDefaults::resetStandardForTesting();
    resetDataCacheManagerForTesting();
    resetQELImageCacheManagerForTesting();
}

class KitCacheTest : public testing::Test {
protected:
    test::TestEnvironment env;
};

TEST_F(KitCacheTest, QueueKeepsTheNewestTwenty) {
    auto cache = DataCacheManager::sharedManager();
    for (int i = 0; i < 21; ++i)
        cache->addObjectToQueue(base::Json(i), "k" + std::to_string(i));
    EXPECT_FALSE(cache->hasObjectInCacheByKey("k0"));
    EXPECT_EQ(cache->queueKeys().size(), 20u);
    EXPECT_EQ(cache->queueKeys().front(), "k1");

    // Re-adding moves a key to the newest end without counting it twice.
    cache->addObjectToQueue(base::Json("again"), "k1");
    EXPECT_EQ(cache->queueKeys().size(), 20u);
    EXPECT_EQ(cache->queueKeys().back(), "k1");
    EXPECT_EQ(cache->getCachedObjectByKey("k1"), base::Json("again"));
    cache->addObjectToQueue(base::Json(99), "k21");
    EXPECT_FALSE(cache->hasObjectInCacheByKey("k2")) << "the oldest is now k2";
    EXPECT_TRUE(cache->hasObjectInCacheByKey("k1"));
}

TEST_F(KitCacheTest, PlainEntriesAndInvalidInput) {
    auto cache = DataCacheManager::sharedManager();
    cache->addObject(base::Json("x"), "");
    cache->addObject(base::Json("x"), std::nullopt);
    cache->addObject(base::Json(nullptr), "nullvalue");
    EXPECT_TRUE(cache->keys().empty());
    EXPECT_FALSE(cache->hasObjectInCacheByKey("nullvalue"));

    cache->addObject(base::Json({{"a", 1}}), "plain");
    cache->addObjectToQueue(base::Json(2), "plain");
    EXPECT_TRUE(cache->keys().empty()) << "a queue entry only";
    EXPECT_EQ(cache->queueKeys(), std::vector<std::string>{"plain"});
    cache->removeObjectInCacheByKey("plain");
    EXPECT_FALSE(cache->hasObjectInCacheByKey("plain"));
    EXPECT_TRUE(cache->queueKeys().empty());
}

TEST_F(KitCacheTest, ChangesSurviveARestartAndClearingEmptiesTheStore) {
    auto cache = DataCacheManager::sharedManager();
    cache->addObject(base::Json({{"nick", "Tom"}}), "profile");
    cache->addObjectToQueue(base::Json::array({1, 2}), "recent");
    restart();
    cache = DataCacheManager::sharedManager();
    EXPECT_EQ(cache->getCachedObjectByKey("profile"), base::Json({{"nick", "Tom"}}));
    EXPECT_EQ(cache->queueKeys(), std::vector<std::string>{"recent"});

    cache->clearAllCache();
    auto defaults = base::UserDefaults::standard();
    struct Stored {
        const char* key;
        base::Json empty;
    } stored[] = {{kUdKeyDataCacheKeys, base::Json::array()},
                  {kUdKeyDataCacheQueueKeys, base::Json::array()},
                  {kUdKeyDataCacheObjects, base::Json::object()}};
    for (const Stored& s : stored) {
        auto data = defaults->dataForKey(s.key);
        ASSERT_TRUE(data) << s.key;
        EXPECT_EQ(base::KeyedArchive::unarchiveValue(*data), s.empty) << s.key;
    }
    restart();
    EXPECT_FALSE(DataCacheManager::sharedManager()->hasObjectInCacheByKey("profile"));
    EXPECT_TRUE(DataCacheManager::sharedManager()->keys().empty());
}

TEST_F(KitCacheTest, ImagesFromMemoryThenFromDisk) {
    auto images = QELImageCacheManager::sharedManager();
    const std::string url = "http://img.example/a b/pic.png?w=1&h=2#x";
    const std::string key = QELImageCacheManager::getKeyFromUrl(url);
    EXPECT_EQ(key, "http%3A%2F%2Fimg.example%2Fa%20b%2Fpic.png%3Fw%3D1%26h%3D2%23x");
    EXPECT_EQ(QELImageCacheManager::encodeURL("~^`|\\{}\"<>%中"), "%7E%5E%60%7C%5C%7B%7D%22%3C%3E%25%E4%B8%AD");

    auto image = ui::Image::filled({4, 3}, ui::Color::rgba(0, 0, 1), 1);
    images->saveImage(image, url);
    EXPECT_TRUE(images->isImageInMemoryCacheWithUrl(url));
    EXPECT_TRUE(std::filesystem::exists(base::Sandbox::documents() + "/images/" + key));

    images->clearMemoryCache();
    EXPECT_FALSE(images->isImageInMemoryCacheWithUrl(url));
    auto fromDisk = images->getImageFromCacheWithUrl(url);
    ASSERT_TRUE(fromDisk);
    EXPECT_EQ(fromDisk->size(), (ui::Size{4, 3}));
    EXPECT_TRUE(images->isImageInMemoryCacheWithUrl(url));

    images->clearDiskCache();
    images->clearMemoryCache();
    EXPECT_FALSE(images->getImageFromCacheWithUrl(url));
    EXPECT_TRUE(std::filesystem::is_directory(images->getImageFolder()));
    // Keys that are no plain file name reach no path.
    images->saveImageWithKey(image, "..");
    EXPECT_FALSE(images->getImageFromCacheWithKey(".."));
    EXPECT_EQ(images->getPathByFileName(".."), "");
}

TEST_F(KitCacheTest, LocaleCodes) {
    base::Device::update([](base::DeviceFacts& facts) { facts.localeIdentifier = "en_GB"; });
    base::AppLogCapture log;
    EXPECT_EQ(LocaleUtils::getCountryCode(), "GB");
    EXPECT_EQ(LocaleUtils::getLanguageCode(), "en");
    EXPECT_TRUE(log.contains("Language Code is en"));
    base::Device::resetForTesting();
    EXPECT_EQ(LocaleUtils::getCountryCode(), "CN");
}

TEST_F(KitCacheTest, DigestsAndMeasuring) {
    EXPECT_EQ(md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    EXPECT_EQ(md5("中文"), "a7bac2239fcdcb3a067903d8077c4a07");

    const ui::Font font = ui::Font::systemFont(14);
    const double oneLine = heightWithFont("x", font, 300);
    EXPECT_GT(widthWithFont("wide text", font), widthWithFont("w", font));
    const std::string longText(400, 'w');
    const double height = heightWithFont(longText, font, 100);
    EXPECT_GT(height, 3 * oneLine);
    EXPECT_EQ(numberOfLinesWithFont(longText, font, 100),
              static_cast<int>(height / (font.ascender() - font.descender() + 1)));
    EXPECT_EQ(numberOfLinesWithFont("", font, 100), 0);
}

}  // namespace
