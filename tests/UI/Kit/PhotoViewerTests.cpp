// The photo viewer: pictures fetched from the sandbox's image road into a pager of zoomable
// pages, the page number in the titles, taps, saving to the album, a failed download, and
// the look of a page (golden).
#include "UI/Kit/ZDPhotoViewController.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "UI/Kit/ZDImageView.h"
#include "UI/Kit/ZDPageControl.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/Device.h"
#include "base/FileManager.h"
#include "base/NotificationCenter.h"
#include "base/Sandbox.h"
#include "sandbox/MarketplaceSandbox.h"
#include "support/Golden.h"
#include "support/TestEnvironment.h"
#include "ui/ActionSheet.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Image.h"
#include "ui/ImageCodec.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/PhotoAlbum.h"
#include "ui/ProgressHUD.h"
#include "ui/Snapshot.h"
#include "ui/StatusBar.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace {

std::shared_ptr<ui::Image> solid(int width, int height, ui::Rgba colour) {
    return ui::Image::withBitmap(ui::Bitmap(width, height, colour));
}

class Thumbnail : public ZDPhotoViewControllerDelegate {
public:
    std::optional<std::shared_ptr<ui::Image>> photoViewControllerDelegateAnimateImage(ZDPhotoViewController&) override {
        return image;
    }
    std::optional<ui::Rect> photoViewControllerDelegateAnimateFrame(ZDPhotoViewController&) override {
        return ui::Rect{20, 100, 80, 80};
    }
    void photoViewControllerMovedToIndex(ZDPhotoViewController&, int32_t index) override { moves.push_back(index); }

    std::shared_ptr<ui::Image> image = solid(80, 80, {200, 30, 30, 255});
    std::vector<int32_t> moves;
};

class PhotoViewerTest : public testing::Test {
protected:
    void SetUp() override {
        base::Device::update([](base::DeviceFacts& f) { f.screenScale = 1; });
        window->makeKeyAndVisible();
        window->setRootViewController(root);
        ASSERT_TRUE(server.start()) << server.error();
    }
    std::string picture(const std::string& name) { return server.baseURL() + "/img/" + name; }

    std::shared_ptr<ZDPhotoViewController> openModal(std::vector<std::string> urls, uint32_t index) {
        auto viewer = ZDPhotoViewController::create(urls, index);
        viewer->presentByParent(root, false);
        env.runUntilIdle();
        return viewer;
    }
    bool allLoaded(ZDPhotoViewController& viewer) {
        return env.runUntil([&] {
            for (uint32_t i = 0; i < viewer.imageUrls().size(); ++i)
                if (auto view = viewer.imageViewAt(i); !view || !view->image())
                    return false;
            return true;
        });
    }
    std::string navTitle(ZDPhotoViewController& viewer) { return viewer.navigationItem()->title().value_or(""); }
    std::string tipText() {
        auto tips = ZDTipsManager::sharedManager();
        return tips->HUD ? tips->HUD->labelText() : "";
    }
    ui::Point pageCentre() { return {160, 300}; }

    test::TestEnvironment env;
    std::shared_ptr<ui::Window> window = ui::Window::create();
    std::shared_ptr<ui::ViewController> root = ui::ViewController::create();
    ui::TouchDriver driver{window};
    sandbox::MarketplaceSandbox server{
        sandbox::Options{.dataFolder = base::appendPath(base::Sandbox::root(), "sandbox-data")}};
};

TEST(PhotoViewerCreation, SlideUrlsAndTheDefaultIndex) {
    test::TestEnvironment env;
    struct Case {
        uint32_t index;
        uint32_t expected;
    };
    for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 0}, Case{40, 0}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(ZDPhotoViewController::create({"a", "b", "c"}, c.index)->defaultIndex(), c.expected);
    }
    EXPECT_EQ(ZDPhotoViewController::create({"http://i/a.jpg"}, 0)->imageUrls()[0], "http://i/a.jpg");
    KVImageUtilEX::setHighResolutionMode(false);
    auto viewer = ZDPhotoViewController::create({"http://i/a.jpg"}, std::string("Mug"), 0);
    EXPECT_EQ(viewer->imageUrls()[0], "http://i/a.jpg_310x310.jpg");
    EXPECT_EQ(viewer->itemTitle(), "Mug");
}

