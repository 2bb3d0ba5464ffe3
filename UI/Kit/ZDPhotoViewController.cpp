#include "UI/Kit/ZDPhotoViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Assist/NSURLEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDDownloadCache.h"
#include "Assist/ZDImage.h"
#include "Assist/ZDTipsManager.h"
#include "Assist/ZDURLCache.h"
#include "Logic/Gateway/KVImageUtilEX.h"
#include "UI/Kit/CustomModalStyle.h"
#include "UI/Kit/UILabelAutoResize.h"
#include "UI/Kit/UINavigationItemZD.h"
#include "UI/Kit/UIViewHUD.h"
#include "UI/Kit/ZDImageView.h"
#include "UI/Kit/ZDPageControl.h"
#include "base/Application.h"
#include "base/Bundle.h"
#include "base/Device.h"
#include "base/NotificationCenter.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/LongPressGestureRecognizer.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/PhotoAlbum.h"
#include "ui/Screen.h"
#include "ui/StatusBar.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/ViewAnimation.h"
#include "ui/Window.h"

namespace {

constexpr double kEmersionDuration = 0.3;
constexpr char kFailurePicture[] = "darev_notice_failed";

std::string countText(const char* format, uint32_t index, size_t count) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, static_cast<int>(index) + 1, static_cast<int>(count));
    return buffer;
}

std::string localized(const char* key) {
    return base::Bundle::localizedString(key);
}

}  // namespace

// --- creation -------------------------------------------------------------------------------

std::shared_ptr<ZDPhotoViewController> ZDPhotoViewController::create(const std::vector<std::string>& urls,
                                                                     uint32_t defaultIndex) {
    return create(urls, std::nullopt, defaultIndex);
}

std::shared_ptr<ZDPhotoViewController> ZDPhotoViewController::create(const std::vector<std::string>& urls,
                                                                     std::optional<std::string> title,
                                                                     uint32_t defaultIndex) {
    std::shared_ptr<ZDPhotoViewController> viewer(new ZDPhotoViewController());
    viewer->init();
    viewer->itemTitle_ = std::move(title);
    viewer->initWithImageUrls(urls, defaultIndex);
    return viewer;
}

void ZDPhotoViewController::initWithImageUrls(const std::vector<std::string>& urls, uint32_t defaultIndex) {
    imageUrls_.clear();
    for (const auto& url : urls)
        imageUrls_.push_back(KVImageUtilEX::getSlideImageUrl(url));
    defaultIndex_ = defaultIndex < imageUrls_.size() ? defaultIndex : 0;
    // Before system 7 the viewer lays out under the bars; from 7 on scroll views are never
    // inset by the platform here, so nothing more is needed.
    wantsFullScreenLayout = base::Device::systemMajorVersion() < 7;
    hidesBottomBarWhenPushed = true;

    auto& center = base::NotificationCenter::defaultCenter();
    std::weak_ptr<ZDPhotoViewController> weak = self();
    center.addObserver(self(), base::kApplicationDidEnterBackgroundNotification, nullptr,
                       [weak](const base::Notification&) {
                           auto viewer = weak.lock();
                           if (viewer && !isTablet())
                               viewer->dismiss();
                       });
    center.addObserver(self(), ui::kApplicationWillChangeStatusBarFrameNotification, nullptr,
                       [weak](const base::Notification&) {
                           auto viewer = weak.lock();
                           // The viewer's own hiding of the status bar changes its frame too.
                           if (viewer && !viewer->emerged_ && !viewer->changingBars_)
                               viewer->showControlBar(true, true);
                       });
}

ZDPhotoViewController::~ZDPhotoViewController() {
    if (auto d = delegate_.lock())
        d->photoViewControllerDeallocated(*this);
    if (varDownloader_) {
        varDownloader_->delegate.reset();
        varDownloader_->itemFinishedSelector = nullptr;
        varDownloader_->itemFailedSelector = nullptr;
    }
    base::NotificationCenter::defaultCenter().removeObserver(this);
}

