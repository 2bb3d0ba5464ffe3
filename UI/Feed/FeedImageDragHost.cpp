#include "UI/Feed/FeedImageDragHost.h"

#include "UI/Feed/ImagesWithTextStyleFeedCell.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"

void FeedImageDragHost::attach(const std::shared_ptr<ui::TableView>& table,
                               const std::shared_ptr<ui::View>& hostView) {
    table_ = table;
    hostView_ = hostView;
}

void FeedImageDragHost::onImagesDragStart(PersonalFeedCell& cell, const std::shared_ptr<ui::Image>& image) {
    auto table = table_.lock();
    auto host = hostView_.lock();
    if (!table || !host)
        return;
    table->scrollEnabled = false;
    const ui::Rect tableFrame = table->frame();
    const ui::Rect cellFrame = cell.frame();
    moveBeginPt_ = {tableFrame.origin.x + cellFrame.origin.x + offset_.x,
                    tableFrame.origin.y + cellFrame.origin.y - table->contentOffset().y + offset_.y};
    if (!draggingImageView_) {
        draggingImageView_ = ui::ImageView::create({});
        host->addSubview(draggingImageView_);
    }
    host->bringSubviewToFront(draggingImageView_.get());
    draggingImageView_->setAlpha(1);
    draggingImageView_->setHidden(false);
    draggingImageView_->setFrame({moveBeginPt_, {kPictureSize, kPictureSize}});
    draggingImageView_->setImage(image);
}

void FeedImageDragHost::onImageDragging(ui::Point translation) {
    if (!draggingImageView_)
        return;
    draggingImageView_->setFrame(
        {{moveBeginPt_.x + translation.x, moveBeginPt_.y + translation.y}, draggingImageView_->frame().size});
}

void FeedImageDragHost::onImageDragEnd(PersonalFeedCell& cell, bool fade) {
    auto table = table_.lock();
    auto host = hostView_.lock();
    if (!fade || !draggingImageView_ || !host) {
        if (table)
            table->scrollEnabled = true;
        if (draggingImageView_)
            draggingImageView_->setHidden(true);
        return;
    }
    std::weak_ptr<ui::ImageView> weakView = draggingImageView_;
    std::weak_ptr<ui::TableView> weakTable = table_;
    std::weak_ptr<ImagesWithTextStyleFeedCell> weakCell =
        std::dynamic_pointer_cast<ImagesWithTextStyleFeedCell>(cell.sharedFromThis());
    const double bottom = host->frame().size.height;
    ui::View::animateWithDuration(
        kFadeDuration,
        [weakView, bottom] {
            if (auto view = weakView.lock()) {
                ui::Rect frame = view->frame();
                frame.origin.y = bottom;
                view->setFrame(frame);
                view->setAlpha(kFadeAlpha);
            }
        },
        [weakView, weakTable, weakCell](bool) {
            if (auto table = weakTable.lock())
                table->scrollEnabled = true;
            if (auto view = weakView.lock()) {
                view->setAlpha(1);
                view->setHidden(true);
            }
            if (auto deck = weakCell.lock())
                deck->imageDragEnd();
        });
}

void FeedImageDragHost::onImagesStartGoBack(const std::shared_ptr<ui::Image>& image) {
    auto host = hostView_.lock();
    if (!draggingImageView_) {
        if (!host)
            return;
        draggingImageView_ = ui::ImageView::create({});
        host->addSubview(draggingImageView_);
    }
    draggingImageView_->setHidden(false);
    draggingImageView_->setAlpha(1);
    draggingImageView_->setFrame({{-kPictureSize, moveBeginPt_.y}, {kPictureSize, kPictureSize}});
    draggingImageView_->setImage(image);
}

void FeedImageDragHost::onImagesGoingBack() {
    if (draggingImageView_)
        draggingImageView_->setFrame({moveBeginPt_, {kPictureSize, kPictureSize}});
}
