// The download queue against a loopback image server: which tasks download and in what order,
// pausing, restarts, removal, failures, decoding, the WebP variants and the memory cache.
#include "Assist/VariableOrderDownloader.h"

#include <algorithm>
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"

#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImageQualityStrategy.h"
#include "Assist/ZDURLCache.h"
#include "Assist/ZDWebPImageHelper.h"
#include "base/DispatchQueue.h"
#include "base/RunLoop.h"
#include "net/DownloadCache.h"
#include "net/HttpRequest.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"

namespace {

using Downloader = VariableOrderDownloader;

// Picture N is (10 + N) pixels wide, so a decoded image tells which one it was.
ui::Bitmap picture(int n) { return ui::Bitmap(10 + n, 6, ui::Rgba{200, uint8_t(20 * n), 40, 255}); }
std::string jpegOf(int n) {
    base::Data data = ui::encodeJPEG(picture(n), 0.9).value();
    return std::string(data.begin(), data.end());
}
std::string webpOf(int n) {
    base::Data data = ui::encodeWebP(picture(n), 0.8).value();
    return std::string(data.begin(), data.end());
}

// What the delegate heard, in order.
struct Recorder {
    struct Item {
        bool finished = false;
        ZDCacheObject object;
        std::optional<net::Error> error;
        int context = -1;
        bool onMainThread = false;
    };
    std::vector<Item> items;

    void attach(Downloader& downloader, const std::shared_ptr<Recorder>& self) {
        downloader.delegate = self;
        downloader.itemFinishedSelector = [this](const ZDCacheObject& object, const std::any& ctx) {
            items.push_back({true, object, std::nullopt, std::any_cast<int>(ctx),
                             base::RunLoop::isMainThread()});
        };
        downloader.itemFailedSelector = [this](const std::optional<net::Error>& error,
                                               const std::any& ctx) {
            items.push_back({false, {}, error, std::any_cast<int>(ctx), base::RunLoop::isMainThread()});
        };
    }
    std::vector<int> contexts() const {
        std::vector<int> out;
        for (const auto& item : items)
            out.push_back(item.context);
        return out;
    }
};

class VariableOrderDownloaderTest : public testing::Test {
protected:
    VariableOrderDownloaderTest() {
        for (int n = 0; n < 6; ++n) {
            server.route("GET", "/img/" + std::to_string(n) + ".jpg",
                         test::Reply{.contentType = "image/jpeg", .body = jpegOf(n)});
            server.route("GET", "/img/" + std::to_string(n) + ".jpg_.webp",
                         test::Reply{.contentType = "image/webp", .body = webpOf(n)});
        }
        recorder->attach(*downloader, recorder);
    }
    ~VariableOrderDownloaderTest() override {
        // The strategy belongs to the process-wide cache: leave none behind.
        ZDURLCache::sharedCache()->setImageQualityStrategy(nullptr);
    }

    std::string img(const std::string& name) const { return server.url("/img/" + name); }
    void addPictures(int count) {
        for (int n = 0; n < count; ++n)
            downloader->addTask(img(std::to_string(n) + ".jpg"));
    }
    bool waitForItems(size_t count) {
        return env.runUntil([&] { return recorder->items.size() >= count; });
    }
    size_t hits(int n) const { return server.requestCount("/img/" + std::to_string(n) + ".jpg"); }

    static void installWebP() {
        static bool registered = false;
        if (!registered)
            ZDImageHelperFactory::registerHelper(std::make_shared<ZDWebPImageHelper>());
        registered = true;
        ZDURLCache::sharedCache()->setImageQualityStrategy(
            std::make_shared<ZDWebPImageQualityStrategy>());
    }

