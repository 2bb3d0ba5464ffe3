// The like/share bar at the bottom of a theme item card: a like half (left) and a share half
// (right), each an icon beside a text, over a background that shows which half is pressed.
// The three backgrounds are drawn once per size and kept in the shared memory cache under
// "MItemToolbar_%dx%d", "MItemToolbar_left_%dx%d" and "MItemToolbar_right_%dx%d" (whole
// points), so equal bars share them.
//
// Contract: main thread only; made with create(frame); the delegate is held weakly and hears
// 0 for a touch that ended in the like half, 1 in the share half, nothing elsewhere.
#pragma once

#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class Image;
class ImageView;
class Label;
}  // namespace ui

class MItemToolbar;

class MItemToolbarDelegate {
public:
    virtual ~MItemToolbarDelegate() = default;
    virtual void mItemToolbarIndex(MItemToolbar& toolbar, int index) = 0;
};

class MItemToolbar : public ui::View {
public:
    enum class Pressed { None, Left, Right };

    static std::shared_ptr<MItemToolbar> create(const ui::Rect& frame);
    std::string className() const override { return "MItemToolbar"; }
    void initWithFrame(const ui::Rect& frame) override;

    // Lays the bar out for its current size with the like half's text.
    void configControl(const std::string& likeText);
    // Flips the icon in from the left when animated.
    void setLikeStateIcon(const std::shared_ptr<ui::Image>& image, bool animated);

    // The background of a state at a size: from the memory cache, else drawn and stored.
    static std::shared_ptr<ui::Image> backgroundImage(Pressed state, ui::Size size);
    static std::string backgroundKey(Pressed state, ui::Size size);

    void touchesBegan(const ui::TouchSet& touches, ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, ui::Event& event) override;

    std::shared_ptr<ui::ImageView> bgView;
    std::shared_ptr<ui::ImageView> likeIconView;
    std::shared_ptr<ui::Label> likeLabel;
    std::shared_ptr<ui::ImageView> shareIconView;
    std::shared_ptr<ui::Label> shareLabel;
    std::weak_ptr<MItemToolbarDelegate> delegate;

private:
    void showBackground(Pressed state);
};
