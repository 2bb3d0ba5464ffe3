// The banner carousel view: its pages and wrap copies, the 4-second advance over the wrap,
// the landing of a drag on a copy, snapping, and the taps it hands to the item shown.
#include "UI/FrontPage/BannerScrollView.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "Assist/UIImageEX.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/JsonCellData.h"
#include "UI/Kit/ZDPageControl.h"
#include "UI/Kit/ZDStyledCell.h"
#include "base/Date.h"
#include "base/FileManager.h"
#include "base/Sandbox.h"
#include "base/Timer.h"
#include "support/TestEnvironment.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/ImageView.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

class CarouselRecordingHost : public ZDBannerViewDelegate, public ZDStyledCellDelegate {
public:
    void onTouchesBegan(BannerScrollView&) override { calls.push_back("began"); }
    void onTouchesEnded(BannerScrollView&) override { calls.push_back("ended"); }
    void setUserTrack(int from, int to) override {
        calls.push_back("track " + std::to_string(from) + "->" + std::to_string(to));
    }
    void cellDidSelect(ZDStyledCell&, const std::shared_ptr<JsonCellData>& element) override {
        calls.push_back("select " + element->action);
    }
    std::vector<std::string> calls;
};

class BannerScrollViewTest : public testing::Test {
protected:
    void build(int count) {
        carousel = BannerScrollView::create({0, 0, 320, 140});
        carousel->setZdBannerViewDelegate(host);
        window->addSubview(carousel);
        window->makeKeyAndVisible();
        carousel->initElements();
        items.clear();
        for (int i = 0; i < count; ++i) {
            auto element = std::make_shared<JsonCellData>();
            element->width = 320;
            element->height = 140;
            element->action = "banner" + std::to_string(i);
            auto cell = ZDStyledCell::create("test");
            cell->configWithJsonCell(element);
            cell->zdStyledCellDelegate = host;
            cell->setHidden(true);
            items.push_back(cell);
        }
        carousel->buildScrollBanner(items);
    }
    double offset() { return carousel->scrollView()->contentOffset().x; }
    int dot() { return carousel->pageControl()->currentPage(); }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<CarouselRecordingHost> host = std::make_shared<CarouselRecordingHost>();
    std::shared_ptr<BannerScrollView> carousel;
    std::vector<std::shared_ptr<ZDStyledCell>> items;
};

TEST_F(BannerScrollViewTest, OneBannerRestsOnItsPageWithoutDotsOrTimer) {
    build(1);
    auto strip = carousel->scrollView();
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->contentSize(), ui::Size(960, 140));
    EXPECT_FALSE(strip->scrollEnabled);
    EXPECT_FALSE(carousel->timer());
    EXPECT_EQ(carousel->pageShown(), 1);
    EXPECT_FALSE(items[0]->isHidden());
    EXPECT_EQ(items[0]->frame(), ui::Rect(320, 0, 320, 140));
    EXPECT_TRUE(carousel->pageControl()->hidesForSinglePage);
    EXPECT_EQ(carousel->pageControl()->numberOfPages(), 1);
    EXPECT_DOUBLE_EQ(carousel->pageControl()->center().x, 160);
    EXPECT_DOUBLE_EQ(carousel->pageControl()->center().y, 130);
}

TEST_F(BannerScrollViewTest, TheTimerAdvancesOverTheWrapCopyWithoutAJump) {
    build(2);
    ASSERT_TRUE(carousel->timer());
    EXPECT_EQ(carousel->scrollView()->contentSize().width, 4 * 320);
    env.fastForwardBy(4.5);  // page 1 -> 2
    EXPECT_DOUBLE_EQ(offset(), 640);
    EXPECT_EQ(dot(), 1);
    env.fastForwardBy(4);  // page 2 -> the copy of the first banner
    EXPECT_DOUBLE_EQ(offset(), 960);
    EXPECT_EQ(dot(), 0);
    env.fastForwardBy(4);  // silently to page 1, then on to page 2
    EXPECT_DOUBLE_EQ(offset(), 640);
    EXPECT_EQ(dot(), 1);
}

