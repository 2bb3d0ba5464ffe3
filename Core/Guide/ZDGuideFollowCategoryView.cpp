#include "Core/Guide/ZDGuideFollowCategoryView.h"

#include "Assist/NSURLEX.h"
#include "Assist/VariableOrderDownloader.h"
#include "Assist/ZDImage.h"
#include "Core/Guide/ZDSFollowRecommendRequest.h"
#include "base/NotificationCenter.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"

std::shared_ptr<ZDGuideFollowCategoryView> ZDGuideFollowCategoryView::initWithCategoryModel(
    std::shared_ptr<ZDSFollowRecommendCategory> model) {
    auto tile = std::shared_ptr<ZDGuideFollowCategoryView>(new ZDGuideFollowCategoryView());
    tile->initWithFrame({0, 0, kWidth, kHeight});
    tile->model_ = std::move(model);
    tile->build();
    return tile;
}

ZDGuideFollowCategoryView::~ZDGuideFollowCategoryView() {
    if (downloader_) downloader_->delegate.reset();
}

void ZDGuideFollowCategoryView::build() {
    setBackgroundColor(ui::Color::hex(0xDEDEDE));
    pictureView_ = ui::ImageView::create(bounds());
    pictureView_->setAlpha(0);
    addSubview(pictureView_);
    frameView_ = ui::ImageView::create(bounds());
    if (auto border = ZDImage::imageNamed("darev_bian", true)) frameView_->setImage(border->stretchable(10, 10));
    addSubview(frameView_);
    nameLabel_ = ui::Label::create({5, 64, 82, 21});
    nameLabel_->setBackgroundColor(ui::Color::black().withAlpha(0.6));
    nameLabel_->setTextColor(ui::Color::whiteColor());
    nameLabel_->setFont(ui::Font::systemFont(14));
    nameLabel_->setTextAlignment(ui::TextAlignment::Center);
    nameLabel_->setText(model_ ? model_->categoryName : std::string());
    addSubview(nameLabel_);
    setSelected(model_ && model_->selected);
    std::weak_ptr<ZDGuideFollowCategoryView> weak = std::static_pointer_cast<ZDGuideFollowCategoryView>(sharedFromThis());
    addGestureRecognizer(ui::TapGestureRecognizer::create(
        [weak](ui::GestureRecognizer&) {
            if (auto tile = weak.lock()) tile->toggle();
        },
        weak));
}

void ZDGuideFollowCategoryView::didMoveToWindow() {
    ui::View::didMoveToWindow();
    if (downloader_ || !window() || !model_ || model_->categoryUrl.empty()) return;
    auto url = NSURLEX::URLWithStringAddingPercentEscapes(model_->categoryUrl);
    if (!url) return;
    downloader_ = VariableOrderDownloader::create(8);
    downloader_->convertDataToImage = true;
    downloader_->useMemoryCache = true;
    std::weak_ptr<ZDGuideFollowCategoryView> weak = std::static_pointer_cast<ZDGuideFollowCategoryView>(sharedFromThis());
    downloader_->delegate = weak;
    downloader_->itemFinishedSelector = [weak](const ZDCacheObject& object, const std::any&) {
        auto tile = weak.lock();
        if (!tile) return;
        std::shared_ptr<ui::Image> image = object.image();
        if (!image && object.data()) image = ui::Image::withData(*object.data());
        if (image) tile->pictureArrived(image);
    };
    downloader_->itemFailedSelector = [](const std::optional<net::Error>&, const std::any&) {};
    downloader_->addTask(*url);
    downloader_->startTaskAtIndex(0, {});
}

void ZDGuideFollowCategoryView::pictureArrived(std::shared_ptr<ui::Image> image) {
    pictureView_->setImage(std::move(image));
    auto picture = pictureView_;
    auto border = frameView_;
    ui::View::animateWithDuration(kFadeDuration, [picture, border] {
        picture->setAlpha(1);
        border->setAlpha(0);
    });
}

void ZDGuideFollowCategoryView::setSelected(bool selected) {
    selected_ = selected;
    if (selected && !selectionView_) {
        selectionView_ = ui::ImageView::create(bounds());
        selectionView_->setImage(ZDImage::imageNamed("guide_category_sel.png", true));
        addSubview(selectionView_);
    }
    if (selectionView_) selectionView_->setHidden(!selected);
}

void ZDGuideFollowCategoryView::toggle() {
    setSelected(!selected_);
    base::NotificationCenter::defaultCenter().postNotificationName(kZDCategoryViewTappedNotification, nullptr);
}