bool ZDPhotoViewController::isTablet() {
    return base::Device::current().idiom == base::UserInterfaceIdiom::Tablet;
}

std::shared_ptr<ui::View> ZDPhotoViewController::emersionBackgroundView() {
    if (emersionBackgroundView_)
        return emersionBackgroundView_;
    // Held weakly: the window holds the viewer it shows (through its presenter), and a viewer
    // that held the window back would keep both once the window is let go.
    if (auto window = keyWindowSeen_.lock())
        return window;
    auto window = ui::Window::keyWindow();
    keyWindowSeen_ = window;
    return window;
}

// --- opening and closing --------------------------------------------------------------------

std::shared_ptr<ui::NavigationController> ZDPhotoViewController::createNavController() {
    auto nav = ui::NavigationController::withRootViewController(self());
    auto label = ui::Label::create({0, 0, 160, 44});
    label->setBackgroundColor(ui::Color::clear());
    label->setFont(ui::Font::systemFont(18));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTextColor(ui::Color::whiteColor());
    navigationItem()->setTitleView(label);
    nav->navigationBar()->setBarStyle(ui::BarStyle::Black);
    nav->navigationBar()->setTranslucent(true);
    nav->navigationBar()->setTintColor(std::nullopt);
    return nav;
}

void ZDPhotoViewController::presentByParent(const std::shared_ptr<ui::ViewController>& parent, bool animated) {
    if (isShowing_ || !parent)
        return;
    animated_ = animated;
    auto nav = createNavController();
    if (isTablet()) {
        const ui::Rect screen = ui::Screen::mainScreen()->bounds();
        const double longer = std::max(screen.width(), screen.height());
        const double shorter = std::min(screen.width(), screen.height());
        UIViewControllerCustomStyleModal::presentModalVC(parent, nav, {0, 0, longer, shorter - 20});
    } else {
        parent->presentViewController(nav, animated);
    }
    isShowing_ = true;
}

void ZDPhotoViewController::presentEmersionByDelegate(const std::shared_ptr<ZDPhotoViewControllerDelegate>& delegate) {
    if (isShowing_)
        return;
    delegate_ = delegate;
    emerged_ = true;
    ui::Rect start;
    if (delegate) {
        animateImage_ = delegate->photoViewControllerDelegateAnimateImage(*this).value_or(nullptr);
        start = delegate->photoViewControllerDelegateAnimateFrame(*this).value_or(ui::Rect{});
    }
    navController_ = createNavController();

    auto background = emersionBackgroundView();
    if (!background)
        return;
    auto backdrop = ui::View::create(background->bounds());
    backdrop->setBackgroundColor(ui::Color::black());
    backdrop->tag = kBackgroundTag;
    backdrop->setAlpha(0);
    background->addSubview(backdrop);
    auto flying = ui::ImageView::create(start);
    flying->setImage(animateImage_);
    flying->tag = kFlyingImageTag;
    flying->setAlpha(0);
    background->addSubview(flying);

    const ui::Rect target = ZDImageView::calculateImageDrawRectWithSize(
        backdrop->bounds().size, animateImage_.get(), ZDImageViewStyleAspectFit);
    std::weak_ptr<ZDPhotoViewController> weak = self();
    ui::View::animateWithDuration(
        kEmersionDuration, 0, ui::AnimationOptions::CurveEaseIn,
        [backdrop, flying, target] {
            backdrop->setAlpha(1);
            flying->setAlpha(1);
            flying->setFrame(target);
        },
        [weak](bool) {
            if (auto viewer = weak.lock())
                viewer->emersionAnimationDidStop(kPresentAnimation);
        });
    showControlBar(false, true);
    isShowing_ = true;
}

