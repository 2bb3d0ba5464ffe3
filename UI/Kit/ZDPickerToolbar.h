// The bar above a picker: a Done button on the right, a Cancel button on the left (hidden
// until the owner shows it), over the tiled order-bar picture. The owner attaches the
// buttons' actions; the bar has none.
//
// Contract: main thread only. Made with create(frame); the buttons are placed for that frame.
#pragma once

#include <memory>

#include "ui/View.h"

namespace ui {
class Button;
}

class ZDPickerToolbar : public ui::View {
public:
    static constexpr double kButtonWidth = 50;
    static constexpr double kButtonHeight = 30;

    static std::shared_ptr<ZDPickerToolbar> create(const ui::Rect& frame);
    std::string className() const override { return "ZDPickerToolbar"; }

    std::shared_ptr<ui::Button> enterButton;
    std::shared_ptr<ui::Button> cancelButton;

    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
    void initWithFrame(const ui::Rect& frame) override;

protected:
    ZDPickerToolbar() = default;
};
