#include "UI/Feed/ImagesWithTextStyleFeedCell.h"

#include <cmath>

#include "Assist/UIColorEX.h"
#include "Assist/ZDImage.h"
#include "Logic/Database/PersonalFeed.h"
#include "UI/Feed/FeedCellUtility.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/TextLayout.h"
#include "ui/View.h"
#include "ui/ViewAnimation.h"

namespace {
constexpr double kDeckTextWidth = 167;
constexpr double kDeckUndoDistance = 5;
}  // namespace

void ImagesWithTextStyleFeedCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    PersonalFeedCell::initWithStyle(style, reuseIdentifier);
    const auto& content = contentView();
    titleLabel_ = ui::Label::create({10, 10, kDeckTextWidth, 20});
    titleLabel_->setFont(titleFont_);
    titleLabel_->setTextColor(UIColorEX::colorWithHexValue(0x333333));
    titleLabel_->setBackgroundColor(ui::Color::clear());
    titleLabel_->setNumberOfLines(0);
    content->addSubview(titleLabel_);
    descLabel_ = ui::Label::create({10, 40, kDeckTextWidth, 66});
    descLabel_->setFont(descFont_);
    descLabel_->setTextColor(UIColorEX::colorWithHexValue(0x888888));
    descLabel_->setBackgroundColor(ui::Color::clear());
    descLabel_->setNumberOfLines(0);
    content->addSubview(descLabel_);

    fakeItemsView_ = ui::ImageView::create({195, 10, 122, 122});
    content->addSubview(fakeItemsView_);
    itemContainerView_ = ui::View::create({183, 0, 134, 134});
    itemContainerView_->userInteractionEnabled = true;
    itemContainerView_->accessibilityIdentifier = "feed-deck";  // what scripted drags grab
    content->addSubview(itemContainerView_);
    itemView_ = ui::ImageView::create({12, 10, 114, 114});
    itemView_->setBackgroundColor(UIColorEX::colorWithHexValue(0xDEDEDE));
    itemContainerView_->addSubview(itemView_);

    std::weak_ptr<ImagesWithTextStyleFeedCell> weak =
        std::static_pointer_cast<ImagesWithTextStyleFeedCell>(sharedFromThis());
    itemContainerView_->addGestureRecognizer(ui::PanGestureRecognizer::create(
        [weak](ui::GestureRecognizer& recognizer) {
            auto self = weak.lock();
            if (!self)
                return;
            auto& pan = static_cast<ui::PanGestureRecognizer&>(recognizer);
            auto above = self->superview();
            self->handlePanGesture(recognizer.state(), pan.translationInView(above ? above.get() : self.get()));
        },
        weak));
}

std::string ImagesWithTextStyleFeedCell::contentImageKey(const PersonalFeed& feed) const {
    return FeedCellOffScreenRender::feedKey(feed.feed_id, static_cast<int>(feed.pics.size()) - leftImageCount_);
}

int ImagesWithTextStyleFeedCell::pictureCount() const {
    return data() ? static_cast<int>(data()->pics.size()) : 0;
}

std::shared_ptr<ui::Image> ImagesWithTextStyleFeedCell::pictureImage(int index) const {
    if (!data() || index < 0)
        return nullptr;
    return memoryImage(FeedCellOffScreenRender::feedKey(data()->feed_id, index));
}

void ImagesWithTextStyleFeedCell::subConfig(double, FeedAdditionParam param) {
    if (!data())
        return;
    const PersonalFeed& feed = *data();
    const double titleHeight =
        feed.title.empty() ? 0 : ui::sizeWithFont(feed.title, titleFont_, {kDeckTextWidth, 45}).height;
    const double descLimit = 122 - titleHeight - 10;
    const double descHeight = feed.content.empty() || descLimit <= 0
                                  ? 0
                                  : ui::sizeWithFont(feed.content, descFont_, {kDeckTextWidth, descLimit}).height;
    titleLabel_->setFrame({10, 10, kDeckTextWidth, titleHeight});
    titleLabel_->setText(feed.title);
    descLabel_->setFrame({10, 10 + titleHeight + 10, kDeckTextWidth, descHeight});
    descLabel_->setText(feed.content);
    if (param)
        leftImageCount_ = *param;
    updateImages();
}

void ImagesWithTextStyleFeedCell::subSimpleConfig(double, FeedAdditionParam) {
    titleLabel_->setText("");
    descLabel_->setText("");
    itemView_->setImage(nullptr);
}

