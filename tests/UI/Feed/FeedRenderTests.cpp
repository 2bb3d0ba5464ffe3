// Composing feed pictures off the main thread: decoded pictures go in, framed squares or a
// strip come out in the memory cache under the entry's keys, and reach the cell on the main
// thread (a deck's images in picture order); a render replaced while it waits never runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Assist/ZDURLCache.h"
#include "Logic/Database/PersonalFeed.h"
#include "UI/Feed/FeedCellOffScreenRender.h"
#include "base/Device.h"
#include "base/DispatchQueue.h"
#include "base/OperationQueue.h"
#include "base/RunLoop.h"
#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"

namespace {

class RecordingTarget : public FeedRenderTarget {
public:
    void imageContentsReady(const FeedImages& images) override {
        deliveries.push_back(images);
        onMainThread = onMainThread && base::RunLoop::isMainThread();
    }
    ui::Size pictureDisplaySize() const override { return displaySize; }
    std::vector<FeedImages> deliveries;
    bool onMainThread = true;
    ui::Size displaySize;
};

// A picture decoded from PNG: one colour, with a red band of a quarter of the width on each
// side when `banded`.
std::shared_ptr<ui::Image> decodedPicture(int w, int h, ui::Rgba colour, bool banded = false) {
    ui::Bitmap bitmap(w, h, colour);
    if (banded)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w / 8; ++x) {
                bitmap.setPixel(x, y, {220, 0, 0, 255});
                bitmap.setPixel(w - 1 - x, y, {220, 0, 0, 255});
            }
    return ui::Image::withData(ui::encodePNG(bitmap).value());
}

std::shared_ptr<PersonalFeed> entry(int templateId, int64_t feedId) {
    auto feed = std::make_shared<PersonalFeed>();
    feed->template_id = templateId;
    feed->feed_id = feedId;
    return feed;
}

// The colour at a point of a composed image.
ui::Rgba at(const ui::Image& image, double x, double y) {
    return image.bitmap().pixel(static_cast<int>(x * image.scale()), static_cast<int>(y * image.scale()));
}

class FeedRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::Device::update([](base::DeviceFacts& facts) { facts.screenScale = 2; });
        ZDURLCache::sharedCache()->clearMemoryCache();
        ASSERT_TRUE(factory.frameImage());
        // Renders run on real worker threads here, as in the app.
        base::DispatchQueue::setWorkerMode(base::WorkerMode::Threads);
    }
    void TearDown() override {
        factory.sharedOffScreenRenderQueue()->waitUntilAllOperationsAreFinished();
        env.runUntilIdle();
        base::DispatchQueue::setWorkerMode(base::WorkerMode::Inline);
    }

    test::TestEnvironment env;
    FeedCellOffScreenRenderFactory& factory = FeedCellOffScreenRenderFactory::defaultFactory();
    std::shared_ptr<ZDURLCache> cache = ZDURLCache::sharedCache();
};

TEST_F(FeedRenderTest, StylesShareTheirRendersAndTheLargePictureIsDrawnAtItsShownSizeOffTheMainThread) {
    EXPECT_EQ(factory.getCellRenderWithFeedStyle(2), factory.getCellRenderWithFeedStyle(3));
    EXPECT_EQ(factory.getCellRenderWithFeedStyle(0), nullptr);
    EXPECT_EQ(factory.getCellRenderWithFeedStyle(6), nullptr);
    EXPECT_EQ(factory.sharedOffScreenRenderQueue()->maxConcurrentOperationCount(), 2);

    // The large picture waits on the render queue like the others: nothing is stored or
    // delivered until it has run. Then memory holds it as it came (its proportions size the
    // row) and the target gets it drawn at the size it shows it; a target with no size gets
    // the picture itself.
    auto queue = factory.sharedOffScreenRenderQueue();
    queue->setSuspended(true);
    auto target = std::make_shared<RecordingTarget>();
    target->displaySize = {150, 60};
    auto picture = decodedPicture(600, 300, {10, 10, 200, 255});
    EXPECT_TRUE(factory.startRender(entry(1, 41), {picture}, target, nullptr));
    auto asItCame = std::make_shared<RecordingTarget>();
    factory.startRender(entry(1, 44), {picture}, asItCame, nullptr);
    env.runUntilIdle();
    EXPECT_TRUE(target->deliveries.empty());
    EXPECT_EQ(cache->imageWithUrl("feed41", true, false), nullptr);
    queue->setSuspended(false);
    ASSERT_TRUE(env.runUntil([&] { return target->deliveries.size() == 1 && asItCame->deliveries.size() == 1; }));
    EXPECT_TRUE(target->onMainThread);
    EXPECT_EQ(cache->imageWithUrl("feed41", true, false), picture);
    const auto& shown = target->deliveries[0].front();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixelWidth(), 300);
    EXPECT_EQ(shown->pixelHeight(), 120);
    EXPECT_EQ(at(*shown, 75, 30), (ui::Rgba{10, 10, 200, 255}));
    EXPECT_EQ(asItCame->deliveries[0].front(), picture);

    // Without a picture the styles that take the first one deliver an empty list.
    auto empty = std::make_shared<RecordingTarget>();
    factory.startRender(entry(1, 42), {}, empty, nullptr);
    factory.startRender(entry(2, 43), {}, empty, nullptr);
    ASSERT_TRUE(env.runUntil([&] { return empty->deliveries.size() == 2; }));
    EXPECT_TRUE(empty->deliveries[0].empty());
    EXPECT_TRUE(empty->deliveries[1].empty());
    EXPECT_EQ(cache->imageWithUrl("feed43", true, false), nullptr);
}

