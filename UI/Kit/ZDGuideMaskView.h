// The one-time hint overlay of a feature: a picture drawn unchanged at the top (or bottom) of
// the screen below the status bar, the rest of the overlay dimmed with black, removed by a tap
// anywhere. Each feature names a user-defaults key; once the overlay has been added for a key
// it never shows again for that key, even when the app ends before the tap.
//
// Contract: main thread only. The overlay goes on the app's main window, which the shell names
// with setMainWindowProvider (the key window while none is named). The dim level replaces the view's own opacity: setAlpha() changes the
// dim level and the view itself stays opaque.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class Image;
class Window;
}

class ZDGuideMaskView : public ui::View {
public:
    // The dim level every caller uses: 179/255.
    static constexpr double kDefaultAlpha = 179.0 / 255.0;

    static std::shared_ptr<ZDGuideMaskView> create(const ui::Rect& frame = {});
    std::string className() const override { return "ZDGuideMaskView"; }

    // presentGuideView:imageName:alpha:alignToBottom: the overlay once per key; the overlay
    // shown, or null when the key was already set.
    static std::shared_ptr<ZDGuideMaskView> presentGuideView(const std::string& key, const std::string& imageName,
                                                             double alpha, bool alignToBottom = false);
    // The window overlays go on; null (or a provider answering null) means the key window.
    static void setMainWindowProvider(std::function<std::shared_ptr<ui::Window>()> provider);

    // The dim level: the opacity of the black fill outside the picture.
    void setAlpha(double alpha) override;
    double dimLevel() const { return dimLevel_; }
    void setImage(std::shared_ptr<ui::Image> image);
    const std::shared_ptr<ui::Image>& image() const { return image_; }
    void setAlignToBottom(bool bottom);
    bool alignToBottom() const { return alignToBottom_; }

    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

protected:
    ZDGuideMaskView() = default;

private:
    std::shared_ptr<ui::Image> image_;
    double dimLevel_ = 0;
    bool alignToBottom_ = false;
};
