// The home page's entry tiles: up to three square tiles side by side under the banner area,
// each a picture (a packaged picture or a downloaded one), a name and a tap that hands the
// entry's action string to the home page.
//
// Contract: main thread only. Made with create(frame); the home page sets `del` and calls
// buildViewDetail(). Pictures arrive on the main thread into the tile that asked for them.
#pragma once

#include <memory>
#include <string>

#include "UI/FrontPage/FrontPageModules.h"

class PortalView : public FrontPageModuleView {
public:
    static std::shared_ptr<PortalView> create(const ui::Rect& frame);
    std::string className() const override { return "PortalView"; }

    // Makes the picture downloader once.
    void initView();
    void buildViewDetail();
    // One tile: `name` under the picture `img` (a packaged picture name, else a URL), at x
    // `margin`, its button tagged `tag`.
    void addPortal(const std::string& name, double margin, const std::string& img, int tag);
    // A tile's button: records "Homepage-<name>" and routes the entry's action.
    void portalBtnClick(int tag);

private:
    std::vector<ZDSPortalItem> items_;
};
