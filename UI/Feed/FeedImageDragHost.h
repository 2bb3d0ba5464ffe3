// The floating picture a feed screen shows above its table while the shopper drags the top
// picture off an image-deck cell: a 114-point copy that follows the finger, falls off the
// bottom of the screen and fades when let go, or comes back from the left when the deck's
// pictures fly home. Each screen places the copy at its own offset from the cell's corner.
//
// Contract: main thread. The screen owns the host and forwards the cell's drag callbacks to
// it; the host holds the table, the screen's view and the cell weakly. The picture's view is
// made on the first drag and added to the screen's view; it is hidden between drags.
#pragma once

#include <functional>
#include <memory>

#include "ui/Geometry.h"

class PersonalFeedCell;
class ImagesWithTextStyleFeedCell;
namespace ui {
class Image;
class ImageView;
class TableView;
class View;
}  // namespace ui

class FeedImageDragHost final {
public:
    static constexpr double kPictureSize = 114;
    static constexpr double kFadeDuration = 0.2;
    static constexpr double kFadeAlpha = 0.1;

    // `offset`: where the copy starts from the cell's top left corner (in the table's visible
    // area).
    FeedImageDragHost(ui::Point offset) : offset_(offset) {}

    void attach(const std::shared_ptr<ui::TableView>& table, const std::shared_ptr<ui::View>& hostView);

    void onImagesDragStart(PersonalFeedCell& cell, const std::shared_ptr<ui::Image>& image);
    void onImageDragging(ui::Point translation);
    // Stops the copy (fading it when asked, then telling the cell); the table scrolls again.
    void onImageDragEnd(PersonalFeedCell& cell, bool fade);
    void onImagesStartGoBack(const std::shared_ptr<ui::Image>& image);
    void onImagesGoingBack();

    ui::Point moveBeginPt() const { return moveBeginPt_; }
    const std::shared_ptr<ui::ImageView>& draggingImageView() const { return draggingImageView_; }

private:
    ui::Point offset_;
    std::weak_ptr<ui::TableView> table_;
    std::weak_ptr<ui::View> hostView_;
    ui::Point moveBeginPt_;
    std::shared_ptr<ui::ImageView> draggingImageView_;
};
