// The two patterned backgrounds of the app's screens: ZDBgView tiles the light furled paper
// ("darev_bg_furley_lighter"), ZDBgView1 the main background ("darev_bg_main").
//
// Contract: main thread only. Made with create(). The pattern is the background colour, set
// once at creation; without the picture in the package the background stays clear.
#pragma once

#include <memory>

#include "ui/View.h"

class ZDBgView : public ui::View {
public:
    static std::shared_ptr<ZDBgView> create(const ui::Rect& frame = {});
    std::string className() const override { return "ZDBgView"; }
    void initWithFrame(const ui::Rect& frame) override;

protected:
    ZDBgView() = default;
};

class ZDBgView1 : public ui::View {
public:
    static std::shared_ptr<ZDBgView1> create(const ui::Rect& frame = {});
    std::string className() const override { return "ZDBgView1"; }
    void initWithFrame(const ui::Rect& frame) override;

protected:
    ZDBgView1() = default;
};
