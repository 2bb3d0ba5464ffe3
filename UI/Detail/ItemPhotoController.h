// The picture pager at the top of an item's detail page: a square, screen-wide strip with one
// page per picture, a counter in the top right corner, and under each page's bottom 53 points
// a blurred copy of the picture that shows through the title strip laid over the pager. With
// more than two pictures the strip wraps round: past the last picture comes the first, before
// the first the last.
//
// Contract: main thread only. Made by create(urls); the view is built on first access. The
// strip holds n + 2 pages for the indexes -1 … n (page i at x = (i + 1) × W, tagged i + 100,
// its image view tagged 1000 and, on system 5 or later, its blur strip tagged 4000); pages -1
// and n are the wrap-around copies. Pictures come from the URL cache (at once when decoded in
// its memory, else read and decoded on its worker), or are downloaded one by one; the cache's
// and the downloader's callbacks hold the controller weakly.
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/ScrollView.h"
#include "ui/ViewController.h"

namespace ui {
class Image;
class ImageView;
class Label;
class View;
}  // namespace ui
class VariableOrderDownloader;
class ZDCacheObject;
class ZDImageView;

class ItemPhotoController : public ui::ViewController, public ui::ScrollViewDelegate {
public:
    static constexpr int kPageTagBase = 100;
    static constexpr int kImageViewTag = 1000;
    static constexpr int kBlurViewTag = 4000;
    static constexpr double kBlurStripHeight = 53;

    // initWithImageUrls: — the URLs are kept as their 310 × 310 variants; no view is built.
    static std::shared_ptr<ItemPhotoController> create(const std::vector<std::string>& urls);
    ~ItemPhotoController() override;
    std::string className() const override { return "ItemPhotoController"; }

    void loadView() override;

    // The index of the page at the current offset (-1 … n).
    int getShowIndex();
    // The image shown on that page.
    std::shared_ptr<ui::Image> getShowImage();
    // The images of pages 0 … n − 1 in order, up to the first page without one.
    std::vector<std::shared_ptr<ui::Image>> getShowImages();
    // Moves to picture `index`; ignored unless 0 <= index < n.
    void setShowAtIndex(int index, bool animated);

    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;

    // The downloader's report: the downloaded object and the picture's index.
    void loadImageFinished(const ZDCacheObject& object, const std::any& userInfo);

    const std::vector<std::string>& imageUrls() const { return imageUrls_; }
    const std::vector<std::shared_ptr<ui::Image>>& bluredImages() const { return bluredImages_; }
    bool needLoop() const { return needLoop_; }
    int32_t showingImageIndex() const { return showingImageIndex_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::Label>& indicatorLbl() const { return indicatorLbl_; }
    const std::shared_ptr<VariableOrderDownloader>& varDownloader() const { return varDownloader_; }

    std::shared_ptr<ZDImageView> getImgViewAtIndex(int index);
    std::shared_ptr<ui::ImageView> getBlurImgViewAtIndex(int index);
    int getIndexWithOffset(double x) const;
    bool isFakeIndexByOffset(double x) const;

protected:
    ItemPhotoController() = default;

private:
    std::shared_ptr<ItemPhotoController> self() {
        return std::static_pointer_cast<ItemPhotoController>(shared_from_this());
    }
    double pageWidth() const;
    int count() const { return static_cast<int>(imageUrls_.size()); }
    void buildScrollView();
    void addBlurOverlay(ui::View& page);
    void setBlurOverlay(const std::shared_ptr<ui::Image>& image, int index);
    void setFakeImage(int index, const std::shared_ptr<ui::Image>& image);
    void handleEnd(ui::ScrollView& scrollView);
    void readCachedPicture(int index);
    void downloadPicture(int index);
    void showPicture(const std::shared_ptr<ui::Image>& image, int index);

    std::vector<std::string> imageUrls_;
    std::vector<std::shared_ptr<ui::Image>> bluredImages_;  // nullptr until made
    bool needLoop_ = false;
    std::shared_ptr<VariableOrderDownloader> varDownloader_;
    double touchBeginXoffset_ = 0;
    int32_t showingImageIndex_ = -1;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::Label> indicatorLbl_;
    uint64_t pagesBuilt_ = 0;  // how often the pages were built: older cache reads are not heeded
};