    test::TestEnvironment env;
    test::LoopbackServer server;
    std::shared_ptr<Downloader> downloader = Downloader::create();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(VariableOrderDownloaderTest, OnlyStartedTasksDownloadAndTheScanComesRound) {
    addPictures(5);
    EXPECT_EQ(downloader->count(), 5u);
    EXPECT_EQ(downloader->status(), Downloader::kStatusNotRunning);
    EXPECT_EQ(downloader->maxConcurrentTaskCount, 1u);

    downloader->startTaskAtIndex(3, 30);
    EXPECT_EQ(downloader->status(), Downloader::kStatusRunning);
    EXPECT_EQ(downloader->nextTaskIndex(), 4u);
    EXPECT_EQ(downloader->concurrentTaskCount(), 1u);
    EXPECT_TRUE(downloader->taskArray()[3]->canDownload);

    ASSERT_TRUE(waitForItems(1));
    const Recorder::Item& item = recorder->items[0];
    EXPECT_TRUE(item.finished);
    EXPECT_EQ(item.context, 30);
    EXPECT_TRUE(item.onMainThread);
    ASSERT_TRUE(item.object.isData());
    EXPECT_EQ(std::string(item.object.data()->begin(), item.object.data()->end()), jpegOf(3));
    EXPECT_TRUE(downloader->taskArray()[3]->finished);
    // Nothing else was started: the scan came round to where it began.
    EXPECT_EQ(downloader->status(), Downloader::kStatusAllVisited);
    EXPECT_EQ(downloader->concurrentTaskCount(), 0u);
    env.runUntilIdle();
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(hits(3), 1u);
    // Without the memory cache turned on nothing is filed there.
    EXPECT_TRUE(ZDURLCache::sharedCache()->dataWithUrl(img("3.jpg"), false, false).isNil());
}

TEST_F(VariableOrderDownloaderTest, DownloadsFollowTheLastStartedTaskAndWrapRound) {
    addPictures(5);
    downloader->startTaskAtIndex(1, 1);
    downloader->startTaskAtIndex(3, 3);  // waits for the one slot
    EXPECT_EQ(downloader->taskArray()[3]->request, nullptr);
    EXPECT_EQ(downloader->nextTaskIndex(), 3u);
    ASSERT_TRUE(waitForItems(2));
    EXPECT_EQ(recorder->contexts(), (std::vector<int>{1, 3}));

    // A task before the scan's position is reached by wrapping round past the end.
    downloader->startTaskAtIndex(4, 4);
    downloader->startTaskAtIndex(0, 0);
    downloader->setNextTaskIndex(2);
    ASSERT_TRUE(waitForItems(4));
    EXPECT_EQ(recorder->contexts(), (std::vector<int>{1, 3, 4, 0}));
    EXPECT_EQ(hits(2), 0u);
}

TEST_F(VariableOrderDownloaderTest, SeveralDownloadsRunAtOnceUpToTheLimit) {
    addPictures(5);
    downloader->maxConcurrentTaskCount = 3;
    downloader->pauseDownload();  // not running yet: stays as it is
    EXPECT_EQ(downloader->status(), Downloader::kStatusNotRunning);
    for (uint32_t i = 0; i < 5; ++i) {
        downloader->taskArray()[i]->canDownload = true;
        downloader->taskArray()[i]->userInfo = int(i);
    }
    downloader->startTaskAtIndex(0, 0);
    EXPECT_EQ(downloader->concurrentTaskCount(), 3u);
    EXPECT_NE(downloader->taskArray()[2]->request, nullptr);
    EXPECT_EQ(downloader->taskArray()[3]->request, nullptr);
    EXPECT_EQ(downloader->status(), Downloader::kStatusRunning);
    ASSERT_TRUE(env.runUntil([&] {
        return std::all_of(downloader->taskArray().begin(), downloader->taskArray().end(),
                           [](const auto& task) { return task->finished; });
    }));
    EXPECT_EQ(downloader->concurrentTaskCount(), 0u);
    for (int n = 0; n < 5; ++n)
        EXPECT_EQ(hits(n), 1u) << n;
}

TEST_F(VariableOrderDownloaderTest, RequestsWaitAtTheDownloadersQueuePriority) {
    addPictures(2);
    downloader->maxConcurrentTaskCount = 2;
    EXPECT_EQ(downloader->queuePriority(), net::QueuePriorityLow);  // behind data requests
    downloader->startTaskAtIndex(0, 0);
    auto first = downloader->taskArray()[0]->request;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->queuePriority, net::QueuePriorityLow);