TEST_F(BannerScrollViewTest, ADragEndingOnACopyLandsOnTheRealBannerAndIsTracked) {
    build(3);
    auto strip = carousel->scrollView();
    carousel->scrollViewWillBeginDragging(*strip);
    EXPECT_FALSE(carousel->timer());
    strip->setContentOffset({0, 0});  // the copy of the last banner
    carousel->scrollViewDidEndDragging(*strip, true);
    EXPECT_TRUE(carousel->timer());
    carousel->scrollViewDidEndDecelerating(*strip);
    EXPECT_DOUBLE_EQ(offset(), 3 * 320);
    EXPECT_EQ(dot(), 2);
    strip->setContentOffset({4 * 320, 0});  // the copy of the first banner
    carousel->scrollViewDidEndDecelerating(*strip);
    EXPECT_DOUBLE_EQ(offset(), 320);
    EXPECT_EQ(dot(), 0);
    EXPECT_EQ(host->calls, (std::vector<std::string>{"track 0->2", "track 2->0"}));
}

TEST_F(BannerScrollViewTest, FixScrollDisplaySnapsBetweenPages) {
    build(3);
    auto strip = carousel->scrollView();
    strip->setContentOffset({2 * 320 + 100, 0});
    carousel->fixScrollDisplay();
    EXPECT_DOUBLE_EQ(offset(), 640);
    EXPECT_EQ(dot(), 1);
    strip->setContentOffset({50, 0});
    carousel->fixScrollDisplay();
    EXPECT_DOUBLE_EQ(offset(), 320);
    EXPECT_EQ(dot(), 0);
    strip->setContentOffset({4 * 320 + 10, 0});
    carousel->fixScrollDisplay();
    EXPECT_DOUBLE_EQ(offset(), 3 * 320);
    EXPECT_EQ(dot(), 2);
}

TEST_F(BannerScrollViewTest, TapsReachTheBannerShownAndCopiesMeanTheirRealBanner) {
    build(2);
    ui::TouchDriver touch(window);
    touch.tap({100, 70});
    env.runUntilIdle();
    EXPECT_EQ(host->calls, (std::vector<std::string>{"began", "select banner0"}));
    host->calls.clear();

    carousel->stopScrollBannerTimer();
    carousel->scrollView()->setContentOffset({3 * 320, 0});  // the copy of the first banner rests
    env.fastForwardBy(1);
    touch.tap({100, 70});
    env.runUntilIdle();
    EXPECT_EQ(host->calls, (std::vector<std::string>{"began", "select banner0"}));
    host->calls.clear();

    carousel->scrollView()->setContentOffset({0, 0});  // the copy of the last banner
    env.fastForwardBy(1);
    touch.tap({100, 70});
    env.runUntilIdle();
    EXPECT_EQ(host->calls, (std::vector<std::string>{"began", "select banner1"}));
}