// Every page gets its picture; only the pages other than the first shown one spin meanwhile.
TEST_F(PhotoViewerTest, PicturesArriveFromTheImageRoadStartingWithTheShownOne) {
    auto viewer = openModal({picture("mug.jpg"), picture("shoe.jpg"), picture("tote.png")}, 1);
    auto spinner = [&](uint32_t i) { return viewer->imageViewAt(i)->viewWithTag(ZDPhotoViewController::kIndicatorTag); };
    ASSERT_EQ(viewer->scrollView()->subviews().size(), 3u);
    EXPECT_EQ(viewer->scrollView()->contentSize().width, 3 * viewer->scrollView()->bounds().width());
    EXPECT_EQ(spinner(1), nullptr);
    // The other pages spin until their picture is in (a fast loopback reply may already be).
    for (uint32_t i : {0u, 2u}) {
        if (!viewer->imageViewAt(i)->image()) {
            EXPECT_NE(spinner(i), nullptr) << i;
        }
    }

    ASSERT_TRUE(allLoaded(*viewer));
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(spinner(i), nullptr);
        EXPECT_EQ(viewer->imageViewAt(i)->image()->size().width, 400);
    }
    EXPECT_EQ(navTitle(*viewer), "2 / 3");
    EXPECT_EQ(viewer->numIndicator()->text(), "2/3");
}

// A viewer left shown goes with its window: it looks at the key window without holding it.
TEST_F(PhotoViewerTest, AViewerLeftShownGoesWithItsWindow) {
    auto ownWindow = ui::Window::create();
    ownWindow->makeKeyAndVisible();
    auto parent = ui::ViewController::create();
    ownWindow->setRootViewController(parent);
    auto viewer = ZDPhotoViewController::create({picture("mug.jpg")}, 0);
    viewer->presentByParent(parent, false);
    ASSERT_TRUE(allLoaded(*viewer));
    ASSERT_EQ(viewer->emersionBackgroundView(), ownWindow);
    std::weak_ptr<ZDPhotoViewController> left = viewer;
    viewer.reset();
    parent.reset();
    ownWindow.reset();
    EXPECT_TRUE(left.expired());
}

// A first page already in memory is shown at once and never downloaded; a miss shows the
// thumbnail, without a spinner, until its picture arrives.
TEST_F(PhotoViewerTest, FirstPageFromMemoryOrThumbnail) {
    const std::string url = picture("mug.jpg");
    auto cached = solid(50, 50, {0, 0, 255, 255});
    ZDURLCache::sharedCache()->addUrl(url, cached);
    auto viewer = openModal({url, picture("shoe.jpg")}, 0);
    EXPECT_EQ(viewer->imageViewAt(0)->image(), cached);
    EXPECT_EQ(viewer->varDownloader()->count(), 1u);
    ASSERT_TRUE(allLoaded(*viewer));
    EXPECT_EQ(viewer->imageViewAt(0)->image(), cached);

    ZDURLCache::sharedCache()->clearMemoryCache();
    auto thumb = std::make_shared<Thumbnail>();
    auto emerged = ZDPhotoViewController::create({picture("tote.png")}, 0);
    emerged->presentEmersionByDelegate(thumb);
    emerged->view();
    EXPECT_EQ(emerged->imageViewAt(0)->image(), thumb->image);
    EXPECT_EQ(emerged->imageViewAt(0)->viewWithTag(ZDPhotoViewController::kIndicatorTag), nullptr);
    ASSERT_TRUE(env.runUntil([&] { return emerged->imageViewAt(0)->image() != thumb->image; }));
    EXPECT_EQ(emerged->imageViewAt(0)->image()->size().width, 400);
    emerged->dismiss();
    env.runUntilIdle();
}

