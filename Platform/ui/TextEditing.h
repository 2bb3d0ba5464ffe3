// What the text inputs (TextField, TextView) share: the text and selection they edit, and the
// responder steps of editing, with hooks each input fills in with its delegate and events.
//
// Contract:
// - Main thread only. Becoming first responder (allowed only in a window) asks
//   shouldBeginEditing, makes the base first responder, puts the caret at the end of the text,
//   calls editingStateChanged, shows the keyboard (ui/Keyboard.h) and calls didBeginEditing.
// - Resigning asks shouldEndEditing unless View::endEditing(true) forces it; ending editing
//   calls editingStateChanged, tells the keyboard, then calls didEndEditing. Leaving the window
//   forces the end; so does destruction, silently (the keyboard only is told).
// - The keyboard's delete replaces the selection, or the character before the caret, through
//   replaceRange.
#pragma once

#include <memory>
#include <string>

#include "ui/AttributedString.h"
#include "ui/Keyboard.h"

namespace ui {

class Window;

// The text with `range` (UTF-16 units) replaced, and the range of the character before
// UTF-16 offset `caret` (empty at the start).
std::string replacingUtf16Range(const std::string& text, TextRange range, const std::string& replacement);
TextRange characterRangeBefore(const std::string& text, size_t caret);
// `range` cut to lie within `text` (UTF-16 units).
TextRange clampedUtf16Range(const std::string& text, TextRange range);

// A view (Base: Control or ScrollView) that edits text through the keyboard.
template <class Base>
class TextInputView : public Base, public KeyInput, public TextInputTraits {
public:
    ~TextInputView() override;

    const std::string& text() const { return text_; }
    bool isEditing() const { return editing_; }
    // The selection in UTF-16 units; an empty range is the caret.
    TextRange selectedRange() const { return selectedRange_; }
    void setSelectedRange(TextRange range) { selectedRange_ = clampedUtf16Range(text_, range); }

    // Responder.
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    // KeyInput.
    bool hasText() const override { return !text_.empty(); }
    void deleteBackward() override;

    void willMoveToWindow(Window* newWindow) override;

protected:
    TextInputView() = default;

    // Puts `replacement` in place of `range` (already within the text) and the caret after it.
    void replaceText(TextRange range, const std::string& replacement);

    std::string text_;
    bool editing_ = false;
    TextRange selectedRange_;

private:
    // The delegate's answers (true when it has none).
    virtual bool shouldBeginEditing() = 0;
    virtual bool shouldEndEditing() = 0;
    // Right after editing_ changes, before the keyboard hears of it.
    virtual void editingStateChanged() {}
    // Tell the delegate and observers.
    virtual void didBeginEditing() = 0;
    virtual void didEndEditing() = 0;
    // Replaces `range` by `replacement` when the delegate agrees.
    virtual void replaceRange(TextRange range, const std::string& replacement) = 0;

    void finishEditing();
};

}  // namespace ui
