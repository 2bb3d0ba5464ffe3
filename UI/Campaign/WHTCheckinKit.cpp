#include "UI/Campaign/WHTCheckinKit.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "Assist/ZDImage.h"
#include "SDK/Gateway/NSDateKVSKDFormatString.h"
#include "base/DateFormatter.h"
#include "base/StringUtil.h"
#include "ui/GraphicsContext.h"
#include "ui/TextLayout.h"

namespace {

std::shared_ptr<ui::Image> whtStretched(const std::string& name, double left, double top) {
    auto image = ZDImage::imageNamed(name);
    return image ? image->stretchable(left, top) : nullptr;
}

// "yyyy-MM-dd HH:mm:ss" as "yyyy.MM.dd"; nullopt when it does not read.
std::optional<std::string> whtCouponDay(const std::string& text) {
    auto date = NSDateKVSKDFormatString::dateFromString(text, std::string("yyyy-MM-dd HH:mm:ss"));
    if (!date) return std::nullopt;
    return NSDateKVSKDFormatString::stringWithFormat(*date, std::string("yyyy.MM.dd"));
}

}  // namespace

// --- WHTCustomCell ----------------------------------------------------------------------------

std::shared_ptr<WHTCustomCell> WHTCustomCell::create(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<WHTCustomCell>();
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    return cell;
}

void WHTCustomCell::initWithStyle(ui::TableViewCellStyle style, const std::string& reuseIdentifier) {
    ui::TableViewCell::initWithStyle(style, reuseIdentifier);
    setBackgroundColor(ui::Color::clear());
    bgView = ui::ImageView::create();
    bgView->setBackgroundColor(ui::Color::clear());
    selectBgView = ui::ImageView::create();
    selectBgView->setBackgroundColor(ui::Color::clear());
    setBackgroundView(bgView);
    setSelectedBackgroundView(selectBgView);
    setDefaultBackgrounds();
    doInitialization();
}

void WHTCustomCell::setDefaultBackgrounds() {
    bgView->setImage(whtStretched("wht_cell_bg", 3, 3));
    selectBgView->setImage(whtStretched("wht_cell_bg_selected", 3, 3));
}

void WHTCustomCell::doInitialization() {
    setDefaultBackgrounds();
    textLabel()->setFont(ui::Font::systemFont(15));
    textLabel()->setTextColor(ui::Color::hex(0x686868));
}

void WHTCustomCell::setBackgroundImage(std::shared_ptr<ui::Image> image) { bgView->setImage(std::move(image)); }
void WHTCustomCell::setSelectedBackgroundImage(std::shared_ptr<ui::Image> image) {
    selectBgView->setImage(std::move(image));
}

// --- the coupon card --------------------------------------------------------------------------

std::shared_ptr<WHTCouponCellContentView> WHTCouponCellContentView::create(const ui::Rect& frame) {
    auto view = std::make_shared<WHTCouponCellContentView>();
    view->initWithFrame(frame);
    view->setBackgroundColor(ui::Color::clear());
    return view;
}

void WHTCouponCellContentView::drawRect(ui::GraphicsContext& c, const ui::Rect&) {
    c.save();
    const ui::Color white = ui::Color::hex(0xFFFFFF);
    auto draw = [&](const std::optional<std::string>& text, ui::Rect box, const ui::Font& font, const ui::Color& colour,
                    ui::LineBreakMode mode = ui::LineBreakMode::TruncateTail,
                    ui::TextAlignment align = ui::TextAlignment::Left) {
        if (text) ui::drawText(c, *text, box, font, colour, mode, align);
    };
    draw(shopName, {10, 10, 200, 20}, ui::Font::boldSystemFont(16), white);
    if (discount) {
        draw(discount, {34, 30, 190, 56}, ui::Font::boldSystemFont(45), white, ui::LineBreakMode::Clip);
        draw(std::string("￥"), {8, 51, 30, 30}, ui::Font::boldSystemFont(24), white, ui::LineBreakMode::Clip);
    }
    draw(condition, {10, 85, 200, 18}, ui::Font::systemFont(13), white);
    const ui::Color grey = ui::Color::white(0.67);
    draw(std::string("使用期限"), {239, 10, 60, 16}, ui::Font::systemFont(12), grey, ui::LineBreakMode::Clip);
    draw(startTime, {233.5, 32, 70, 16}, ui::Font::systemFont(12), grey, ui::LineBreakMode::Clip);
    draw(endTime, {233.5, 52, 70, 16}, ui::Font::systemFont(12), grey, ui::LineBreakMode::Clip);
    draw(status, {263 - 40, 80, 80, 20}, ui::Font::systemFont(16), ui::Color::white(0.53), ui::LineBreakMode::Clip,
         ui::TextAlignment::Center);
    c.restore();
}

