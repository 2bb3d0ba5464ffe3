#include "UI/Search/ItemPriceSiftController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "UI/Kit/UserTrackManagerV2.h"
#include "UI/Search/SiftLook.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/PanGestureRecognizer.h"

namespace price_sift {

constexpr char kSteps[] = "0|20|50|100|200|500|1000|∞";
constexpr double kTrackY = 40;
constexpr double kTrackHeight = 23;
constexpr double kKnobY = 36;

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t at = 0;
    for (size_t end; (end = text.find(separator, at)) != std::string::npos; at = end + 1)
        parts.push_back(text.substr(at, end - at));
    parts.push_back(text.substr(at));
    return parts;
}

std::string range(const std::string& low, const std::string& high) { return low + " ~ " + high; }

}  // namespace price_sift

void ItemPriceSiftController::init() {
    ZDViewController::init();
    edgesForExtendedLayout = ui::RectEdgeNone;
    arStrPrice_ = price_sift::split(price_sift::kSteps, '|');
    minPriceIndex_ = 0;
    maxPriceIndex_ = arStrPrice_.size() - 1;
}

ItemPriceSiftController::~ItemPriceSiftController() { delegate.reset(); }

uint32_t ItemPriceSiftController::stepValue(const std::string& text) {
    return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 10));
}

double ItemPriceSiftController::stepPosition(size_t index) const {
    const double n = static_cast<double>(arStrPrice_.size());
    return kKnobSide / 2 + static_cast<double>(index) * (kSliderWidth - kKnobSide) / (n - 1);
}

void ItemPriceSiftController::viewDidLoad() {
    ZDViewController::viewDidLoad();
    auto me = std::static_pointer_cast<ItemPriceSiftController>(sharedFromThis());
    setTitle(sift_look::text("sift_price_page_title"));
    view()->setBackgroundColor(ui::Color::whiteColor());
    std::weak_ptr<ItemPriceSiftController> weak = me;
    sift_look::setConfirmButton(*this, me, [weak] {
        if (auto self = weak.lock()) self->confirm();
    });

    auto heading = sift_look::label({20, 14, 120, 22}, 0x333333, 14);
    heading->setText("价格区间选择");
    view()->addSubview(heading);
    selectedPrice_ = sift_look::label({120, 18, 180, 14}, 0x000000, 14, ui::TextAlignment::Right);
    selectedPrice_->setText(endPrice == 0 ? price_sift::range(std::to_string(startPrice), arStrPrice_.back())
                                          : price_sift::range(std::to_string(startPrice), std::to_string(endPrice)));
    view()->addSubview(selectedPrice_);

    priceSliderView_ = ui::View::create({10, 50, kSliderWidth, 81});
    priceSliderView_->setBackgroundColor(ui::Color::clear());
    priceSliderView_->userInteractionEnabled = true;
    priceSliderView_->setClipsToBounds(true);
    const size_t n = arStrPrice_.size();
    for (size_t i = 0; i < n; ++i) {
        const double x = (kSliderWidth - 20) / static_cast<double>(n - 1) * static_cast<double>(i) - 4;
        auto step = sift_look::label({x, 20, 30, 12}, 0x333333, 12, ui::TextAlignment::Center);
        step->setAdjustsFontSizeToFitWidth(true);  // "1000" is wider than its 30 points at 12
        step->setMinimumFontSize(9);
        step->setText(arStrPrice_[i]);
        priceSliderView_->addSubview(step);
    }
    sliderBg_ = ui::ImageView::create({0, price_sift::kTrackY, kSliderWidth, price_sift::kTrackHeight});
    if (auto track = sift_look::picture("darev_bg_filler_slider_nor")) sliderBg_->setImage(track->stretchable(12, 5));
    priceSliderView_->addSubview(sliderBg_);
    sliderSelectBg_ = ui::ImageView::create({0, price_sift::kTrackY, kSliderWidth, price_sift::kTrackHeight});
    if (auto bar = sift_look::picture("darev_bg_filler_slider_highlight")) sliderSelectBg_->setImage(bar->stretchable(12, 5));
    priceSliderView_->addSubview(sliderSelectBg_);

    auto makeKnob = [&](const char* id) {
        auto knob = ui::Button::buttonWithType(ui::ButtonType::Custom);
        knob->setFrame({0, price_sift::kKnobY, kKnobSide, kKnobSide});
        knob->setBackgroundColor(ui::Color::clear());
        knob->accessibilityIdentifier = id;
        std::weak_ptr<ui::Button> weakKnob = knob;
        auto pan = ui::PanGestureRecognizer::create(
            [weak, weakKnob](ui::GestureRecognizer& recognizer) {
                if (auto self = weak.lock()) self->handlePan(recognizer, weakKnob);
            },
            me);
        knob->addGestureRecognizer(pan);
        priceSliderView_->addSubview(knob);
        return knob;
    };
    sliderMin_ = makeKnob("price-sift-min");
    sliderMax_ = makeKnob("price-sift-max");
    setKnobCentre(*sliderMin_, stepPosition(minPriceIndex_));
    setKnobCentre(*sliderMax_, stepPosition(maxPriceIndex_));
    layoutHighlight();
    view()->addSubview(priceSliderView_);
    view()->addSubview(sift_look::line({0, 49.5, 320, 0.5}, sift_look::kLineColour));

    configWithMinPrice(startPrice, endPrice);
}

