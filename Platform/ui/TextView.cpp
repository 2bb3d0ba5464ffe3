#include "ui/TextView.h"

#include <algorithm>
#include <cmath>

#include "base/NotificationCenter.h"
#include "base/Utf16.h"
#include "ui/GraphicsContext.h"
#include "ui/TextLayout.h"
#include "ui/Touch.h"

namespace ui {

namespace {
constexpr double kLinePadding = 5;
}

// The view that carries the text in the scrolled content; it takes no touches.
class TextView::ContentView final : public View {
public:
    static std::shared_ptr<ContentView> make(const std::shared_ptr<TextView>& owner) {
        auto view = std::shared_ptr<ContentView>(new ContentView());
        view->owner_ = owner;
        view->initWithFrame({});
        view->userInteractionEnabled = false;
        return view;
    }
    std::string className() const override { return "TextContainerView"; }
    void drawRect(GraphicsContext& context, const Rect&) override {
        auto owner = owner_.lock();
        if (!owner || !owner->layout_)
            return;
        context.setFillColor(owner->textColor_);
        owner->layout_->draw(context, owner->textOrigin());
    }

private:
    ContentView() = default;
    std::weak_ptr<TextView> owner_;
};

std::shared_ptr<TextView> TextView::create(const Rect& frame) {
    auto view = std::shared_ptr<TextView>(new TextView());
    view->initWithFrame(frame);
    return view;
}

void TextView::initWithFrame(const Rect& frame) {
    ScrollView::initWithFrame(frame);
    setBackgroundColor(Color::whiteColor());
    alwaysBounceVertical = true;
    contentView_ = ContentView::make(std::static_pointer_cast<TextView>(shared_from_this()));
    insertSubviewAtIndex(contentView_, 0);
    relayoutText();
}

void TextView::setDelegate(const std::shared_ptr<TextViewDelegate>& delegate) {
    delegate_ = delegate;
    ScrollView::setDelegate(delegate);
}

void TextView::setText(const std::string& text) {
    text_ = text;
    selectedRange_ = {base::utf16Length(text_), 0};
    relayoutText();
}

void TextView::setFont(const Font& font) {
    font_ = font;
    relayoutText();
}

void TextView::setTextColor(const Color& color) {
    textColor_ = color;
    relayoutText();
}

void TextView::setTextAlignment(TextAlignment alignment) {
    textAlignment_ = alignment;
    relayoutText();
}

void TextView::setTextContainerInset(const EdgeInsets& inset) {
    textContainerInset_ = inset;
    relayoutText();
}

void TextView::setEditable(bool editable) {
    editable_ = editable;
    if (!editable && editing_)
        endEditing(true);
}

Point TextView::textOrigin() const {
    return {textContainerInset_.left + kLinePadding, textContainerInset_.top};
}

void TextView::relayoutText() {
    double width = bounds().width();
    laidOutWidth_ = width;
    TextAttributes attributes;
    attributes.font = font_;
    attributes.foregroundColor = textColor_;
    ParagraphStyle style;
    style.alignment = textAlignment_;
    attributes.paragraphStyle = style;
    TextContainer container;
    container.width = std::max(1.0, width - textContainerInset_.left - textContainerInset_.right - 2 * kLinePadding);
    layout_ = std::make_shared<TextLayout>(AttributedString(text_, attributes), container);
    // An empty text, or one ending in a line break, still has a line for the caret.
    double textHeight = layout_->size().height;
    if (text_.empty() || text_.back() == '\n')
        textHeight += font_.lineHeight();
    double height = std::ceil(textHeight + textContainerInset_.top + textContainerInset_.bottom);
    setContentSize({width, height});
    if (contentView_) {
        contentView_->setFrame({0, 0, width, std::max(height, bounds().height())});
        contentView_->setNeedsDisplay();
    }
    placeCaret();
}

void TextView::placeCaret() {
    if (!editing_ || !contentView_ || !window()) {
        caret_.remove();
        return;
    }
    caret_.place(*contentView_, caretRectForPosition(selectedRange_.end()), true);
}

void TextView::layoutSubviews() {
    ScrollView::layoutSubviews();
    if (bounds().width() != laidOutWidth_)
        relayoutText();
}

Rect TextView::caretRectForPosition(size_t position) const {
    Point origin = textOrigin();
    size_t length = base::utf16Length(text_);
    position = std::min(position, length);
    double lineHeight = font_.lineHeight();
    if (text_.empty())
        return {origin.x, origin.y, 0, lineHeight};
    if (position == length && text_.back() == '\n') {
        // The caret after a final line break stands on the empty line below the text.
        return {origin.x, origin.y + layout_->size().height, 0, lineHeight};
    }
    return layout_->caretRect(position).offsetBy(origin.x, origin.y);
}

void TextView::scrollRangeToVisible(TextRange range) {
    Rect caret = caretRectForPosition(range.end());
    scrollRectToVisible(caret.insetBy(0, -textContainerInset_.bottom / 2), false);
}

// Editing.

bool TextView::shouldBeginEditing() {
    auto d = delegate();
    return !d || d->textViewShouldBeginEditing(*this) != false;
}

bool TextView::shouldEndEditing() {
    auto d = delegate();
    return !d || d->textViewShouldEndEditing(*this) != false;
}

void TextView::didBeginEditing() {
    if (auto d = delegate())
        d->textViewDidBeginEditing(*this);
    base::NotificationCenter::defaultCenter().postNotificationName(TextViewTextDidBeginEditingNotification,
                                                                   shared_from_this());
}

void TextView::didEndEditing() {
    if (auto d = delegate())
        d->textViewDidEndEditing(*this);
    base::NotificationCenter::defaultCenter().postNotificationName(TextViewTextDidEndEditingNotification,
                                                                   shared_from_this());
}

void TextView::touchesEnded(const TouchSet& touches, Event&) {
    if (touches.empty() || isDragging() || !editable_)
        return;
    Point p = touches.front()->locationInView(contentView_.get());
    Point origin = textOrigin();
    size_t caret = layout_->caretIndexAtPoint({p.x - origin.x, p.y - origin.y});
    bool wasEditing = editing_;
    if (!becomeFirstResponder())
        return;
    TextRange before = selectedRange_;
    setSelectedRange({caret, 0});
    placeCaret();
    if (wasEditing && selectedRange_ != before) {
        if (auto d = delegate())
            d->textViewDidChangeSelection(*this);
    }
}

void TextView::insertText(const std::string& text) {
    if (editing_)
        replaceRange(selectedRange_, text);
}

void TextView::replaceRange(TextRange range, const std::string& replacement) {
    auto keep = shared_from_this();
    if (auto d = delegate(); d && d->textViewShouldChangeTextInRange(*this, range, replacement) == false)
        return;
    replaceText(clampedUtf16Range(text_, range), replacement);
    relayoutText();
    scrollRangeToVisible(selectedRange_);
    if (auto d = delegate()) {
        d->textViewDidChangeSelection(*this);
        d->textViewDidChange(*this);
    }
    base::NotificationCenter::defaultCenter().postNotificationName(TextViewTextDidChangeNotification, keep);
}

}  // namespace ui