std::shared_ptr<WHTTMCouponCell> WHTTMCouponCell::create(const std::string& reuseIdentifier) {
    auto cell = std::make_shared<WHTTMCouponCell>();
    cell->initWithStyle(ui::TableViewCellStyle::Default, reuseIdentifier);
    return cell;
}

void WHTTMCouponCell::doInitialization() {
    WHTCustomCell::doInitialization();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(ui::Color::clear());
    textView = WHTCouponCellContentView::create({0, 0, frame().width(), 114});
    contentView()->addSubview(textView);
}

std::string WHTTMCouponCell::backgroundImageNameWithCouponStatus(int32_t status) {
    switch (status) {
        case 0: return "wht_coupon_cell_red";
        case 1: return "wht_coupon_cell_yellow";
        case 2: return "wht_coupon_cell_green";
        case 3: return "wht_coupon_cell_blue";
        default: return "wht_coupon_cell_gray";
    }
}

std::shared_ptr<ui::Image> WHTTMCouponCell::backgroundImageWithCouponStatus(int32_t status) {
    return whtStretched(backgroundImageNameWithCouponStatus(status), 4, 4);
}

std::string WHTTMCouponCell::formatPrice(const std::optional<std::string>& price, bool symbol) {
    if (!price) return "";
    auto one = [symbol](std::string part) {
        part = std::string(base::trimWhitespace(part));
        char text[64];
        std::snprintf(text, sizeof text, "%.2f", std::strtod(part.c_str(), nullptr) / 100.0);
        return (symbol ? std::string("￥") : std::string()) + text;
    };
    if (price->find('~') == std::string::npos) return one(*price);
    std::string out;
    size_t start = 0;
    while (true) {
        const size_t tilde = price->find('~', start);
        out += one(price->substr(start, tilde == std::string::npos ? std::string::npos : tilde - start));
        if (tilde == std::string::npos) break;
        out += "~";
        start = tilde + 1;
    }
    return out;
}

void WHTTMCouponCell::setObject(const std::shared_ptr<WHTLogicModel_CouponInfo>& coupon, int32_t couponStatus) {
    backgroundName = backgroundImageNameWithCouponStatus(couponStatus);
    setBackgroundImage(backgroundImageWithCouponStatus(couponStatus));
    if (!coupon) return;
    if (coupon->shopName.empty()) coupon->shopName = "店铺优惠券";
    textView->shopName = coupon->shopName;
    textView->discount = formatPrice(std::to_string(coupon->discount), false);
    textView->condition = coupon->desc;
    textView->startTime = whtCouponDay(coupon->startTime);
    textView->endTime = whtCouponDay(coupon->endTime);
    textView->status = std::string("立即领取");
    textView->setNeedsDisplay();
}

// --- pull-to-refresh header -------------------------------------------------------------------

std::shared_ptr<WHTPullRefreshHeaderView> WHTPullRefreshHeaderView::create(const ui::Rect& frame) {
    auto header = std::make_shared<WHTPullRefreshHeaderView>();
    header->initWithFrame(frame);
    header->build();
    return header;
}

void WHTPullRefreshHeaderView::build() {
    const double W = frame().width(), H = frame().height();
    autoresizingMask = ui::Autoresizing::FlexibleWidth;
    auto box = ui::View::create(bounds());
    box->setBackgroundColor(ui::Color::clear());
    auto label = [&](double y) {
        auto made = ui::Label::create({0, y, W, 20});
        made->setFont(ui::Font::systemFont(13));
        made->setTextColor(ui::Color::rgba(1, 0, 0));
        made->setBackgroundColor(ui::Color::clear());
        made->setTextAlignment(ui::TextAlignment::Center);
        made->autoresizingMask = ui::Autoresizing::FlexibleLeftMargin | ui::Autoresizing::FlexibleRightMargin;
        box->addSubview(made);
        return made;
    };
    lastUpdatedLabel = label(H - 22);
    statusLabel = label(H - 40);
    arrowImage = ui::ImageView::create();
    if (auto arrow = ZDImage::imageNamed("white_arrow")) {
        arrowImage->setImage(arrow);
        arrowImage->setFrame({28, H - 37, arrow->size().width, arrow->size().height});
    }
    arrowImage->setTransform(ui::AffineTransform::rotation(std::numbers::pi));
    box->addSubview(arrowImage);
    activityView = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::White);
    activityView->setFrame({28, H - 30, 20, 20});
    activityView->setColor(ui::Color::rgba(1, 0, 0));
    box->addSubview(activityView);
    box->setFrame({20, 0, W - 20, H});
    addSubview(box);
    setStatus(1);
}