void ZDPhotoViewController::dismiss() {
    if (!isShowing_)
        return;
    if (emerged_) {
        auto background = emersionBackgroundView();
        if (navController_)
            navController_->view()->removeFromSuperview();
        std::shared_ptr<ui::Image> thumbnail;
        ui::Rect end;
        if (auto d = delegate_.lock()) {
            thumbnail = d->photoViewControllerDelegateAnimateImage(*this).value_or(nullptr);
            end = d->photoViewControllerDelegateAnimateFrame(*this).value_or(ui::Rect{});
        }
        if (background) {
            removeFlyingViews();
            auto backdrop = ui::View::create(background->bounds());
            backdrop->setBackgroundColor(ui::Color::black());
            backdrop->tag = kBackgroundTag;
            background->addSubview(backdrop);
            auto flying = ui::ImageView::create(getCurrentImageEmersionRect());
            flying->setImage(thumbnail);
            flying->tag = kFlyingImageTag;
            background->addSubview(flying);
            std::weak_ptr<ZDPhotoViewController> weak = self();
            ui::View::animateWithDuration(
                kEmersionDuration, 0, ui::AnimationOptions::CurveEaseIn,
                [backdrop, flying, end] {
                    backdrop->setAlpha(0);
                    flying->setAlpha(0);
                    flying->setFrame(end);
                },
                [weak](bool) {
                    if (auto viewer = weak.lock())
                        viewer->emersionAnimationDidStop(kDismissAnimation);
                });
        }
        showControlBar(true, true);
        // Released last: the container holds the viewer, and this call may be its last owner.
        auto keep = self();
        navController_.reset();
    } else if (isTablet()) {
        if (auto nav = navigationController())
            UIViewControllerCustomStyleModal::dismissModalVC(*nav);
    } else {
        dismissViewController(animated_);
    }
    isShowing_ = false;
}

void ZDPhotoViewController::emersionAnimationDidStop(const std::string& name) {
    auto background = emersionBackgroundView();
    if (name == kPresentAnimation) {
        if (navController_ && background) {
            navController_->view()->setFrame(background->bounds());
            background->addSubview(navController_->view());
            navController_->view()->layoutIfNeeded();
            updateControlBar();
        }
        showControlBar(false, false);
    } else if (name == kDismissAnimation) {
        showControlBar(true, false);
    }
    removeFlyingViews();
}

void ZDPhotoViewController::removeFlyingViews() {
    auto background = emersionBackgroundView();
    if (!background)
        return;
    for (int tag : {kFlyingImageTag, kBackgroundTag})
        while (auto view = background->viewWithTag(tag))
            view->removeFromSuperview();
}

ui::Rect ZDPhotoViewController::getCurrentImageEmersionRect() {
    auto page = pageAt(currentIndex_);
    auto imgView = imageViewAt(currentIndex_);
    if (!page || !imgView)
        return {};
    ui::Rect rect = ZDImageView::calculateImageDrawRectWithSize(imgView->frame().size, imgView->image().get(),
                                                                ZDImageViewStyleAspectFit);
    const ui::Point offset = page->contentOffset();
    return {rect.x() - offset.x, rect.y() - offset.y, rect.width(), rect.height()};
}

void ZDPhotoViewController::showControlBar(bool show, bool animated) {
    auto nav = navigationController();
    const bool outer = !changingBars_;
    changingBars_ = true;
    if (!isTablet())
        ui::StatusBar::setHidden(!show, animated ? ui::StatusBarAnimation::Fade : ui::StatusBarAnimation::None);
    if (nav)
        nav->setNavigationBarHidden(!show, animated);
    if (outer)
        changingBars_ = false;
}

// --- the view -------------------------------------------------------------------------------

void ZDPhotoViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view()->autoresizingMask = ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight;
    view()->setBackgroundColor(ui::Color::black());
    std::weak_ptr<ZDPhotoViewController> weak = self();
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::withTitle(
        localized("common_back"), ui::BarButtonItemStyle::Plain, self(), [weak](ui::BarButtonItem&) {
            if (auto viewer = weak.lock())
                viewer->dismiss();
        }));
    navigationItem()->setRightBarButtonItem(ui::BarButtonItem::withTitle(
        localized("detail_photo_save"), ui::BarButtonItemStyle::Plain, self(), [weak](ui::BarButtonItem&) {
            if (auto viewer = weak.lock())
                viewer->saveItemPressed();
        }));

    auto background = emersionBackgroundView();
    const ui::Rect area = background ? background->bounds() : view()->bounds();
    innerView_ = ui::View::create(area);
    innerView_->setBackgroundColor(ui::Color::clear());
    view()->addSubview(innerView_);
    scrollView_ = ui::ScrollView::create(innerView_->bounds());
    scrollView_->setBackgroundColor(ui::Color::clear());
    scrollView_->showsHorizontalScrollIndicator = false;
    scrollView_->showsVerticalScrollIndicator = false;
    scrollView_->pagingEnabled = true;
    scrollView_->setDelegate(self());
    innerView_->addSubview(scrollView_);

    if (isTablet()) {
        pageCtrl_ = ZDPageControl::create();
        pageCtrl_->hidesForSinglePage = true;
        pageCtrl_->setNumberOfPages(static_cast<int>(imageUrls_.size()));
        pageCtrl_->normalImage = ZDImage::imageNamed("darev_banner_dot_nor");
        pageCtrl_->selectedImage = ZDImage::imageNamed("darev_banner_dot_press");
        pageCtrl_->pageWidth = 12;
        pageCtrl_->pageHeight = 12;
        pageCtrl_->pageSpacing = 25;
        pageCtrl_->setStyle(1);
        pageCtrl_->sizeToFit();
        const ui::Size size = pageCtrl_->frame().size;
        pageCtrl_->setCenter({innerView_->frame().width() / 2,
                              innerView_->frame().height() - size.height - 10});
        innerView_->addSubview(pageCtrl_);
    }

    buildScrollView();
    setShowIndex(defaultIndex_);
    needResetZoomScale_ = true;
    varDownloader_->setNextTaskIndex(firstDownloaderIndex_);

    if (!isTablet()) {
        const ui::Rect screen = ui::Screen::mainScreen()->bounds();
        const double W = screen.width(), H = screen.height();
        titleLbl_ = ui::Label::create({10, H / 2 + W / 2 + 5, W - 20, 0});
        titleLbl_->setNumberOfLines(0);
        titleLbl_->setFont(ui::Font::systemFont(14));
        titleLbl_->setTextColor(ui::Color::whiteColor());
        titleLbl_->setBackgroundColor(ui::Color::clear());
        titleLbl_->setLineBreakMode(ui::LineBreakMode::TruncateTail);
        titleLbl_->setText(itemTitle_.value_or(""));
        UILabelAutoResize::autoResizeHeight(*titleLbl_);
        view()->addSubview(titleLbl_);

        numIndicator_ = ui::Label::create({view()->frame().width() - 30, H / 2 - W / 2 - 22, 25, 20});
        numIndicator_->setBackgroundColor(ui::Color::clear());
        numIndicator_->setTextColor(ui::Color::whiteColor());
        numIndicator_->setText(countText("%d/%d", defaultIndex_, imageUrls_.size()));
        UILabelAutoResize::autoResize(*numIndicator_);
        view()->addSubview(numIndicator_);
    }
}

