// The settings page's row pieces, also used by the order-rating screens:
// - ZDSettingBgView: the ground of one row of a group, white with a grey line along its
//   bottom, inset 10 points for a first or middle row (types 0 and 1) and full width for a
//   last or only row (types 2 and 3); the pressed and highlighted flags change nothing drawn.
// - ZDSettingContentView: a row's icon (at x 10, centred) and title (16-point, 0x1A1A1A with
//   a white shadow, after the icon, at most the width less 40, cut at its tail).
// - ZDSettingTableCell: a row whose normal and selected grounds are two ZDSettingBgViews, the
//   second marked pressed.
//
// Contract: main thread only; made with create().
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/Image.h"
#include "ui/TableViewCell.h"
#include "ui/View.h"

class ZDSettingBgView : public ui::View {
public:
    static std::shared_ptr<ZDSettingBgView> create(const ui::Rect& frame);
    std::string className() const override { return "ZDSettingBgView"; }
    void setType(int type);
    void setIsPressed(bool pressed);
    void setHighlighted(bool highlighted);
    int type() const { return type_; }
    bool isPressed() const { return isPressed_; }
    bool highlighted() const { return highlighted_; }
    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

private:
    int type_ = 0;
    bool isPressed_ = false;
    bool highlighted_ = false;
};

class ZDSettingContentView : public ui::View {
public:
    static std::shared_ptr<ZDSettingContentView> create(const ui::Rect& frame);
    std::string className() const override { return "ZDSettingContentView"; }
    void setTitle(const std::string& title);
    void setImage(std::shared_ptr<ui::Image> image);
    void setHighlighted(bool highlighted);
    const std::string& title() const { return title_; }
    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
    std::optional<std::string> dumpText() const override { return title_; }

private:
    std::string title_;
    std::shared_ptr<ui::Image> image_;
    bool highlighted_ = false;
};

class ZDSettingTableCell : public ui::TableViewCell {
public:
    static std::shared_ptr<ZDSettingTableCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "ZDSettingTableCell"; }
    std::shared_ptr<ZDSettingBgView> normalView;
    std::shared_ptr<ZDSettingBgView> selectedView;
};