// Which page an offset counts as, with both titles and the delegate following; a real swipe
// turns one page.
TEST_F(PhotoViewerTest, PagingUpdatesTheTitles) {
    std::vector<std::string> urls;
    for (int i = 0; i < 5; ++i)
        urls.push_back(picture("mug.jpg") + "?p=" + std::to_string(i));
    auto viewer = openModal(urls, 0);
    auto thumb = std::make_shared<Thumbnail>();
    viewer->setDelegate(thumb);
    auto& pager = *viewer->scrollView();
    const double width = pager.bounds().width();

    driver.swipe({280, 300}, {80, 300});
    env.fastForwardBy(1);
    ASSERT_TRUE(env.runUntil([&] { return !pager.isDecelerating() && !pager.isDragging(); }));
    EXPECT_EQ(viewer->currentIndex(), 1u);
    EXPECT_EQ(navTitle(*viewer), "2 / 5");
    EXPECT_EQ(viewer->numIndicator()->text(), "2/5");
    EXPECT_EQ(thumb->moves, std::vector<int32_t>{1});

    struct Case {
        double offset;
        uint32_t index;
    };
    for (const Case c : {Case{3 * width, 3}, Case{1.5 * width, 2}, Case{0, 0}, Case{9 * width, 4}}) {
        SCOPED_TRACE(c.offset);
        pager.setContentOffset({c.offset, 0});
        viewer->scrollViewDidEndDecelerating(pager);
        EXPECT_EQ(viewer->currentIndex(), c.index);
        const std::string n = std::to_string(c.index + 1);
        EXPECT_EQ(navTitle(*viewer), n + " / 5");
        EXPECT_EQ(viewer->numIndicator()->text(), n + "/5");
    }
    // A page's own scrolling does not move the pager's index.
    viewer->scrollViewDidEndDecelerating(*viewer->pageAt(1));
    EXPECT_EQ(viewer->currentIndex(), 4u);
}

// A double tap zooms a 1200-wide picture shown 320 wide to 5.625 and back; turning the page
// resets every page's zoom.
TEST_F(PhotoViewerTest, DoubleTapZoomsAndPagingResets) {
    const std::string url = picture("mug.jpg") + "?wide";
    ZDURLCache::sharedCache()->addUrl(url, solid(1200, 100, {0, 120, 0, 255}));
    auto viewer = openModal({url, picture("shoe.jpg")}, 0);
    auto page = viewer->pageAt(0);
    ASSERT_EQ(viewer->imageViewAt(0)->imageDrawRect().width(), 320);
    EXPECT_DOUBLE_EQ(page->maximumZoomScale, 5.625);

    driver.tap(pageCentre());
    driver.tap(pageCentre());
    env.fastForwardBy(1);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 5.625);
    EXPECT_FALSE(viewer->navigationController()->isNavigationBarHidden()) << "no single tap";

    driver.tap(pageCentre());
    driver.tap(pageCentre());
    env.fastForwardBy(1);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 1);

    page->setZoomScale(3);
    viewer->setShowIndex(1);
    EXPECT_DOUBLE_EQ(page->zoomScale(), 1);
}

