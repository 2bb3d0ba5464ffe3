// One sale property of an item on the purchase sheet: the property's name and one button per
// value, flowed into rows 300 points wide. The host (the sheet) is asked before a value is
// chosen and told after; it enables and disables single values as stock and sale allow.
//
// The value-button look and the row flow are shared with the service rows and the periodic
// plan chooser (sku_value_button below).
//
// Contract: main thread only. Made with create(); built once from its property. Value button i
// carries the tag 100 + i. The delegate is held weakly and its operations are optional.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ui/View.h"

namespace ui {
class Button;
class Label;
}  // namespace ui
class SKUView;
class ZDDetail;
class ZDDetailProperty;
class ZDDetailPropValue;

namespace sku_value_button {

constexpr double kMinWidth = 90;
constexpr double kMaxWidth = 300;

// A custom button with the value look: white backgrounds (10 × 45 colour images) for the
// normal, highlighted and disabled states and 0xB00000 for the selected one, no darkening
// while pressed, titles 0x666666 / 0xFFFFFF selected / 0xD7D7D7 disabled, system font 15.
std::shared_ptr<ui::Button> make(int tag, const std::string& title, bool shrinkTitle);
// The title's width in the button font + 16, kept within 90 and 300.
double widthFor(const std::string& title);

// Places buttons of one height left to right in rows from x 10 to 310.
struct RowFlow {
    double y = 0;
    double rowStep = 52;
    double gap = 12;
    double x = 10;
    double room = 300;
    // The frame of the next button of width `width` (40 high); moves on past it.
    ui::Rect place(double width);
};

}  // namespace sku_value_button

// Both optional.
class SKUViewDelegate {
public:
    virtual ~SKUViewDelegate() = default;
    // nullopt: not answered (the change is taken).
    virtual std::optional<bool> skuViewShouldChangeSelectedProperty(SKUView&, int /*current*/, int /*newIndex*/) {
        return std::nullopt;
    }
    virtual void skuViewDidChangeSelectedProperty(SKUView&, int /*newIndex*/) {}
};

class SKUView : public ui::View {
public:
    static constexpr int kFirstValueTag = 100;

    // A null property gives a view without heading text or buttons.
    static std::shared_ptr<SKUView> initWithProperty(std::shared_ptr<ZDDetailProperty> prop);
    std::string className() const override { return "SKUView"; }

    const std::shared_ptr<ui::Label>& pidLabel() const { return pidLabel_; }
    const std::shared_ptr<ZDDetailProperty>& prop() const { return prop_; }
    int selectedIndex() const { return selectedIndex_; }
    // Nothing without a button of that index or when it is already chosen; otherwise the
    // delegate may refuse, and a taken change is told.
    void setSelectedIndex(int index);
    bool isEnabled() const { return enabled_; }
    // Every button but the chosen one takes the state.
    void setEnabled(bool enabled);
    void setElementEnabled(bool enabled, int index);
    std::shared_ptr<ZDDetailPropValue> selectedValue() const;
    int elementCount() const { return elementCount_; }
    std::shared_ptr<ui::Button> valueButton(int index);

    int64_t pid = 0;
    std::weak_ptr<SKUViewDelegate> delegate;
    std::shared_ptr<ZDDetail> itemDetail;

    void vidItemPressed(ui::Button& sender);

protected:
    SKUView() = default;

private:
    void build();

    std::shared_ptr<ui::Label> pidLabel_;
    std::shared_ptr<ZDDetailProperty> prop_;
    bool enabled_ = true;
    int selectedIndex_ = -1;
    int elementCount_ = 0;
};