void ZDPhotoViewController::buildScrollView() {
    if (!varDownloader_) {
        varDownloader_ = VariableOrderDownloader::create(static_cast<uint32_t>(imageUrls_.size()));
        std::weak_ptr<ZDPhotoViewController> weak = self();
        varDownloader_->delegate = weak;
        varDownloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any& info) {
            if (auto viewer = weak.lock())
                viewer->loadImageFinished(object, info);
        };
        varDownloader_->itemFailedSelector = [weak](const std::optional<net::Error>&, const std::any& info) {
            if (auto viewer = weak.lock())
                viewer->loadImageFailed(info);
        };
        varDownloader_->maxConcurrentTaskCount = 1;
        varDownloader_->useMemoryCache = true;
        varDownloader_->downloadCache = ZDURLCache::permanenceCache();
        varDownloader_->convertDataToImage = true;
    }
    varDownloader_->removeAllTasks();

    std::weak_ptr<ZDPhotoViewController> weak = self();
    const ui::Rect bounds = scrollView_->bounds();
    double x = 0;
    for (uint32_t i = 0; i < imageUrls_.size(); ++i) {
        auto page = ui::ScrollView::create({x, 0, bounds.width(), bounds.height()});
        x += bounds.width();
        page->setBackgroundColor(ui::Color::clear());
        page->showsHorizontalScrollIndicator = false;
        page->showsVerticalScrollIndicator = false;
        page->setDelegate(self());
        page->tag = kPageTagBase + static_cast<int>(i);
        auto single = ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer&) {
            if (auto viewer = weak.lock())
                viewer->scrollSingleTapped();
        });
        auto twice = ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer&) {
            if (auto viewer = weak.lock())
                viewer->scrollDoubleTapped();
        });
        twice->numberOfTapsRequired = 2;
        single->requireGestureRecognizerToFail(twice);
        page->addGestureRecognizer(single);
        page->addGestureRecognizer(twice);
        if (!isTablet()) {
            page->addGestureRecognizer(ui::LongPressGestureRecognizer::create([weak](ui::GestureRecognizer& r) {
                if (auto viewer = weak.lock())
                    viewer->scrollLongPressed(r);
            }));
        }
        auto imgView = ZDImageView::create(page->bounds());
        imgView->setBackgroundColor(ui::Color::black());
        imgView->setStyle(ZDImageViewStyleAspectFit);
        imgView->tag = kImageViewTag;
        page->addSubview(imgView);
        scrollView_->addSubview(page);

        if (i == defaultIndex_) {
            if (auto cached = ZDURLCache::sharedCache()->imageWithUrl(imageUrls_[i], true, false)) {
                setImage(cached, imgView);
                continue;
            }
            imgView->setImage(animateImage_);
        }
        const std::string url = NSURLEX::URLWithStringAddingPercentEscapes(imageUrls_[i]).value_or(imageUrls_[i]);
        varDownloader_->addTask(url);
        const uint32_t taskIndex = varDownloader_->count() - 1;
        std::weak_ptr<ZDImageView> target = imgView;
        varDownloader_->startTaskAtIndex(taskIndex, target);
        if (i == defaultIndex_) {
            firstDownloaderIndex_ = taskIndex;
        } else {
            auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::WhiteLarge);
            spinner->setCenter({imgView->bounds().width() / 2, imgView->bounds().height() / 2});
            spinner->tag = kIndicatorTag;
            spinner->setHidesWhenStopped(true);
            spinner->startAnimating();
            imgView->addSubview(spinner);
        }
    }
    scrollView_->setContentSize({x, bounds.height()});
}

std::shared_ptr<ui::ScrollView> ZDPhotoViewController::pageAt(uint32_t index) const {
    if (!scrollView_ || index >= imageUrls_.size())
        return nullptr;
    return std::dynamic_pointer_cast<ui::ScrollView>(scrollView_->viewWithTag(kPageTagBase + static_cast<int>(index)));
}

std::shared_ptr<ZDImageView> ZDPhotoViewController::imageViewAt(uint32_t index) const {
    auto page = pageAt(index);
    return page ? std::dynamic_pointer_cast<ZDImageView>(page->viewWithTag(kImageViewTag)) : nullptr;
}

void ZDPhotoViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    originalStatusBarStyle_ = static_cast<int32_t>(ui::StatusBar::style());
    ui::StatusBar::setStyle(ui::StatusBarStyle::BlackTranslucent, false);
    // The bar has its size now: a title set while it had none is laid out again.
    updateControlBar();
}

void ZDPhotoViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    ui::StatusBar::setStyle(static_cast<ui::StatusBarStyle>(originalStatusBarStyle_), false);
}

bool ZDPhotoViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const {
    if (isTablet())
        return orientation == ui::InterfaceOrientation::LandscapeLeft ||
               orientation == ui::InterfaceOrientation::LandscapeRight;
    return ui::ViewController::shouldAutorotateToInterfaceOrientation(orientation);
}

