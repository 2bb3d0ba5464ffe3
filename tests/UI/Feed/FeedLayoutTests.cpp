// Feed row heights and the picture addresses of each style: the style table, the pixel sizes
// asked of the image servers, heights taken from pictures the memory cache holds, and the
// square test and crop on decoded pictures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Database/PersonalFeed.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "SDK/Gateway/KVSDKEX.h"
#include "UI/Feed/FeedCellConfig.h"
#include "UI/Feed/FeedCellUtility.h"
#include "UI/Feed/FeedsTableLayout.h"
#include "base/Device.h"
#include "net/HttpRequest.h"
#include "support/LoopbackServer.h"
#include "support/TestEnvironment.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/TextLayout.h"

namespace {

std::shared_ptr<PersonalFeed> makeFeed(int templateId, int64_t feedId, std::vector<std::string> pictures = {},
                                       std::string title = {}) {
    auto feed = std::make_shared<PersonalFeed>();
    feed->template_id = templateId;
    feed->feed_id = feedId;
    feed->title = std::move(title);
    for (auto& url : pictures) {
        auto pic = std::make_shared<PersonalFeedComponent>();
        pic->content = url;
        feed->pics.push_back(pic);
    }
    return feed;
}

class FeedLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        base::Device::update([](base::DeviceFacts& facts) { facts.screenScale = 2; });
        KVSDKEX::setHighResolutionMode(false);
        ZDURLCache::sharedCache()->clearMemoryCache();
    }
    void TearDown() override { KVSDKEX::setHighResolutionMode(true); }

    test::TestEnvironment env;
};

class CountingDelegate : public FeedsTableLayoutDelegate {
public:
    void onPrepareFinished(FeedsTableLayout& layout) override {
        ++calls;
        countSeen = layout.feedCount();
        heightsSeen = layout.feedHeights().size();
    }
    int calls = 0;
    int countSeen = -1;
    size_t heightsSeen = 0;
};

TEST_F(FeedLayoutTest, TheFactoryHandsOutOneConfigurationPerStyleAndNothingElse) {
    auto& factory = FeedCellConfigFactory::defaultFactory();
    EXPECT_EQ(&factory, &FeedCellConfigFactory::defaultFactory());
    for (int id : {0, 6, -1, 100})
        EXPECT_EQ(factory.getCellConfigWithFeedStyle(id), nullptr) << id;
    ASSERT_NE(factory.getCellConfigWithFeedStyle(1), nullptr);
    EXPECT_TRUE(factory.getCellConfigWithFeedStyle(1)->isHeightVariable());
    for (int id = 2; id <= 5; ++id) {
        ASSERT_NE(factory.getCellConfigWithFeedStyle(id), nullptr) << id;
        EXPECT_FALSE(factory.getCellConfigWithFeedStyle(id)->isHeightVariable()) << id;
    }
}

TEST_F(FeedLayoutTest, PicturesAreAskedAtTheStyleSizeOrTwoThirdsOfItWhenNotOnDisk) {
    const std::string url = "http://img.example/p.jpg";
    struct Case {
        int style;
        double scale;
        int full[2];
        int reduced[2];
    };
    const Case cases[] = {
        {1, 1, {282, 100}, {188, 66}}, {1, 2, {564, 200}, {376, 133}},
        {2, 1, {120, 120}, {80, 80}},  {3, 2, {240, 240}, {160, 160}},
        {4, 1, {114, 114}, {76, 76}},  {4, 2, {228, 228}, {152, 152}},
        {5, 1, {90, 90}, {60, 60}},    {5, 2, {180, 180}, {120, 120}},
    };
    for (const Case& c : cases) {
        base::Device::update([&](base::DeviceFacts& facts) { facts.screenScale = c.scale; });
        const FeedCellConfig* config = FeedCellConfigFactory::defaultFactory().getCellConfigWithFeedStyle(c.style);
        ASSERT_NE(config, nullptr);
        KVSDKEX::setHighResolutionMode(false);
        EXPECT_EQ(config->normalizedURL(url, 3), KVImageUtilEX::getImageUrl(url, c.reduced[0], c.reduced[1], true))
            << c.style << " @" << c.scale;
        KVSDKEX::setHighResolutionMode(true);
        EXPECT_EQ(config->normalizedURL(url, 0), KVImageUtilEX::getImageUrl(url, c.full[0], c.full[1], true))
            << c.style << " @" << c.scale;
    }
}

