// One row of the discover feed: three theme tiles, the large one first on even rows and last
// on odd rows. A tile shows the theme's picture once downloaded (grey until then), its goods
// and like counts and, on the large tile, its name; a tap on a tile hands its theme to the
// feed.
//
// Contract: main thread only. Made with create(frame); the feed sets theme1 to theme3 (empty
// for missing tiles) and `del`, then calls loadLineView().
#pragma once

#include <memory>
#include <string>

#include "ui/View.h"

class DiscoverView;
class ZDLogicModel_Channel;

class LineView : public ui::View {
public:
    static constexpr int kTag = 2730;
    static constexpr double kLargeWidth = 200;
    static constexpr double kSmallWidth = 98;
    static constexpr double kSmallHeight = 97;

    static std::shared_ptr<LineView> create(const ui::Rect& frame);
    std::string className() const override { return "LineView"; }

    // Rebuilds the row from theme1 to theme3.
    void loadLineView(bool largeFirst);
    // Draws `theme` into the tile view.
    void showLineDetail(ui::View& tile, const ZDLogicModel_Channel& theme);
    void theme1Selected();
    void theme2Selected();
    void theme3Selected();

    std::shared_ptr<ZDLogicModel_Channel> theme1, theme2, theme3;
    std::weak_ptr<DiscoverView> del;
};