    // A change moves the request still under way and applies to those made later.
    downloader->setQueuePriority(net::QueuePriorityVeryLow);
    EXPECT_EQ(first->queuePriority, net::QueuePriorityVeryLow);
    downloader->startTaskAtIndex(1, 1);
    ASSERT_TRUE(downloader->taskArray()[1]->request);
    EXPECT_EQ(downloader->taskArray()[1]->request->queuePriority, net::QueuePriorityVeryLow);
    ASSERT_TRUE(waitForItems(2));
}

TEST_F(VariableOrderDownloaderTest, PauseHoldsNewDownloadsUntilContinued) {
    addPictures(3);
    downloader->startTaskAtIndex(0, 0);
    downloader->pauseDownload();
    EXPECT_EQ(downloader->status(), Downloader::kStatusPaused);
    downloader->startTaskAtIndex(1, 1);  // marked, not started
    EXPECT_TRUE(downloader->taskArray()[1]->canDownload);
    ASSERT_TRUE(waitForItems(1));  // the running one still delivers
    env.runUntilIdle();
    EXPECT_EQ(downloader->taskArray()[1]->request, nullptr);
    EXPECT_EQ(downloader->status(), Downloader::kStatusPaused);

    downloader->continueDownload();
    EXPECT_NE(downloader->taskArray()[1]->request, nullptr);
    ASSERT_TRUE(waitForItems(2));
    EXPECT_EQ(recorder->contexts(), (std::vector<int>{0, 1}));
    EXPECT_EQ(downloader->status(), Downloader::kStatusAllVisited);

    // In status 3 continuing changes nothing; starting a new task does.
    downloader->continueDownload();
    EXPECT_EQ(downloader->status(), Downloader::kStatusAllVisited);
    downloader->startTaskAtIndex(2, 2);
    EXPECT_EQ(downloader->concurrentTaskCount(), 1u);
    ASSERT_TRUE(waitForItems(3));
    EXPECT_EQ(hits(2), 1u);
}

TEST_F(VariableOrderDownloaderTest, ContinueBeforeAnyStartRuns) {
    addPictures(2);
    downloader->taskArray()[1]->canDownload = true;
    downloader->taskArray()[1]->userInfo = 1;
    downloader->continueDownload();
    EXPECT_NE(downloader->taskArray()[1]->request, nullptr);
    ASSERT_TRUE(waitForItems(1));
    EXPECT_EQ(recorder->contexts(), (std::vector<int>{1}));
    EXPECT_EQ(hits(0), 0u);
}

TEST_F(VariableOrderDownloaderTest, RestartDeliversAgainWithTheNewContextWithoutDownloading) {
    addPictures(2);
    downloader->startTaskAtIndex(0, 10);
    ASSERT_TRUE(waitForItems(1));

    downloader->startTaskAtIndex(0, 11);  // no restart: nothing more
    env.runUntilIdle();
    EXPECT_EQ(recorder->items.size(), 1u);

    downloader->startTaskAtIndex(0, 12, /*restart*/ true);
    ASSERT_TRUE(waitForItems(2));
    EXPECT_EQ(recorder->contexts(), (std::vector<int>{10, 12}));
    EXPECT_TRUE(recorder->items[1].finished);
    EXPECT_EQ(recorder->items[1].object.data()->size(), jpegOf(0).size());
    EXPECT_EQ(hits(0), 1u);
    // A repeated report frees no slot twice.
    EXPECT_EQ(downloader->concurrentTaskCount(), 0u);
}

TEST_F(VariableOrderDownloaderTest, DeliveredBytesAreTheReplysAndOutliveTheDownloader) {
    // Picture 0 as sent, picture 1 compressed on the wire (delivered inflated).
    server.route("GET", "/img/zipped.jpg",
                 test::Reply{.contentType = "image/jpeg", .body = jpegOf(1), .gzip = true});
    addPictures(1);
    downloader->addTask(img("zipped.jpg"));
    downloader->maxConcurrentTaskCount = 2;
    downloader->startTaskAtIndex(0, 0);
    downloader->startTaskAtIndex(1, 1);
    ASSERT_TRUE(waitForItems(2));
    downloader->startTaskAtIndex(0, 2, /*restart*/ true);
    ASSERT_TRUE(waitForItems(3));

    auto bytes = [&](size_t item) {
        const auto& data = recorder->items.at(item).object.data();
        return data ? std::string(data->begin(), data->end()) : std::string("(none)");
    };
    const std::string expected[] = {jpegOf(0), jpegOf(1), jpegOf(0)};
    // What the delegate keeps stays as delivered after the downloader, its tasks and their
    // requests are gone.
    downloader.reset();
    env.runUntilIdle();
    for (int context : {0, 1, 2}) {
        auto item = std::find_if(recorder->items.begin(), recorder->items.end(),
                                 [&](const Recorder::Item& i) { return i.context == context; });
        ASSERT_NE(item, recorder->items.end()) << context;
        EXPECT_EQ(bytes(static_cast<size_t>(item - recorder->items.begin())), expected[context])
            << context;
    }
}

TEST_F(VariableOrderDownloaderTest, RemovingARunningTaskFreesItsSlotAndDropsItsResult) {
    server.route("GET", "/img/slow.jpg",
                 test::Reply{.contentType = "image/jpeg", .body = jpegOf(1), .delaySeconds = 0.3});
    downloader->addTask(img("slow.jpg"));
    addPictures(2);
    downloader->startTaskAtIndex(0, 0);
    downloader->startTaskAtIndex(1, 1);
    EXPECT_EQ(downloader->concurrentTaskCount(), 1u);
    std::shared_ptr<net::HttpRequest> slowRequest = downloader->taskArray()[0]->request;

    downloader->removeTaskAtIndex(0);
    EXPECT_EQ(downloader->count(), 2u);
    EXPECT_EQ(downloader->concurrentTaskCount(), 0u);
    EXPECT_EQ(downloader->nextTaskIndex(), 0u);  // one back from 1
    EXPECT_TRUE(slowRequest->isCancelled());
    // The freed slot is not used until the next start or finish.
    EXPECT_EQ(downloader->taskArray()[0]->request, nullptr);
    env.runUntilIdle();
    EXPECT_TRUE(recorder->items.empty());

    downloader->startTaskAtIndex(1, 2);
    ASSERT_TRUE(waitForItems(1));
    EXPECT_EQ(recorder->contexts(), (std::vector<int>{2}));
    // Task 0 (picture 0, context 1) comes after it round the list.
    ASSERT_TRUE(waitForItems(2));
    EXPECT_EQ(recorder->contexts(), (std::vector<int>{2, 1}));
}

TEST_F(VariableOrderDownloaderTest, ARemovedTaskIsNotDeliveredAfterItsDecode) {
    downloader->convertDataToImage = true;
    addPictures(1);
    downloader->startTaskAtIndex(0, 0);
    ASSERT_TRUE(env.runUntil([&] { return downloader->taskArray()[0]->finished; }));
    downloader->removeTaskAtIndex(0);  // its decode is under way
    env.runUntilIdle();
    EXPECT_TRUE(recorder->items.empty());
}

TEST_F(VariableOrderDownloaderTest, RemoveAllTasksCancelsEverything) {
    server.route("GET", "/img/slow.jpg", test::Reply{.body = "x", .delaySeconds = 0.3});
    auto diskCache = net::DownloadCache::create();
    downloader->downloadCache = diskCache;
    downloader->addTask(img("slow.jpg"));
    addPictures(2);
    downloader->maxConcurrentTaskCount = 2;
    downloader->startTaskAtIndex(0, 0);
    downloader->startTaskAtIndex(1, 1);
    auto first = downloader->taskArray()[0];
    auto firstRequest = first->request;
    EXPECT_EQ(firstRequest->downloadCache, diskCache);
    downloader->removeAllTasks();
    EXPECT_EQ(downloader->count(), 0u);
    EXPECT_EQ(downloader->concurrentTaskCount(), 0u);
    EXPECT_EQ(downloader->nextTaskIndex(), 0u);
    EXPECT_TRUE(first->invalid);
    EXPECT_EQ(first->request, nullptr);
    EXPECT_TRUE(firstRequest->isCancelled());
    EXPECT_EQ(firstRequest->downloadCache, nullptr);
    env.runUntilIdle();
    EXPECT_TRUE(recorder->items.empty());
}

struct FailureCase {
    const char* name;
    test::Reply reply;
    bool convert;
};

TEST_F(VariableOrderDownloaderTest, ThingsThatAreNoItemReachTheFailedSelector) {
    const FailureCase cases[] = {
        {"missing", test::Reply{.status = 404, .body = "no such picture"}, false},
        {"broken", test::Reply{.status = 500, .body = "oops"}, true},
        {"text", test::Reply{.contentType = "text/plain", .body = "not a picture"}, true},
        {"cut", test::Reply{.contentType = "image/jpeg", .body = jpegOf(2).substr(0, 40)}, true},
    };
    downloader->useMemoryCache = true;
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->items.clear();
        downloader->convertDataToImage = c.convert;
        server.route("GET", std::string("/img/") + c.name + ".jpg", c.reply);
        downloader->addTask(img(std::string(c.name) + ".jpg"));
        downloader->startTaskAtIndex(downloader->count() - 1, 7);
        ASSERT_TRUE(waitForItems(1));
        EXPECT_FALSE(recorder->items[0].finished);
        EXPECT_EQ(recorder->items[0].context, 7);
        EXPECT_FALSE(recorder->items[0].error);  // the transfer itself went well
        EXPECT_TRUE(ZDURLCache::sharedCache()->dataWithUrl(img(std::string(c.name) + ".jpg"), false, false).isNil());
    }
}

