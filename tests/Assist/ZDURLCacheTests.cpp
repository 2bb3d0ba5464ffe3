#include "Assist/ZDURLCache.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/LoopbackServer.h"
#include "support/PictureBombs.h"
#include "support/TestEnvironment.h"

#include "Assist/NSStringEX.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImageQualityStrategy.h"
#include "Assist/ZDProjectConfiguration.h"
#include "Assist/ZDWebPImageHelper.h"
#include "base/Device.h"
#include "base/DispatchQueue.h"
#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/Plist.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "net/HttpRequest.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/ViewController.h"

namespace {

constexpr uint64_t kMB = 1048576;

void setDevice(base::UserInterfaceIdiom idiom, uint64_t freeBytes) {
    base::Device::update([&](base::DeviceFacts& facts) {
        facts.idiom = idiom;
        facts.freeMemory = freeBytes;
    });
}

base::Data bytes(size_t count, uint8_t fill = 7) { return base::Data(count, fill); }

std::string textOf(const base::Data& data) { return std::string(data.begin(), data.end()); }

// The shared cache is made once per process: this runs in a process of its own (re-executed
// by gtest), so it sees the creation even when other tests of the program made the cache.
TEST(ZDURLCacheCreationTest, SharedCacheTakesItsBudgetFromTheDeviceAndEmptiesOnWarnings) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            test::TestEnvironment env;
            setDevice(base::UserInterfaceIdiom::Phone, 200 * kMB);
            auto cache = ZDURLCache::sharedCache();
            auto check = [](bool ok, const char* what) {
                if (!ok) {
                    std::fprintf(stderr, "failed: %s\n", what);
                    std::_Exit(1);
                }
            };
            check(cache == ZDURLCache::sharedCache(), "one instance");
            check(cache->memoryCapacity() == 40 * kMB, "40 MB budget");
            check(cache->hitNum() == 0 && cache->missNum() == 0, "counters start at 0");
            cache->addUrl("http://h/a.png", bytes(10));
            check(cache->currentSize() == 10, "stored");
            base::NotificationCenter::defaultCenter().postNotificationName(
                ui::kApplicationDidReceiveMemoryWarningNotification);
            check(cache->currentSize() == 0, "emptied by the warning");
            check(!cache->dataWithUrl("http://h/a.png", true, false), "look-up misses");
            std::_Exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(ZDURLCacheBudgetTest, BudgetFollowsIdiomAndFreeMemory) {
    struct Case {
        base::UserInterfaceIdiom idiom;
        uint64_t freeMB;
        uint64_t budgetMB;
    };
    using enum base::UserInterfaceIdiom;
    const Case cases[] = {
        {Phone, 200, 40}, {Phone, 600, 50}, {Tablet, 600, 100}, {Tablet, 300, 60},
        {Phone, 4, 0},    // a fifth of 4 MB truncates to 0
        {Phone, 0, 50},   // unreadable statistics keep the device's budget
        {Tablet, 0, 100},
    };
    for (const Case& c : cases) {
        setDevice(c.idiom, c.freeMB * kMB);
        EXPECT_EQ(ZDURLCache::defaultMemoryCapacity(), c.budgetMB * kMB)
            << "idiom " << static_cast<int>(c.idiom) << ", free " << c.freeMB;
    }
    base::Device::resetForTesting();
}

// The shared cache outlives a test when tests share a process: each test starts it afresh.
class URLCacheTest : public testing::Test {
protected:
    void SetUp() override {
        setDevice(base::UserInterfaceIdiom::Phone, 1024 * kMB);
        cache->clearMemoryCache();
        cache->setMemoryCapacity(50 * kMB);
        cache->setHitNum(0);
        cache->setMissNum(0);
        cache->setImageQualityStrategy(nullptr);
        for (auto disk : {ZDURLCache::permanenceCache(), ZDURLCache::lastmodifyCache()})
            disk->setStoragePath(ZDURLCache::imageCacheDir());
    }
    void TearDown() override { base::Device::resetForTesting(); }

