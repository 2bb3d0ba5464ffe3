// A label that draws its text itself, in the colour the drawing context holds: into its
// drawing rectangle when one is set, else into the rectangle being redrawn.
//
// Contract: main thread only. Made with create(): clear background, system font 16, no
// drawing rectangle. text, font and the drawing rectangle are plain values that ask for no
// redraw; setHighlighted asks for one (the drawing does not depend on it).
#pragma once

#include <memory>
#include <string>

#include "ui/Font.h"
#include "ui/View.h"

class ZDLabel : public ui::View {
public:
    static std::shared_ptr<ZDLabel> create(const ui::Rect& frame = {});
    std::string className() const override { return "ZDLabel"; }

    std::string text;
    ui::Font font = ui::Font::systemFont(16);

    // The rectangle the text is drawn into; the zero rectangle means "where redrawn".
    const ui::Rect& drawRectValue() const { return drawRect_; }
    void setDrawRect(const ui::Rect& rect) { drawRect_ = rect; }

    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);

    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
    std::optional<std::string> dumpText() const override { return text; }
    void initWithFrame(const ui::Rect& frame) override;

protected:
    ZDLabel() = default;

private:
    ui::Rect drawRect_;
    bool highlighted_ = false;
};