TEST_F(VariableOrderDownloaderTest, AFailedTransferReportsItsErrorAndIsNotRetried) {
    test::LoopbackServer gone;
    std::string deadURL = gone.url("/img/0.jpg");
    gone.stop();
    downloader->addTask(deadURL);
    addPictures(1);
    downloader->startTaskAtIndex(1, 1);
    downloader->startTaskAtIndex(0, 0);  // waits for the slot
    ASSERT_TRUE(waitForItems(2));
    EXPECT_EQ(recorder->contexts(), (std::vector<int>{1, 0}));
    const Recorder::Item& failed = recorder->items[1];
    EXPECT_FALSE(failed.finished);
    EXPECT_TRUE(failed.onMainThread);
    ASSERT_TRUE(failed.error.has_value());
    EXPECT_EQ(failed.error->code, net::ErrorCode::ConnectionFailure);
    EXPECT_EQ(downloader->concurrentTaskCount(), 0u);
    EXPECT_FALSE(downloader->taskArray()[0]->finished);

    downloader->startTaskAtIndex(0, 5);  // kept its request: not downloaded again
    env.runUntilIdle();
    EXPECT_EQ(recorder->items.size(), 2u);
    EXPECT_EQ(downloader->concurrentTaskCount(), 0u);
}

TEST_F(VariableOrderDownloaderTest, ConvertedImagesAreProcessedAndFiledInMemory) {
    downloader->convertDataToImage = true;
    downloader->useMemoryCache = true;
    EXPECT_TRUE(downloader->usingMemoryCache());
    int processed = 0;
    downloader->imageProcesser = [&](std::shared_ptr<ui::Image> image) {
        ++processed;
        return image->resized({4, 4});
    };
    addPictures(3);
    downloader->startTaskAtIndex(2, 2);
    ASSERT_TRUE(waitForItems(1));
    const Recorder::Item& item = recorder->items[0];
    ASSERT_TRUE(item.finished);
    ASSERT_TRUE(item.object.isImage());
    EXPECT_EQ(item.object.image()->pixelWidth(), 4);
    EXPECT_EQ(processed, 1);
    EXPECT_TRUE(item.onMainThread);
    EXPECT_EQ(ZDURLCache::sharedCache()->dataWithUrl(img("2.jpg"), false, false).image(),
              item.object.image());

    // The task's cached item is answered when it is started again.
    ZDCacheObject cached = downloader->startTaskAndReturnCacheDataAtIndex(2, 9, false);
    EXPECT_EQ(cached.image(), item.object.image());
    EXPECT_TRUE(downloader->startTaskAndReturnCacheDataAtIndex(1, 9, false).isNil());  // not yet here
    EXPECT_TRUE(downloader->startTaskAndReturnCacheDataAtIndex(7, 9, false).isNil());
}

