// The background of the registration page, every element centred horizontally: the app's
// tiled backdrop, the text-message icon, then three texts one below the other: the title,
// the explanation and the registration number (bold). The page puts its button below them.
//
// Contract: main thread only. Made with create(); draws only, holds no state.
#pragma once

#include <memory>
#include <string>

#include "ui/Font.h"
#include "ui/View.h"

class MyDarevRegView : public ui::View {
public:
    static constexpr double kIconTop = 40;
    static constexpr double kTitleTop = 100;
    static constexpr double kTextGap = 15;  // between the texts
    static constexpr double kFontSize = 15;

    static std::shared_ptr<MyDarevRegView> create(const ui::Rect& frame = {});
    std::string className() const override { return "MyDarevRegView"; }

    // Where the three texts end, for a view of `width` (measured with the drawing's fonts).
    static double textsBottom(double width);

    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

protected:
    MyDarevRegView() = default;
};
