// The item picture pager: its pages and wrap-around copies, the counter, paging by real drags
// (spring back under 50 points, one page at most, wrap with three pictures or more, never
// with one or two), pictures from the URL cache and from the sandbox's image road, and the
// blurred strip under the title that only a picture reaching into it gets.
#include "UI/Detail/ItemPhotoController.h"

#include <any>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/ZDImageView.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "base/Device.h"
#include "base/DispatchQueue.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "sandbox/MarketplaceSandbox.h"
#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

std::shared_ptr<ui::Image> photoOf(int width, int height, ui::Rgba colour) {
    return ui::Image::withBitmap(ui::Bitmap(width, height, colour));
}

class ItemPhotoTest : public testing::Test {
protected:
    void SetUp() override {
        base::Device::update([](base::DeviceFacts& f) { f.screenScale = 1; });
        KVImageUtilEX::setHighResolutionMode(false);
        window->makeKeyAndVisible();
    }
    // A pager of `count` pictures whose 310 variants are already in the URL cache.
    std::shared_ptr<ItemPhotoController> cachedPager(int count, int width = 310, int height = 310) {
        std::vector<std::string> urls;
        for (int i = 0; i < count; ++i) {
            urls.push_back("http://img.test/p" + std::to_string(i) + ".jpg");
            ZDURLCache::sharedCache()->addUrl(KVImageUtilEX::getImageUrl310(urls.back()),
                                              photoOf(width, height, {uint8_t(40 * i), 90, 200, 255}));
        }
        return show(urls);
    }
    std::shared_ptr<ItemPhotoController> show(const std::vector<std::string>& urls) {
        auto pager = ItemPhotoController::create(urls);
        window->addSubview(pager->view());
        env.runUntilIdle();
        return pager;
    }
    double offset(ItemPhotoController& pager) { return pager.scrollView()->contentOffset().x; }
    std::string counter(ItemPhotoController& pager) { return pager.indicatorLbl()->text(); }
    // A horizontal drag by dx from the middle of the pager, slow enough not to fling.
    void drag(double dx) {
        touches.pan({{160, 160}, {160 + dx / 2, 160}, {160 + dx, 160}}, 1.0);
        env.fastForwardBy(2);
    }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    ui::TouchDriver touches{window};
};

TEST_F(ItemPhotoTest, PagesWrapCopiesAndCounterAreBuiltAroundTheFirstPicture) {
    auto pager = cachedPager(3);
    EXPECT_EQ(pager->imageUrls()[0], "http://img.test/p0.jpg_310x310.jpg");
    EXPECT_TRUE(pager->needLoop());
    EXPECT_EQ(pager->view()->frame(), ui::Rect(0, 0, 320, 320));
    EXPECT_EQ(pager->scrollView()->contentSize(), ui::Size(5 * 320, 320));
    for (int i = -1; i <= 3; ++i) {
        auto page = pager->scrollView()->viewWithTag(i + ItemPhotoController::kPageTagBase);
        ASSERT_TRUE(page) << i;
        EXPECT_EQ(page->frame().x(), (i + 1) * 320) << i;
    }
    auto cache = ZDURLCache::sharedCache();
    EXPECT_EQ(pager->getImgViewAtIndex(-1)->image(), cache->imageWithUrl(pager->imageUrls()[2]));
    EXPECT_EQ(pager->getImgViewAtIndex(3)->image(), cache->imageWithUrl(pager->imageUrls()[0]));
    EXPECT_EQ(pager->getBlurImgViewAtIndex(-1)->image(), pager->bluredImages()[2]);
    EXPECT_EQ(offset(*pager), 320);
    EXPECT_EQ(counter(*pager), "1/3");
    EXPECT_EQ(pager->showingImageIndex(), 0);
    EXPECT_EQ(pager->getShowImages().size(), 3u);
    EXPECT_EQ(pager->varDownloader()->count(), 0u);  // nothing asked of the network
}

TEST_F(ItemPhotoTest, ThreePicturesWrapBothWaysAndLandOnTheRealPage) {
    auto pager = cachedPager(3);
    drag(120);  // back from the first picture onto the copy of the third
    EXPECT_EQ(offset(*pager), 3 * 320);
    EXPECT_EQ(counter(*pager), "3/3");
    EXPECT_EQ(pager->getShowIndex(), 2);
    drag(-120);  // on past the third onto the copy of the first
    EXPECT_EQ(offset(*pager), 320);
    EXPECT_EQ(counter(*pager), "1/3");
    drag(-290);  // nearly a page: still one page only
    EXPECT_EQ(counter(*pager), "2/3");
    drag(30);  // short: springs back
    EXPECT_EQ(offset(*pager), 640);
    EXPECT_EQ(counter(*pager), "2/3");
}

