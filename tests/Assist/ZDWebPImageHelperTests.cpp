#include "Assist/ZDWebPImageHelper.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"

#include "Assist/ZDImageQualityStrategy.h"
#include "base/DispatchQueue.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"

namespace {

base::Data webpOf(int width, int height) {
    return ui::encodeWebP(ui::Bitmap(width, height, {200, 30, 40, 255}), 0.9).value();
}

TEST(ZDWebPImageQualityStrategyTest, MapsJpegUrlsToTheirWebPVariantAndBack) {
    ZDWebPImageQualityStrategy strategy;
    struct Case {
        std::string url, decided, base;
    };
    const Case cases[] = {
        {"http://h/a.jpg", "http://h/a.jpg_.webp", "http://h/a.jpg"},
        {"http://h/a.jpg_.webp", "http://h/a.jpg_.webp", "http://h/a.jpg"},
        {"http://h/a.png", "http://h/a.png", "http://h/a.png"},
        {"http://h/a.JPG", "http://h/a.JPG", "http://h/a.JPG"},
        {"http://h/a.jpeg", "http://h/a.jpeg", "http://h/a.jpeg"},
        {"http://h/a.jpg?x=1", "http://h/a.jpg?x=1", "http://h/a.jpg?x=1"},
        {"_.webp", "_.webp", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(strategy.decideURL(c.url), c.decided) << c.url;
        EXPECT_EQ(strategy.getBaseURL(c.url), c.base) << c.url;
    }
    EXPECT_EQ(strategy.strategyMode(), 0);
    strategy.setStrategyMode(3);
    EXPECT_EQ(strategy.strategyMode(), 3);
}

TEST(ZDImageHelperFactoryTest, FindsTheFirstHelperThatSupportsTheUrl) {
    if (ZDImageHelperFactory::getHelperForURL("http://h/a.jpg_.webp", {}))
        GTEST_SKIP() << "a helper was registered earlier in this process";
    EXPECT_EQ(ZDImageHelperFactory::getHelperForURL("http://h/a.jpg_.webp", {}), nullptr);

    auto first = std::make_shared<ZDWebPImageHelper>();
    auto second = std::make_shared<ZDWebPImageHelper>();
    ZDImageHelperFactory::registerHelper(first);
    ZDImageHelperFactory::registerHelper(second);
    EXPECT_EQ(ZDImageHelperFactory::getHelperForURL("http://h/a.jpg_.webp", {}), first);
    // The data is not looked at: JPEG bytes under a WebP URL still find the helper.
    EXPECT_EQ(ZDImageHelperFactory::getHelperForURL("http://h/a.jpg_.webp", base::Data{0xFF, 0xD8}),
              first);
    EXPECT_EQ(ZDImageHelperFactory::getHelperForURL("http://h/a.jpg", {}), nullptr);
    EXPECT_EQ(ZDImageHelperFactory::getHelperForURL("http://h/a.webp", {}), nullptr);
}

class WebPImageHelperTest : public testing::Test {
protected:
    test::TestEnvironment env;
    std::shared_ptr<ZDWebPImageHelper> helper = std::make_shared<ZDWebPImageHelper>();
};

TEST_F(WebPImageHelperTest, DecodesOnItsQueueAndAnswersOnTheMainQueue) {
    EXPECT_EQ(helper->decodeQ()->label(), "webpimageConvert");
    EXPECT_EQ(helper->decodeQ()->kind(), base::QueueKind::Concurrent);
    bool processedOnDecodeQueue = false;
    helper->setImageProcesser([&](std::shared_ptr<ui::Image> image) {
        processedOnDecodeQueue = helper->decodeQ()->isCurrent();
        return image;
    });
    std::shared_ptr<ui::Image> result;
    bool called = false, onMain = false;
    helper->convertData2Image(webpOf(12, 7), [&](std::shared_ptr<ui::Image> image) {
        called = true;
        onMain = base::DispatchQueue::main()->isCurrent();
        result = std::move(image);
    });
    EXPECT_FALSE(called);  // asynchronous
    ASSERT_TRUE(env.runUntil([&] { return called; }));
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(processedOnDecodeQueue);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->pixelWidth(), 12);
    EXPECT_EQ(result->pixelHeight(), 7);
    ui::Rgba pixel = result->bitmap().pixel(5, 3);
    EXPECT_NEAR(pixel.r, 200, 12);
    EXPECT_NEAR(pixel.g, 30, 12);
    EXPECT_EQ(pixel.a, 255);
}

TEST_F(WebPImageHelperTest, DamagedOrForeignDataCompletesWithNilAndStillRunsTheProcessor) {
    base::Data damaged = webpOf(20, 20);
    damaged.resize(damaged.size() / 2);
    const base::Data jpeg = ui::encodeJPEG(ui::Bitmap(4, 4, {1, 2, 3, 255}), 0.9).value();
    for (const base::Data& data : {damaged, jpeg, base::Data{}}) {
        int processorCalls = 0;
        helper->setImageProcesser([&](std::shared_ptr<ui::Image> image) {
            ++processorCalls;
            EXPECT_EQ(image, nullptr);
            return image;
        });
        int completions = 0;
        std::shared_ptr<ui::Image> result = ui::Image::filled({1, 1}, ui::Color());
        helper->convertData2Image(data, [&](std::shared_ptr<ui::Image> image) {
            ++completions;
            result = std::move(image);
        });
        ASSERT_TRUE(env.runUntil([&] { return completions > 0; }));
        env.runUntilIdle();
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(processorCalls, 1);
        EXPECT_EQ(result, nullptr);
    }
}

TEST_F(WebPImageHelperTest, ProcessorGivenWithACallWinsOverTheSharedOne) {
    auto marker = ui::Image::filled({3, 3}, ui::Color());
    helper->setImageProcesser([](std::shared_ptr<ui::Image>) { return nullptr; });
    std::shared_ptr<ui::Image> own, shared;
    int done = 0;
    helper->convertData2Image(
        webpOf(4, 4),
        [&](std::shared_ptr<ui::Image> image) {
            own = std::move(image);
            ++done;
        },
        nullptr, [&](std::shared_ptr<ui::Image> image) { return image ? marker : nullptr; });
    // The shared processor is read when the image is ready, not when the call was made.
    helper->convertData2Image(webpOf(4, 4), [&](std::shared_ptr<ui::Image> image) {
        shared = std::move(image);
        ++done;
    });
    auto scaled = ui::Image::filled({8, 8}, ui::Color());
    helper->setImageProcesser([&](std::shared_ptr<ui::Image>) { return scaled; });
    ASSERT_TRUE(env.runUntil([&] { return done == 2; }));
    EXPECT_EQ(own, marker);
    EXPECT_EQ(shared, scaled);
}

TEST_F(WebPImageHelperTest, AnswersOnTheQueueItIsGiven) {
    auto reply = base::DispatchQueue::create("reply");
    bool onReply = false, done = false;
    helper->convertData2Image(
        webpOf(2, 2),
        [&](std::shared_ptr<ui::Image> image) {
            onReply = reply->isCurrent() && image != nullptr;
            done = true;
        },
        reply);
    ASSERT_TRUE(env.runUntil([&] { return done; }));
    EXPECT_TRUE(onReply);
}

}  // namespace
