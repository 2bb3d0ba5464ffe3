#include "UI/Shop/ShopBriefView.h"

#include <cmath>
#include <cstdio>

#include "Assist/ZDImage.h"
#include "SDK/Analytics/UT.h"
#include "UI/Kit/ThemeLib.h"
#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Kit/ZDNavigationBar.h"
#include "base/Bundle.h"
#include "base/JsonRead.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextLayout.h"
#include "ui/TextView.h"

namespace {

constexpr double kBriefStarSize = 15;
constexpr double kBriefStarStep = 18;
const ui::Color kBriefTitleColor = ui::Color::hex(0x1A1A1A);
const ui::Color kBriefLabelColor = ui::Color::hex(0x9E9E9E);
const ui::Color kBriefRiseColor = ui::Color::hex(0xB31202);
const ui::Color kBriefFallColor = ui::Color::hex(0x24760B);

// The text of a shop-info field; nothing for an absent or null one.
std::optional<std::string> briefText(const std::optional<base::Json>& value) {
    if (!value || value->is_null()) return std::nullopt;
    return base::stringValue(*value);
}

float briefFloat(const std::optional<base::Json>& value) { return value ? base::floatValue(*value) : 0.0f; }

std::string briefLocalized(const char* key) { return base::Bundle::localizedString(key); }

// A heading in the title colour with the white shadow the header texts carry.
void drawBriefHeading(ui::GraphicsContext& context, const std::string& text, const ui::Rect& rect, const ui::Font& font) {
    ui::GraphicsStateSaver saver(context);
    context.setShadow({0, 1}, 1, ui::Color::whiteColor());
    ui::drawText(context, text, rect, font, kBriefTitleColor, ui::LineBreakMode::TruncateTail);
}

double briefTextWidth(const std::string& text, const ui::Font& font) { return ui::sizeWithFont(text, font).width; }

}  // namespace

std::shared_ptr<ShopBriefView> ShopBriefView::initWithShopInfo(std::shared_ptr<ZOZEQueryShopInfoResultEX> info) {
    if (!info) return nullptr;
    std::shared_ptr<ShopBriefView> view(new ShopBriefView);
    view->initWithFrame({0, 0, kWidth, kHeight});
    view->zozeShopInfo = std::move(info);
    view->setBackgroundColor(ui::Color::clear());
    view->avatarFrameImage = ZDImage::imageNamed("darev_bg_shop_avatarborder");
    view->shadowImage = ZDImage::imageNamed("darev_bg_shop_navbar_shadow");
    view->cutlineImage = ZDImage::imageNamed(ZDNavigationBar::themeLib().imgCategoryCellCutLine);
    view->setupPhoneView();
    return view;
}

void ShopBriefView::setupPhoneView() {
    phoneNumView_ = ui::TextView::create();
    phoneNumView_->setBackgroundColor(ui::Color::clear());
    phoneNumView_->showsVerticalScrollIndicator = false;
    phoneNumView_->showsHorizontalScrollIndicator = false;
    phoneNumView_->scrollEnabled = false;
    phoneNumView_->setEditable(false);
    if (auto phone = briefText(zozeShopInfo->phone)) phoneNumView_->setText(*phone);
    phoneNumView_->setTextColor(ui::Color::hex(0x0072FF));
    phoneNumView_->setFont(ui::Font::systemFont(14));
    std::weak_ptr<ShopBriefView> weak = std::static_pointer_cast<ShopBriefView>(shared_from_this());
    phoneNumView_->addGestureRecognizer(ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer&) {
        if (auto view = weak.lock()) view->phoneTapped();
    }));
    addSubview(phoneNumView_);
    placePhoneView();
}

void ShopBriefView::placePhoneView() {
    const ui::Font font = ui::Font::systemFont(14);
    const double labelWidth = briefTextWidth(briefLocalized("shop_brief_phone_num"), font);
    phoneNumView_->setFrame({labelWidth + 18, 284, briefTextWidth(phoneNumView_->text(), font) + 20, 50});
}

void ShopBriefView::phoneTapped() { UserTrackManagerV2::ctrlClicked("Button-ServicePhone", UTPage(*this)); }

std::array<ShopBriefView::Star, 5> ShopBriefView::starsForScore(float score) {
    std::array<Star, 5> stars;
    const int whole = static_cast<int>(score);  // toward zero
    const double fraction = static_cast<double>(score) - whole;
    for (int i = 1; i <= 5; ++i) {
        const double distance = std::fabs(i - static_cast<double>(score));
        if (i <= whole)
            stars[i - 1] = {Star::Full, 1};
        else if (distance > 0.01 && distance < 1)
            stars[i - 1] = {Star::Partial, fraction};
        else
            stars[i - 1] = {Star::Empty, 0};
    }
    return stars;
}

std::optional<ShopBriefView::Gap> ShopBriefView::gapForFigure(const std::optional<base::Json>& figure) {
    if (!figure || figure->is_null()) return std::nullopt;
    const float value = base::floatValue(*figure);
    if (value > -0.5f && value < 0.5f) return Gap{"持平", kBriefRiseColor, 265};
    char number[32];
    std::snprintf(number, sizeof number, "%0.2f%%", static_cast<double>(value <= -0.5f ? -value : value));
    if (value <= -0.5f) return Gap{std::string("↓") + number, kBriefFallColor, 251};
    return Gap{std::string("↑") + number, kBriefRiseColor, 251};
}