// A wrap copy shows the picture of the banner it copies, taken as the banner's cell takes it:
// the app's own file is read once however often the carousel is built again (it is, as each
// banner's picture lands), and a file a document names outside the app's folders is not read.
TEST_F(BannerScrollViewTest, WrapCopiesReadTheAppsOwnFileOnceAndNoFileADocumentNames) {
    const std::string logo = base::Sandbox::pathForResource("darev_banner_main_banner1@2x", "png");
    ASSERT_FALSE(logo.empty());
    const std::filesystem::path outside =
        std::filesystem::temp_directory_path() / ("darev-banner-outside-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(std::filesystem::copy_file(logo, outside, std::filesystem::copy_options::overwrite_existing));
    build(2);
    items[0]->jsonCell->setLocalImage(logo);
    items[1]->jsonCell->image = outside.string();  // as a document might name it
    auto copies = [&] {
        std::vector<std::shared_ptr<ui::Image>> pictures;  // the first banner's copy, then the last's
        for (const auto& view : carousel->scrollView()->subviews())
            if (auto copy = std::dynamic_pointer_cast<ui::ImageView>(view))
                pictures.push_back(copy->image());
        return pictures;
    };
    carousel->buildScrollBanner(items);
    const auto first = copies();
    carousel->buildScrollBanner(items);
    const auto again = copies();
    std::filesystem::remove(outside);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(again.size(), 2u);
    ASSERT_TRUE(first[0]);
    EXPECT_EQ(first[0]->size(), ui::Size(320, 140)) << "the @2x logo at its point size";
    EXPECT_EQ(again[0], first[0]) << "read once";
    EXPECT_FALSE(first[1]);
    EXPECT_FALSE(again[1]);
}

// The app's own file is decoded once for the process: the carousel of a home page made anew
// shares the picture the last one decoded; a file replaced since is read again.
TEST_F(BannerScrollViewTest, ANewCarouselSharesTheDecodedFileUntilTheFileChanges) {
    const std::string logo = base::Sandbox::pathForResource("darev_banner_main_banner1@2x", "png");
    ASSERT_FALSE(logo.empty());
    const std::string file = base::appendPath(base::Sandbox::root(), "banner-logo-copy@2x.png");
    ASSERT_TRUE(std::filesystem::copy_file(logo, file, std::filesystem::copy_options::overwrite_existing));
    auto logoCopy = [&] {
        build(2);
        items[0]->jsonCell->setLocalImage(file);
        carousel->buildScrollBanner(items);
        for (const auto& view : carousel->scrollView()->subviews())
            if (auto copy = std::dynamic_pointer_cast<ui::ImageView>(view))
                return copy->image();  // the first banner's wrap copy
        return std::shared_ptr<ui::Image>();
    };
    const auto first = logoCopy();
    ASSERT_TRUE(first);
    EXPECT_EQ(logoCopy(), first) << "decoded once, shared by the next page";

    auto smaller = ui::Image::withContentsOfFile(logo);
    ASSERT_TRUE(smaller);
    const auto png = UIImageEX::scaleToSize(smaller, {32, 14})->pngData();
    ASSERT_TRUE(png);
    ASSERT_TRUE(base::writeFileAtomically(file, *png));
    ASSERT_TRUE(base::setModificationDate(file, base::Date(1000)));
    const auto replaced = logoCopy();
    ASSERT_TRUE(replaced);
    EXPECT_NE(replaced, first);
    EXPECT_EQ(replaced->size(), ui::Size(32, 14)) << "the new file's picture";
}

// A downloaded picture is never decoded on the main loop: the copy of a banner whose picture
// memory holds decoded shows it at once, the copy of one memory holds as data shows it once a
// worker has decoded it (and the image has replaced the data in memory).
TEST_F(BannerScrollViewTest, WrapCopiesTakeDownloadedPicturesDecodedOffTheMainLoop) {
    build(2);
    const std::string asData = "http://h/banner-data.jpg", asImage = "http://h/banner-image.png";
    auto cache = ZDURLCache::sharedCache();
    cache->addUrl(asData, ui::encodeJPEG(ui::Bitmap(64, 28, {200, 0, 0, 255}), 0.9).value());
    auto decoded = ui::Image::filled({32, 14}, ui::Color::whiteColor(), 2);
    cache->addUrl(asImage, decoded);
    items[0]->jsonCell->image = asData;
    items[1]->jsonCell->image = asImage;
    carousel->buildScrollBanner(items);
    std::shared_ptr<ui::ImageView> firstCopy, lastCopy;  // copying the first item, the last
    for (const auto& view : carousel->scrollView()->subviews())
        if (auto copy = std::dynamic_pointer_cast<ui::ImageView>(view))
            (copy->frame().x() == 0 ? lastCopy : firstCopy) = copy;
    ASSERT_TRUE(firstCopy && lastCopy);
    EXPECT_EQ(lastCopy->image(), decoded);
    EXPECT_FALSE(firstCopy->image()) << "decoded within the call";
    ASSERT_TRUE(env.runUntil([&] { return firstCopy->image() != nullptr; }));
    EXPECT_EQ(firstCopy->image()->pixelWidth(), 64);
    EXPECT_EQ(cache->decodedImageWithUrl(asData), firstCopy->image());
}

}  // namespace
