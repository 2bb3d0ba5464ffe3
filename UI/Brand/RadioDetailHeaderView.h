// The two views above a theme's waterfall: RadioDetailHeaderView, the cover picture with the
// theme's introduction broken into lines, and RadioDetailHeaderToolbar, a 36-point bar with
// the theme's source on the left and a follow control in the rightmost 86 points. Neither
// sends requests: the bar reports taps (0 source, 1 follow) and the screen sets the follow
// look once the server has answered.
//
// Contract: main thread only; made with create(...); the bar's delegate is held weakly.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Kit/ZDViewController.h"

namespace ui {
class Image;
class ImageView;
class Label;
}  // namespace ui

class RadioDetailHeaderView : public ZDView {
public:
    // initWithFrame:text:
    static std::shared_ptr<RadioDetailHeaderView> create(const ui::Rect& frame, const std::optional<std::string>& text);
    std::string className() const override { return "RadioDetailHeaderView"; }

    // 8 + picture + the lines (3 points apart) + 8; no text or no lines adds nothing.
    static double rowHeight(double imageHeight, const std::optional<std::string>& text, double maxWidth);
    // The lines of a text at a width, in the header's font; none for no text.
    static std::vector<std::string> linesOf(const std::optional<std::string>& text, double width);

    void setImage(const std::shared_ptr<ui::Image>& image, double imageHeight, const std::optional<std::string>& text);

    std::shared_ptr<ui::ImageView> imageView;
    std::vector<std::shared_ptr<ui::Label>> textLabels;
};

class RadioDetailHeaderToolbar;

class RadioDetailHeaderToolbarDelegate {
public:
    virtual ~RadioDetailHeaderToolbarDelegate() = default;
    virtual void radioDetailHeaderToolbarIndex(RadioDetailHeaderToolbar& toolbar, int index) = 0;
};

class RadioDetailHeaderToolbar : public ZDView {
public:
    static constexpr double kFollowWidth = 86;

    static std::shared_ptr<RadioDetailHeaderToolbar> create(const ui::Rect& frame);
    std::string className() const override { return "RadioDetailHeaderToolbar"; }
    void initWithFrame(const ui::Rect& frame) override;
    static double rowHeight() { return 36; }

    void configControl(const std::string& sourceName);
    void setFollowed(bool followed);

    void touchesBegan(const ui::TouchSet& touches, ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, ui::Event& event) override;
    void touchesCancelled(const ui::TouchSet& touches, ui::Event& event) override;

    std::shared_ptr<ui::ImageView> bgViewLeft;
    std::shared_ptr<ui::ImageView> bgViewRight;
    std::shared_ptr<ui::ImageView> leftIconView;
    std::shared_ptr<ui::Label> leftLabel;
    std::shared_ptr<ui::ImageView> rightIconView;
    std::shared_ptr<ui::Label> rightLabel;
    std::weak_ptr<RadioDetailHeaderToolbarDelegate> delegate;

private:
    // 0 the source area, 1 the follow area, -1 outside both.
    int areaOf(const ui::TouchSet& touches) const;
    void layOutFollowArea(bool withIcon);
};
