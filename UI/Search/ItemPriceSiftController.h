// The price screen of an item list's sift page: two knobs on a track of fixed price steps
// ("0|20|50|100|200|500|1000|∞"); confirming reports the lower and upper step as whole numbers,
// the open upper end ("∞") as 0. There is no free entry of prices.
//
// Knobs: each a clear 27-point button with a pan recogniser, centred on step i at
// x = 13.5 + 39 i of the 300-point slider area. A knob follows the finger between its limits
// (the min knob stays a step below the max knob and the max knob a step above the min knob);
// while it moves, the step whose window (p(j) - 19.5, p(j) + 19.5, both bounds truncated to
// whole numbers, open) holds its centre becomes its index. Released, it snaps to that step,
// or, exactly on a bound between two windows, to the nearer step (the step it named on a tie),
// so the knob always sits on the step it reports. A cancelled drag leaves the knob
// highlighted where it stood until the next drag.
//
// Contract: main thread only. The caller sets startPrice, endPrice and the delegate (held
// weakly) before the push; the screen is made afresh for every visit.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UI/Kit/ZDViewController.h"

namespace ui {
class Button;
class GestureRecognizer;
class ImageView;
class Label;
}  // namespace ui

class ZDPriceSiftDelegate {
public:
    virtual ~ZDPriceSiftDelegate() = default;
    // Whole yuan; maxPrice 0: no upper bound.
    virtual void onPriceSiftConfirmedWithMinPrice(uint32_t minPrice, uint32_t maxPrice) = 0;
};

class ItemPriceSiftController : public ZDViewController {
public:
    static constexpr double kKnobSide = 27;
    static constexpr double kSliderWidth = 300;

    static std::shared_ptr<ItemPriceSiftController> create() {
        return ZDViewController::create<ItemPriceSiftController>();
    }
    std::string className() const override { return "ItemPriceSiftController"; }
    // The steps and the indices 0 and 7.
    void init() override;
    ~ItemPriceSiftController() override;

    uint32_t startPrice = 0;
    uint32_t endPrice = 0;
    std::weak_ptr<ZDPriceSiftDelegate> delegate;

    // Puts the knobs on the steps whose texts are the prices (a max of 0 on "∞"); a price that
    // is no step's text leaves its knob where it was.
    void configWithMinPrice(uint32_t minPrice, uint32_t maxPrice);

    const std::vector<std::string>& arStrPrice() const { return arStrPrice_; }
    size_t minPriceIndex() const { return minPriceIndex_; }
    size_t maxPriceIndex() const { return maxPriceIndex_; }
    // The centre x of a step in the slider area.
    double stepPosition(size_t index) const;
    const std::shared_ptr<ui::Label>& selectedPrice() const { return selectedPrice_; }
    const std::shared_ptr<ui::View>& priceSliderView() const { return priceSliderView_; }
    const std::shared_ptr<ui::ImageView>& sliderSelectBg() const { return sliderSelectBg_; }
    const std::shared_ptr<ui::Button>& sliderMin() const { return sliderMin_; }
    const std::shared_ptr<ui::Button>& sliderMax() const { return sliderMax_; }

    void viewDidLoad() override;
    // The right bar button: reports the range, pops, tracks.
    void confirm();

private:
    // The value of a step: the integer its text starts with ("∞" reads 0).
    static uint32_t stepValue(const std::string& text);
    // The step whose window holds x, if any.
    std::optional<size_t> stepAt(double x) const;
    void handlePan(ui::GestureRecognizer& recognizer, const std::weak_ptr<ui::Button>& knob);
    // Takes the knobs' steps from where they stand; with `snap` they move onto their steps.
    void updateFromKnobs(bool snap);
    // The step a released knob goes to when it stands on no window: the nearest.
    size_t nearestStep(double x, size_t current, size_t lowest, size_t highest) const;
    void setKnobCentre(ui::Button& knob, double x);
    void showRange();
    void layoutHighlight();

    std::vector<std::string> arStrPrice_;
    size_t minPriceIndex_ = 0;
    size_t maxPriceIndex_ = 0;
    double dragStart_ = 0;  // the dragged knob's centre when the finger went down
    std::shared_ptr<ui::Label> selectedPrice_;
    std::shared_ptr<ui::View> priceSliderView_;
    std::shared_ptr<ui::ImageView> sliderBg_;
    std::shared_ptr<ui::ImageView> sliderSelectBg_;
    std::shared_ptr<ui::Button> sliderMin_;
    std::shared_ptr<ui::Button> sliderMax_;
};
