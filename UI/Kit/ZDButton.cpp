#include "UI/Kit/ZDButton.h"

#include "Assist/ZDImage.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"

namespace {

template <class T>
std::weak_ptr<T> weakOf(T& object) {
    return std::static_pointer_cast<T>(object.sharedFromThis());
}

}  // namespace

std::shared_ptr<ZDButton> ZDButton::create(const ui::Rect& frame) {
    std::shared_ptr<ZDButton> button(new ZDButton());
    button->initWithFrame(frame);
    return button;
}

void ZDButton::initWithFrame(const ui::Rect& frame) {
    ui::Control::initWithFrame(frame);
    label_ = ui::Label::create({10, 0, frame.width(), frame.height()});
    label_->setBackgroundColor(ui::Color::gray());
    label_->setFont(ui::Font::named("Arial", 15));
    label_->setTextColor(ui::Color::rgba(249 / 255.0, 216 / 255.0, 183 / 255.0));
    label_->setTextAlignment(ui::TextAlignment::Center);
    addSubview(label_);
    auto weak = weakOf(*this);
    addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
        if (auto self = weak.lock())
            self->clicked();
    }, ui::ControlEventTouchUpInside);
}

void ZDButton::setStyle(int style) {
    style_ = style;
    if (style == 0 || style == 1) {
        checkname_ = "checked.png";
        uncheckname_ = "unchecked.png";
    } else if (style == 2) {
        checkname_ = "radio.png";
        uncheckname_ = "unradio.png";
    }
    setChecked(checked_);
}

void ZDButton::setChecked(bool checked) {
    checked_ = checked;
    if (icon)
        icon->setImage(ZDImage::imageNamed(checked ? checkname_ : uncheckname_));
}

void ZDButton::clicked() {
    // A grouped button leaves the choice to its group, which checks it and unchecks the rest.
    if (auto group = delegate.lock(); group && group->checkButtonClicked(*this))
        return;
    setChecked(!checked_);
}

void ZDRadioButton::add(const std::shared_ptr<ZDButton>& button) {
    button->delegate = shared_from_this();
    if (button->isChecked()) {
        text_ = button->label()->text();
        value_ = button->value;
    }
    children_.push_back(button);
}

bool ZDRadioButton::checkButtonClicked(ZDButton& button) {
    if (button.isChecked())
        return true;
    for (const auto& child : children_)
        if (child->isChecked())
            child->setChecked(false);
    button.setChecked(true);
    text_ = button.label()->text();
    value_ = button.value;
    return true;
}

std::shared_ptr<ZDCheckBox> ZDCheckBox::create(const ui::Rect& frame) {
    std::shared_ptr<ZDCheckBox> box(new ZDCheckBox());
    box->initWithFrame(frame);
    return box;
}

void ZDCheckBox::initWithFrame(const ui::Rect& frame) {
    ui::Button::initWithFrame(frame);
    contentHorizontalAlignment = ui::ControlContentHorizontalAlignment::Left;
    setImage(ZDImage::imageNamed("darev_checkbox_no.png"), ui::ControlStateNormal);
    auto weak = weakOf(*this);
    addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
        if (auto self = weak.lock())
            self->checkBoxClicked();
    }, ui::ControlEventTouchUpInside);
}

void ZDCheckBox::setChecked(bool checked) {
    checked_ = checked;
    setImage(ZDImage::imageNamed(checked ? "darev_checkbox_yes.png" : "darev_checkbox_no.png"), ui::ControlStateNormal);
}

void ZDCheckBox::checkBoxClicked() {
    setChecked(!checked_);
    if (cbDelegate)
        cbDelegate->checkBoxStatusChanged(checked_);
}

std::shared_ptr<ZDCustomButton> ZDCustomButton::create(const ui::Rect& frame) {
    std::shared_ptr<ZDCustomButton> button(new ZDCustomButton());
    button->initWithFrame(frame);
    return button;
}

void ZDCustomButton::initWithFrame(const ui::Rect& frame) {
    ui::Control::initWithFrame(frame);
    const double w = frame.width(), h = frame.height();
    bg_ = ui::ImageView::create({0, 0, w, h});
    addSubview(bg_);
    icon_ = ui::ImageView::create({0, 0, w / 2, h});
    bg_->addSubview(icon_);
    label_ = ui::Label::create({w / 2, 0, w / 2, h});
    label_->setBackgroundColor(ui::Color::clear());
    bg_->addSubview(label_);
    auto weak = weakOf(*this);
    addTarget(sharedFromThis(), [weak](ui::Control&, unsigned) {
        if (auto self = weak.lock())
            self->onClicked();
    }, ui::ControlEventTouchUpInside);
}

void ZDCustomButton::showIcon(const std::string& name) {
    shownIcon_ = name;
    icon_->setImage(ZDImage::imageNamed(name));
}

void ZDCustomButton::showBg(const std::string& name) {
    shownBg_ = name;
    bg_->setImage(ZDImage::imageNamed(name));
}

void ZDCustomButton::setBgImg(const std::string& normalName, const std::string& pressName) {
    imgBgNorName_ = normalName;
    imgBgPressName_ = pressName;
    showBg(checked_ ? pressName : normalName);
}

void ZDCustomButton::setIconNor(const std::string& name) {
    imgIconNorName_ = name;
    if (!checked_)
        showIcon(name);
}

void ZDCustomButton::setIconPress(const std::string& name) {
    arImgIconCheckNames_.push_back(name);
    if (checked_ && arImgIconCheckNames_.size() == 1)
        showIcon(name);
}

void ZDCustomButton::setTextColor(const ui::Color& color, const ui::Color& selectColor) {
    textColor_ = color;
    textSelectColor_ = selectColor;
    label_->setTextColor(checked_ ? selectColor : color);
}

void ZDCustomButton::resetButtonNormal() {
    indexOnChecked_ = -1;
    checked_ = false;
    showIcon(imgIconNorName_);
    showBg(imgBgNorName_);
    if (textColor_)
        label_->setTextColor(*textColor_);
}

void ZDCustomButton::onClicked() {
    checked_ = true;
    if (!imgBgPressName_.empty())
        showBg(imgBgPressName_);
    if (!arImgIconCheckNames_.empty()) {
        indexOnChecked_ = (indexOnChecked_ + 1) % static_cast<int>(arImgIconCheckNames_.size());
        showIcon(arImgIconCheckNames_[static_cast<size_t>(indexOnChecked_)]);
    }
    if (textSelectColor_)
        label_->setTextColor(*textSelectColor_);
}

std::shared_ptr<ZDFloatLayer> ZDFloatLayer::create(const ui::Rect& frame) {
    std::shared_ptr<ZDFloatLayer> layer(new ZDFloatLayer());
    layer->view_ = ui::View::create(frame);
    layer->view_->setBackgroundColor(ui::Color::whiteColor());
    layer->view_->setAlpha(0.5);
    std::weak_ptr<ZDFloatLayer> weak = layer;
    layer->view_->addGestureRecognizer(ui::TapGestureRecognizer::create([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->singleTap();
    }));
    return layer;
}

void ZDFloatLayer::singleTap() {
    if (auto d = floatLayerDelegate.lock())
        d->onSingleTap(*this);
}
