// One item card of a theme's waterfall: background frame, the item picture, its description
// and price, and, decided once from the model it is built with, a like/share bar and a count
// row. A caller may attach a source line (frombar). Taps come to the delegate as actions:
// 0 like or unlike, 1 share, 2 open the item's source.
//
// The picture: rounded pictures (topCorner ≠ 0) are kept in the memory cache under the URL
// followed by "_<radius>"; plain ones are looked up in memory only and otherwise fetched by
// the card's own downloader (capacity 1, emptied for every new model). A picture that
// arrives for a URL the card no longer shows is dropped, and the pictures one card shows
// follow each other at least 80 ms apart (on the run loop's clock).
//
// Contract: main thread only; made with create(frame, model); the delegate is held weakly.
#pragma once

#include <memory>
#include <string>

#include "UI/Brand/MItemToolbar.h"
#include "ui/View.h"

class FMDetailModel;
class MChannelItemView;
class MItemDecorateView;
class MItemFromlbar;
class VariableOrderDownloader;
class ZDCacheObject;

namespace ui {
class Image;
class ImageView;
class Label;
}  // namespace ui

class MChannelItemViewDelegate {
public:
    virtual ~MChannelItemViewDelegate() = default;
    virtual void mChannelItemViewAction(MChannelItemView& view, int action) = 0;
};

class MChannelItemView : public ui::View, public MItemToolbarDelegate {
public:
    static constexpr double kPictureSpacing = 0.08;

    // initWithFrame:detail:
    static std::shared_ptr<MChannelItemView> create(const ui::Rect& frame, const std::shared_ptr<FMDetailModel>& detail);
    ~MChannelItemView() override;
    std::string className() const override { return "MChannelItemView"; }

    // The card's height for a model whose text may be `textMaxWidth` wide.
    static double rowHeight(const FMDetailModel& model, double textMaxWidth);

    // Shows the model; the picture always fades in.
    void loadData(const std::shared_ptr<FMDetailModel>& model, bool animated);
    void getItemImage(const std::string& url, bool animated);
    void loadImageFinished(const ZDCacheObject& object, const std::string& url);
    // Hands a finished picture to the card; dropped unless the card still shows `url`.
    void setImage(const std::shared_ptr<ui::Image>& image, const std::string& url);
    static void addAppearFadeAnimation(ui::View& view);

    void mItemToolbarIndex(MItemToolbar& toolbar, int index) override;
    void action2From();

    std::shared_ptr<VariableOrderDownloader> varDownloader;
    std::shared_ptr<ui::ImageView> bgView;
    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<ui::Label> textLabel;
    std::shared_ptr<ui::Label> priceLabel;
    std::shared_ptr<MItemFromlbar> frombar;  // never made by the card
    std::shared_ptr<MItemToolbar> toolbar;
    std::shared_ptr<MItemDecorateView> decoreteView;
    std::weak_ptr<MChannelItemViewDelegate> delegate;
    std::shared_ptr<FMDetailModel> detailModel;

private:
    void build(const FMDetailModel& model);
    void showPicture(const std::shared_ptr<ui::Image>& image, const std::string& url);
    void sendAction(int action);

    double nextPictureAt_ = 0;  // the earliest time the next picture may show
};
