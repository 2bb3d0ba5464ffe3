// A plain view laid over content that reports any touch on it to its delegate; screens put it
// behind their pop-up panels to close them on a tap outside.
//
// Contract: main thread only. The delegate is held weakly. Touches that begin on the mask are
// swallowed: nothing under it and no responder after it sees them.
#pragma once

#include <memory>
#include <string>

#include "ui/View.h"

class ZDMaskView;

class ZDMaskViewDelegate {
public:
    virtual ~ZDMaskViewDelegate() = default;
    virtual void didTouchMask(ZDMaskView& maskView) = 0;
};

class ZDMaskView : public ui::View {
public:
    static std::shared_ptr<ZDMaskView> create(const ui::Rect& frame = {});
    std::string className() const override { return "ZDMaskView"; }

    std::weak_ptr<ZDMaskViewDelegate> delegate;

    void touchesBegan(const ui::TouchSet& touches, ui::Event& event) override;

protected:
    ZDMaskView() = default;
};
