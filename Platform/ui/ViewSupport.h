// Helpers shared by the bars, the container controllers and the tables (not part of the
// toolkit's interface).
#pragma once

#include <memory>
#include <optional>

#include "base/Device.h"
#include "ui/Color.h"
#include "ui/ImageView.h"
#include "ui/NavigationBar.h"
#include "ui/View.h"

namespace ui::view_support {

// A container controller's own view: lays the owner's bars and content out whenever it lays
// itself out, and also on moving to a window when asked to.
template <class Owner>
class ContainerView final : public View {
public:
    static std::shared_ptr<ContainerView> make(std::weak_ptr<Owner> owner, const Rect& frame,
                                               bool layoutOnWindowMove = false) {
        auto view = std::shared_ptr<ContainerView>(new ContainerView());
        view->owner_ = std::move(owner);
        view->layoutOnWindowMove_ = layoutOnWindowMove;
        view->initWithFrame(frame);
        return view;
    }
    void layoutSubviews() override {
        View::layoutSubviews();
        layoutOwner();
    }
    void didMoveToWindow() override {
        View::didMoveToWindow();
        if (layoutOnWindowMove_)
            layoutOwner();
    }

private:
    ContainerView() = default;
    void layoutOwner() {
        if (auto owner = owner_.lock())
            owner->layoutContent();
    }
    std::weak_ptr<Owner> owner_;
    bool layoutOnWindowMove_ = false;
};

// Bars look flat from system version 7.
inline bool flatBars() { return base::Device::systemMajorVersion() >= 7; }

// The colour of bar items without a tint of their own.
inline Color defaultBarItemTint() { return flatBars() ? Color::rgba(0, 122 / 255.0, 1) : Color::whiteColor(); }

// A navigation bar's or toolbar's colour: by its style, else its bar tint (flat look) or its
// tint (before).
inline Color barBackgroundColor(BarStyle style, const std::optional<Color>& barTint, const std::optional<Color>& tint) {
    if (flatBars() && barTint)
        return *barTint;
    if (!flatBars() && tint)
        return *tint;
    return style == BarStyle::Black ? Color::white(0.1) : Color::white(0.97);
}

// Shows `image` stretched behind the bar's other subviews in `view` (made on first use), or
// takes `view` off the bar when there is no image.
inline void showBarBackgroundImage(View& bar, std::shared_ptr<ImageView>& view, const std::shared_ptr<Image>& image) {
    if (image) {
        if (!view) {
            view = ImageView::create();
            view->autoresizingMask = Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight;
        }
        view->setImage(image);
        view->setFrame(bar.bounds());
        bar.insertSubviewAtIndex(view, 0);
    } else if (view) {
        view->removeFromSuperview();
    }
}

// Puts `replacement` in `slot` as the host's background view: behind its other subviews, as
// large as its bounds. The former one leaves the host.
inline void replaceBackgroundView(View& host, std::shared_ptr<View>& slot, std::shared_ptr<View> replacement) {
    if (slot)
        slot->removeFromSuperview();
    slot = std::move(replacement);
    if (slot) {
        slot->setFrame(host.bounds());
        host.insertSubviewAtIndex(slot, 0);
    }
}

}  // namespace ui::view_support