void ItemPriceSiftController::configWithMinPrice(uint32_t minPrice, uint32_t maxPrice) {
    for (size_t i = 0; i < arStrPrice_.size(); ++i)
        if (arStrPrice_[i] == std::to_string(minPrice)) {
            minPriceIndex_ = i;
            break;
        }
    if (maxPrice == 0) {
        maxPriceIndex_ = arStrPrice_.size() - 1;
    } else {
        for (size_t i = 0; i < arStrPrice_.size(); ++i)
            if (arStrPrice_[i] == std::to_string(maxPrice)) {
                maxPriceIndex_ = i;
                break;
            }
    }
    if (!sliderMin_) return;
    setKnobCentre(*sliderMin_, stepPosition(minPriceIndex_));
    setKnobCentre(*sliderMax_, stepPosition(maxPriceIndex_));
    layoutHighlight();
}

void ItemPriceSiftController::setKnobCentre(ui::Button& knob, double x) { knob.setCenter({x, knob.center().y}); }

void ItemPriceSiftController::layoutHighlight() {
    const double low = sliderMin_->center().x, high = sliderMax_->center().x;
    sliderSelectBg_->setFrame({low - kKnobSide / 2, price_sift::kTrackY, high - low + kKnobSide, price_sift::kTrackHeight});
}

void ItemPriceSiftController::showRange() {
    selectedPrice_->setText(price_sift::range(arStrPrice_[minPriceIndex_], arStrPrice_[maxPriceIndex_]));
}

std::optional<size_t> ItemPriceSiftController::stepAt(double x) const {
    const double half = (kSliderWidth - kKnobSide) / static_cast<double>(arStrPrice_.size() - 1) / 2;
    for (size_t j = 0; j < arStrPrice_.size(); ++j) {
        const double low = std::trunc(stepPosition(j) - half), high = std::trunc(stepPosition(j) + half);
        if (x > low && x < high) return j;
    }
    return std::nullopt;
}

size_t ItemPriceSiftController::nearestStep(double x, size_t current, size_t lowest, size_t highest) const {
    size_t best = lowest;
    for (size_t j = lowest; j <= highest; ++j) {
        const double distance = std::abs(x - stepPosition(j)), bestDistance = std::abs(x - stepPosition(best));
        if (distance < bestDistance || (distance == bestDistance && j == current)) best = j;
    }
    return best;
}

void ItemPriceSiftController::updateFromKnobs(bool snap) {
    const size_t last = arStrPrice_.size() - 1;
    // The max knob first, then the min knob; each takes the step under it.
    std::optional<size_t> high = stepAt(sliderMax_->center().x);
    if (!high && snap) high = nearestStep(sliderMax_->center().x, maxPriceIndex_, minPriceIndex_ + 1, last);
    if (high) {
        maxPriceIndex_ = *high;
        showRange();
        if (snap) setKnobCentre(*sliderMax_, stepPosition(*high));
    }
    std::optional<size_t> low = stepAt(sliderMin_->center().x);
    if (!low && snap) low = nearestStep(sliderMin_->center().x, minPriceIndex_, 0, maxPriceIndex_ - 1);
    if (!low) return;
    minPriceIndex_ = *low;
    showRange();
    if (snap) setKnobCentre(*sliderMin_, stepPosition(*low));
}

void ItemPriceSiftController::handlePan(ui::GestureRecognizer& recognizer, const std::weak_ptr<ui::Button>& weakKnob) {
    auto knob = weakKnob.lock();
    auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer);
    if (!knob || !pan) return;
    const bool isMin = knob == sliderMin_;
    const size_t last = arStrPrice_.size() - 1;
    const double lower = isMin ? stepPosition(0) : stepPosition(minPriceIndex_ + 1);
    const double upper = isMin ? stepPosition(maxPriceIndex_ - 1) : stepPosition(last);
    switch (recognizer.state()) {
    case ui::GestureState::Began:
        dragStart_ = knob->center().x;
        [[fallthrough]];
    case ui::GestureState::Changed: {
        knob->setHighlighted(true);
        const double x = dragStart_ + pan->translationInView(priceSliderView_.get()).x;
        setKnobCentre(*knob, std::clamp(x, lower, upper));
        updateFromKnobs(false);
        break;
    }
    case ui::GestureState::Ended:
        knob->setHighlighted(false);
        updateFromKnobs(true);
        break;
    default:
        break;
    }
    layoutHighlight();
}

void ItemPriceSiftController::confirm() {
    auto keep = sharedFromThis();  // the pop below may let the stack release this screen
    startPrice = stepValue(arStrPrice_[minPriceIndex_]);
    endPrice = stepValue(arStrPrice_[maxPriceIndex_]);
    if (auto listener = delegate.lock()) listener->onPriceSiftConfirmedWithMinPrice(startPrice, endPrice);
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(false);
    UserTrackManagerV2::ctrlClicked("Button-ConfirmPrice", UTPage(*this),
                                    base::Json{{"fromPrice", arStrPrice_[minPriceIndex_]},
                                               {"toPrice", arStrPrice_[maxPriceIndex_]}});
}