// --- moving and settling --------------------------------------------------------------------

void ZDPhotoViewController::setShowIndex(uint32_t index) {
    if (index >= imageUrls_.size() || !scrollView_)
        return;
    scrollView_->setContentOffset({index * scrollView_->bounds().width(), 0}, false);
    handleScrollEnd();
}

void ZDPhotoViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) {
    if (!willDecelerate && &scrollView == scrollView_.get())
        handleScrollEnd();
}

void ZDPhotoViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
    if (&scrollView == scrollView_.get())
        handleScrollEnd();
}

void ZDPhotoViewController::handleScrollEnd() {
    const double width = scrollView_->bounds().width();
    if (imageUrls_.empty() || width <= 0)
        return;
    const double page = std::floor((scrollView_->contentOffset().x + width - 1) / width);
    const double last = static_cast<double>(imageUrls_.size() - 1);
    currentIndex_ = static_cast<uint32_t>(std::clamp(page, 0.0, last));
    if (numIndicator_) {
        numIndicator_->setText(countText("%d/%d", currentIndex_, imageUrls_.size()));
        UILabelAutoResize::autoResize(*numIndicator_);
    }
    updateControlBar();
    if (pageCtrl_)
        pageCtrl_->setCurrentPage(static_cast<int>(currentIndex_));
    if (needResetZoomScale_) {
        for (uint32_t i = 0; i < imageUrls_.size(); ++i) {
            auto page = pageAt(i);
            auto imgView = imageViewAt(i);
            if (!page)
                continue;
            page->setZoomScale(1);
            if (imgView)
                imgView->setFrame(page->bounds());
        }
    }
    if (auto d = delegate_.lock())
        d->photoViewControllerMovedToIndex(*this, static_cast<int32_t>(currentIndex_));
}

void ZDPhotoViewController::updateControlBar() {
    const std::string title = countText("%d / %d", currentIndex_, imageUrls_.size());
    navigationItem()->setTitle(title);
    UINavigationItemZD::setTitle(*navigationItem(), title);
}

// --- zoom and taps --------------------------------------------------------------------------

std::shared_ptr<ui::View> ZDPhotoViewController::viewForZoomingInScrollView(ui::ScrollView& scrollView) {
    if (&scrollView == scrollView_.get())
        return nullptr;
    return scrollView.viewWithTag(kImageViewTag);
}

void ZDPhotoViewController::setImage(const std::shared_ptr<ui::Image>& image,
                                     const std::shared_ptr<ZDImageView>& imgView) {
    if (!image || !imgView)
        return;
    imgView->setImage(image);
    auto page = std::dynamic_pointer_cast<ui::ScrollView>(imgView->superview());
    const double drawWidth = imgView->imageDrawRect().width();
    if (page && drawWidth > 0)
        page->maximumZoomScale = image->size().width / drawWidth * 1.5;
}

void ZDPhotoViewController::scrollDoubleTapped() {
    auto page = pageAt(currentIndex_);
    if (!page)
        return;
    if (std::fabs(page->zoomScale() - 1) < 0.001)
        page->setZoomScale(page->maximumZoomScale, true);
    else
        page->setZoomScale(1, true);
}

void ZDPhotoViewController::scrollSingleTapped() {
    if (emerged_) {
        dismiss();
        return;
    }
    auto nav = navigationController();
    if (!nav)
        return;
    const auto& bar = nav->navigationBar();
    const bool barShown = !nav->isNavigationBarHidden() && bar->alpha() == 1;
    showControlBar(!barShown, true);
}

void ZDPhotoViewController::scrollLongPressed(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureState::Began || savingImage_)
        return;
    auto sheet = ui::ActionSheet::create("", self(), localized("common_cancel"), std::nullopt,
                                         {localized("detail_photo_save_image")});
    sheet->tag = kSaveSheetTag;
    sheet->showInView(emersionBackgroundView());
}

void ZDPhotoViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int buttonIndex) {
    if (sheet.tag == kSaveSheetTag && buttonIndex == 0)
        saveItemPressed();
}

// --- downloads ------------------------------------------------------------------------------

void ZDPhotoViewController::loadImageFinished(const ZDCacheObject& object, const std::any& userInfo) {
    const auto* target = std::any_cast<std::weak_ptr<ZDImageView>>(&userInfo);
    auto imgView = target ? target->lock() : nullptr;
    if (!imgView)
        return;
    std::shared_ptr<ui::Image> image = object.image();
    if (!image && object.data())
        image = ui::Image::withData(*object.data());
    if (!image) {
        loadImageFailed(userInfo);
        return;
    }
    setImage(image, imgView);
    if (auto spinner = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(imgView->viewWithTag(kIndicatorTag))) {
        spinner->stopAnimating();
        spinner->removeFromSuperview();
    }
}

void ZDPhotoViewController::loadImageFailed(const std::any& userInfo) {
    const auto* target = std::any_cast<std::weak_ptr<ZDImageView>>(&userInfo);
    auto imgView = target ? target->lock() : nullptr;
    if (!imgView)
        return;
    if (auto spinner = std::dynamic_pointer_cast<ui::ActivityIndicatorView>(imgView->viewWithTag(kIndicatorTag))) {
        spinner->stopAnimating();
        spinner->removeFromSuperview();
    }
    // A page that has a thumbnail keeps it; an empty one shows the failure picture.
    if (imgView->image() || imgView->viewWithTag(kFailureTag))
        return;
    auto failure = ui::ImageView::withImage(ZDImage::imageNamed(kFailurePicture));
    failure->tag = kFailureTag;
    failure->setCenter({imgView->bounds().width() / 2, imgView->bounds().height() / 2});
    failure->autoresizingMask = ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleRightMargin |
                                ui::Autoresizing::FlexibleTopMargin | ui::Autoresizing::FlexibleBottomMargin;
    imgView->addSubview(failure);
}

// --- saving ---------------------------------------------------------------------------------

void ZDPhotoViewController::createSaveBtn() {
    const ui::Rect bounds = view()->bounds();
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame({bounds.width() - 75, bounds.height() - 75, 55, 55});
    button->autoresizingMask = ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleTopMargin;
    button->setBackgroundImage(ZDImage::imageNamed("ZDPhotoViewController.bundle/darev_photovc_savebg"),
                               ui::ControlStateNormal);
    button->setImage(ZDImage::imageNamed("ZDPhotoViewController.bundle/darev_photovc_save"), ui::ControlStateNormal);
    std::weak_ptr<ZDPhotoViewController> weak = self();
    button->addTarget(self(), [weak](ui::Control&, unsigned) {
        if (auto viewer = weak.lock())
            viewer->saveItemPressed();
    }, ui::ControlEventTouchUpInside);
    view()->addSubview(button);
}

void ZDPhotoViewController::saveItemPressed() {
    if (savingImage_)
        return;
    auto imgView = imageViewAt(currentIndex_);
    if (!imgView || !imgView->image())
        return;
    savingImage_ = true;
    std::weak_ptr<ZDPhotoViewController> weak = self();
    ui::PhotoAlbum::saveImage(imgView->image(), [weak](const std::shared_ptr<ui::Image>&,
                                                       const std::optional<std::string>& error) {
        if (auto viewer = weak.lock())
            viewer->imageDidFinishSaving(error.has_value());
    });
}

void ZDPhotoViewController::imageDidFinishSaving(bool failed) {
    const std::string text = localized(failed ? "detail_photo_save_fail" : "detail_photo_save_success");
    if (isTablet()) {
        if (failed)
            UIViewHUD::hudPostError(emersionBackgroundView(), text);
        else
            UIViewHUD::hudPostSuccess(emersionBackgroundView(), text);
    } else if (failed) {
        ZDTipsManager::sharedManager()->postError(text);
    } else {
        ZDTipsManager::sharedManager()->postSuccess(text);
    }
    savingImage_ = false;
}