TEST_F(VariableOrderDownloaderTest, DecodingRunsOffTheMainThreadAndDeliversOnIt) {
    base::DispatchQueue::setWorkerMode(base::WorkerMode::Threads);
    downloader->convertDataToImage = true;
    std::thread::id decodedOn;
    downloader->imageProcesser = [&](std::shared_ptr<ui::Image> image) {
        decodedOn = std::this_thread::get_id();
        return image;
    };
    addPictures(1);
    downloader->startTaskAtIndex(0, 0);
    ASSERT_TRUE(waitForItems(1));
    EXPECT_NE(decodedOn, std::thread::id());
    EXPECT_NE(decodedOn, std::this_thread::get_id());
    EXPECT_TRUE(recorder->items[0].onMainThread);
    EXPECT_EQ(recorder->items[0].object.image()->pixelWidth(), 10);
    EXPECT_EQ(downloader->data2imageQueue()->label(), Downloader::kConvertQueueLabel);
    EXPECT_EQ(downloader->data2imageQueue()->kind(), base::QueueKind::Concurrent);
    base::DispatchQueue::setWorkerMode(base::WorkerMode::Inline);
}

TEST_F(VariableOrderDownloaderTest, WithTheWebPStrategyTheVariantIsFetchedAndFiledUnderTheBaseURL) {
    downloader->addTask(img("0.jpg"));  // made before: keeps its URL
    installWebP();
    downloader->addTask(img("1.jpg"));
    downloader->addTask(img("2.png"));  // not a JPEG: as it is
    EXPECT_EQ(downloader->taskArray()[0]->URL, img("0.jpg"));
    EXPECT_EQ(downloader->taskArray()[1]->URL, img("1.jpg_.webp"));
    EXPECT_EQ(downloader->taskArray()[2]->URL, img("2.png"));

    downloader->useMemoryCache = true;
    int processed = 0;
    downloader->imageProcesser = [&](std::shared_ptr<ui::Image> image) {
        ++processed;
        return image;
    };
    downloader->startTaskAtIndex(1, 1);
    ASSERT_TRUE(waitForItems(1));
    EXPECT_EQ(server.requestCount("/img/1.jpg_.webp"), 1u);
    EXPECT_EQ(hits(1), 0u);
    // Decoded by the WebP helper although conversion is off, with this downloader's processor.
    const Recorder::Item& item = recorder->items[0];
    ASSERT_TRUE(item.finished);
    ASSERT_TRUE(item.object.isImage());
    EXPECT_EQ(item.object.image()->pixelWidth(), 11);
    EXPECT_EQ(processed, 1);
    auto cache = ZDURLCache::sharedCache();
    EXPECT_EQ(cache->dataWithUrl(img("1.jpg"), false, false).image(), item.object.image());
    EXPECT_TRUE(cache->dataWithUrl(img("1.jpg_.webp"), false, false).isNil());
    // Looked up under the base URL too.
    EXPECT_EQ(downloader->startTaskAndReturnCacheDataAtIndex(1, 1, false).image(),
              item.object.image());
}

