// Progress views: a bar that fills from the left as work progresses.
//
// Contract: main thread only. progress is kept within [0, 1]. The bar keeps its style's
// height (2 points for Default, 3 for Bar) whatever frame it is given.
#pragma once

#include <memory>

#include "ui/Image.h"
#include "ui/View.h"

namespace ui {

enum class ProgressViewStyle { Default, Bar };

class ProgressView : public View {
public:
    static std::shared_ptr<ProgressView> create(ProgressViewStyle style = ProgressViewStyle::Default);
    static std::shared_ptr<ProgressView> create(const Rect& frame);
    std::string className() const override { return "ProgressView"; }

    static double heightForStyle(ProgressViewStyle style);

    ProgressViewStyle progressViewStyle() const { return style_; }
    void setProgressViewStyle(ProgressViewStyle style);
    double progress() const { return progress_; }
    // The change is drawn at once (animated or not).
    void setProgress(double progress, bool animated = false);

    // The filled part and the rest; images, when set, are drawn instead (stretched).
    const Color& progressTintColor() const { return progressTintColor_; }
    void setProgressTintColor(const Color& color);
    const Color& trackTintColor() const { return trackTintColor_; }
    void setTrackTintColor(const Color& color);
    const std::shared_ptr<Image>& progressImage() const { return progressImage_; }
    void setProgressImage(std::shared_ptr<Image> image);
    const std::shared_ptr<Image>& trackImage() const { return trackImage_; }
    void setTrackImage(std::shared_ptr<Image> image);

    void setFrame(const Rect& frame) override;
    Size sizeThatFits(Size size) const override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    void initWithFrame(const Rect& frame) override;

protected:
    ProgressView() { userInteractionEnabled = false; }

private:
    ProgressViewStyle style_ = ProgressViewStyle::Default;
    double progress_ = 0;
    Color progressTintColor_ = Color::hex(0x007aff);
    Color trackTintColor_ = Color::hex(0xb7b7b7);
    std::shared_ptr<Image> progressImage_;
    std::shared_ptr<Image> trackImage_;
};

}  // namespace ui