TEST_F(FeedRenderTest, AWidePictureIsCutToItsCentreBeforeItIsFramed) {
    auto target = std::make_shared<RecordingTarget>();
    factory.startRender(entry(2, 5), {decodedPicture(200, 150, {0, 200, 0, 255}, true)}, target, nullptr);
    factory.startRender(entry(3, 6), {decodedPicture(100, 97, {0, 200, 0, 255}, true)}, target, nullptr);
    ASSERT_TRUE(env.runUntil([&] { return target->deliveries.size() == 2; }));
    EXPECT_TRUE(target->onMainThread);

    auto square = cache->imageWithUrl("feed5", true, false);
    ASSERT_TRUE(square);
    // The two renders may finish in either order.
    EXPECT_TRUE(square == target->deliveries[0].front() || square == target->deliveries[1].front());
    EXPECT_EQ(square->size(), (ui::Size{120, 120}));
    EXPECT_EQ(square->scale(), 2);
    // The red bands lay outside the centred square: green inside the frame, at both sides.
    for (double x : {14.0, 60.0, 106.0})
        EXPECT_GT(at(*square, x, 60).g, at(*square, x, 60).r) << x;

    // Square within 5 percent: drawn whole, so its bands show inside the frame.
    auto whole = cache->imageWithUrl("feed6", true, false);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->size(), (ui::Size{120, 120}));
    EXPECT_GT(at(*whole, 12, 60).r, at(*whole, 12, 60).g);
    EXPECT_GT(at(*whole, 60, 60).g, at(*whole, 60, 60).r);
}

TEST_F(FeedRenderTest, EachPictureOfAnImageDeckIsStoredAndDeliveredInOrder) {
    auto target = std::make_shared<RecordingTarget>();
    const ui::Rgba colours[] = {{200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 200, 255}};
    FeedImages pictures;
    for (const auto& c : colours)
        pictures.push_back(decodedPicture(60, 60, c));
    factory.startRender(entry(4, 9), pictures, target, nullptr);
    ASSERT_TRUE(env.runUntil([&] { return !target->deliveries.empty(); }));
    ASSERT_EQ(target->deliveries[0].size(), 3u);
    for (int i = 0; i < 3; ++i) {
        auto stored = cache->imageWithUrl("feed9-" + std::to_string(i), true, false);
        ASSERT_TRUE(stored) << i;
        EXPECT_EQ(stored, target->deliveries[0][i]) << i;
        EXPECT_EQ(stored->size(), (ui::Size{114, 114}));
        EXPECT_EQ(at(*stored, 57, 57), colours[i]) << i;
    }
}

TEST_F(FeedRenderTest, TheStripJoinsThePicturesWithGapsAndAnEmptyEntryMakesNothing) {
    auto target = std::make_shared<RecordingTarget>();
    factory.startRender(entry(5, 12), {}, target, nullptr);
    const ui::Rgba colours[] = {{200, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 200, 255}};
    FeedImages pictures;
    for (const auto& c : colours)
        pictures.push_back(decodedPicture(48, 48, c));
    factory.startRender(entry(5, 13), pictures, target, nullptr);
    ASSERT_TRUE(env.runUntil([&] { return !target->deliveries.empty(); }));
    factory.sharedOffScreenRenderQueue()->waitUntilAllOperationsAreFinished();
    env.runUntilIdle();

    ASSERT_EQ(target->deliveries.size(), 1u);  // the entry without pictures was not delivered
    EXPECT_EQ(cache->imageWithUrl("feed12", true, false), nullptr);
    auto strip = cache->imageWithUrl("feed13", true, false);
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip, target->deliveries[0].front());
    EXPECT_EQ(strip->size(), (ui::Size{300, 96}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(at(*strip, 102 * i + 48, 48), colours[i]) << i;
    EXPECT_EQ(at(*strip, 99, 48), (ui::Rgba{255, 255, 255, 255}));  // the gap stays white
}

TEST_F(FeedRenderTest, ARenderReplacedWhileItWaitsNeverRunsAndOthersDeliverOnTheMainThread) {
    auto queue = factory.sharedOffScreenRenderQueue();
    queue->setSuspended(true);
    auto first = std::make_shared<RecordingTarget>();
    auto second = std::make_shared<RecordingTarget>();
    auto picture = decodedPicture(40, 40, {0, 0, 200, 255});

    auto replaced = factory.startRender(entry(2, 20), {picture}, first, nullptr);
    ASSERT_TRUE(replaced);
    auto kept = factory.startRender(entry(2, 21), {picture}, first, replaced);
    EXPECT_TRUE(replaced->isCancelled());
    // Renders running two at a time still deliver only on the main thread.
    std::vector<int64_t> order;
    struct OrderTarget : FeedRenderTarget {
        std::vector<int64_t>* order;
        int64_t id;
        void imageContentsReady(const FeedImages&) override {
            if (base::RunLoop::isMainThread())
                order->push_back(id);
        }
    };
    for (int64_t id = 30; id < 36; ++id) {
        auto t = std::make_shared<OrderTarget>();
        t->order = &order;
        t->id = id;
        factory.startRender(entry(4, id), {picture}, t, nullptr);
    }
    queue->setSuspended(false);
    ASSERT_TRUE(env.runUntil([&] { return first->deliveries.size() == 1 && order.size() == 6; }));
    queue->waitUntilAllOperationsAreFinished();
    env.runUntilIdle();

    EXPECT_EQ(first->deliveries.size(), 1u);
    EXPECT_EQ(cache->imageWithUrl("feed20", true, false), nullptr);
    EXPECT_TRUE(cache->imageWithUrl("feed21", true, false));
    EXPECT_TRUE(kept->isFinished());
    EXPECT_TRUE(first->onMainThread);
    EXPECT_EQ(order.size(), 6u);
}

}  // namespace
