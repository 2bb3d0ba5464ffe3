#include "UI/Detail/DetailNewPriceView.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Assist/NSStringEX.h"
#include "Assist/UIColorEX.h"
#include "Assist/ZDImage.h"
#include "Logic/Engine/ZDDetail.h"
#include "UI/Kit/UILabelAutoResize.h"
#include "UI/Kit/ZDDeleteLineLabel.h"
#include "base/Bundle.h"
#include "base/JsonRead.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

namespace detail_price_view {

constexpr uint32_t kGrayText = 0x888888;
constexpr uint32_t kRedPrice = 0xB10000;
constexpr double kTitleWidth = 90;
constexpr double kStripStep = 2.0;  // seconds per swing of the tag strip

std::string twoDecimals(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

// A plan's price without the periodic offer: fixedPrice / 100 x deliveries, single precision.
float planFixedPrice(const ZDDetailPeriodicOrder& offer, const ZDDetailPeriodicOrderItem& option) {
    return static_cast<float>(offer.fixedPrice) / 100.0f * static_cast<float>(option.deliveryTimes);
}

bool blank(const std::optional<std::string>& text) { return !text || NSStringEX::trim(*text).empty(); }

std::optional<std::string> tidy(const std::optional<std::string>& text) {
    auto cut = DetailNewPriceView::removePriceExt(text);
    if (cut) std::replace(cut->begin(), cut->end(), '-', '~');
    return cut;
}

std::shared_ptr<ui::Label> grayLabel(const ui::Rect& frame, const std::string& text) {
    auto label = ui::Label::create(frame);
    label->setFont(ui::Font::systemFont(12));
    label->setTextColor(UIColorEX::colorWithHexValue(kGrayText));
    label->setBackgroundColor(ui::Color::clear());
    label->setText(text);
    UILabelAutoResize::autoResize(*label);
    return label;
}

std::shared_ptr<ZDDeleteLineLabel> struckLabel(const ui::Point& origin, const std::string& text) {
    auto label = ZDDeleteLineLabel::create({origin.x, origin.y, 0, 0});
    label->setFont(ui::Font::systemFont(12));
    label->setTextColor(UIColorEX::colorWithHexValue(kGrayText));
    label->setBackgroundColor(ui::Color::clear());
    label->setDeleteLineColor(UIColorEX::colorWithHexValue(kGrayText));
    label->setText(text);
    UILabelAutoResize::autoResize(*label);
    return label;
}

double right(const ui::View& view) { return view.frame().x() + view.frame().width(); }
double bottom(const ui::View& view) { return view.frame().y() + view.frame().height(); }

}  // namespace detail_price_view

std::shared_ptr<DetailNewPriceView> DetailNewPriceView::create(std::shared_ptr<ZDDetail> itemDetail,
                                                               const ui::Rect& frame) {
    auto view = std::shared_ptr<DetailNewPriceView>(new DetailNewPriceView());
    view->initWithFrame(frame);
    view->setBackgroundColor(ui::Color::clear());
    view->itemDetail_ = std::move(itemDetail);
    view->priceViewModel_ = view->itemDetail_ ? getDisplayPriceModel(*view->itemDetail_)
                                              : std::make_shared<DetailPriceModel>();
    view->setPriceView();
    return view;
}

DetailNewPriceView::~DetailNewPriceView() {
    if (tagScrollView_) tagScrollView_->setDelegate(nullptr);
}

std::optional<std::string> DetailNewPriceView::removePriceExt(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::string desc = base::Bundle::localizedString("common_coin_desc");
    const size_t at = desc.empty() ? std::string::npos : text->find(desc);
    return at == std::string::npos ? *text : text->substr(0, at);
}

std::shared_ptr<DetailPriceModel> DetailNewPriceView::getDisplayPriceModel(const ZDDetail& detail) {
    namespace v = detail_price_view;
    auto model = std::make_shared<DetailPriceModel>();
    model->redPrice = detail.getDefaultPromotionPrice();
    const auto def = detail.price ? detail.price->defaultPrice : nullptr;
    const auto promo = def ? def->defaultPromotion : nullptr;
    if (detail.isGroupBuyUpcoming())
        model->comingPrice = v::twoDecimals(static_cast<float>(static_cast<double>(detail.fkb->activityPrice) / 100.0));
    if (detail.fkb && detail.fkb->status <= 2 && !detail.isGroupBuyUpcoming()) {
        if (def) model->grayPrice = def->price;
        model->promotionName = base::Bundle::localizedString("detail_header_fkbprice");
    } else if (const auto& offer = detail.periodicOrder) {
        const auto& options = offer->itemList;
        if (options.size() == 1 && options.front()) {
            model->grayPrice = v::twoDecimals(v::planFixedPrice(*offer, *options.front()));
        } else if (options.size() >= 2) {
            auto fewest = offer->getMinPeriodicOrderItem();
            auto most = offer->getMaxPeriodicOrderItem();
            if (fewest && most)
                model->grayPrice = v::twoDecimals(v::planFixedPrice(*offer, *fewest)) + " ~ " +
                                   v::twoDecimals(v::planFixedPrice(*offer, *most));
            else if (fewest)
                model->grayPrice = v::twoDecimals(v::planFixedPrice(*offer, *fewest));
        }
        model->promotionName = "周期购价";
    } else {
        if (promo && !detail.isShopVip()) {
            model->grayPrice = def->price;
            model->promotionName = promo->type;
        }
        if (def && base::doubleValue(base::Json(def->tagPrice)) > 0) model->tagPrice = def->tagPrice;
        if (promo && !promo->add.empty()) model->addPoints = promo->add;
    }
    if (detail.price) {
        const int festival = detail.price->festivalItemType;
        const bool preOrder = detail.trade && detail.trade->isPreOrder();
        if ((festival == 1 || festival == 2) && (preOrder || detail.price->festivalState == 2) &&
            !v::blank(model->tagPrice)) {
            model->grayPrice = model->tagPrice;
            model->grayPriceTitle = "专柜价";
            model->tagPrice = std::nullopt;
        }
    }
    if (detail.item) model->priceTags = detail.item->tagText;
    model->grayPrice = v::tidy(model->grayPrice);
    model->redPrice = v::tidy(model->redPrice);
    model->tagPrice = v::tidy(model->tagPrice);
    return model;
}

void DetailNewPriceView::setPriceView() {
    namespace v = detail_price_view;
    const DetailPriceModel& model = *priceViewModel_;
    const std::string coin = base::Bundle::localizedString("common_coin_type");
    if (model.grayPrice && !model.grayPrice->empty()) {
        grayPriceTitleLbl_ = v::grayLabel({10, 8, 0, 0}, v::blank(model.grayPriceTitle) ? "原价" : *model.grayPriceTitle);
        addSubview(grayPriceTitleLbl_);
        grayPriceLbl_ = v::struckLabel({v::right(*grayPriceTitleLbl_) + 4, 8}, coin + *model.grayPrice);
        addSubview(grayPriceLbl_);
    }
    if (model.tagPrice && !model.tagPrice->empty()) {
        const bool withReference = grayPriceLbl_ != nullptr;
        tagPriceTitleLbl_ = v::grayLabel({withReference ? v::right(*grayPriceLbl_) + 4 : 10, 6, 0, 0},
                                         withReference ? "(专柜价" : "专柜价 ");
        addSubview(tagPriceTitleLbl_);
        tagPriceLbl_ = v::struckLabel({v::right(*tagPriceTitleLbl_) + 2, 7}, coin + *model.tagPrice);
        addSubview(tagPriceLbl_);
        if (withReference) {
            tagPriceCloseLbl_ = v::grayLabel({v::right(*tagPriceLbl_) + 1, 6, 0, 0}, ")");
            addSubview(tagPriceCloseLbl_);
        }
    }
    if (!model.redPrice || model.redPrice->empty()) return;
    const double top = grayPriceLbl_ ? v::bottom(*grayPriceLbl_) + 4 : tagPriceLbl_ ? v::bottom(*tagPriceLbl_) + 4 : 8;
    promotionTitleLbl_ = ui::Label::create({10, top, v::kTitleWidth, 18});
    promotionTitleLbl_->setFont(ui::Font::systemFont(12));
    promotionTitleLbl_->setTextColor(UIColorEX::colorWithHexValue(v::kGrayText));
    promotionTitleLbl_->setBackgroundColor(ui::Color::clear());
    promotionTitleLbl_->setLineBreakMode(ui::LineBreakMode::TruncateMiddle);
    const std::string name = model.promotionName && !model.promotionName->empty() ? *model.promotionName : "价格";
    const auto lines = NSStringEX::splitStringForWidthUseFont(name, static_cast<int>(v::kTitleWidth),
                                                              promotionTitleLbl_->font());
    promotionTitleLbl_->setText(lines && !lines->empty() ? lines->front() : name);
    UILabelAutoResize::autoResize(*promotionTitleLbl_);
    addSubview(promotionTitleLbl_);

    redPriceLbl_ = ui::Label::create({v::right(*promotionTitleLbl_) + 4, promotionTitleLbl_->frame().y() - 4, 0, 0});
    redPriceLbl_->setFont(ui::Font::systemFont(17));
    redPriceLbl_->setTextColor(UIColorEX::colorWithHexValue(v::kRedPrice));
    redPriceLbl_->setBackgroundColor(ui::Color::clear());
    redPriceLbl_->setText(coin + *model.redPrice);
    UILabelAutoResize::autoResize(*redPriceLbl_);
    addSubview(redPriceLbl_);

    double anchorRight = v::right(*redPriceLbl_);
    if (model.addPoints && !model.addPoints->empty()) {
        addPointsLbls_ = ui::Label::create({v::right(*redPriceLbl_) + 4, redPriceLbl_->frame().y() + 3, 0, 0});
        addPointsLbls_->setFont(ui::Font::systemFont(12));
        addPointsLbls_->setTextColor(ui::Color::whiteColor());
        addPointsLbls_->setBackgroundColor(ui::Color::gray());
        addPointsLbls_->setText(*model.addPoints);
        UILabelAutoResize::autoResize(*addPointsLbls_);
        addSubview(addPointsLbls_);
        anchorRight = v::right(*addPointsLbls_);
    }
    if (model.priceTags.is_array() && !model.priceTags.empty())
        addTagStrip(anchorRight, redPriceLbl_->frame().y() + 3);
    if (model.comingPrice && !model.comingPrice->empty())
        addComingPriceRow(std::max(v::bottom(*promotionTitleLbl_), v::bottom(*redPriceLbl_)) + 4);
}

void DetailNewPriceView::addComingPriceRow(double top) {
    namespace v = detail_price_view;
    comingTitleLbl_ = v::grayLabel({10, top, 0, 0}, base::Bundle::localizedString("detail_header_fkbprice"));
    addSubview(comingTitleLbl_);
    comingPriceLbl_ = ui::Label::create({v::right(*comingTitleLbl_) + 4, top, 0, 0});
    comingPriceLbl_->setFont(ui::Font::systemFont(12));
    comingPriceLbl_->setTextColor(UIColorEX::colorWithHexValue(v::kRedPrice));
    comingPriceLbl_->setBackgroundColor(ui::Color::clear());
    comingPriceLbl_->setText(base::Bundle::localizedString("common_coin_type") + *priceViewModel_->comingPrice);
    UILabelAutoResize::autoResize(*comingPriceLbl_);
    addSubview(comingPriceLbl_);
    comingNoteLbl_ = v::grayLabel({v::right(*comingPriceLbl_) + 4, top, 0, 0}, "即将开团");
    addSubview(comingNoteLbl_);
}

void DetailNewPriceView::addTagStrip(double anchorRight, double top) {
    namespace v = detail_price_view;
    std::vector<std::shared_ptr<ui::ImageView>> chips;
    auto chipImage = ZDImage::imageNamed("detail_tag_bg");
    if (chipImage) chipImage = chipImage->stretchable(2, 2);
    double x = 0;
    for (const base::Json& tag : priceViewModel_->priceTags) {
        const std::string text = base::stringValue(tag);
        if (NSStringEX::trim(text).empty()) continue;
        auto label = ui::Label::create();
        label->setFont(ui::Font::systemFont(10));
        label->setTextColor(UIColorEX::colorWithHexValue(0xFFFFFF));
        label->setBackgroundColor(ui::Color::clear());
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setText(text);
        const double width = ui::sizeWithFont(text, label->font()).width + 10;
        label->setFrame({0, 0, width, 15});
        auto chip = ui::ImageView::create({x, 0, width, 15});
        chip->setImage(chipImage);
        chip->addSubview(label);
        chips.push_back(chip);
        x += width + 3;
    }
    if (chips.empty()) return;
    const double screenWidth = ui::Screen::mainScreen()->bounds().width();
    const ui::Rect& last = chips.back()->frame();
    tagScrollView_ = ui::ScrollView::create({anchorRight + 3, top, screenWidth - anchorRight - 8, last.height()});
    tagScrollView_->setBackgroundColor(ui::Color::clear());
    for (const auto& chip : chips) tagScrollView_->addSubview(chip);
    tagScrollView_->setContentSize({last.x() + last.width(), last.height()});
    tagScrollView_->showsHorizontalScrollIndicator = false;
    tagScrollView_->setDelegate(std::static_pointer_cast<DetailNewPriceView>(sharedFromThis()));
    addSubview(tagScrollView_);
    if (tagScrollView_->contentSize().width > tagScrollView_->frame().width()) {
        isRightToLeft_ = true;
        stopAnimate_ = false;
        startAutoMoveSrollView();
    }
}

double DetailNewPriceView::calculateHeight() const {
    namespace v = detail_price_view;
    if (comingPriceLbl_) return v::bottom(*comingPriceLbl_) - 2;
    if (promotionTitleLbl_) return v::bottom(*promotionTitleLbl_) - 2;
    // Without a current price the block ends under its lowest row (0 when it shows nothing).
    double height = 0;
    for (const auto& label : {std::static_pointer_cast<ui::View>(grayPriceLbl_), std::static_pointer_cast<ui::View>(tagPriceLbl_)})
        if (label) height = std::max(height, v::bottom(*label));
    return height;
}

void DetailNewPriceView::startAutoMoveSrollView() {
    if (stopAnimate_ || !tagScrollView_) return;
    std::weak_ptr<DetailNewPriceView> self = std::static_pointer_cast<DetailNewPriceView>(sharedFromThis());
    const bool toRight = isRightToLeft_;
    isRightToLeft_ = !toRight;
    auto strip = tagScrollView_;
    // One step named "StartScroll": to the far end or back to the start, then the next step.
    ui::View::animateWithDuration(
        detail_price_view::kStripStep,
        [strip, toRight] {
            const double end = strip->contentSize().width - strip->frame().width();
            strip->setContentOffset({toRight ? end : 0, 0});
        },
        [self](bool) {
            if (auto view = self.lock()) view->startAutoMoveSrollView();
        });
}

void DetailNewPriceView::scrollViewWillBeginDragging(ui::ScrollView&) { stopAnimate_ = true; }
