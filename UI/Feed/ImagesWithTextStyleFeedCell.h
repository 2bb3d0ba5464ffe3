// Style 4: an entry's pictures as a deck beside its title and description. The shopper drags
// the top picture off the deck onto the screen (which draws and fades the dragged copy); when
// the last one is off, the pictures fly back one by one, the last first. The screen keeps the
// number of pictures left on the deck per row and passes it back as the row's parameter.
//
// Contract: main thread. Picture i's composed 114-point image is in memory under
// "feed<id>-<i>". Gestures are ignored while a fade or a flight back runs.
#pragma once

#include <memory>
#include <string>

#include "UI/Feed/PersonalFeedCell.h"
#include "ui/GestureRecognizer.h"

class ImagesWithTextStyleFeedCell : public PersonalFeedCell {
public:
    static constexpr double kFlightBackDuration = 0.1;

    void initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) override;
    std::string contentImageKey(const PersonalFeed& feed) const override;
    void imageContentsReady(const FeedImages& images) override;

    void updateImages();
    // A pan on the deck: its state and its translation in the cell's superview.
    void handlePanGesture(ui::GestureState state, ui::Point translation);
    void startImagesGoBack();
    // The screen's fade of a dragged copy has ended.
    void imageDragEnd();

    int leftImageCount() const { return leftImageCount_; }
    bool imageInCellMoving() const { return imageInCellMoving_; }
    bool imageAnimating() const { return imageAnimating_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& descLabel() const { return descLabel_; }
    const std::shared_ptr<ui::ImageView>& fakeItemsView() const { return fakeItemsView_; }
    const std::shared_ptr<ui::ImageView>& itemView() const { return itemView_; }
    const std::shared_ptr<ui::View>& itemContainerView() const { return itemContainerView_; }

protected:
    void subConfig(double contentHeight, FeedAdditionParam param) override;
    void subSimpleConfig(double contentHeight, FeedAdditionParam param) override;

private:
    int pictureCount() const;
    std::shared_ptr<ui::Image> pictureImage(int index) const;
    void flyBack(int index);
    void flightDidStop();

    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> descLabel_;
    std::shared_ptr<ui::ImageView> fakeItemsView_;
    std::shared_ptr<ui::ImageView> itemView_;
    std::shared_ptr<ui::View> itemContainerView_;
    ui::Font titleFont_ = ui::Font::boldSystemFont(14);
    ui::Font descFont_ = ui::Font::systemFont(12);
    int leftImageCount_ = 7;
    bool imageInCellMoving_ = false;
    bool imageAnimating_ = false;
    ui::Point moveBeginPt_;
};
