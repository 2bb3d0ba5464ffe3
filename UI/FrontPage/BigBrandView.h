// The home page's big-brand block: a title with a show-all button over one brand shown as
// three pictures (one large, two small), its name and a description, each picture routing its
// own action string.
//
// Contract: main thread only. Made with create(frame); the home page sets `del` and calls
// buildViewDetail(). Taps are recorded first, then routed to the home page.
#pragma once

#include <memory>
#include <string>

#include "UI/FrontPage/FrontPageModules.h"

class BigBrandView : public FrontPageModuleView {
public:
    static std::shared_ptr<BigBrandView> create(const ui::Rect& frame);
    std::string className() const override { return "BigBrandView"; }

    void initView();
    void buildViewDetail();
    // A grey picture area that shows the picture at `image` (not resized) when it arrives.
    void showLineDetail(ui::View& area, const std::string& image);
    void cell1Selected();
    void cell2Selected();
    void cell3Selected();
    void showAllThemeClick();

    std::shared_ptr<ui::View> bgView;

private:
    std::string title();
};
