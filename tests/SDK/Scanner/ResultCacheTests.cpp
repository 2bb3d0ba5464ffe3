#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SDK/Scanner/LMFormatString.h"
#include "SDK/Scanner/LMMemoryCache.h"
#include "SDK/Scanner/LumenoResult.h"
#include "support/TestEnvironment.h"
#include "base/Application.h"
#include "base/Calendar.h"
#include "base/FileManager.h"
#include "base/KeyedArchive.h"
#include "base/NotificationCenter.h"
#include "base/Sandbox.h"
#include "ui/Color.h"
#include "ui/Image.h"

namespace {

std::shared_ptr<LumenoResult> resultOf(const std::string& text) {
    auto result = std::make_shared<LumenoResult>();
    result->originalString = text;
    result->resultString = "resolved " + text;
    result->resultType = 2;
    return result;
}

std::string originalOf(const std::shared_ptr<base::Object>& object) {
    auto result = std::dynamic_pointer_cast<LumenoResult>(object);
    return result ? result->originalString : "<none>";
}

struct ResultCache : testing::Test {
    test::TestEnvironment env;
};

}  // namespace

TEST_F(ResultCache, KeepsTheMostRecentlyStoredKeysInBothModes) {
    for (bool disk : {false, true}) {
        SCOPED_TRACE(disk ? "disk" : "memory");
        auto cache = LMMemoryCache::initWithName(disk ? "order-disk" : "order-memory");
        cache->dataSaveToDisk = disk;
        cache->setCapacity(2);
        cache->cacheObject(resultOf("A"), "A");
        cache->cacheObject(resultOf("B"), "B");
        EXPECT_EQ("A", originalOf(cache->objectForKey("A")));  // reading does not keep A
        cache->cacheObject(resultOf("C"), "C");
        EXPECT_EQ((std::vector<std::string>{"B", "C"}), cache->allKeys());
        EXPECT_EQ(nullptr, cache->objectForKey("A"));
        EXPECT_EQ("B", originalOf(cache->objectForKey("B")));

        // Storing a key again moves it to the newest end.
        cache->cacheObject(resultOf("B2"), "B");
        EXPECT_EQ((std::vector<std::string>{"C", "B"}), cache->allKeys());
        EXPECT_EQ("B2", originalOf(cache->objectForKey("B")));

        // A removed key still counts until it is evicted.
        cache->removeObjectForKey("C");
        EXPECT_EQ(nullptr, cache->objectForKey("C"));
        EXPECT_EQ((std::vector<std::string>{"C", "B"}), cache->allKeys());

        cache->setCapacity(3);
        cache->cacheObject(resultOf("D"), "D");
        cache->cacheObject(resultOf("E"), "E");
        cache->setCapacity(1);
        EXPECT_EQ((std::vector<std::string>{"E"}), cache->allKeys());
        cache->cacheObject(nullptr, "F");
        EXPECT_EQ((std::vector<std::string>{"E"}), cache->allKeys());
    }
}

TEST_F(ResultCache, DiskModeKeepsEachObjectInAFileNamedByTheKeysDigest) {
    auto cache = LMMemoryCache::initWithName("LumenoImageCache");
    cache->dataSaveToDisk = true;
    auto stored = resultOf("http://shop.example/1");
    stored->stateImage = ui::Image::filled({4, 3}, ui::Color::rgba(1, 0, 0));
    cache->cacheObject(stored, "k1");

    const std::string file = LMMemoryCache::cacheDataFilePathForName("LumenoImageCache",
                                                                    LMMemoryCache::md5HashString(base::Data{'k', '1'}));
    EXPECT_EQ(base::Sandbox::caches() + "/Caches/LumenoImageCache_files/" + "B637B17AF08ACED8850C18CCCDE915DA", file)
        << "digest layout";
    ASSERT_TRUE(base::fileExists(file));
    EXPECT_TRUE(cache->containsKey("k1"));
    auto read = std::dynamic_pointer_cast<LumenoResult>(cache->objectForKey("k1"));
    ASSERT_NE(nullptr, read);
    EXPECT_NE(stored, read);  // a copy from the file
    EXPECT_EQ("resolved http://shop.example/1", read->resultString);
    ASSERT_NE(nullptr, read->stateImage);
    EXPECT_EQ(4, read->stateImage->pixelWidth());
    EXPECT_EQ(nullptr, read->image);

    cache->removeObjectForKey("k1");
    EXPECT_FALSE(base::fileExists(file));
}