    // Fetches through a disk cache as the download queue does, storing permanently.
    std::shared_ptr<net::HttpRequest> fetch(const std::string& path,
                                            std::shared_ptr<ZDDownloadCache> disk = ZDURLCache::permanenceCache()) {
        auto request = net::HttpRequest::create(server.url(path));
        request->downloadCache = std::move(disk);
        request->cacheStoragePolicy = net::CacheStoragePolicy::Permanently;
        request->startSynchronous();
        return request;
    }
    void serveJpeg(const std::string& path, int width, int height) {
        test::Reply reply;
        reply.contentType = "image/jpeg";
        reply.body = textOf(ui::encodeJPEG(ui::Bitmap(width, height, {90, 90, 90, 255}), 0.9).value());
        server.route("GET", path, reply);
    }

    test::TestEnvironment env;
    test::LoopbackServer server;
    std::shared_ptr<ZDURLCache> cache = ZDURLCache::sharedCache();
};

TEST_F(URLCacheTest, EvictsInOrderOfLastInsertion) {
    cache->setMemoryCapacity(300);
    cache->addUrl("a", bytes(100));
    cache->addUrl("b", bytes(100));
    cache->addUrl("c", bytes(100));
    cache->addUrl("a", bytes(100));  // moves to the front
    EXPECT_EQ(cache->urlArray(), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_TRUE(cache->dataWithUrl("c", true, false));  // reading does not move
    EXPECT_TRUE(cache->dataWithUrl("b", false, false));

    cache->addUrl("d", bytes(100));
    EXPECT_EQ(cache->urlArray(), (std::vector<std::string>{"d", "a", "c"}));
    EXPECT_FALSE(cache->dataWithUrl("b", true, false));
    cache->addUrl("e", bytes(150));  // needs two slots
    EXPECT_EQ(cache->urlArray(), (std::vector<std::string>{"e", "d"}));
    EXPECT_EQ(cache->currentSize(), 250u);

    // Larger than the budget: refused, and the older object under the key is gone too.
    cache->addUrl("d", bytes(301));
    EXPECT_EQ(cache->urlArray(), (std::vector<std::string>{"e"}));
    EXPECT_EQ(cache->currentSize(), 150u);
    cache->addUrl("full", bytes(300));  // exactly the budget fits
    EXPECT_EQ(cache->urlArray(), (std::vector<std::string>{"full"}));

    cache->addUrl("", bytes(1));
    cache->addUrl("nil", ZDCacheObject());
    cache->removeMemoryCacheWithUrl("");
    cache->removeMemoryCacheWithUrl("absent");
    EXPECT_EQ(cache->currentSize(), 300u);
    cache->removeMemoryCacheWithUrl("full");
    EXPECT_EQ(cache->currentSize(), 0u);
    EXPECT_TRUE(cache->urlArray().empty());
}

TEST_F(URLCacheTest, MeasuresImagesByDecodedPixels) {
    auto image = ui::Image::filled({10, 20}, ui::Color(), 2);
    EXPECT_EQ(ZDURLCache::getMemorySizeWithData(image), 20u * 40u * 4u);
    EXPECT_EQ(ZDURLCache::getMemorySizeWithData(bytes(123)), 123u);
    EXPECT_EQ(ZDURLCache::getMemorySizeWithData(ZDCacheObject()), 0u);
    cache->addUrl("img", image);
    cache->addUrl("data", bytes(5));
    EXPECT_EQ(cache->currentSize(), 3205u);
    EXPECT_EQ(cache->dataWithUrl("img", true, false).image(), image);

    cache->clearMemoryCache();
    EXPECT_EQ(cache->currentSize(), 0u);
    EXPECT_FALSE(cache->dataWithUrl("img", true, false));
    EXPECT_EQ(cache->imageWithUrl("img", true, false), nullptr);
}

TEST_F(URLCacheTest, LooksUpMemoryThenTheDiskCaches) {
    serveJpeg("/img/1.jpg", 30, 20);
    serveJpeg("/img/2.jpg", 8, 8);
    std::string first = server.url("/img/1.jpg"), second = server.url("/img/2.jpg");
    fetch("/img/1.jpg");
    fetch("/img/2.jpg", ZDURLCache::lastmodifyCache());

    // With the disk not allowed only memory counts.
    EXPECT_FALSE(cache->dataWithUrl(first, true, false));
    EXPECT_EQ(cache->imageWithUrl(first, true, false), nullptr);

    ZDCacheObject data = cache->dataWithUrl(first, false, true);
    ASSERT_TRUE(data.isData());
    EXPECT_EQ(ui::sniffImageFormat(*data.data()), ui::ImageFormat::JPEG);
    EXPECT_TRUE(cache->urlArray().empty());  // not asked to keep it

    // The image is decoded once and replaces the data in memory.
    auto image = cache->imageWithUrl(first);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), 30);
    EXPECT_EQ(cache->dataWithUrl(first, true, false).image(), image);
    EXPECT_EQ(cache->currentSize(), 30u * 20u * 4u);
    EXPECT_EQ(cache->imageWithUrl(first), image);