TEST_F(FeedLayoutTest, AFullSizeCopyOnDiskIsReusedWithTheHighResolutionModeOff) {
    test::LoopbackServer server;
    test::Reply reply;
    reply.contentType = "image/jpeg";
    const base::Data jpeg = ui::encodeJPEG(ui::Bitmap(8, 8, {90, 90, 90, 255}), 0.9).value();
    reply.body.assign(jpeg.begin(), jpeg.end());
    const std::string base = server.url("/img/kept.jpg");
    const std::string full = KVImageUtilEX::getImageUrl(base, 240, 240, true);
    ASSERT_NE(full, KVImageUtilEX::getImageUrl(base, 160, 160, true));
    server.route("GET", full.substr(full.find("/img/")), reply);

    const FeedCellConfig* config = FeedCellConfigFactory::defaultFactory().getCellConfigWithFeedStyle(2);
    EXPECT_EQ(config->normalizedURL(base, 0), KVImageUtilEX::getImageUrl(base, 160, 160, true));

    auto request = net::HttpRequest::create(full);
    request->downloadCache = ZDURLCache::permanenceCache();
    request->cacheStoragePolicy = net::CacheStoragePolicy::Permanently;
    request->startSynchronous();
    ASSERT_TRUE(ZDURLCache::sharedCache()->cacheExistWithUrl(full, ZDURLCache::kCacheTypeDisk));
    EXPECT_EQ(config->normalizedURL(base, 0), full);
}

