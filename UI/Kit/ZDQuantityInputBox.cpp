#include "UI/Kit/ZDQuantityInputBox.h"

#include <algorithm>
#include <cctype>

#include "Assist/UIColorEX.h"
#include "Assist/ZDImage.h"
#include "base/NotificationCenter.h"
#include "ui/Button.h"
#include "ui/ImageView.h"

namespace {

ui::Size sizeOf(const std::shared_ptr<ui::Image>& image) {
    return image ? image->size() : ui::Size{};
}

std::shared_ptr<ui::ImageView> iconNamed(const std::string& name) {
    auto image = ZDImage::imageNamed(name);
    auto view = ui::ImageView::create({{}, sizeOf(image)});
    view->setImage(image);
    return view;
}

void centreIn(ui::View& icon, const ui::View& button) {
    const ui::Size b = button.frame().size, i = icon.frame().size;
    icon.setFrame({(b.width - i.width) / 2, (b.height - i.height) / 2, i.width, i.height});
}

// The value of the text's leading digits, saturated at `limit`.
uint64_t leadingNumber(const std::string& text, uint64_t limit) {
    uint64_t value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (value > limit)
            return limit + 1;
    }
    return value;
}

}  // namespace

std::shared_ptr<ZDQuantityInputBox> ZDQuantityInputBox::create(const ui::Rect& frame) {
    std::shared_ptr<ZDQuantityInputBox> box(new ZDQuantityInputBox());
    box->initWithFrame(frame);
    return box;
}

ZDQuantityInputBox::~ZDQuantityInputBox() {
    base::NotificationCenter::defaultCenter().removeObserver(static_cast<const ui::Responder*>(this));
}

void ZDQuantityInputBox::initWithFrame(const ui::Rect& frame) {
    auto left = ZDImage::imageNamed("darev_button_order_quantity_btn_left");
    auto right = ZDImage::imageNamed("darev_button_order_quantity_btn_right");
    auto input = ZDImage::imageNamed("darev_button_order_quantity_input");
    const double width = frame.width() < 100 ? 100 : frame.width();
    ui::View::initWithFrame({frame.x(), frame.y(), width, sizeOf(left).height});

    decreaseButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    decreaseButton_->setFrame({{0, 0}, sizeOf(left)});
    decreaseButton_->setImage(left, ui::ControlStateNormal);
    std::weak_ptr<ZDQuantityInputBox> weak = std::static_pointer_cast<ZDQuantityInputBox>(sharedFromThis());
    decreaseButton_->addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
        if (auto self = weak.lock())
            self->decreaseButtonEvent();
    }, ui::ControlEventTouchUpInside);
    decImageView_ = iconNamed("darev_button_order_quantity_dec_icon");
    decreaseButton_->addSubview(decImageView_);
    centreIn(*decImageView_, *decreaseButton_);
    addSubview(decreaseButton_);

    increateButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    increateButton_->setFrame({width - sizeOf(right).width, 0, sizeOf(right).width, sizeOf(right).height});
    increateButton_->setImage(right, ui::ControlStateNormal);
    increateButton_->addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
        if (auto self = weak.lock())
            self->increaseButtonEvent();
    }, ui::ControlEventTouchUpInside);
    incImageView_ = iconNamed("darev_button_order_quantity_inc_icon");
    increateButton_->addSubview(incImageView_);
    centreIn(*incImageView_, *increateButton_);
    addSubview(increateButton_);

    textField_ = ui::TextField::create(
        {sizeOf(left).width, 0, width - sizeOf(left).width - sizeOf(right).width, sizeOf(input).height});
    textField_->setBackground(input ? input->stretchable(4, 4) : nullptr);
    textField_->keyboardType = ui::KeyboardType::NumbersAndPunctuation;
    textField_->returnKeyType = ui::ReturnKeyType::Done;
    textField_->contentHorizontalAlignment = ui::ControlContentHorizontalAlignment::Center;
    textField_->contentVerticalAlignment = ui::ControlContentVerticalAlignment::Center;
    textField_->setTextAlignment(ui::TextAlignment::Center);
    textField_->setDelegate(std::static_pointer_cast<ZDQuantityInputBox>(sharedFromThis()));
    textField_->setEnabled(editableTextField);
    addSubview(textField_);

    refreshText();
    base::NotificationCenter::defaultCenter().addObserver(
        sharedFromThis(), ui::TextFieldTextDidChangeNotification, nullptr,
        [weak](const base::Notification& note) {
            if (auto self = weak.lock())
                self->onTextChanged(note.object.get());
        });
}