TEST_F(ResultCache, ANamedCacheIsFoundAgainByNameInThisRunAndTheNext) {
    auto first = LMMemoryCache::initWithName("named");
    EXPECT_EQ(first, LMMemoryCache::cacheWithName("named"));
    first->dataSaveToDisk = true;
    first->cacheObject(resultOf("X"), "x");
    ASSERT_TRUE(first->save());
    ASSERT_TRUE(base::fileExists(LMMemoryCache::cacheFilePathForName("named")));

    // The next run: nothing in memory, the archive and the data folder on disk.
    first.reset();
    LMMemoryCache::resetForTesting();
    auto again = LMMemoryCache::initWithName("named");
    EXPECT_EQ((std::vector<std::string>{"x"}), again->allKeys());
    EXPECT_TRUE(again->dataSaveToDisk);
    EXPECT_EQ("X", originalOf(again->objectForKey("x")));

    // A memory-mode cache archives its objects with it; the app going to the background saves it.
    auto memory = LMMemoryCache::initWithName("in memory");
    memory->cacheObject(resultOf("M"), "m");
    base::NotificationCenter::defaultCenter().postNotificationName(base::kApplicationWillResignActiveNotification);
    memory.reset();
    LMMemoryCache::resetForTesting();
    EXPECT_EQ("M", originalOf(LMMemoryCache::initWithName("in memory")->objectForKey("m")));
}

TEST_F(ResultCache, ACorruptArchiveIsDeletedAndANewCacheMade) {
    const std::string path = LMMemoryCache::cacheFilePathForName("broken");
    ASSERT_TRUE(base::createDirectories(base::deletingLastPathComponent(path)));
    ASSERT_TRUE(base::writeFileAtomically(path, std::string_view("not an archive")));
    auto cache = LMMemoryCache::initWithName("broken");
    ASSERT_NE(nullptr, cache);
    EXPECT_TRUE(cache->allKeys().empty());
    EXPECT_EQ(LMMemoryCache::kDefaultCapacity, cache->cacheCapacity());
    EXPECT_FALSE(base::fileExists(path));
}

TEST_F(ResultCache, ANameNeverLeadsOutOfTheCachesFolder) {
    const std::string path = LMMemoryCache::cacheFilePathForName("../../escape/name");
    EXPECT_EQ(base::Sandbox::caches() + "/Caches", base::deletingLastPathComponent(path));
    auto cache = LMMemoryCache::initWithName("../../escape/name");
    cache->cacheObject(resultOf("Y"), "y");
    EXPECT_TRUE(cache->save());
    EXPECT_TRUE(base::fileExists(path));
    cache->clearAllMemoryCache();
    EXPECT_FALSE(base::fileExists(path));
    EXPECT_EQ("Y", originalOf(cache->objectForKey("y")));  // memory stays
}

TEST_F(ResultCache, TheRecordArchivesWithOrWithoutItsPictures) {
    auto bare = resultOf("plain");
    bare->onlinePrice = "12.50";
    bare->timeStamp = "09:05:07";
    auto data = base::KeyedArchive::archivedData(*bare);
    ASSERT_TRUE(data);
    auto back = std::dynamic_pointer_cast<LumenoResult>(base::KeyedArchive::unarchive(*data));
    ASSERT_NE(nullptr, back);
    EXPECT_EQ("12.50", back->onlinePrice);
    EXPECT_EQ("09:05:07", back->timeStamp);
    EXPECT_EQ(2, back->resultType);
    EXPECT_EQ(nullptr, back->image);
    EXPECT_EQ(nullptr, back->stateImage);

    bare->image = ui::Image::filled({2, 5}, ui::Color::rgba(0, 0, 1));
    back = std::dynamic_pointer_cast<LumenoResult>(base::KeyedArchive::unarchive(*base::KeyedArchive::archivedData(*bare)));
    ASSERT_NE(nullptr, back->image);
    EXPECT_EQ(5, back->image->pixelHeight());
    EXPECT_EQ(nullptr, back->stateImage);
}

TEST_F(ResultCache, DatesFormatWithTheThreadsFormatter) {
    const auto date = base::dateFromFields({2026, 3, 4, 9, 5, 7});
    EXPECT_EQ("09:05:07", LMFormatString::stringWithFormat_LM(date, ""));
    EXPECT_EQ("2026-03-04", LMFormatString::stringWithFormat_LM(date, "yyyy-MM-dd"));
    auto back = LMFormatString::dateFromString_LM("2026-03-04 09:05", "yyyy-MM-dd HH:mm");
    ASSERT_TRUE(back);
    EXPECT_EQ(date.seconds - 7, back->seconds);
    EXPECT_EQ(std::nullopt, LMFormatString::dateFromString_LM("not a date", "yyyy-MM-dd"));
    EXPECT_TRUE(LMFormatString::dateFromString_LM("2026-03-04", "yyyy-MM-dd", std::string("zh_CN")));
}
