// The small views of theme item cards and lists: the count row (goods and likes), the source
// line (right-aligned text with an optional button), the empty-list view (a picture with a
// line under it, centred as one block) and the two-page switcher with its sliding marker.
//
// Contract: main thread only; each made with create(...). The switcher's blocks run on the
// main thread after the switch.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/View.h"

namespace ui {
class Button;
class Image;
class ImageView;
class Label;
}  // namespace ui

class MItemDecorateView : public ui::View {
public:
    static std::shared_ptr<MItemDecorateView> create(const ui::Rect& frame);
    std::string className() const override { return "MItemDecorateView"; }
    void initWithFrame(const ui::Rect& frame) override;
    void setLike(int64_t likes, int64_t goods);

    std::shared_ptr<ui::ImageView> likeIconView;
    std::shared_ptr<ui::Label> likeLbl;
    std::shared_ptr<ui::ImageView> goodIconView;
    std::shared_ptr<ui::Label> goodLbl;
};

class MItemFromlbar : public ui::View {
public:
    static std::shared_ptr<MItemFromlbar> create(const ui::Rect& frame, bool withButton);
    std::string className() const override { return "MItemFromlbar"; }
    void setText(const std::string& text, const std::string& btnTitle);

    std::shared_ptr<ui::Label> textLabel;
    std::shared_ptr<ui::Button> button;  // null when built without one
};

class MItemEmptyView : public ui::View {
public:
    static std::shared_ptr<MItemEmptyView> create(const ui::Rect& frame);
    std::string className() const override { return "MItemEmptyView"; }
    void initWithFrame(const ui::Rect& frame) override;
    void setData(const std::shared_ptr<ui::Image>& image, const std::string& text);

    std::shared_ptr<ui::Label> textLabel;
    std::shared_ptr<ui::ImageView> imageView;
};

class MItemNavToolbar : public ui::View {
public:
    static std::shared_ptr<MItemNavToolbar> create(const ui::Rect& frame);
    std::string className() const override { return "MItemNavToolbar"; }
    void initWithFrame(const ui::Rect& frame) override;
    void setBlock(std::function<void()> left, std::function<void()> right);
    // Page 0 puts the marker under the left half; any other page under the right one.
    void slide2Page(int page, bool animated);
    void actionSlide(const ui::Button& sender);

    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<ui::ImageView> slideView;
    std::shared_ptr<ui::Button> leftButton;
    std::shared_ptr<ui::Button> rightButton;

private:
    std::function<void()> left_;
    std::function<void()> right_;
};