TEST_F(ItemPhotoTest, OneOrTwoPicturesNeverWrap) {
    for (int count : {1, 2}) {
        SCOPED_TRACE(count);
        auto pager = cachedPager(count);
        EXPECT_FALSE(pager->needLoop());
        EXPECT_EQ(counter(*pager), "1/" + std::to_string(count));
        drag(120);  // towards page -1: springs back
        EXPECT_EQ(offset(*pager), 320);
        EXPECT_EQ(pager->getImgViewAtIndex(-1)->image(), pager->getImgViewAtIndex(count)->image());  // placeholders
        drag(-120);
        EXPECT_EQ(counter(*pager), count == 2 ? "2/2" : "1/1");
        pager->view()->removeFromSuperview();
    }
}

// The drag's end is judged by the distance from where it began: 49 springs back, 50 moves one
// page whatever the length; a page out of range is ignored.
TEST_F(ItemPhotoTest, DragDistanceThresholdAndIndexBounds) {
    auto pager = cachedPager(4);
    auto& strip = *pager->scrollView();
    struct Case {
        double moved;
        double expected;
    };
    for (const Case c : {Case{49, 320}, Case{-49, 320}, Case{50, 0}, Case{-50, 640}, Case{-700, 640},
                         Case{49.9, 0}}) {  // 270.1 is cut to 270: a drag of 50
        SCOPED_TRACE(c.moved);
        pager->setShowAtIndex(0, false);
        pager->scrollViewWillBeginDragging(strip);
        strip.setContentOffset({320 - c.moved, 0});
        pager->scrollViewDidEndDragging(strip, false);
        env.fastForwardBy(1);
        EXPECT_EQ(offset(*pager), c.expected == 0 ? 4 * 320 : c.expected);
    }
    pager->setShowAtIndex(0, false);
    for (int index : {-1, 4}) {
        pager->setShowAtIndex(index, false);
        EXPECT_EQ(pager->showingImageIndex(), 0);
        EXPECT_EQ(counter(*pager), "1/4");
    }
    struct IndexCase {
        double x;
        int index;
    };
    for (const IndexCase c : {IndexCase{0, -1}, IndexCase{0.5, -1}, IndexCase{1, 0}, IndexCase{320, 0},
                              IndexCase{321, 1}, IndexCase{5000, 4}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(pager->getIndexWithOffset(c.x), c.index);
    }
}

// The blurred strip covers only the part of the bottom 53 points the fitted picture reaches.
TEST_F(ItemPhotoTest, BlurStripOnlyWherePictureReachesIt) {
    struct Case {
        int width, height;
        double stripHeight;  // 0: none made
    };
    for (const Case c : {Case{310, 310, 53}, Case{310, 135, 0}, Case{310, 200, 0}, Case{310, 250, 22.0}}) {
        SCOPED_TRACE(c.height);
        ZDURLCache::sharedCache()->clearMemoryCache();
        auto pager = cachedPager(1, c.width, c.height);
        auto blur = pager->getBlurImgViewAtIndex(0);
        ASSERT_TRUE(blur);
        if (c.stripHeight == 0) {
            EXPECT_FALSE(blur->image());
            EXPECT_FALSE(pager->bluredImages()[0]);
            EXPECT_EQ(blur->frame(), ui::Rect(0, 267, 320, 53));
        } else {
            ASSERT_TRUE(blur->image());
            EXPECT_EQ(blur->image(), pager->bluredImages()[0]);
            EXPECT_EQ(blur->frame().y(), 267);
            EXPECT_NEAR(blur->frame().height(), c.stripHeight, 0.5);
        }
        pager->view()->removeFromSuperview();
    }
}

TEST_F(ItemPhotoTest, OldSystemsHaveNoBlurViews) {
    base::Device::update([](base::DeviceFacts& f) { f.systemVersion = "4.3"; });
    auto pager = cachedPager(3);
    for (int i = -1; i <= 3; ++i)
        EXPECT_FALSE(pager->getBlurImgViewAtIndex(i)) << i;
    EXPECT_FALSE(pager->bluredImages()[0]);
}

// Pictures not in the cache come from the image road at 310 × 310; each fills its page and
// the wrap copy, and a missing one leaves its placeholder.
TEST_F(ItemPhotoTest, DownloadsFillPagesAndWrapCopies) {
    sandbox::MarketplaceSandbox server{
        sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")}};
    ASSERT_TRUE(server.start()) << server.error();
    const std::string base = server.baseURL() + "/img/";
    auto pager = show({base + "mug.jpg", base + "missing.jpg", base + "tote.png"});
    auto placeholder = pager->getImgViewAtIndex(1)->image();
    ASSERT_TRUE(env.runUntil([&] {
        return pager->getImgViewAtIndex(0)->image() != placeholder && pager->getImgViewAtIndex(2)->image() != placeholder;
    }));
    env.runUntilIdle();
    EXPECT_EQ(pager->getImgViewAtIndex(0)->image()->size(), ui::Size(310, 310));
    EXPECT_EQ(pager->getImgViewAtIndex(3)->image(), pager->getImgViewAtIndex(0)->image());
    EXPECT_EQ(pager->getImgViewAtIndex(-1)->image(), pager->getImgViewAtIndex(2)->image());
    EXPECT_TRUE(pager->bluredImages()[0]);
    EXPECT_EQ(pager->getBlurImgViewAtIndex(3)->image(), pager->bluredImages()[0]);
    EXPECT_EQ(pager->getImgViewAtIndex(1)->image(), placeholder);
    EXPECT_EQ(pager->getShowImages().size(), 3u);  // the placeholder counts; the wrap copy does not
}

// A picture the URL cache holds undecoded, on disk or as data in memory, is decoded on the
// cache's worker: the pages are built with the placeholder and get the picture (and its blur
// strip) when it lands, without a download; data that is no picture is downloaded after all.
TEST_F(ItemPhotoTest, UndecodedCachedPicturesAreDecodedOffTheMainLoop) {
    base::DispatchQueue::setWorkerMode(base::WorkerMode::Threads);
    sandbox::MarketplaceSandbox server{
        sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")}};
    ASSERT_TRUE(server.start()) << server.error();
    const std::string base = server.baseURL() + "/img/";
    const std::vector<std::string> urls{base + "mug.jpg", base + "tote.png", base + "missing.jpg"};
    auto cache = ZDURLCache::sharedCache();
    {
        auto first = show({urls[0]});
        auto placeholder = first->getImgViewAtIndex(0)->image();
        ASSERT_TRUE(env.runUntil([&] { return first->getImgViewAtIndex(0)->image() != placeholder; }));
        first->view()->removeFromSuperview();
    }
    cache->clearMemoryCache();  // the first picture is on disk only
    cache->addUrl(KVImageUtilEX::getImageUrl310(urls[1]),
                  ui::encodeJPEG(ui::Bitmap(310, 310, {200, 30, 30, 255}), 0.95).value());
    cache->addUrl(KVImageUtilEX::getImageUrl310(urls[2]), base::Data{'n', 'o'});  // no picture

    auto pager = ItemPhotoController::create(urls);
    window->addSubview(pager->view());
    const auto placeholder = ZDImage::imageNamed(ZDNavigationBar::themeLib().imgDefault520);
    ASSERT_TRUE(placeholder);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pager->getImgViewAtIndex(i)->image(), placeholder) << "decoded on the main loop: " << i;
    EXPECT_EQ(pager->varDownloader()->count(), 0u);
    ASSERT_TRUE(env.runUntil([&] {
        return pager->getImgViewAtIndex(0)->image() != placeholder && pager->getImgViewAtIndex(1)->image() != placeholder &&
               pager->varDownloader()->count() == 1;
    }));
    env.runUntilIdle();
    EXPECT_EQ(pager->getImgViewAtIndex(0)->image(), cache->decodedImageWithUrl(pager->imageUrls()[0]));
    EXPECT_EQ(pager->getImgViewAtIndex(1)->image(), cache->decodedImageWithUrl(pager->imageUrls()[1]));
    EXPECT_EQ(pager->getImgViewAtIndex(1)->image()->size(), ui::Size(310, 310));
    EXPECT_EQ(pager->getImgViewAtIndex(3)->image(), pager->getImgViewAtIndex(0)->image());
    EXPECT_EQ(pager->getBlurImgViewAtIndex(3)->image(), pager->bluredImages()[0]);
    EXPECT_TRUE(pager->bluredImages()[0]);
    EXPECT_TRUE(pager->bluredImages()[1]);
    EXPECT_EQ(pager->getImgViewAtIndex(2)->image(), placeholder);  // not on the image road either
    EXPECT_EQ(pager->varDownloader()->count(), 1u);                 // only the data that is no picture
    EXPECT_EQ(pager->varDownloader()->taskArray()[0]->userInfo.type(), typeid(int));
    EXPECT_EQ(std::any_cast<int>(pager->varDownloader()->taskArray()[0]->userInfo), 2);
}

}  // namespace
