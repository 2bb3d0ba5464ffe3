// A full-screen pager of zoomable pictures with saving to the photo album. Opened from a
// thumbnail (the thumbnail flies to its fitted place over a fading black backdrop and back on
// closing; a single tap closes) or as a modal page (a single tap shows or hides the bars).
// Pictures are downloaded one at a time, going on from the first shown one.
//
// Contract: main thread only. Made by create(); the delegate is held weakly. While opened
// from a thumbnail the viewer and its navigation container keep each other alive until
// dismiss(). A failed download stops its spinner and shows the failure picture (tag 7001).
#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/ActionSheet.h"
#include "ui/Geometry.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"

class VariableOrderDownloader;
class ZDCacheObject;
class ZDImageView;
class ZDPageControl;
class ZDPhotoViewController;
namespace ui {
class Image;
class Label;
class NavigationController;
class Window;
}  // namespace ui

class ZDPhotoViewControllerDelegate {
public:
    virtual ~ZDPhotoViewControllerDelegate() = default;
    // The thumbnail to fly; nullopt: not answered (the flying image is empty).
    virtual std::optional<std::shared_ptr<ui::Image>> photoViewControllerDelegateAnimateImage(ZDPhotoViewController&) {
        return std::nullopt;
    }
    // The thumbnail's rectangle in emersionBackgroundView; nullopt: the zero rectangle.
    virtual std::optional<ui::Rect> photoViewControllerDelegateAnimateFrame(ZDPhotoViewController&) {
        return std::nullopt;
    }
    virtual void photoViewControllerMovedToIndex(ZDPhotoViewController&, int32_t /*index*/) {}
    virtual void photoViewControllerDeallocated(ZDPhotoViewController&) {}
};

class ZDPhotoViewController : public ui::ViewController,
                              public ui::ScrollViewDelegate,
                              public ui::ActionSheetDelegate {
public:
    static constexpr int kBackgroundTag = 4659;
    static constexpr int kFlyingImageTag = 4660;
    static constexpr int kPageTagBase = 100;
    static constexpr int kImageViewTag = 5000;
    static constexpr int kSaveSheetTag = 6000;
    static constexpr int kIndicatorTag = 7000;
    static constexpr int kFailureTag = 7001;
    static constexpr char kPresentAnimation[] = "EMERSION_PRESENT_ANIMATION";
    static constexpr char kDismissAnimation[] = "EMERSION_DISMISS_ANIMATION";

    // initWithImageUrls:defaultIndex: and initWithImageUrls:titles:defaultIndex:.
    static std::shared_ptr<ZDPhotoViewController> create(const std::vector<std::string>& urls,
                                                         uint32_t defaultIndex);
    static std::shared_ptr<ZDPhotoViewController> create(const std::vector<std::string>& urls,
                                                         std::optional<std::string> title,
                                                         uint32_t defaultIndex);
    ~ZDPhotoViewController() override;
    std::string className() const override { return "ZDPhotoViewController"; }

    void presentEmersionByDelegate(const std::shared_ptr<ZDPhotoViewControllerDelegate>& delegate);
    void presentByParent(const std::shared_ptr<ui::ViewController>& parent, bool animated);
    void dismiss();
    void clearDelegate() { delegate_.reset(); }
    std::shared_ptr<ZDPhotoViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ZDPhotoViewControllerDelegate>& d) { delegate_ = d; }
    // The key window when never set. The key window is only looked at, not held: the viewer
    // it shows goes with the window.
    std::shared_ptr<ui::View> emersionBackgroundView();
    void setEmersionBackgroundView(std::shared_ptr<ui::View> view) { emersionBackgroundView_ = std::move(view); }
    void createSaveBtn();

    // Moves the pager to the page (ignored when out of range).
    void setShowIndex(uint32_t index);
    void saveItemPressed();

    // State, for owners and tests.
    const std::vector<std::string>& imageUrls() const { return imageUrls_; }
    const std::optional<std::string>& itemTitle() const { return itemTitle_; }
    uint32_t currentIndex() const { return currentIndex_; }
    uint32_t defaultIndex() const { return defaultIndex_; }
    bool isShowing() const { return isShowing_; }
    bool isEmerged() const { return emerged_; }
    bool isSavingImage() const { return savingImage_; }
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::View>& innerView() const { return innerView_; }
    const std::shared_ptr<ui::Label>& numIndicator() const { return numIndicator_; }
    const std::shared_ptr<ui::Label>& titleLbl() const { return titleLbl_; }
    const std::shared_ptr<ZDPageControl>& pageCtrl() const { return pageCtrl_; }
    const std::shared_ptr<VariableOrderDownloader>& varDownloader() const { return varDownloader_; }
    // The page of picture i and its image view; null when out of range or not built.
    std::shared_ptr<ui::ScrollView> pageAt(uint32_t index) const;
    std::shared_ptr<ZDImageView> imageViewAt(uint32_t index) const;

    // The platform's side.
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;
    void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView& scrollView) override;
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) override;

protected:
    ZDPhotoViewController() = default;
    void initWithImageUrls(const std::vector<std::string>& urls, uint32_t defaultIndex);

private:
    std::shared_ptr<ZDPhotoViewController> self() {
        return std::static_pointer_cast<ZDPhotoViewController>(shared_from_this());
    }
    static bool isTablet();
    std::shared_ptr<ui::NavigationController> createNavController();
    void buildScrollView();
    void showControlBar(bool show, bool animated);
    void handleScrollEnd();
    void updateControlBar();
    void setImage(const std::shared_ptr<ui::Image>& image, const std::shared_ptr<ZDImageView>& imgView);
    void scrollSingleTapped();
    void scrollDoubleTapped();
    void scrollLongPressed(ui::GestureRecognizer& recognizer);
    void loadImageFinished(const ZDCacheObject& object, const std::any& userInfo);
    void loadImageFailed(const std::any& userInfo);
    void imageDidFinishSaving(bool failed);
    void emersionAnimationDidStop(const std::string& name);
    ui::Rect getCurrentImageEmersionRect();
    void removeFlyingViews();

    std::shared_ptr<ui::View> innerView_;
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ZDPageControl> pageCtrl_;
    std::shared_ptr<ui::Label> titleLbl_;
    std::shared_ptr<ui::Label> numIndicator_;
    std::shared_ptr<VariableOrderDownloader> varDownloader_;
    std::vector<std::string> imageUrls_;
    std::optional<std::string> itemTitle_;
    int32_t originalStatusBarStyle_ = 0;
    uint32_t currentIndex_ = 0;
    uint32_t defaultIndex_ = 0;
    uint32_t firstDownloaderIndex_ = 0;
    bool animated_ = false;
    bool emerged_ = false;
    bool savingImage_ = false;
    bool needResetZoomScale_ = false;
    bool isShowing_ = false;
    bool changingBars_ = false;  // inside showControlBar
    std::shared_ptr<ui::NavigationController> navController_;
    std::shared_ptr<ui::Image> animateImage_;
    std::weak_ptr<ZDPhotoViewControllerDelegate> delegate_;
    std::shared_ptr<ui::View> emersionBackgroundView_;
    std::weak_ptr<ui::Window> keyWindowSeen_;  // the key window emersionBackgroundView found
};