void ImagesWithTextStyleFeedCell::updateImages() {
    const int n = pictureCount();
    const int left = leftImageCount_;
    if (left >= 3) {
        fakeItemsView_->setFrame({192, 10, 120, 120});
        fakeItemsView_->setImage(ZDImage::imageNamed("darev_bg_feeds_3"));
        itemContainerView_->setFrame({180, 0, 134, 134});
    } else if (left == 2) {
        fakeItemsView_->setFrame({195, 15, 114, 114});
        fakeItemsView_->setImage(pictureImage(n - left + 1));
        itemContainerView_->setFrame({180, 0, 134, 134});
    } else if (left == 1) {
        itemContainerView_->setFrame({180, 0, 120, 120});
    }
    itemContainerView_->setHidden(left < 1);
    fakeItemsView_->setHidden(left < 2);
    itemView_->setImage(pictureImage(n - left));
}

void ImagesWithTextStyleFeedCell::imageContentsReady(const FeedImages& images) {
    const int count = static_cast<int>(images.size());
    if (count >= leftImageCount_ && leftImageCount_ > 0) {
        itemView_->setImage(images[count - leftImageCount_]);
        FeedCellUtility::addFadeAnimation(*itemView_);
        // With two left, the picture under the top one shows too (updateImages takes it from
        // memory): it has landed with the others and is drawn with them.
        if (leftImageCount_ == 2) {
            fakeItemsView_->setImage(images[count - 1]);
            FeedCellUtility::addFadeAnimation(*fakeItemsView_);
        }
    }
}

void ImagesWithTextStyleFeedCell::handlePanGesture(ui::GestureState state, ui::Point translation) {
    if (imageAnimating_)
        return;
    auto listener = delegate.lock();
    switch (state) {
    case ui::GestureState::Began: {
        if (imageInCellMoving_ || leftImageCount_ <= 0)
            return;
        auto image = pictureImage(pictureCount() - leftImageCount_);
        --leftImageCount_;
        updateImages();
        imageInCellMoving_ = true;
        moveBeginPt_ = translation;
        if (listener)
            listener->onImagesDragStart(*this, image, translation);
        return;
    }
    case ui::GestureState::Ended:
    case ui::GestureState::Cancelled:
        if (std::abs(translation.x - moveBeginPt_.x) < kDeckUndoDistance &&
            std::abs(translation.y - moveBeginPt_.y) < kDeckUndoDistance) {
            // Released where it began: the picture goes back on the deck.
            if (!imageInCellMoving_)
                return;
            ++leftImageCount_;
            updateImages();
            if (listener)
                listener->onImageDragEnd(*this, leftImageCount_, false);
            imageInCellMoving_ = false;
        } else if (imageInCellMoving_) {
            imageAnimating_ = true;
            if (leftImageCount_ > 0) {
                if (listener)
                    listener->onImageDragEnd(*this, leftImageCount_, true);
            } else {
                startImagesGoBack();
            }
        }
        return;
    default:
        if (listener)
            listener->onImageDragging({translation.x - moveBeginPt_.x, translation.y - moveBeginPt_.y});
        return;
    }
}

void ImagesWithTextStyleFeedCell::imageDragEnd() {
    imageInCellMoving_ = false;
    imageAnimating_ = false;
}

void ImagesWithTextStyleFeedCell::startImagesGoBack() { flyBack(pictureCount() - 1); }

void ImagesWithTextStyleFeedCell::flyBack(int index) {
    auto listener = delegate.lock();
    if (!listener || !listener->handlesImagesGoBack()) {
        // Without a screen to fly the pictures back, they return to the deck at once.
        leftImageCount_ = pictureCount();
        updateImages();
        imageDragEnd();
        return;
    }
    listener->onImagesStartGoBack(pictureImage(index));
    std::weak_ptr<ImagesWithTextStyleFeedCell> weak =
        std::static_pointer_cast<ImagesWithTextStyleFeedCell>(sharedFromThis());
    std::weak_ptr<PersonalFeedCellDelegate> weakListener = listener;
    ui::View::animateWithDuration(
        kFlightBackDuration,
        [weakListener] {
            if (auto screen = weakListener.lock())
                screen->onImagesGoingBack();
        },
        [weak](bool) {
            if (auto self = weak.lock())
                self->flightDidStop();
        });
}

void ImagesWithTextStyleFeedCell::flightDidStop() {
    ++leftImageCount_;
    updateImages();
    const int n = pictureCount();
    if (leftImageCount_ < n) {
        flyBack(n - leftImageCount_ - 1);
        return;
    }
    if (auto listener = delegate.lock())
        listener->onImageDragEnd(*this, leftImageCount_, false);
    imageAnimating_ = false;
    imageInCellMoving_ = false;
}