    // The revalidating cache is asked when the permanent one has nothing.
    EXPECT_TRUE(cache->dataWithUrl(second).isData());
    EXPECT_EQ(cache->urlArray(), (std::vector<std::string>{second, first}));
    EXPECT_EQ(server.requestCount("/img/1.jpg"), 1u);

    // Data that is no image gives no image, and stays data.
    cache->addUrl("http://h/doc.json", base::Data{'{', '}'});
    EXPECT_EQ(cache->imageWithUrl("http://h/doc.json"), nullptr);
    EXPECT_TRUE(cache->dataWithUrl("http://h/doc.json").isData());

    cache->setMissNum(0);
    EXPECT_FALSE(cache->dataWithUrl(""));
    EXPECT_FALSE(cache->dataWithUrl(" \n"));
    EXPECT_EQ(cache->imageWithUrl(""), nullptr);
    EXPECT_EQ(cache->missNum(), 3u);
}

// The main loop's way in: the peek never decodes, and the background look-up decodes on a
// worker thread, answers on the main loop (never within the call), leaves the image in memory
// in place of the data, and tells data that is no picture from nothing cached.
TEST_F(URLCacheTest, BackgroundLookUpsDecodeOnAWorkerAndTellWhatTheyFound) {
    base::DispatchQueue::setWorkerMode(base::WorkerMode::Threads);
    serveJpeg("/img/1.jpg", 30, 20);
    const std::string picture = server.url("/img/1.jpg"), bomb = "http://h/bomb.jpg", none = "http://h/none.jpg";
    fetch("/img/1.jpg");
    cache->addUrl(bomb, test::progressiveScanBombJpeg(8192, 8192, 2000));
    EXPECT_EQ(cache->decodedImageWithUrl(picture), nullptr);  // on disk only
    EXPECT_EQ(cache->decodedImageWithUrl(bomb), nullptr);     // data, left undecoded
    EXPECT_TRUE(cache->dataWithUrl(bomb, true, false).isData());
    // Whether a look-up may find something, without reading, decoding or counting.
    const uint32_t hits = cache->hitNum(), misses = cache->missNum();
    EXPECT_TRUE(cache->holdsDataWithUrl(picture));
    EXPECT_TRUE(cache->holdsDataWithUrl(bomb));
    EXPECT_FALSE(cache->holdsDataWithUrl(none));
    EXPECT_FALSE(cache->holdsDataWithUrl(""));
    EXPECT_EQ(cache->decodedImageWithUrl(picture), nullptr);
    EXPECT_EQ(cache->hitNum(), hits);
    EXPECT_EQ(cache->missNum(), misses);

    struct Arrival {
        std::shared_ptr<ui::Image> image;
        bool found = false;
        bool onMain = false;
    };
    std::map<std::string, Arrival> arrivals;
    for (const std::string& url : {picture, bomb, none})
        cache->imageWithUrlInBackground(url, true, [&arrivals, url](std::shared_ptr<ui::Image> image, bool found) {
            arrivals[url] = {std::move(image), found, base::RunLoop::isMainThread()};
        });
    EXPECT_TRUE(arrivals.empty());
    ASSERT_TRUE(env.runUntil([&] { return arrivals.size() == 3; }));
    ASSERT_TRUE(arrivals[picture].image);
    EXPECT_EQ(arrivals[picture].image->pixelWidth(), 30);
    EXPECT_TRUE(arrivals[picture].found);
    EXPECT_EQ(cache->decodedImageWithUrl(picture), arrivals[picture].image);
    EXPECT_FALSE(arrivals[bomb].image);
    EXPECT_TRUE(arrivals[bomb].found);
    EXPECT_TRUE(cache->dataWithUrl(bomb, true, false).isData());
    EXPECT_FALSE(arrivals[none].image);
    EXPECT_FALSE(arrivals[none].found);
    for (const auto& [url, arrival] : arrivals)
        EXPECT_TRUE(arrival.onMain) << url;
}