void ZDQuantityInputBox::refreshText() {
    textField_->setText(std::to_string(quantityValue_));
}

void ZDQuantityInputBox::tellChanged() {
    if (auto d = delegate.lock())
        d->didQuantityInputBoxChanged(*this);
}

void ZDQuantityInputBox::setupWithValue(uint32_t value, uint32_t minValue, uint32_t maxValue, uint32_t stepValue) {
    quantityValue_ = value;
    minValue_ = minValue;
    maxValue_ = maxValue;
    stepValue_ = stepValue;
    validValues_.reset();
    if (stepValue_ == 0)
        stepValue_ = 1;
    minValue_ = std::max(minValue_, stepValue_);
    maxValue_ = std::max(maxValue_, minValue_);
    refreshText();
}

void ZDQuantityInputBox::setQuantityValue(uint32_t value) {
    quantityValue_ = std::min(std::max(value, minValue_), maxValue_);
    refreshText();
}

void ZDQuantityInputBox::setMaxValue(uint32_t value) {
    if (value < minValue_) {
        maxValue_ = minValue_;
        setQuantityValue(minValue_);
        tellChanged();
    } else {
        maxValue_ = value;
    }
    if (quantityValue_ > maxValue_) {
        setQuantityValue(maxValue_);
        tellChanged();
    }
}

void ZDQuantityInputBox::setMinValue(uint32_t value) {
    if (value > maxValue_) {
        minValue_ = maxValue_;
        setQuantityValue(maxValue_);
        tellChanged();
    } else {
        minValue_ = value;
    }
    if (quantityValue_ < minValue_) {
        setQuantityValue(minValue_);
        tellChanged();
    }
}

void ZDQuantityInputBox::setStepValue(uint32_t value) {
    if (value != 0)
        stepValue_ = value;
}

void ZDQuantityInputBox::setValidValues(std::optional<std::vector<uint32_t>> values) {
    validValues_ = std::move(values);
    if (validValues_ && !validValues_->empty()) {
        quantityValue_ = validValues_->front();
    } else {
        validValues_.reset();
        quantityValue_ = minValue_;
    }
    refreshText();
}

void ZDQuantityInputBox::increaseButtonEvent() {
    if (validValues_) {
        const auto& list = *validValues_;
        auto at = std::find(list.begin(), list.end(), quantityValue_);
        if (at == list.end() || at + 1 == list.end())
            return;
        quantityValue_ = *(at + 1);
    } else {
        const uint64_t q = quantityValue_, step = stepValue_;
        uint64_t c = std::min<uint64_t>(q + step, maxValue_);
        while (c % step != 0 && c > q)
            --c;
        if (c == q)
            return;
        quantityValue_ = static_cast<uint32_t>(c);
    }
    refreshText();
    tellChanged();
}

void ZDQuantityInputBox::decreaseButtonEvent() {
    if (validValues_) {
        const auto& list = *validValues_;
        auto at = std::find(list.begin(), list.end(), quantityValue_);
        if (at == list.end() || at == list.begin())
            return;
        quantityValue_ = *(at - 1);
    } else {
        const uint64_t q = quantityValue_, step = stepValue_;
        uint64_t c = q < step ? minValue_ : std::max<uint64_t>(q - step, minValue_);
        while (c % step != 0 && c < q)
            ++c;
        if (c == q)
            return;
        quantityValue_ = static_cast<uint32_t>(c);
    }
    refreshText();
    tellChanged();
}

void ZDQuantityInputBox::onTextChanged(const void* sender) {
    if (sender != textField_.get())
        return;
    const std::string& text = textField_->text();
    if (text.empty()) {
        quantityValue_ = 0;
        return;
    }
    const uint64_t typed = leadingNumber(text, maxValue_);
    if (validValues_) {
        // The largest listed value not above the typed number; the typed number when none is.
        uint64_t result = typed;
        uint64_t smallest = static_cast<uint64_t>(validValues_->back()) + 1;
        for (uint32_t v : *validValues_) {
            if (v <= typed && typed - v < smallest) {
                smallest = typed - v;
                result = v;
            }
        }
        const uint32_t value = static_cast<uint32_t>(std::min<uint64_t>(result, maxValue_));
        if (value == quantityValue_)
            return;
        quantityValue_ = value;
        refreshText();
        tellChanged();
        return;
    }
    if (typed > maxValue_) {
        quantityValue_ = maxValue_;
        refreshText();
    } else if (typed < minValue_) {
        quantityValue_ = minValue_;
        refreshText();
    } else {
        quantityValue_ = static_cast<uint32_t>(typed);
    }
    tellChanged();
}

