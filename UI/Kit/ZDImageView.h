// A view that places its image inside its bounds by a style: 0 stretch to fill, 1 aspect fit
// centred, 2 fit into the square of the view's height, centred. The placement is also offered
// as a class operation for screens that need to know where a fitted picture lies.
//
// Contract: main thread only. The draw rectangle is recomputed on every change of image or
// style and on every layout pass; one set with setImageDrawRect lasts until the next pass.
#pragma once

#include <memory>
#include <string>

#include "ui/Geometry.h"
#include "ui/View.h"

namespace ui {
class Image;
class ImageView;
}  // namespace ui

inline constexpr int ZDImageViewStyleFill = 0;
inline constexpr int ZDImageViewStyleAspectFit = 1;
inline constexpr int ZDImageViewStyleHeightSquare = 2;

class ZDImageView : public ui::View {
public:
    static std::shared_ptr<ZDImageView> create(const ui::Rect& frame = {});
    std::string className() const override { return "ZDImageView"; }

    const std::shared_ptr<ui::Image>& image() const { return image_; }
    void setImage(std::shared_ptr<ui::Image> image);
    int style() const { return style_; }
    void setStyle(int style);
    ui::Rect imageDrawRect() const { return imageDrawRect_; }
    // Places the inner image view at `rect` until the next layout pass.
    void setImageDrawRect(const ui::Rect& rect);
    const std::shared_ptr<ui::ImageView>& innerImageView() const { return innerImageView_; }

    // Where the image goes in the bounds by the current image and style.
    ui::Rect calculateImageDrawRect() const;
    // Where an image goes in a box of `size` by `style` (in the box's coordinates); the zero
    // rectangle for styles 1 and 2 without an image of a non-empty size, and for unknown styles.
    static ui::Rect calculateImageDrawRectWithSize(ui::Size size, const ui::Image* image, int style);

    void layoutSubviews() override;
    void initWithFrame(const ui::Rect& frame) override;

protected:
    ZDImageView() = default;

private:
    void updateInnerImageView();

    std::shared_ptr<ui::ImageView> innerImageView_;
    std::shared_ptr<ui::Image> image_;
    int style_ = ZDImageViewStyleFill;
    ui::Rect imageDrawRect_;
};