TEST_F(URLCacheTest, ExistenceFollowsTypeBitsAndTheStrategy) {
    serveJpeg("/img/3.jpg", 4, 4);
    fetch("/img/3.jpg");
    std::string base = server.url("/img/3.jpg"), variant = base + "_.webp";

    struct Case {
        std::string url;
        unsigned type;
        bool exists;
    };
    const Case withoutStrategy[] = {
        {base, 4, true}, {base, 0, true}, {base, 2, false}, {base, 8, false},
        {variant, 4, false}, {"", 0, false}, {"  ", 4, false},
    };
    for (const Case& c : withoutStrategy)
        EXPECT_EQ(cache->cacheExistWithUrl(c.url, c.type), c.exists) << c.url << " " << c.type;

    auto strategy = std::make_shared<ZDWebPImageQualityStrategy>();
    cache->setImageQualityStrategy(strategy);
    EXPECT_EQ(cache->imageQualityStrategy(), strategy);
    EXPECT_EQ(ZDURLCache::permanenceCache()->imageStrategy(), strategy);
    EXPECT_EQ(ZDURLCache::lastmodifyCache()->imageStrategy(), strategy);
    cache->addUrl("http://h/m.jpg", bytes(3));
    cache->setHitNum(0);
    cache->setMissNum(0);
    const Case withStrategy[] = {
        {variant, 4, true}, {variant, 2, false}, {variant, 8, false},
        {"http://h/m.jpg_.webp", 2, true}, {"http://h/m.jpg_.webp", 4, false},
        {"http://h/m.jpg_.webp", 6, true},
    };
    for (const Case& c : withStrategy)
        EXPECT_EQ(cache->cacheExistWithUrl(c.url, c.type), c.exists) << c.url << " " << c.type;
    EXPECT_EQ(cache->hitNum(), 3u);
    EXPECT_EQ(cache->missNum(), 3u);
    // The disk finds the variant's base file; memory holds only exact keys.
    EXPECT_TRUE(cache->dataWithUrl(variant, false, true).isData());
    EXPECT_FALSE(cache->dataWithUrl("http://h/m.jpg_.webp", false, false));

    cache->setImageQualityStrategy(nullptr);
    EXPECT_EQ(ZDURLCache::permanenceCache()->imageStrategy(), nullptr);
    EXPECT_FALSE(cache->cacheExistWithUrl(variant, 4));
}

TEST_F(URLCacheTest, WebPDownloadsLandAsTheBaseJpeg) {
    if (!ZDImageHelperFactory::getHelperForURL("x_.webp", {}))
        ZDImageHelperFactory::registerHelper(std::make_shared<ZDWebPImageHelper>());
    auto strategy = std::make_shared<ZDWebPImageQualityStrategy>();
    cache->setImageQualityStrategy(strategy);
    test::Reply reply;
    reply.contentType = "image/webp";
    reply.body = textOf(ui::encodeWebP(ui::Bitmap(24, 12, {10, 200, 10, 255}), 0.9).value());
    server.route("GET", "/img/5.jpg_.webp", reply);
    std::string base = server.url("/img/5.jpg");
    fetch("/img/5.jpg_.webp");
    ASSERT_TRUE(env.runUntil([&] { return cache->cacheExistWithUrl(base, 4); }));
    auto image = cache->imageWithUrl(base);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelWidth(), 24);
    ASSERT_TRUE(cache->dataWithUrl(base + "_.webp", false).data());
    EXPECT_EQ(ui::sniffImageFormat(*cache->dataWithUrl(base + "_.webp", false).data()),
              ui::ImageFormat::JPEG);
}

