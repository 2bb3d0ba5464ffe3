// The query of an item list (every condition of its search) and the sort bar that the list
// shows above its rows.
//
// ItemSearchFilter: a plain record. The host fills it before the first request, the sort bar
// changes its order, the sift page its other conditions; the list's data source reads it for
// every request. Flags are conditions only at their "on" value: pzOnline, manyPoints, vip and
// miaoSha at 1, postFee at -1; prices of 0 are no bound.
//
// ItemSearchToolBar: three sort segments (popularity, sales, price) of 100 points each in a
// 320 x 50 bar, an arrow on each segment, and a clear button over the price segment that
// takes its taps. The list attaches the actions (ItemListSortActions in
// UniversalItemListViewController).
//
// Contract: main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
}  // namespace ui
class ZDSegmentedControl;

class ItemSearchFilter {
public:
    bool isPriceUpper = false;           // price sort from high to low
    std::optional<std::string> orderBy;  // "s", "d", "p", "pd"; none: the server's order
    uint32_t totalItem = 0;              // not kept up to date (the list keeps its own)
    std::optional<std::string> keyword;
    std::optional<std::string> categoryId;
    std::optional<std::string> brandIds;  // joined with ","
    std::optional<std::string> prop;
    std::optional<std::string> location;
    uint32_t startPrice = 0;
    uint32_t endPrice = 0;
    int32_t pzOnline = 0;
    int32_t manyPoints = 0;
    int32_t vip = 0;
    int32_t miaoSha = 0;
    int32_t postFee = 0;
    std::optional<std::string> auctionTag;  // sent whenever set, "" included
};

class ItemSearchToolBar : public ui::View {
public:
    // The sort codes of the segments, and the tracked click of each.
    static constexpr const char* kPopularity = "s";
    static constexpr const char* kSales = "d";
    static constexpr const char* kPriceUp = "p";
    static constexpr const char* kPriceDown = "pd";

    static std::shared_ptr<ItemSearchToolBar> create(const ui::Rect& frame);
    std::string className() const override { return "ItemSearchToolBar"; }
    void initWithFrame(const ui::Rect& frame) override;

    const std::shared_ptr<ZDSegmentedControl>& sortControl() const { return sortControl_; }
    const std::shared_ptr<ui::Button>& priceSortBtn() const { return priceSortBtn_; }
    // The picture of the arrow on a segment (0 to 2): white on the highlighted (sort in force)
    // segment, red elsewhere; down or up.
    void setArrowHighlight(bool highlighted, bool down, int index);
    // The picture name an arrow shows now, for tests and dumps.
    const std::string& arrowName(int index) const { return arrowNames_.at(static_cast<size_t>(index)); }

protected:
    ItemSearchToolBar() = default;

private:
    std::shared_ptr<ZDSegmentedControl> sortControl_;
    std::array<std::shared_ptr<ui::ImageView>, 3> arrows_;
    std::array<std::string, 3> arrowNames_;
    std::shared_ptr<ui::Button> priceSortBtn_;
};