std::optional<bool> ZDQuantityInputBox::textFieldShouldChangeCharactersInRange(ui::TextField&, ui::TextRange range,
                                                                               const std::string& replacement) {
    if (range.length != 0)
        return true;
    return std::all_of(replacement.begin(), replacement.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<bool> ZDQuantityInputBox::textFieldShouldReturn(ui::TextField&) {
    if (textField_->text().empty()) {
        quantityValue_ = minValue_;
        refreshText();
    }
    onTextChanged(textField_.get());
    textField_->resignFirstResponder();
    return true;
}

void ZDQuantityInputBox::textFieldDidBeginEditing(ui::TextField&) {
    if (auto d = delegate.lock())
        d->didQuantityInputBoxBeginEditing(*this);
}

std::shared_ptr<ZDQuantityInputBox2> ZDQuantityInputBox2::create(const ui::Rect& frame) {
    std::shared_ptr<ZDQuantityInputBox2> box(new ZDQuantityInputBox2());
    box->initWithFrame(frame);
    return box;
}

void ZDQuantityInputBox2::initWithFrame(const ui::Rect& frame) {
    ZDQuantityInputBox::initWithFrame(frame);
    auto gray = ZDImage::imageNamed("darev_cart_quantity_box_gray");
    for (const auto& button : {decreaseButton_, increateButton_}) {
        button->setImage(nullptr, ui::ControlStateNormal);
        button->setBackgroundImage(gray ? gray->stretchable(3, 3) : nullptr, ui::ControlStateNormal);
    }
    auto resize = [](ui::ImageView& view, const std::string& name) {
        auto image = ZDImage::imageNamed(name);
        view.setImage(image);
        view.setFrame({view.frame().origin, sizeOf(image)});
    };
    resize(*decImageView_, "darev_icon_order_-");
    resize(*incImageView_, "darev_icon_order_+");
    textField_->setBackground(nullptr);
    textField_->setBackgroundColor(ui::Color::whiteColor());
    textField_->setFont(ui::Font::systemFont(20));
    setFrame(frame);
}

void ZDQuantityInputBox2::setFrame(const ui::Rect& frame) {
    ZDQuantityInputBox::setFrame(frame);
    if (!textField_)
        return;
    const double third = frame.width() / 3, h = frame.height();
    decreaseButton_->setFrame({0, 0, third, h});
    textField_->setFrame({third, 0, third, h});
    increateButton_->setFrame({2 * third, 0, third, h});
    for (const auto& icon : {decImageView_, incImageView_}) {
        const ui::Size s = icon->frame().size;
        icon->setFrame({(third - s.width) / 2, (h - s.height) / 2, s.width, s.height});
    }
}

std::shared_ptr<ZDQuantityInputBox3> ZDQuantityInputBox3::create(const ui::Rect& frame) {
    std::shared_ptr<ZDQuantityInputBox3> box(new ZDQuantityInputBox3());
    box->initWithFrame(frame);
    return box;
}

void ZDQuantityInputBox3::initWithFrame(const ui::Rect& frame) {
    ZDQuantityInputBox::initWithFrame(frame);
    decImageView_->removeFromSuperview();
    incImageView_->removeFromSuperview();
    decreaseButton_->setImage(ZDImage::imageNamed("sku_button_minus_normal"), ui::ControlStateNormal);
    decreaseButton_->setImage(ZDImage::imageNamed("sku_button_minus_down"), ui::ControlStateHighlighted);
    decreaseButton_->setBackgroundColor(ui::Color::whiteColor());
    decreaseButton_->setFrame({0, 0, 40, 40});
    textField_->setBackground(ZDImage::imageNamed("sku_Inputbox"));
    textField_->setFont(ui::Font::systemFont(14));
    textField_->setTextColor(UIColorEX::colorWithHexValue(0x666666));
    textField_->setFrame({42, 0, 70, 40});
    increateButton_->setImage(ZDImage::imageNamed("sku_button_plus_normal"), ui::ControlStateNormal);
    increateButton_->setImage(ZDImage::imageNamed("sku_button_plus_down"), ui::ControlStateHighlighted);
    increateButton_->setFrame({114, 0, 40, 40});
    setFrame(frame);
}