void ShopBriefView::drawScore(ui::GraphicsContext& context, const std::string& title, float score, ui::Point point,
                              const std::optional<base::Json>& gap) {
    const ui::Font font = ui::Font::systemFont(14);
    const double x = point.x, y = point.y;
    ui::drawText(context, title, {x + 18, y, 112, 20}, font, kBriefLabelColor, ui::LineBreakMode::TruncateTail);

    const auto full = ZDImage::imageNamed("darev_icon_Detail_star1");
    const auto empty = ZDImage::imageNamed("darev_icon_Detail_star3");
    const auto stars = starsForScore(score);
    for (int i = 0; i < 5; ++i) {
        const ui::Rect rect{x + 130 + kBriefStarStep * i, y, kBriefStarSize, kBriefStarSize};
        ui::GraphicsStateSaver saver(context);
        context.clipToRect(rect);
        if (stars[i].kind == Star::Full) {
            if (full) context.drawImage(*full, rect);
            continue;
        }
        if (empty) context.drawImage(*empty, rect);
        if (stars[i].kind == Star::Partial && full) {
            context.clipToRect({rect.x(), rect.y(), stars[i].fill * kBriefStarSize, kBriefStarSize});
            context.drawImage(*full, rect);
        }
    }

    char scoreText[32];
    std::snprintf(scoreText, sizeof scoreText, "%.1f", static_cast<double>(score));
    ui::drawText(context, scoreText, {x + 225, y - 1, 40, 20}, font, kBriefLabelColor, ui::LineBreakMode::Clip);
    if (auto shown = gapForFigure(gap))
        ui::drawText(context, shown->text, {x + shown->x, y - 1, kWidth - (x + shown->x), 20}, font, shown->color,
                     ui::LineBreakMode::Clip);
    context.setFillColor(ui::Color::hex(0x555555));
}

std::string ShopBriefView::getLocationString() const {
    const std::string prov = briefText(zozeShopInfo->prov).value_or("");
    const std::string city = briefText(zozeShopInfo->city).value_or("");
    if (briefText(zozeShopInfo->prov) && prov == city) return city;
    return prov + " " + city;
}

void ShopBriefView::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
    const ui::Font font = ui::Font::systemFont(14);
    context.setFillColor(ui::Color::hex(0xF7F7F7));
    context.fillRect({0, 0, kWidth, 80});
    if (avatarFrameImage) context.drawImage(*avatarFrameImage, ui::Rect{10, 10, 57, 57});
    if (avaterImage) context.drawImage(*avaterImage, ui::Rect{13.5, 13.5, 50, 50});
    drawBriefHeading(context, briefText(zozeShopInfo->title).value_or(""), {82, 22, 228, 24}, ui::Font::systemFont(16));
    const std::string counts = std::to_string(shopItemCnt) + briefLocalized("shop_brief_desc_item") + "  " +
                               std::to_string(shopLikeCnt) + briefLocalized("shop_brief_desc_like");
    ui::drawText(context, counts, {82, 45, 228, 20}, ui::Font::systemFont(11), kBriefLabelColor,
                 ui::LineBreakMode::TruncateTail);
    if (shadowImage) context.drawImage(*shadowImage, ui::Rect{0, 80, kWidth, 5});

    drawBriefHeading(context, briefLocalized("shop_brief_score_title"), {18, 100, 284, 24}, font);
    drawScore(context, briefLocalized("shop_brief_score_item"), briefFloat(zozeShopInfo->merchandisScore), {0, 130},
              zozeShopInfo->mg);
    drawScore(context, briefLocalized("shop_brief_score_service"), briefFloat(zozeShopInfo->serviceScore), {0, 155},
              zozeShopInfo->sg);
    drawScore(context, briefLocalized("shop_brief_score_delivery"), briefFloat(zozeShopInfo->consignmentScore), {0, 180},
              zozeShopInfo->cg);
    if (cutlineImage) context.drawImage(*cutlineImage, ui::Rect{0, 215, kWidth, 1});

    drawBriefHeading(context, briefLocalized("shop_brief_shop_info"), {18, 235, 284, 24}, font);
    const std::string locationLabel = briefLocalized("shop_brief_location");
    const double locationWidth = briefTextWidth(locationLabel, font);
    ui::drawText(context, locationLabel, {18, 268, 284, 24}, font, kBriefLabelColor, ui::LineBreakMode::TruncateTail);
    ui::drawText(context, getLocationString(), {18 + locationWidth + 5, 268, 284 - (locationWidth + 5), 24}, font,
                 kBriefTitleColor, ui::LineBreakMode::TruncateTail);

    ui::drawText(context, briefLocalized("shop_brief_phone_num"), {18, 293, 284, 50}, font, kBriefLabelColor,
                 ui::LineBreakMode::TruncateTail);
    placePhoneView();
    if (auto ext = briefText(zozeShopInfo->phoneExt); ext && !ext->empty()) {
        const ui::Rect number = phoneNumView_->frame();
        const double x = number.x() + number.width();
        ui::drawText(context, briefLocalized("shop_brief_phone_ext") + *ext, {x, 293, kWidth - x, 50}, font, kBriefLabelColor,
                     ui::LineBreakMode::TruncateTail);
    }
}
