// The minus / number / plus box with which a shopper sets a quantity: kept within a minimum
// and a maximum, stepped to multiples of a step (or along a list of valid values) by the
// buttons, or typed. Two skins derive from it: the cart rows' box (ZDQuantityInputBox2, three
// equal thirds) and the purchase sheet's (ZDQuantityInputBox3, 40-point buttons around a
// 70-point field).
//
// Contract: main thread only. Made with create(). The delegate is held weakly. Quantities and
// bounds are unsigned 32-bit; a typed number beyond the maximum (however long) saturates at
// the maximum. The box listens to text changes of its own field only, and stops when it goes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/TextField.h"
#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
}  // namespace ui

class ZDQuantityInputBox;

// Both optional.
class ZDQuantityInputBoxDelegate {
public:
    virtual ~ZDQuantityInputBoxDelegate() = default;
    virtual void didQuantityInputBoxBeginEditing(ZDQuantityInputBox&) {}
    virtual void didQuantityInputBoxChanged(ZDQuantityInputBox&) {}
};

class ZDQuantityInputBox : public ui::View, public ui::TextFieldDelegate {
public:
    static std::shared_ptr<ZDQuantityInputBox> create(const ui::Rect& frame);
    ~ZDQuantityInputBox() override;
    std::string className() const override { return "ZDQuantityInputBox"; }

    std::weak_ptr<ZDQuantityInputBoxDelegate> delegate;
    // Read when the box is made only.
    bool editableTextField = true;

    const std::shared_ptr<ui::TextField>& textField() const { return textField_; }
    const std::shared_ptr<ui::Button>& decreaseButton() const { return decreaseButton_; }
    const std::shared_ptr<ui::Button>& increaseButton() const { return increateButton_; }
    const std::shared_ptr<ui::ImageView>& decImageView() const { return decImageView_; }
    const std::shared_ptr<ui::ImageView>& incImageView() const { return incImageView_; }

    uint32_t quantityValue() const { return quantityValue_; }
    uint32_t minValue() const { return minValue_; }
    uint32_t maxValue() const { return maxValue_; }
    uint32_t stepValue() const { return stepValue_; }
    const std::optional<std::vector<uint32_t>>& validValues() const { return validValues_; }

    // Stores all four (the quantity unclamped), then mends the step and the bounds.
    void setupWithValue(uint32_t value, uint32_t minValue, uint32_t maxValue, uint32_t stepValue);
    // Clamped to the bounds; the delegate is not told.
    void setQuantityValue(uint32_t value);
    void setMaxValue(uint32_t value);
    void setMinValue(uint32_t value);
    // 0 is ignored.
    void setStepValue(uint32_t value);
    void setValidValues(std::optional<std::vector<uint32_t>> values);

    void increaseButtonEvent();
    void decreaseButtonEvent();
    void onTextChanged(const void* sender);

    // ui::TextFieldDelegate.
    std::optional<bool> textFieldShouldChangeCharactersInRange(ui::TextField&, ui::TextRange range,
                                                               const std::string& replacement) override;
    std::optional<bool> textFieldShouldReturn(ui::TextField&) override;
    void textFieldDidBeginEditing(ui::TextField&) override;

    void initWithFrame(const ui::Rect& frame) override;

protected:
    ZDQuantityInputBox() = default;
    void refreshText();
    void tellChanged();

    std::shared_ptr<ui::Button> decreaseButton_;
    std::shared_ptr<ui::Button> increateButton_;
    std::shared_ptr<ui::ImageView> decImageView_;
    std::shared_ptr<ui::ImageView> incImageView_;
    std::shared_ptr<ui::TextField> textField_;

private:
    uint32_t maxValue_ = 0xFFFFFFFFu;
    uint32_t minValue_ = 1;
    uint32_t stepValue_ = 1;
    std::optional<std::vector<uint32_t>> validValues_;
    uint32_t quantityValue_ = 1;
};

// The cart rows' skin: three equal thirds, grey stretchable button backgrounds.
class ZDQuantityInputBox2 : public ZDQuantityInputBox {
public:
    static std::shared_ptr<ZDQuantityInputBox2> create(const ui::Rect& frame);
    std::string className() const override { return "ZDQuantityInputBox2"; }
    void setFrame(const ui::Rect& frame) override;
    void initWithFrame(const ui::Rect& frame) override;

protected:
    ZDQuantityInputBox2() = default;
};

// The purchase sheet's skin: 40-point square buttons around a 70-point field.
class ZDQuantityInputBox3 : public ZDQuantityInputBox {
public:
    static std::shared_ptr<ZDQuantityInputBox3> create(const ui::Rect& frame);
    std::string className() const override { return "ZDQuantityInputBox3"; }
    void initWithFrame(const ui::Rect& frame) override;

protected:
    ZDQuantityInputBox3() = default;
};
