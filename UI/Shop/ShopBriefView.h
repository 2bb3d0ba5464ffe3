// The shop profile's drawing: the shop's avatar, name and counts on a header band, its three
// detailed ratings (goods, service, delivery) each with five stars and the comparison against
// its trade, its location and its service phone. Everything is drawn except the phone
// number, which is a text view so that a tap on it can be followed.
//
// Contract: main thread only. The view is 320 x 400 points; the shop info is fixed at
// creation.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Logic/Gateway/ZOZEShopInfoSearchRequestEX.h"
#include "ui/Color.h"
#include "ui/Geometry.h"
#include "ui/View.h"

namespace ui {
class Image;
class TextView;
}

class ShopBriefView : public ui::View {
public:
    // initWithShopInfo: the 320 x 400 view; null without shop info (initWithFrame: alike).
    static std::shared_ptr<ShopBriefView> initWithShopInfo(std::shared_ptr<ZOZEQueryShopInfoResultEX> info);
    std::string className() const override { return "ShopBriefView"; }

    // How one star of a rating row is drawn: the full star, the empty one, or the empty one
    // with the full one over it clipped to `fill` (0 to 1) of its width.
    struct Star {
        enum Kind { Full, Empty, Partial } kind = Empty;
        double fill = 0;
    };
    static std::array<Star, 5> starsForScore(float score);
    // The comparison text of a rating row for its figure (none for no figure): the text, its
    // colour and its x offset from the row's origin.
    struct Gap {
        std::string text;
        ui::Color color;
        double x = 0;
    };
    static std::optional<Gap> gapForFigure(const std::optional<base::Json>& figure);

    // drawScore:score:atPoint:gap:
    void drawScore(ui::GraphicsContext& context, const std::string& title, float score, ui::Point point,
                   const std::optional<base::Json>& gap);
    // "prov city", or the city alone when both are the same; a missing part counts as empty.
    std::string getLocationString() const;

    void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

    std::shared_ptr<ZOZEQueryShopInfoResultEX> zozeShopInfo;
    std::shared_ptr<ui::Image> avaterImage;
    uint64_t shopItemCnt = 0;
    uint64_t shopLikeCnt = 0;
    std::shared_ptr<ui::Image> avatarFrameImage;
    std::shared_ptr<ui::Image> shadowImage;
    std::shared_ptr<ui::Image> cutlineImage;
    const std::shared_ptr<ui::TextView>& phoneNumView() const { return phoneNumView_; }

    static constexpr double kWidth = 320;
    static constexpr double kHeight = 400;

protected:
    ShopBriefView() = default;

private:
    void setupPhoneView();
    void placePhoneView();
    void phoneTapped();
    std::shared_ptr<ui::TextView> phoneNumView_;
};
