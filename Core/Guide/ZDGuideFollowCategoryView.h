// One interest category of the guide's follow screen: a 92 × 90 tile with the category's
// picture under a frame, its name on a dark strip, and a selection overlay. A tap flips the
// selection and posts "_ZDCategoryViewTappedNotification_".
//
// Contract: main thread only. Made with initWithCategoryModel(). The picture is fetched the
// first time the tile is on screen; when it arrives the picture fades in over the frame.
#pragma once

#include <memory>
#include <string>

#include "ui/View.h"

class VariableOrderDownloader;
class ZDSFollowRecommendCategory;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

inline constexpr char kZDCategoryViewTappedNotification[] = "_ZDCategoryViewTappedNotification_";

class ZDGuideFollowCategoryView : public ui::View {
public:
    static constexpr double kWidth = 92;
    static constexpr double kHeight = 90;
    static constexpr double kFadeDuration = 0.2;

    static std::shared_ptr<ZDGuideFollowCategoryView> initWithCategoryModel(
        std::shared_ptr<ZDSFollowRecommendCategory> model);
    ~ZDGuideFollowCategoryView() override;
    std::string className() const override { return "ZDGuideFollowCategoryView"; }

    const std::shared_ptr<ZDSFollowRecommendCategory>& model() const { return model_; }
    bool selected() const { return selected_; }
    void setSelected(bool selected);
    // Flips the selection and announces the tap.
    void toggle();

    const std::shared_ptr<ui::ImageView>& pictureView() const { return pictureView_; }
    const std::shared_ptr<ui::ImageView>& frameView() const { return frameView_; }
    const std::shared_ptr<ui::ImageView>& selectionView() const { return selectionView_; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }

    void didMoveToWindow() override;

protected:
    ZDGuideFollowCategoryView() = default;

private:
    void build();
    void pictureArrived(std::shared_ptr<ui::Image> image);

    std::shared_ptr<ZDSFollowRecommendCategory> model_;
    std::shared_ptr<ui::ImageView> pictureView_;
    std::shared_ptr<ui::ImageView> frameView_;
    std::shared_ptr<ui::ImageView> selectionView_;
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<VariableOrderDownloader> downloader_;
    bool selected_ = false;
};