// A single tap toggles the bars of a modal viewer and closes one opened from a thumbnail.
TEST_F(PhotoViewerTest, SingleTapTogglesBarsOrCloses) {
    auto viewer = openModal({picture("mug.jpg")}, 0);
    auto nav = viewer->navigationController();
    ASSERT_NE(nav, nullptr);
    driver.tap(pageCentre());
    env.fastForwardBy(1);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_TRUE(ui::StatusBar::isHidden());
    driver.tap(pageCentre());
    env.fastForwardBy(1);
    EXPECT_FALSE(nav->isNavigationBarHidden());
    EXPECT_FALSE(ui::StatusBar::isHidden());
    viewer->dismiss();
    env.runUntilIdle();
    EXPECT_EQ(root->presentedViewController(), nullptr);

    auto thumb = std::make_shared<Thumbnail>();
    auto emerged = ZDPhotoViewController::create({picture("mug.jpg")}, 0);
    emerged->presentEmersionByDelegate(thumb);
    env.fastForwardBy(1);
    ASSERT_NE(emerged->navigationController(), nullptr);
    EXPECT_EQ(emerged->navigationController()->view()->superview(), window);
    EXPECT_GT(emerged->navigationItem()->titleView()->frame().width(), 0);
    EXPECT_EQ(window->viewWithTag(ZDPhotoViewController::kBackgroundTag), nullptr);
    driver.tap(pageCentre());
    env.fastForwardBy(1);
    EXPECT_FALSE(emerged->isShowing());
    EXPECT_EQ(window->viewWithTag(ZDPhotoViewController::kFlyingImageTag), nullptr);
    EXPECT_FALSE(ui::StatusBar::isHidden());
}

TEST_F(PhotoViewerTest, BackgroundingClosesOnPhonesOnly) {
    for (auto idiom : {base::UserInterfaceIdiom::Phone, base::UserInterfaceIdiom::Tablet}) {
        base::Device::update([&](base::DeviceFacts& f) { f.idiom = idiom; });
        auto viewer = openModal({picture("mug.jpg")}, 0);
        ASSERT_TRUE(viewer->isShowing());
        base::NotificationCenter::defaultCenter().postNotificationName(base::kApplicationDidEnterBackgroundNotification);
        env.runUntilIdle();
        EXPECT_EQ(viewer->isShowing(), idiom == base::UserInterfaceIdiom::Tablet);
        viewer->dismiss();
        env.fastForwardBy(1);
    }
}

// A tablet shows page dots from the package's two dot pictures: the shown page's dot white,
// the others dim, following the pager.
TEST_F(PhotoViewerTest, TabletShowsPageDotsThatFollowThePager) {
    base::Device::update([](base::DeviceFacts& f) {
        f.idiom = base::UserInterfaceIdiom::Tablet;
        f.screenWidth = 768;
        f.screenHeight = 1024;
    });
    // Pictures that never arrive leave the pages black behind the dots.
    auto viewer = openModal({picture("missing-1.jpg"), picture("missing-2.jpg"), picture("missing-3.jpg")}, 0);
    ASSERT_TRUE(viewer->isShowing());
    auto dots = viewer->pageCtrl();
    ASSERT_NE(dots, nullptr);
    ASSERT_NE(dots->normalImage, nullptr) << "darev_banner_dot_nor is in the package";
    ASSERT_NE(dots->selectedImage, nullptr) << "darev_banner_dot_press is in the package";
    EXPECT_EQ(dots->normalImage->size(), (ui::Size{12, 12}));
    EXPECT_EQ(dots->selectedImage->size(), (ui::Size{12, 12}));
    EXPECT_FALSE(dots->isHidden());
    EXPECT_TRUE(dots->isDescendantOfView(viewer->view().get()));

    auto page = viewer->navigationController()->view();
    // The brightness at the centre of each dot, as the screen shows it.
    auto dotLevels = [&] {
        auto shot = ui::snapshotView(*page, 1);
        std::vector<int> levels;
        if (!shot)
            return levels;
        ui::Bitmap bitmap = shot->bitmap();
        for (int i = 0; i < dots->numberOfPages(); ++i) {
            const double x = (dots->bounds().width() - dots->sizeForNumberOfPages(3).width) / 2 + i * (12 + 25) + 6;
            const ui::Point centre = dots->convertPointToView({x, dots->bounds().height() / 2}, page.get());
            levels.push_back(bitmap.pixel(int(centre.x), int(centre.y)).r);
        }
        return levels;
    };
    auto levels = dotLevels();
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_GT(levels[0], 240);
    for (int dim : {levels[1], levels[2]}) {
        EXPECT_GT(dim, 60);
        EXPECT_LT(dim, 160);
    }

    viewer->setShowIndex(2);
    env.runUntilIdle();
    EXPECT_EQ(dots->currentPage(), 2);
    levels = dotLevels();
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_LT(levels[0], 160);
    EXPECT_GT(levels[2], 240);
}