TEST_F(FeedLayoutTest, RowHeightsFollowTheStyleAndThePicturesInMemory) {
    auto cache = ZDURLCache::sharedCache();
    const FeedCellConfig* large = FeedCellConfigFactory::defaultFactory().getCellConfigWithFeedStyle(1);
    auto remember = [&](const std::string& key, double w, double h) {
        cache->addUrl(key, ui::Image::filled({w, h}, ui::Color::whiteColor(), 1));
    };
    remember(large->normalizedURL("http://p/square.jpg", 0), 300, 300);
    remember(large->normalizedURL("http://p/wide.jpg", 0), 600, 300);
    remember(large->normalizedURL("http://p/box.jpg", 0), 282, 100);
    remember("feed77", 564, 564);  // the composed image of an entry whose picture left memory

    const std::string oneLine = "Spring picks";
    const std::string longTitle(400, 'x');
    const double lineHeight = ui::sizeWithFont(oneLine, ui::Font::boldSystemFont(16), {282, 45}).height;
    const double cappedHeight = ui::sizeWithFont(longTitle, ui::Font::boldSystemFont(16), {282, 45}).height;
    ASSERT_GT(lineHeight, 0);
    ASSERT_LE(cappedHeight, 45);

    struct Case {
        std::shared_ptr<PersonalFeed> feed;
        double height;
    };
    const Case cases[] = {
        {makeFeed(1, 1, {"http://p/square.jpg"}), 333},
        {makeFeed(1, 2, {"http://p/wide.jpg"}), 192},
        {makeFeed(1, 3, {"http://p/box.jpg"}), 151},
        {makeFeed(1, 4, {"http://p/absent.jpg"}), 174.26},
        {makeFeed(1, 77, {"http://p/gone.jpg"}), 333},
        {makeFeed(1, 5), 174.26},
        {makeFeed(2, 6), 171},
        {makeFeed(3, 7), 192},
        {makeFeed(4, 8, {"http://p/a.jpg", "http://p/b.jpg"}), 171},
        {makeFeed(5, 9), 171},
        {makeFeed(5, 10, {}, oneLine), lineHeight + 171},
        {makeFeed(5, 11, {}, longTitle), cappedHeight + 171},
        {makeFeed(0, 12), 51},
        {makeFeed(9, 13), 51},
    };
    FeedsTableLayout layout;
    auto delegate = std::make_shared<CountingDelegate>();
    layout.delegate = delegate;
    FeedsTableLayout::Feeds feeds;
    for (const Case& c : cases)
        feeds.push_back(c.feed);
    layout.startLayouting(feeds);
    EXPECT_EQ(delegate->calls, 1);
    EXPECT_EQ(delegate->countSeen, static_cast<int>(std::size(cases)));
    EXPECT_EQ(delegate->heightsSeen, std::size(cases));
    ASSERT_EQ(layout.feedHeights().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_NEAR(layout.feedHeights()[i], cases[i].height, 1e-9) << "row " << i;

    layout.cancelLayouting();
    EXPECT_TRUE(layout.feedHeights().empty());
    EXPECT_EQ(layout.feedCount(), static_cast<int>(std::size(cases)));

    layout.startLayouting({});
    EXPECT_EQ(delegate->calls, 2);
    EXPECT_EQ(layout.feedCount(), 0);
    EXPECT_TRUE(layout.feedHeights().empty());
}

TEST(FeedCellUtilityTest, SquareTestAndShownSize) {
    struct SquareCase {
        double w, h;
        bool square;
    };
    const SquareCase squares[] = {
        {100, 96, true}, {100, 95, false}, {100, 104.5, true}, {100, 105, false}, {0, 0, false}, {40, 40, true},
    };
    for (const SquareCase& c : squares)
        EXPECT_EQ(FeedCellUtility::isSquare({c.w, c.h}), c.square) << c.w << "x" << c.h;

    auto tall = ui::Image::filled({100, 400}, ui::Color::whiteColor(), 1);
    EXPECT_EQ(FeedCellUtility::calculateImageShowSize(tall.get(), {282, 100}), (ui::Size{282, 1128}));
    auto sameShape = ui::Image::filled({564, 200}, ui::Color::whiteColor(), 1);
    EXPECT_EQ(FeedCellUtility::calculateImageShowSize(sameShape.get(), {282, 100}), (ui::Size{282, 100}));
    EXPECT_EQ(FeedCellUtility::calculateImageShowSize(nullptr, {282, 100}), (ui::Size{282, 100}));
}

TEST(FeedCellUtilityTest, CropKeepsTheCentredSquareOfADecodedPicture) {
    // 200 x 150: a red band of 25 on each side around a green middle.
    ui::Bitmap wide(200, 150, {0, 200, 0, 255});
    for (int y = 0; y < 150; ++y)
        for (int x : {0, 24, 175, 199})
            wide.setPixel(x, y, {200, 0, 0, 255});
    auto decoded = ui::Image::withData(ui::encodePNG(wide).value());
    ASSERT_TRUE(decoded);
    auto square = FeedCellUtility::cropImage2Square(decoded);
    ASSERT_TRUE(square);
    EXPECT_EQ(square->scale(), 1);
    EXPECT_EQ(square->size(), (ui::Size{150, 150}));
    const ui::Bitmap pixels = square->bitmap();
    EXPECT_EQ(pixels.pixel(0, 0), (ui::Rgba{0, 200, 0, 255}));
    EXPECT_EQ(pixels.pixel(149, 149), (ui::Rgba{0, 200, 0, 255}));

    // A tall picture keeps its vertical middle.
    ui::Bitmap tall(10, 30, {0, 0, 200, 255});
    auto tallSquare = FeedCellUtility::cropImage2Square(ui::Image::withData(ui::encodePNG(tall).value(), 2));
    ASSERT_TRUE(tallSquare);
    EXPECT_EQ(tallSquare->scale(), 1);
    EXPECT_EQ(tallSquare->size(), (ui::Size{5, 5}));
    EXPECT_EQ(FeedCellUtility::cropImage2Square(nullptr), nullptr);
}

}  // namespace
