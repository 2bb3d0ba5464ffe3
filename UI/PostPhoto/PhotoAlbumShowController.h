// The photos of one photo post as a strip of 294 by 294 pages with page dots. With two or
// more photos the strip loops: positions -1 and n are copy pages of the last and the first
// photo, and after a drag lands on one the strip jumps silently to the photo it copies. A drag
// of less than 50 points springs back; a longer one moves one page.
//
// Contract: main thread only. Made with create(urls); its view is placed in a post card by
// the owner, which asks it which photo shows and for the photos' pictures. Pictures come from
// the URL cache, or are downloaded and shown when they arrive.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Assist/VariableOrderDownloader.h"
#include "UI/Kit/ZDPageControl.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"

class PhotoAlbumShowController : public ui::ViewController, public ui::ScrollViewDelegate {
public:
    static constexpr double kPageSize = 294;
    static constexpr int kPageTagBase = 100;
    static constexpr int kImageTag = 1000;

    // The URLs as given; each is asked for at the 400 by 400 size.
    static std::shared_ptr<PhotoAlbumShowController> create(const std::vector<std::string>& urls);
    std::string className() const override { return "PhotoAlbumShowController"; }
    ~PhotoAlbumShowController() override;

    void loadView() override;

    int getShowIndex() const;
    std::shared_ptr<ui::Image> getShowImage() const;
    // The pictures of the photos in order, up to the first not yet loaded.
    std::vector<std::shared_ptr<ui::Image>> getShowImages() const;
    // Shows photo i; an index outside the photos is ignored.
    void setShowAtIndex(int index, bool animated);
    int getIndexWithOffset(ui::Point offset) const;
    bool isFakeIndexByOffset(ui::Point offset) const;
    void setFakeImage(int index, const std::shared_ptr<ui::Image>& image);
    void buildScrollView();
    void loadImageFinished(const ZDCacheObject& item, int index);
    void handleEnd(ui::ScrollView& scrollView);

    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewWillBeginDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;

    std::vector<std::string> imageUrls;
    bool needLoop = false;
    double touchBeginXoffset = 0;
    int showingImageIndex = -1;
    std::shared_ptr<ui::ScrollView> scrollView;
    std::shared_ptr<ZDPageControl> pageCtrl;
    std::shared_ptr<VariableOrderDownloader> downloader;

private:
    std::shared_ptr<ui::ImageView> imageViewAt(int position) const;
    int count() const { return static_cast<int>(imageUrls.size()); }
};