TEST_F(URLCacheTest, NamedEntriesKeepTheirValidityOnTheClock) {
    ASSERT_TRUE(cache->addCacheWithName("scan/1", bytes(40, 1), false, 60));
    ASSERT_TRUE(cache->addCacheWithName("forever", bytes(40, 2), false));
    std::string owned = cache->imageCacheOwnedDir();
    EXPECT_EQ(owned, base::Sandbox::caches() + "/ImageCaches/Owned");
    std::string md5 = NSStringEX::md5Value("scan/1");
    EXPECT_EQ(base::readFile(owned + "/" + md5), bytes(40, 1));
    EXPECT_EQ(cache->ownedCacheHeadersPathWithName("scan/1"), owned + "/" + md5 + ".cachedheaders");
    auto headers = base::Plist::readFile(owned + "/" + md5 + ".cachedheaders").value();
    EXPECT_EQ(headers[ZDURLCache::kOwnedCacheValidTimeInterval], 60.0);
    EXPECT_TRUE(base::isJsonDate(headers[ZDURLCache::kOwnedCacheLastUpdateDate]));

    env.advanceClock(60);
    EXPECT_TRUE(cache->cacheValidWithName("scan/1"));
    ASSERT_TRUE(cache->dataWithName("scan/1", false).data());
    EXPECT_EQ(cache->dataWithName("scan/1", false).data()->size(), 40u);
    env.advanceClock(1);
    EXPECT_FALSE(cache->cacheValidWithName("scan/1"));
    EXPECT_FALSE(cache->dataWithName("scan/1", true));
    EXPECT_TRUE(base::fileExists(owned + "/" + md5));  // expired, not deleted

    env.advanceClock(10 * 365 * 24 * 3600.0);
    ASSERT_TRUE(cache->dataWithName("forever", false).data());
    EXPECT_EQ(*cache->dataWithName("forever", true).data(), bytes(40, 2));
    EXPECT_EQ(cache->urlArray(), (std::vector<std::string>{"forever"}));
    EXPECT_FALSE(cache->dataWithName("never stored", true));
    EXPECT_FALSE(cache->dataWithName("", true));

    // Storing again restarts the period.
    ASSERT_TRUE(cache->addCacheWithName("scan/1", bytes(40, 3), false, 60));
    ASSERT_TRUE(cache->dataWithName("scan/1", false).data());
    EXPECT_EQ(*cache->dataWithName("scan/1", false).data(), bytes(40, 3));
}

TEST_F(URLCacheTest, NamedImagesAreStoredAsJpegAndRemovedFromDiskOnly) {
    auto image = ui::Image::filled({6, 4}, ui::Color(), 1);
    ASSERT_TRUE(cache->addCacheWithName("photo", image, true));
    std::string body = cache->imageCacheOwnedDir() + "/" + NSStringEX::md5Value("photo");
    EXPECT_EQ(ui::sniffImageFormat(base::readFile(body).value()), ui::ImageFormat::JPEG);
    EXPECT_EQ(cache->imageWithName("photo", false), image);

    cache->removeCacheWithName("photo");
    EXPECT_FALSE(base::fileExists(body));
    EXPECT_FALSE(base::fileExists(cache->ownedCacheHeadersPathWithName("photo")));
    EXPECT_EQ(cache->imageWithName("photo", false), image);  // memory still holds it
    cache->clearMemoryCache();
    EXPECT_EQ(cache->imageWithName("photo", false), nullptr);

    // From the body file: decoded, and with the flag the image replaces the data in memory.
    ASSERT_TRUE(cache->addCacheWithName("jpeg", ui::encodeJPEG(ui::Bitmap(5, 3, {1, 1, 1, 255}), 1).value(), false));
    auto decoded = cache->imageWithName("jpeg", true);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->pixelWidth(), 5);
    EXPECT_EQ(cache->dataWithName("jpeg", false).image(), decoded);
    ASSERT_TRUE(cache->addCacheWithName("text", base::Data{'h', 'i'}, false));
    EXPECT_EQ(cache->imageWithName("text", true), nullptr);

    // A nil object removes the entry; an empty name does nothing.
    EXPECT_FALSE(cache->addCacheWithName("jpeg", ZDCacheObject(), false));
    EXPECT_FALSE(base::fileExists(cache->imageCacheOwnedDir() + "/" + NSStringEX::md5Value("jpeg")));
    EXPECT_FALSE(cache->addCacheWithName("", bytes(1), true));
}