void WHTPullRefreshHeaderView::setStatus(int32_t status) {
    static const char* const kTexts[] = {"松手立即刷新", "下拉可刷新", "正在刷新..."};
    if (status < 0 || status > 2) return;
    showActivity(status == 2, false);
    setImageFlipped(status == 0);
    statusLabel->setText(kTexts[status]);
}

void WHTPullRefreshHeaderView::setUpdateDate(const std::optional<base::Date>& date) {
    lastUpdatedDate = date;
    lastUpdatedLabel->setText(date ? "上次更新: " + base::formatDate(*date, "yyyy-MM-dd HH:mm:ss") : "上次更新: 无");
}

void WHTPullRefreshHeaderView::setCurrentDate() { setUpdateDate(base::Date::now()); }

void WHTPullRefreshHeaderView::showActivity(bool show, bool animated) {
    if (show)
        activityView->startAnimating();
    else
        activityView->stopAnimating();
    auto arrow = arrowImage;
    auto change = [arrow, show] { arrow->setAlpha(show ? 0 : 1); };
    if (animated)
        ui::View::animateWithDuration(0.2, change);
    else
        change();
}

void WHTPullRefreshHeaderView::setImageFlipped(bool flipped) {
    auto arrow = arrowImage;
    ui::View::animateWithDuration(0.2, [arrow, flipped] {
        arrow->setTransform(ui::AffineTransform::rotation(flipped ? 2 * std::numbers::pi : std::numbers::pi));
    });
}

// --- bar view ---------------------------------------------------------------------------------

std::shared_ptr<WHTNavBarView> WHTNavBarView::create(const ui::Rect& frame) {
    auto bar = std::make_shared<WHTNavBarView>();
    bar->initWithFrame(frame);
    bar->userInteractionEnabled = true;
    bar->backgroundView = ui::ImageView::create(frame);
    bar->backgroundView->setBackgroundColor(ui::Color::white(0.5));
    bar->backgroundView->setContentMode(ui::ContentMode::ScaleToFill);
    bar->backgroundView->userInteractionEnabled = true;
    bar->addSubview(bar->backgroundView);
    return bar;
}

void WHTNavBarView::setBackgroundImage(std::shared_ptr<ui::Image> image) { backgroundView->setImage(std::move(image)); }

void WHTNavBarView::setLeftButton(const std::shared_ptr<ui::Button>& button, ui::Size size) {
    if (leftBtn) leftBtn->removeFromSuperview();
    leftBtn = button;
    if (!button) return;
    button->setBackgroundColor(ui::Color::clear());
    button->setFrame({10, (frame().height() - size.height) / 2, std::min(std::floor(size.width), 50.0), size.height});
    backgroundView->addSubview(button);
}

void WHTNavBarView::setRightButton(const std::shared_ptr<ui::Button>& button, ui::Size size) {
    if (rightBtn) rightBtn->removeFromSuperview();
    rightBtn = button;
    if (!button) return;
    button->setBackgroundColor(ui::Color::clear());
    button->setFrame({frame().width() - 10 - size.width, (frame().height() - size.height) / 2,
                      std::min(std::floor(size.width), 50.0), size.height});
    backgroundView->addSubview(button);
}

ui::Rect WHTNavBarView::convertRectFromLeftButton() const {
    if (!leftBtn) return {};
    auto parent = superview();
    return convertRectToView(leftBtn->frame(), parent.get());
}

ui::Rect WHTNavBarView::convertRectFromRightButton() const {
    if (!rightBtn) return {};
    auto parent = superview();
    return convertRectToView(rightBtn->frame(), parent.get());
}
