#include "ui/TextEditing.h"

#include <algorithm>

#include "base/Utf16.h"
#include "ui/Control.h"
#include "ui/ScrollView.h"

namespace ui {

std::string replacingUtf16Range(const std::string& text, TextRange range, const std::string& replacement) {
    size_t start = base::utf16ToUtf8Offset(text, range.location);
    size_t end = base::utf16ToUtf8Offset(text, range.end());
    return text.substr(0, start) + replacement + text.substr(end);
}

TextRange characterRangeBefore(const std::string& text, size_t caret) {
    size_t byteEnd = base::utf16ToUtf8Offset(text, caret);
    if (byteEnd == 0)
        return {0, 0};
    size_t byteStart = byteEnd - 1;
    while (byteStart > 0 && (static_cast<unsigned char>(text[byteStart]) & 0xC0) == 0x80)
        --byteStart;
    size_t start = base::utf8ToUtf16Offset(text, byteStart);
    size_t end = base::utf8ToUtf16Offset(text, byteEnd);
    return {start, end - start};
}

TextRange clampedUtf16Range(const std::string& text, TextRange range) {
    size_t length = base::utf16Length(text);
    range.location = std::min(range.location, length);
    range.length = std::min(range.length, length - range.location);
    return range;
}

template <class Base>
TextInputView<Base>::~TextInputView() {
    if (editing_)
        Keyboard::inputDidEndEditing(this);
}

template <class Base>
bool TextInputView<Base>::becomeFirstResponder() {
    if (this->isFirstResponder())
        return true;
    if (!this->canBecomeFirstResponder() || !this->window())
        return false;
    if (!shouldBeginEditing())
        return false;
    if (!Base::becomeFirstResponder())
        return false;
    editing_ = true;
    selectedRange_ = {base::utf16Length(text_), 0};
    editingStateChanged();
    Keyboard::inputDidBeginEditing(std::shared_ptr<KeyInput>(this->shared_from_this(), static_cast<KeyInput*>(this)));
    auto keep = this->shared_from_this();
    didBeginEditing();
    return true;
}

template <class Base>
bool TextInputView<Base>::resignFirstResponder() {
    if (!this->isFirstResponder()) {
        finishEditing();
        return true;
    }
    if (!this->isForcedResign() && !shouldEndEditing())
        return false;
    if (!Base::resignFirstResponder())
        return false;
    finishEditing();
    return true;
}

template <class Base>
void TextInputView<Base>::finishEditing() {
    if (!editing_)
        return;
    editing_ = false;
    editingStateChanged();
    Keyboard::inputDidEndEditing(this);
    auto keep = this->shared_from_this();
    didEndEditing();
}

template <class Base>
void TextInputView<Base>::willMoveToWindow(Window* newWindow) {
    Base::willMoveToWindow(newWindow);
    if (editing_ && newWindow != this->window().get())
        this->endEditing(true);
}

template <class Base>
void TextInputView<Base>::deleteBackward() {
    if (!editing_)
        return;
    TextRange range = selectedRange_.length ? selectedRange_ : characterRangeBefore(text_, selectedRange_.location);
    if (range.length)
        replaceRange(range, "");
}

template <class Base>
void TextInputView<Base>::replaceText(TextRange range, const std::string& replacement) {
    text_ = replacingUtf16Range(text_, range, replacement);
    selectedRange_ = {range.location + base::utf16Length(replacement), 0};
}

template class TextInputView<Control>;
template class TextInputView<ScrollView>;

}  // namespace ui
