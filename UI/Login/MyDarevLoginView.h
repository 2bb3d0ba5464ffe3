// The background of the login form: the app's tiled backdrop, the two-row text box with the
// "user" and "password" labels at the left of its rows, and the watermark below the buttons.
// The login screen lays its fields and buttons over it.
//
// Contract: main thread only. Made with create(); draws only, holds no state.
#pragma once

#include <memory>
#include <string>

#include "ui/View.h"

class MyDarevLoginView : public ui::View {
public:
    static constexpr double kTextBoxLeft = 10;
    static constexpr double kTextBoxTop = 15;
    static constexpr double kLabelLeft = 20;
    static constexpr double kWatermarkTop = 163;

    static std::shared_ptr<MyDarevLoginView> create(const ui::Rect& frame = {});
    std::string className() const override { return "MyDarevLoginView"; }

    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

protected:
    MyDarevLoginView() = default;
};