TEST_F(VariableOrderDownloaderTest, ADamagedWebPIsAFailure) {
    installWebP();
    std::string webp = webpOf(3);
    server.route("GET", "/img/bad.jpg_.webp",
                 test::Reply{.contentType = "image/webp", .body = webp.substr(0, webp.size() / 2)});
    downloader->addTask(img("bad.jpg"));
    downloader->startTaskAtIndex(0, 4);
    ASSERT_TRUE(waitForItems(1));
    EXPECT_FALSE(recorder->items[0].finished);
    EXPECT_EQ(recorder->items[0].context, 4);
    EXPECT_FALSE(recorder->items[0].error);
}

TEST_F(VariableOrderDownloaderTest, AVariantFromTheDiskCacheIsServedWithoutTheServer) {
    installWebP();
    downloader->downloadCache = ZDURLCache::permanenceCache();
    downloader->addTask(img("4.jpg"));
    downloader->startTaskAtIndex(0, 0);
    ASSERT_TRUE(waitForItems(1));
    ASSERT_TRUE(recorder->items[0].object.isImage());
    // The cache writes its JPEG once the helper's decode has run.
    env.runUntilIdle();

    auto second = Downloader::create();
    auto heard = std::make_shared<Recorder>();
    heard->attach(*second, heard);
    second->downloadCache = ZDURLCache::permanenceCache();
    second->addTask(img("4.jpg"));
    second->startTaskAtIndex(0, 1);
    ASSERT_TRUE(env.runUntil([&] { return !heard->items.empty(); }));
    EXPECT_EQ(server.requestCount("/img/4.jpg_.webp"), 1u);
    EXPECT_TRUE(second->taskArray()[0]->request->didUseCachedResponse());
    // Not handed to the WebP helper: delivered as the stored JPEG.
    ASSERT_TRUE(heard->items[0].finished);
    ASSERT_TRUE(heard->items[0].object.isData());
    EXPECT_EQ(ui::sniffImageFormat(*heard->items[0].object.data()), ui::ImageFormat::JPEG);
    EXPECT_EQ(second->taskArray()[0]->request->cacheStoragePolicy,
              net::CacheStoragePolicy::Permanently);
}

