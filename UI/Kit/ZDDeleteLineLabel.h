// A price label that draws a one-pixel strike-through line across the middle of the rect it
// draws its text in (list prices beside a sale price).
//
// Contract: main thread only. The label draws its text in its bounds, centred vertically, then
// the line at the rect's y + floor(rect height / 2), one pixel high (UIViewEX's
// getOnePixelLineHeight), as wide as the rect, in deleteLineColor or else the text colour.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/Label.h"

class ZDDeleteLineLabel : public ui::Label {
public:
    static std::shared_ptr<ZDDeleteLineLabel> create(const ui::Rect& frame = {});
    std::string className() const override { return "ZDDeleteLineLabel"; }

    bool disableDeleteLine() const { return disableDeleteLine_; }
    // Redraws.
    void setDisableDeleteLine(bool disable);
    const std::optional<ui::Color>& deleteLineColor() const { return deleteLineColor_; }
    // Only stored: it shows at the next redraw.
    void setDeleteLineColor(std::optional<ui::Color> color) { deleteLineColor_ = std::move(color); }

    // The text centred vertically in `rect`, then the line.
    void drawTextInRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

protected:
    ZDDeleteLineLabel() = default;

private:
    bool disableDeleteLine_ = false;
    std::optional<ui::Color> deleteLineColor_;
};
