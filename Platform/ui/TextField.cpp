#include "ui/TextField.h"

#include <algorithm>

#include "base/NotificationCenter.h"
#include "base/Utf16.h"
#include "ui/Button.h"
#include "ui/GraphicsContext.h"
#include "ui/TextLayout.h"
#include "ui/Touch.h"

namespace ui {

namespace {

constexpr double kClearButtonSize = 19;
const Color kPlaceholderColor = Color::white(0.7);
const char* const kBullet = "\xE2\x80\xA2";  // U+2022

// The grey round button with a white cross that clears the field.
class ClearButton final : public Button {
public:
    static std::shared_ptr<ClearButton> make() {
        auto button = std::shared_ptr<ClearButton>(new ClearButton());
        button->initWithFrame({0, 0, kClearButtonSize, kClearButtonSize});
        return button;
    }
    void drawRect(GraphicsContext& context, const Rect&) override {
        Rect b = bounds();
        double side = std::min(b.width(), b.height());
        Rect circle(b.midX() - side / 2, b.midY() - side / 2, side, side);
        context.setFillColor(Color::white(isHighlighted() ? 0.45 : 0.7));
        context.fillEllipseInRect(circle);
        context.setStrokeColor(Color::whiteColor());
        context.setLineWidth(1.5);
        double arm = side * 0.2;
        context.beginPath();
        context.moveTo({b.midX() - arm, b.midY() - arm});
        context.addLineTo({b.midX() + arm, b.midY() + arm});
        context.moveTo({b.midX() + arm, b.midY() - arm});
        context.addLineTo({b.midX() - arm, b.midY() + arm});
        context.strokePath();
    }

private:
    ClearButton() = default;
    void stateDidChange() override { setNeedsDisplay(); }
};

// The top of a line `height` tall placed in `rect` by the vertical alignment.
double alignedTop(const Rect& rect, double height, ControlContentVerticalAlignment alignment) {
    if (alignment == ControlContentVerticalAlignment::Center || alignment == ControlContentVerticalAlignment::Fill)
        return rect.y() + (rect.height() - height) / 2;
    if (alignment == ControlContentVerticalAlignment::Bottom)
        return rect.y() + rect.height() - height;
    return rect.y();
}

// Draws one laid-out line in `rect`, clipped, placed by the vertical alignment.
void drawLine(GraphicsContext& context, const TextLayout& layout, const Rect& rect,
              ControlContentVerticalAlignment alignment) {
    GraphicsStateSaver saver(context);
    context.clipToRect(rect);
    layout.draw(context, {rect.x(), alignedTop(rect, layout.size().height, alignment)});
}

}  // namespace

std::shared_ptr<TextField> TextField::create(const Rect& frame) {
    auto field = std::shared_ptr<TextField>(new TextField());
    field->initWithFrame(frame);
    return field;
}

void TextField::initWithFrame(const Rect& frame) {
    TextInputView::initWithFrame(frame);
    contentVerticalAlignment = ControlContentVerticalAlignment::Center;
    clearButton_ = ClearButton::make();
    clearButton_->setHidden(true);
    std::weak_ptr<TextField> weak = std::static_pointer_cast<TextField>(shared_from_this());
    clearButton_->addTarget(nullptr, [weak](Control&, unsigned) {
        if (auto self = weak.lock())
            self->clearButtonTapped();
    }, ControlEventTouchUpInside);
    addSubview(clearButton_);
}

// Text and appearance.

void TextField::setText(const std::string& text) {
    text_ = text;
    attributedSet_ = false;
    selectedRange_ = {base::utf16Length(text_), 0};
    updateOverlays();
}

TextAttributes TextField::baseAttributes() const {
    TextAttributes attributes;
    attributes.font = font_;
    attributes.foregroundColor = textColor_;
    ParagraphStyle style;
    style.alignment = textAlignment_;
    attributes.paragraphStyle = style;
    return attributes;
}

AttributedString TextField::attributedText() const {
    return attributedSet_ ? attributed_ : AttributedString(text_, baseAttributes());
}

void TextField::setAttributedText(const AttributedString& text) {
    text_ = text.string();
    attributed_ = text;
    attributedSet_ = true;
    selectedRange_ = {base::utf16Length(text_), 0};
    updateOverlays();
}

void TextField::setPlaceholder(const std::string& placeholder) {
    placeholder_ = placeholder;
    setNeedsDisplay();
}

void TextField::setFont(const Font& font) {
    font_ = font;
    setNeedsDisplay();
}

void TextField::setTextColor(const Color& color) {
    textColor_ = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment) {
    textAlignment_ = alignment;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style) {
    borderStyle_ = style;
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::setBackground(std::shared_ptr<Image> image) {
    background_ = std::move(image);
    setNeedsDisplay();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
    clearButtonMode_ = mode;
    updateOverlays();
}

void TextField::replaceOverlayView(std::shared_ptr<View>& slot, std::shared_ptr<View> view) {
    if (slot && slot != view)
        slot->removeFromSuperview();
    slot = std::move(view);
    if (slot)
        addSubview(slot);
    updateOverlays();
}

void TextField::setLeftView(std::shared_ptr<View> view) {
    replaceOverlayView(leftView_, std::move(view));
}

void TextField::setLeftViewMode(TextFieldViewMode mode) {
    leftViewMode_ = mode;
    updateOverlays();
}

void TextField::setRightView(std::shared_ptr<View> view) {
    replaceOverlayView(rightView_, std::move(view));
}

void TextField::setRightViewMode(TextFieldViewMode mode) {
    rightViewMode_ = mode;
    updateOverlays();
}

void TextField::setSecureTextEntry(bool secure) {
    secure_ = secure;
    setNeedsDisplay();
}

std::string TextField::displayedText() const {
    if (!secure_)
        return text_;
    std::string bullets;
    for (unsigned char c : text_) {
        if ((c & 0xC0) != 0x80)
            bullets += kBullet;
    }
    return bullets;
}

std::optional<std::string> TextField::dumpText() const {
    if (text_.empty())
        return placeholder_;
    return displayedText();
}

// Overlays and layout.

bool TextField::viewModeShows(TextFieldViewMode mode) const {
    switch (mode) {
    case TextFieldViewMode::Never: return false;
    case TextFieldViewMode::WhileEditing: return editing_;
    case TextFieldViewMode::UnlessEditing: return !editing_;
    case TextFieldViewMode::Always: return true;
    }
    return false;
}

bool TextField::clearButtonShows() const {
    return !text_.empty() && viewModeShows(clearButtonMode_);
}

void TextField::updateOverlays() {
    if (clearButton_)
        clearButton_->setHidden(!clearButtonShows());
    if (leftView_)
        leftView_->setHidden(!viewModeShows(leftViewMode_));
    if (rightView_)
        rightView_->setHidden(!viewModeShows(rightViewMode_));
    setNeedsLayout();
    setNeedsDisplay();
    placeCaret(true);
}

Rect TextField::borderRectForBounds(const Rect& bounds) const {
    return bounds;
}

Rect TextField::leftViewRectForBounds(const Rect& bounds) const {
    if (!leftView_)
        return {};
    Size size = leftView_->frame().size;
    return {bounds.x(), bounds.y() + (bounds.height() - size.height) / 2, size.width, size.height};
}

Rect TextField::rightViewRectForBounds(const Rect& bounds) const {
    if (!rightView_)
        return {};
    Size size = rightView_->frame().size;
    return {bounds.maxX() - size.width, bounds.y() + (bounds.height() - size.height) / 2, size.width, size.height};
}

Rect TextField::clearButtonRectForBounds(const Rect& bounds) const {
    double right = bounds.maxX() - 5;
    if (rightView_ && viewModeShows(rightViewMode_))
        right = rightViewRectForBounds(bounds).minX();
    return {right - kClearButtonSize, bounds.y() + (bounds.height() - kClearButtonSize) / 2,
            kClearButtonSize, kClearButtonSize};
}

Rect TextField::textRectForBounds(const Rect& bounds) const {
    double inset = borderStyle_ == TextBorderStyle::RoundedRect ? 7
                   : borderStyle_ == TextBorderStyle::None ? 0 : 2;
    double left = bounds.x() + inset;
    double right = bounds.maxX() - inset;
    if (leftView_ && viewModeShows(leftViewMode_))
        left = std::max(left, leftViewRectForBounds(bounds).maxX());
    if (rightView_ && viewModeShows(rightViewMode_))
        right = std::min(right, rightViewRectForBounds(bounds).minX());
    if (clearButtonShows())
        right = std::min(right, clearButtonRectForBounds(bounds).minX() - 2);
    return {left, bounds.y(), std::max(0.0, right - left), bounds.height()};
}

Rect TextField::placeholderRectForBounds(const Rect& bounds) const {
    return textRectForBounds(bounds);
}

Rect TextField::editingRectForBounds(const Rect& bounds) const {
    return textRectForBounds(bounds);
}

void TextField::layoutSubviews() {
    TextInputView::layoutSubviews();
    Rect b = bounds();
    if (leftView_)
        leftView_->setFrame(leftViewRectForBounds(b));
    if (rightView_)
        rightView_->setFrame(rightViewRectForBounds(b));
    clearButton_->setFrame(clearButtonRectForBounds(b));
    placeCaret(false);
}

void TextField::drawRect(GraphicsContext& context, const Rect&) {
    Rect b = borderRectForBounds(bounds());
    if (background_ && borderStyle_ != TextBorderStyle::RoundedRect) {
        context.drawImage(*background_, b);
    } else {
        switch (borderStyle_) {
        case TextBorderStyle::None:
            break;
        case TextBorderStyle::Line:
            context.setStrokeColor(Color::black());
            context.setLineWidth(1);
            context.strokeRect(b.insetBy(0.5, 0.5));
            break;
        case TextBorderStyle::Bezel:
            context.setStrokeColor(Color::white(0.5));
            context.setLineWidth(1);
            context.strokeRect(b.insetBy(0.5, 0.5));
            context.setStrokeColor(Color::white(0.8));
            context.strokeRect(b.insetBy(1.5, 1.5));
            break;
        case TextBorderStyle::RoundedRect:
            context.setFillColor(Color::whiteColor());
            context.beginPath();
            context.addRoundedRect(b.insetBy(0.5, 0.5), 5);
            context.fillPath();
            context.setStrokeColor(Color::white(0.8));
            context.setLineWidth(1);
            context.beginPath();
            context.addRoundedRect(b.insetBy(0.5, 0.5), 5);
            context.strokePath();
            break;
        }
    }
    if (text_.empty()) {
        if (placeholder_.empty())
            return;
        drawLine(context, placeholderLayout(), placeholderRectForBounds(bounds()), contentVerticalAlignment);
        return;
    }
    ShownLine line = shownLine();
    GraphicsStateSaver saver(context);
    context.clipToRect(line.rect);
    line.layout.draw(context, line.origin);
}

TextLayout TextField::placeholderLayout() const {
    TextAttributes attributes = baseAttributes();
    const double alpha = isEnabled() ? 1 : 0.5;
    attributes.foregroundColor = kPlaceholderColor.withAlpha(kPlaceholderColor.alpha * alpha);
    TextContainer container;
    container.width = placeholderRectForBounds(bounds()).width();
    container.maximumNumberOfLines = 1;
    container.lineBreakMode = LineBreakMode::TruncateTail;
    return TextLayout(AttributedString(placeholder_, attributes), container);
}

TextField::ShownLine TextField::shownLine() const {
    const Rect rect = editing_ ? editingRectForBounds(bounds()) : textRectForBounds(bounds());
    AttributedString shown = secure_ ? AttributedString(displayedText(), baseAttributes()) : attributedText();
    if (!isEnabled())
        shown.addAttributes({.foregroundColor = textColor_.withAlpha(textColor_.alpha * 0.5)}, {0, shown.length()});
    TextContainer container;
    container.width = rect.width();
    container.maximumNumberOfLines = 1;
    container.lineBreakMode = LineBreakMode::Clip;
    ShownLine line{TextLayout(shown, container), rect.origin, rect};
    if (editing_) {
        // A text wider than the field is laid out whole and moved left until the caret fits.
        TextContainer wide;
        wide.maximumNumberOfLines = 1;
        TextLayout whole(shown, wide);
        if (whole.size().width > rect.width()) {
            line.layout = std::move(whole);
            const double caretX = line.layout.caretRect(shownCaretIndex()).x();
            const double room = rect.width() - TextCaret::kWidth;
            if (caretX > room)
                line.origin.x -= caretX - room;
        }
    }
    line.origin.y = alignedTop(rect, line.layout.size().height, contentVerticalAlignment);
    return line;
}

size_t TextField::shownCaretIndex() const {
    const size_t caret = std::min(selectedRange_.end(), base::utf16Length(text_));
    if (!secure_)
        return caret;
    // One bullet, one UTF-16 unit, per character before the caret.
    size_t characters = 0;
    const size_t bytes = base::utf16ToUtf8Offset(text_, caret);
    for (size_t i = 0; i < bytes; ++i)
        if ((static_cast<unsigned char>(text_[i]) & 0xC0) != 0x80)
            ++characters;
    return characters;
}

void TextField::placeCaret(bool restart) {
    if (!editing_ || !window()) {
        caret_.remove();
        return;
    }
    Rect caret;
    if (text_.empty()) {
        // Before the placeholder: at the side the alignment starts from.
        const Rect rect = editingRectForBounds(bounds());
        const double height = font_.lineHeight();
        double x = rect.x();
        if (textAlignment_ == TextAlignment::Center)
            x = rect.midX();
        else if (textAlignment_ == TextAlignment::Right)
            x = rect.maxX();
        caret = {x, alignedTop(rect, height, contentVerticalAlignment), 0, height};
    } else {
        ShownLine line = shownLine();
        caret = line.layout.caretRect(shownCaretIndex()).offsetBy(line.origin.x, line.origin.y);
    }
    // Kept within the field's text rectangle.
    const Rect rect = editingRectForBounds(bounds());
    const double half = TextCaret::kWidth / 2;
    caret.origin.x = std::clamp(caret.x(), rect.x() + half, std::max(rect.x() + half, rect.maxX() - half));
    caret_.place(*this, caret, restart);
}

// Editing.

bool TextField::shouldBeginEditing() {
    auto d = delegate();
    return !d || d->textFieldShouldBeginEditing(*this) != false;
}

bool TextField::shouldEndEditing() {
    auto d = delegate();
    return !d || d->textFieldShouldEndEditing(*this) != false;
}

void TextField::didBeginEditing() {
    if (auto d = delegate())
        d->textFieldDidBeginEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidBegin);
    base::NotificationCenter::defaultCenter().postNotificationName(TextFieldTextDidBeginEditingNotification,
                                                                   shared_from_this());
}

void TextField::didEndEditing() {
    selectedRange_ = {base::utf16Length(text_), 0};
    if (auto d = delegate())
        d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    base::NotificationCenter::defaultCenter().postNotificationName(TextFieldTextDidEndEditingNotification,
                                                                   shared_from_this());
}

void TextField::endTrackingWithTouch(Touch* touch, Event* event) {
    TextInputView::endTrackingWithTouch(touch, event);
    if (touch && isEnabled() && bounds().contains(touch->locationInView(this)))
        becomeFirstResponder();
}

void TextField::insertText(const std::string& text) {
    if (!editing_)
        return;
    if (text == "\n") {
        returnKeyPressed();
        return;
    }
    replaceRange(selectedRange_, text);
}

void TextField::replaceRange(TextRange range, const std::string& replacement) {
    auto keep = shared_from_this();
    if (auto d = delegate(); d && d->textFieldShouldChangeCharactersInRange(*this, range, replacement) == false)
        return;
    // The delegate may have changed the text; keep the range within it.
    range = clampedUtf16Range(text_, range);
    if (attributedSet_) {
        // Typed text takes the attributes of the character before it.
        TextAttributes typing = attributed_.attributesAtIndex(range.location ? range.location - 1 : 0);
        AttributedString edited = attributed_.substring({0, range.location});
        edited.append(replacement, typing.empty() ? baseAttributes() : typing);
        edited.append(attributed_.substring({range.end(), base::utf16Length(text_) - range.end()}));
        attributed_ = edited;
    }
    replaceText(range, replacement);
    textDidChangeByUser();
}

void TextField::textDidChangeByUser() {
    updateOverlays();
    auto keep = shared_from_this();
    sendActionsForControlEvents(ControlEventEditingChanged);
    base::NotificationCenter::defaultCenter().postNotificationName(TextFieldTextDidChangeNotification, keep);
}

void TextField::clearButtonTapped() {
    auto keep = shared_from_this();
    if (auto d = delegate(); d && d->textFieldShouldClear(*this) == false)
        return;
    if (!editing_ && !becomeFirstResponder())
        return;
    if (text_.empty())
        return;
    text_.clear();
    attributed_ = AttributedString();
    selectedRange_ = {0, 0};
    textDidChangeByUser();
}

void TextField::returnKeyPressed() {
    auto keep = shared_from_this();
    if (auto d = delegate(); d && d->textFieldShouldReturn(*this) == false)
        return;
    // As on the platform, a field whose end-on-exit event has a target gives up the keyboard.
    bool resigns = hasActionsForControlEvents(ControlEventEditingDidEndOnExit);
    sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
    if (resigns)
        resignFirstResponder();
}

}  // namespace ui