TEST_F(URLCacheTest, ALimitedValidityWithoutADateCountsAsExpired) {
    ASSERT_TRUE(cache->addCacheWithName("undated", bytes(4), false, 60));
    base::Json headers = cache->ownedCacheHeadersWithName("undated");
    ASSERT_TRUE(headers.contains(ZDURLCache::kOwnedCacheLastUpdateDate));
    headers.erase(ZDURLCache::kOwnedCacheLastUpdateDate);
    cache->saveOwnedCacheHeadersWithDictionary(headers, "undated");
    EXPECT_FALSE(cache->cacheValidWithName("undated"));
    EXPECT_FALSE(cache->dataWithName("undated", false));

    // Without a limit the missing date does not matter.
    headers[ZDURLCache::kOwnedCacheValidTimeInterval] = 0.0;
    cache->saveOwnedCacheHeadersWithDictionary(headers, "undated");
    EXPECT_TRUE(cache->cacheValidWithName("undated"));
    ZDCacheObject body = cache->dataWithName("undated", false);
    ASSERT_TRUE(body.data());
    EXPECT_EQ(*body.data(), bytes(4));
}

TEST_F(URLCacheTest, ConcurrentStoresOfOneNameAlwaysLeaveAWholeHeaderList) {
    std::atomic<bool> storing = true;
    std::atomic<int> partialLists = 0, failedStores = 0;
    std::thread reader([&] {
        while (storing) {
            base::Json headers = cache->ownedCacheHeadersWithName("shared");
            if (!headers.empty() && !(headers.contains(ZDURLCache::kOwnedCacheLastUpdateDate) &&
                                      headers.contains(ZDURLCache::kOwnedCacheValidTimeInterval)))
                ++partialLists;
        }
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i)
                if (!cache->addCacheWithName("shared", bytes(8, static_cast<uint8_t>(t)), false, 10.0 + t))
                    ++failedStores;
        });
    for (auto& writer : writers)
        writer.join();
    storing = false;
    reader.join();
    EXPECT_EQ(failedStores, 0);
    EXPECT_EQ(partialLists, 0);
    base::Json last = cache->ownedCacheHeadersWithName("shared");
    ASSERT_TRUE(last[ZDURLCache::kOwnedCacheValidTimeInterval].is_number());
    double validity = last[ZDURLCache::kOwnedCacheValidTimeInterval].get<double>();
    EXPECT_TRUE(validity >= 10 && validity <= 13) << validity;
    EXPECT_TRUE(cache->cacheValidWithName("shared"));
}

TEST_F(URLCacheTest, UnwritableBodyFailsButKeepsTheHeaderList) {
    std::string body = cache->imageCacheOwnedDir() + "/" + NSStringEX::md5Value("blocked");
    ASSERT_TRUE(base::createDirectories(body + "/inside"));  // a folder where the file goes
    EXPECT_FALSE(cache->addCacheWithName("blocked", bytes(3), true, 5));
    EXPECT_EQ(cache->ownedCacheHeadersWithName("blocked")[ZDURLCache::kOwnedCacheValidTimeInterval], 5.0);
    EXPECT_TRUE(cache->dataWithUrl("blocked", false, false));  // memory still took it
    EXPECT_TRUE(cache->ownedCacheHeadersWithName("other").empty());
}

TEST_F(URLCacheTest, CreateDirReplacesAFileButMakesNoParents) {
    std::string root = base::Sandbox::tmp();
    ASSERT_TRUE(base::writeFileAtomically(root + "/x", std::string_view("file")));
    EXPECT_TRUE(ZDURLCache::createDir(root + "/x"));
    EXPECT_TRUE(base::isDirectory(root + "/x"));
    EXPECT_TRUE(ZDURLCache::createDir(root + "/x"));
    EXPECT_FALSE(ZDURLCache::createDir(root + "/no/parent"));
    EXPECT_FALSE(base::fileExists(root + "/no"));
}

TEST_F(URLCacheTest, SizesFilesFoldersAndTheDiskCaches) {
    std::string folder = ZDURLCache::imageCacheDir();
    ASSERT_TRUE(base::writeFileAtomically(folder + "/PermanentStore/A.jpg", bytes(2 * kMB + 10)));
    ASSERT_TRUE(base::writeFileAtomically(folder + "/SessionStore/B.jpg", bytes(kMB / 2)));
    ASSERT_TRUE(cache->addCacheWithName("big", bytes(3 * kMB), false));
    EXPECT_EQ(ZDURLCache::fileSizeAtPath(folder + "/SessionStore/B.jpg"), kMB / 2);
    EXPECT_EQ(ZDURLCache::fileSizeAtPath(folder + "/missing"), 0u);
    EXPECT_EQ(ZDURLCache::folderSizeAtPath(folder + "/missing"), 0u);
    EXPECT_GE(ZDURLCache::folderSizeAtPath(folder), 5 * kMB + kMB / 2 + 10);
    EXPECT_EQ(cache->diskCacheFolderSize(), 2u);  // 2.5 MB less the named entries, truncated
}