TEST_F(VariableOrderDownloaderTest, OnePictureAskedForManyTimesIsFetchedOnceThenServedFromTheCache) {
    // Three rows of one list and two of another show the same picture, all at once.
    auto other = Downloader::create();
    auto heard = std::make_shared<Recorder>();
    heard->attach(*other, heard);
    for (const auto& [loader, rows] : {std::pair{downloader, 3}, std::pair{other, 2}}) {
        loader->downloadCache = ZDURLCache::permanenceCache();
        loader->maxConcurrentTaskCount = 3;
        for (int row = 0; row < rows; ++row) {
            loader->addTask(img("2.jpg"));
            loader->startTaskAtIndex(row, row);
        }
    }
    ASSERT_TRUE(env.runUntil([&] { return recorder->items.size() == 3 && heard->items.size() == 2; }));
    for (const auto* items : {&recorder->items, &heard->items})
        for (const auto& item : *items) {
            ASSERT_TRUE(item.finished && item.object.isData());
            EXPECT_EQ(std::string(item.object.data()->begin(), item.object.data()->end()), jpegOf(2));
        }
    EXPECT_EQ(hits(2), 1u);

    // Once it has arrived, another row asks nothing of the server.
    downloader->addTask(img("2.jpg"));
    downloader->startTaskAtIndex(3, 3);
    ASSERT_TRUE(waitForItems(4));
    EXPECT_TRUE(recorder->items[3].finished);
    EXPECT_EQ(hits(2), 1u);
}

TEST_F(VariableOrderDownloaderTest, IndexesOutOfRangeAreIgnored) {
    addPictures(3);
    downloader->setNextTaskIndex(3);
    EXPECT_EQ(downloader->nextTaskIndex(), 0u);
    downloader->setNextTaskIndex(2);
    EXPECT_EQ(downloader->nextTaskIndex(), 2u);
    downloader->startTaskAtIndex(3, 0);
    downloader->removeTaskAtIndex(3);
    downloader->insertTask(img("9.jpg"), 4);
    downloader->insertTask(img("9.jpg"), -1);
    EXPECT_EQ(downloader->count(), 3u);
    EXPECT_EQ(downloader->status(), Downloader::kStatusNotRunning);

    downloader->insertTask(img("5.jpg"), 3);  // at the end is allowed
    downloader->insertTask(img("4.jpg"), 0);
    downloader->addTask(img("x.jpg"), "shelf");
    ASSERT_EQ(downloader->count(), 6u);
    EXPECT_EQ(downloader->taskArray()[0]->URL, img("4.jpg"));
    EXPECT_EQ(downloader->taskArray()[4]->URL, img("5.jpg"));
    EXPECT_EQ(downloader->taskArray()[5]->sourceName, "shelf");

    downloader->setNextTaskIndex(0);
    downloader->removeTaskAtIndex(5);
    EXPECT_EQ(downloader->nextTaskIndex(), 0u);  // 0 stays 0
    downloader->setNextTaskIndex(3);
    downloader->removeTaskAtIndex(0);
    EXPECT_EQ(downloader->nextTaskIndex(), 2u);
}

TEST_F(VariableOrderDownloaderTest, AGoneDelegateOrDownloaderHearsNothing) {
    auto calls = std::make_shared<int>(0);
    auto token = std::make_shared<int>(0);
    downloader->delegate = token;
    downloader->itemFinishedSelector = [calls](const ZDCacheObject&, const std::any&) { ++*calls; };
    downloader->itemFailedSelector = [calls](const std::optional<net::Error>&, const std::any&) { ++*calls; };
    addPictures(2);
    downloader->startTaskAtIndex(0, 0);
    token.reset();  // the delegate goes; its selectors stay set
    ASSERT_TRUE(env.runUntil([&] { return downloader->taskArray()[0]->finished; }));
    env.runUntilIdle();
    EXPECT_EQ(*calls, 0);

    // A downloader dropped with a download under way cancels it and calls nothing.
    auto other = Downloader::create();
    auto heard = std::make_shared<Recorder>();
    heard->attach(*other, heard);
    other->addTask(img("1.jpg"));
    other->startTaskAtIndex(0, 0);
    auto request = other->taskArray()[0]->request;
    other.reset();
    EXPECT_TRUE(request->isCancelled());
    env.runUntilIdle();
    EXPECT_TRUE(heard->items.empty());
}

}  // namespace
