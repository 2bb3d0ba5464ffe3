// The looping photo strip: pages and their copies, snapping after drags, the silent jump from
// a copy page to the photo it repeats, and a photo that arrives after the strip was built.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "UI/PostPhoto/PhotoAlbumShowController.h"
#include "support/TestEnvironment.h"
#include "ui/Color.h"
#include "ui/ImageCodec.h"
#include "ui/ImageView.h"

namespace {

std::shared_ptr<ui::Image> picture(double grey) {
    ui::Bitmap bitmap(4, 4, {static_cast<uint8_t>(grey * 255), 0, 0, 255});
    return ui::Image::withBitmap(bitmap);
}

// Puts a picture in the URL cache's memory under the URL the strip asks for.
std::shared_ptr<ui::Image> cache(const std::string& url, double grey) {
    auto image = picture(grey);
    ZDURLCache::sharedCache()->addUrl(KVImageUtilEX::getImageUrl(url, 400, 400, true), image);
    return image;
}

std::shared_ptr<ui::Image> pageImage(PhotoAlbumShowController& strip, int position) {
    auto page = strip.scrollView->viewWithTag(position + PhotoAlbumShowController::kPageTagBase);
    auto view = page ? std::dynamic_pointer_cast<ui::ImageView>(page->viewWithTag(PhotoAlbumShowController::kImageTag)) : nullptr;
    return view ? view->image() : nullptr;
}

// A drag from the current offset by `dx` points (negative: the finger moves left, the strip on).
void drag(test::TestEnvironment& env, PhotoAlbumShowController& strip, double dx) {
    auto& scroll = *strip.scrollView;
    strip.scrollViewWillBeginDragging(scroll);
    scroll.setContentOffset({scroll.contentOffset().x - dx, 0});
    strip.scrollViewDidEndDragging(scroll, false);
    env.fastForwardBy(1);
}

TEST(PhotoStrip, TwoPhotosLoopThroughTheirCopyPages) {
    test::TestEnvironment env;
    auto a = cache("http://img.example/a.jpg", 0.2);
    auto b = cache("http://img.example/b.jpg", 0.8);
    auto strip = PhotoAlbumShowController::create({"http://img.example/a.jpg", "http://img.example/b.jpg"});
    strip->view();
    EXPECT_TRUE(strip->needLoop);
    EXPECT_EQ(pageImage(*strip, -1), b);
    EXPECT_EQ(pageImage(*strip, 0), a);
    EXPECT_EQ(pageImage(*strip, 1), b);
    EXPECT_EQ(pageImage(*strip, 2), a);
    EXPECT_EQ(strip->scrollView->contentOffset().x, 294);
    EXPECT_EQ(strip->scrollView->contentSize().width, 294 * 4);
    EXPECT_EQ(strip->getShowImages().size(), 2u);

    drag(env, *strip, -60);
    EXPECT_EQ(strip->showingImageIndex, 1);
    EXPECT_EQ(strip->getShowImage(), b);
    // On past the last photo: the copy of A, then silently the real A.
    drag(env, *strip, -60);
    EXPECT_EQ(strip->scrollView->contentOffset().x, 294);
    EXPECT_EQ(strip->showingImageIndex, 0);
    EXPECT_EQ(strip->pageCtrl->currentPage(), 0);

    // 49 points spring back, 50 move a page.
    drag(env, *strip, -49);
    EXPECT_EQ(strip->scrollView->contentOffset().x, 294);
    drag(env, *strip, 50);
    EXPECT_EQ(strip->showingImageIndex, 1);  // backwards over the start: the last photo
    EXPECT_EQ(strip->getIndexWithOffset({294, 0}), 0);
    EXPECT_EQ(strip->getIndexWithOffset({295, 0}), 1);
    EXPECT_TRUE(strip->isFakeIndexByOffset({0, 0}));
}

TEST(PhotoStrip, OnePhotoOrNoneNeitherLoopsNorShowsDots) {
    test::TestEnvironment env;
    auto only = cache("http://img.example/only.jpg", 0.5);
    auto one = PhotoAlbumShowController::create({"http://img.example/only.jpg"});
    one->view();
    EXPECT_FALSE(one->needLoop);
    EXPECT_FALSE(one->scrollView->scrollEnabled);
    EXPECT_EQ(one->scrollView->contentOffset().x, 294);
    EXPECT_EQ(one->pageCtrl->numberOfPages(), 1);
    EXPECT_TRUE(one->pageCtrl->hidesForSinglePage);
    // The copy pages keep the placeholder: nothing loops.
    EXPECT_NE(pageImage(*one, -1), only);
    // Not looping, a drag onto a copy page springs back.
    drag(env, *one, -80);
    EXPECT_EQ(one->scrollView->contentOffset().x, 294);

    auto none = PhotoAlbumShowController::create({});
    none->view();
    EXPECT_GE(none->scrollView->subviews().size(), 2u);  // the two copy pages
    EXPECT_EQ(none->scrollView->contentOffset().x, 0);
    EXPECT_EQ(none->pageCtrl->numberOfPages(), 0);
    EXPECT_TRUE(none->getShowImages().empty());
}

TEST(PhotoStrip, APhotoArrivingLaterShowsOnItsPageAndItsCopy) {
    test::TestEnvironment env;
    auto strip = PhotoAlbumShowController::create({"http://img.example/late1.jpg", "http://img.example/late2.jpg"});
    strip->view();
    auto late = cache("http://img.example/late1.jpg", 0.3);
    strip->loadImageFinished(ZDCacheObject(late), 0);
    EXPECT_EQ(pageImage(*strip, 0), late);
    EXPECT_EQ(pageImage(*strip, 2), late);  // the copy after the last photo
    auto last = cache("http://img.example/late2.jpg", 0.9);
    strip->loadImageFinished(ZDCacheObject(last), 1);
    EXPECT_EQ(pageImage(*strip, 1), last);
    EXPECT_EQ(pageImage(*strip, -1), last);
    strip->loadImageFinished(ZDCacheObject(last), 7);  // no such photo: nothing changes
}

}  // namespace