TEST_F(URLCacheTest, FolderSizesCountEverySubPathAsTheFileSystemReportsIt) {
    const std::string root = base::Sandbox::tmp() + "/sized";
    ASSERT_TRUE(base::writeFileAtomically(root + "/a", bytes(10)));
    ASSERT_TRUE(base::writeFileAtomically(root + "/sub/b", bytes(20)));
    const std::string target = base::Sandbox::tmp() + "/outside.bin";
    ASSERT_TRUE(base::writeFileAtomically(target, bytes(kMB)));
    ASSERT_EQ(::symlink(target.c_str(), (root + "/link").c_str()), 0);

    // A folder counts its own entry, a link the link itself (its target's path), not its target.
    const uint64_t subFolder = ZDURLCache::fileSizeAtPath(root + "/sub");
    EXPECT_GT(subFolder, 0u);
    EXPECT_EQ(ZDURLCache::fileSizeAtPath(root + "/link"), target.size());
    EXPECT_EQ(ZDURLCache::folderSizeAtPath(root), 10 + 20 + subFolder + target.size());
    EXPECT_EQ(ZDURLCache::folderSizeAtPath(root + "/a"), 0u) << "a file is no folder";
}

TEST_F(URLCacheTest, ClearingTheDiskOnAPhoneRemovesTheCachesFolder) {
    serveJpeg("/img/7.jpg", 4, 4);
    fetch("/img/7.jpg");
    fetch("/img/7.jpg", ZDURLCache::lastmodifyCache());
    ASSERT_TRUE(cache->addCacheWithName("keep?", bytes(3), false));
    ASSERT_TRUE(base::writeFileAtomically(base::Sandbox::root() + "/app/Library/Caches/other", std::string_view("x")));
    cache->clearDiskCache();
    EXPECT_FALSE(base::fileExists(ZDProjectConfiguration::libDir() + "/Caches"));
    EXPECT_FALSE(cache->cacheExistWithUrl(server.url("/img/7.jpg"), 4));
}

TEST_F(URLCacheTest, ClearingTheDiskOnATabletKeepsNamedEntries) {
    setDevice(base::UserInterfaceIdiom::Tablet, 1024 * kMB);
    serveJpeg("/img/8.jpg", 4, 4);
    fetch("/img/8.jpg");
    ASSERT_TRUE(cache->addCacheWithName("keep", bytes(3), false));
    std::string url = server.url("/img/8.jpg");
    ASSERT_TRUE(cache->cacheExistWithUrl(url, 4));
    cache->clearDiskCache();
    EXPECT_FALSE(cache->cacheExistWithUrl(url, 4));
    ASSERT_TRUE(cache->dataWithName("keep", false).data());
    EXPECT_EQ(*cache->dataWithName("keep", false).data(), bytes(3));
    EXPECT_TRUE(base::isDirectory(cache->imageCacheOwnedDir()));
}

TEST_F(URLCacheTest, ManyThreadsKeepTheMemoryLayerConsistent) {
    cache->setMemoryCapacity(64 * 1024);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < 2000; ++i) {
                std::string key = "k" + std::to_string((i * 7 + t) % 97);
                if (i % 3 == 0)
                    cache->addUrl(key, bytes(100 + (i % 900)));
                else if (i % 3 == 1)
                    cache->dataWithUrl(key, true, false);
                else if (i % 50 == 2)
                    cache->removeMemoryCacheWithUrl(key);
                else
                    cache->cacheExistWithUrl(key, 2);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    // Every look-up counted once: per thread 667 reads and 652 existence checks.
    EXPECT_EQ(cache->hitNum() + cache->missNum(), 4u * (667u + 652u));
    uint32_t sum = 0;
    for (const std::string& key : cache->urlArray())
        sum += ZDURLCache::getMemorySizeWithData(cache->dataWithUrl(key, false, false));
    EXPECT_EQ(sum, cache->currentSize());
    EXPECT_LE(cache->currentSize(), 64u * 1024u);
}

}  // namespace