// Saving writes the shown picture to the album and reports success or failure; a save
// request while one runs is ignored.
TEST_F(PhotoViewerTest, SavingReportsSuccessAndFailure) {
    auto viewer = openModal({picture("mug.jpg"), picture("shoe.jpg")}, 1);
    ASSERT_TRUE(allLoaded(*viewer));
    viewer->createSaveBtn();

    viewer->saveItemPressed();
    viewer->saveItemPressed();
    EXPECT_TRUE(viewer->isSavingImage());
    env.runUntilIdle();
    EXPECT_FALSE(viewer->isSavingImage());
    ASSERT_EQ(ui::PhotoAlbum::savedImages().size(), 1u);
    EXPECT_EQ(ui::PhotoAlbum::savedImages()[0], viewer->imageViewAt(1)->image());
    EXPECT_EQ(tipText(), base::Bundle::localizedString("detail_photo_save_success"));

    ui::PhotoAlbum::failNextSave("disk full");
    driver.tap({320 - 75 + 27, 568 - 75 + 27});  // the save button
    env.runUntilIdle();
    EXPECT_EQ(ui::PhotoAlbum::savedImages().size(), 1u);
    EXPECT_EQ(tipText(), base::Bundle::localizedString("detail_photo_save_fail"));
    EXPECT_FALSE(viewer->isSavingImage());
}

TEST_F(PhotoViewerTest, LongPressOffersSaving) {
    auto viewer = openModal({picture("mug.jpg")}, 0);
    ASSERT_TRUE(allLoaded(*viewer));
    driver.longPress(pageCentre(), 1);
    env.fastForwardBy(1.5);
    auto sheets = ui::ActionSheet::visibleSheets();
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]->tag, ZDPhotoViewController::kSaveSheetTag);
    ASSERT_TRUE(sheets[0]->tapButtonWithTitle(base::Bundle::localizedString("detail_photo_save_image")));
    env.fastForwardBy(1);
    EXPECT_EQ(ui::PhotoAlbum::savedImages().size(), 1u);
}

// A picture that cannot be fetched stops its spinner and shows the failure picture.
TEST_F(PhotoViewerTest, FailedDownloadShowsThePlaceholder) {
    auto viewer = openModal({picture("mug.jpg"), picture("missing.jpg")}, 0);
    auto imgView = viewer->imageViewAt(1);
    ASSERT_TRUE(env.runUntil([&] { return imgView->viewWithTag(ZDPhotoViewController::kFailureTag) != nullptr; }));
    EXPECT_EQ(imgView->viewWithTag(ZDPhotoViewController::kIndicatorTag), nullptr);
    EXPECT_EQ(imgView->image(), nullptr);
    auto failure = imgView->viewWithTag(ZDPhotoViewController::kFailureTag);
    EXPECT_FALSE(failure->isHidden());
    EXPECT_NEAR(failure->center().x, imgView->bounds().width() / 2, 0.5);
}

TEST_F(PhotoViewerTest, PageLooksAsExpected) {
    auto viewer = openModal({picture("tote.png"), picture("mug.jpg")}, 0);
    ASSERT_TRUE(allLoaded(*viewer));
    viewer->createSaveBtn();
    env.fastForwardBy(1);
    test::expectMatchesGolden(*ui::snapshotView(*viewer->navigationController()->view(), 1), __FILE__,
                              "photo_viewer_page", 16);
}

}  // namespace
