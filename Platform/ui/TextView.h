// Text views: scrolling, multi-line editable text, typed through the (simulated) keyboard.
//
// Contract:
// - Main thread only. A text view is a scroll view: its content size follows the text's
//   height (laid out in the bounds' width less textContainerInset and 5 points of padding on
//   each side), and typing scrolls the caret into view.
// - A tap (a touch that lifts without dragging) on an editable text view makes it first
//   responder and puts the caret at the tapped character; becoming first responder begins
//   editing and shows the keyboard (ui/Keyboard.h), resigning ends it, and so does leaving
//   the window.
// - Beginning: textViewShouldBeginEditing (false refuses), the previous first responder
//   resigns, textViewDidBeginEditing, TextViewTextDidBeginEditingNotification. Ending:
//   textViewShouldEndEditing (false refuses unless View::endEditing(true) forces it),
//   textViewDidEndEditing, TextViewTextDidEndEditingNotification.
// - Typing (a return inserts "\n") replaces the selection after textViewShouldChangeTextInRange
//   agrees; then textViewDidChangeSelection, textViewDidChange and
//   TextViewTextDidChangeNotification (object: the text view). Setting text in code tells
//   nobody. A tap that moves the caret while editing calls textViewDidChangeSelection.
// - While editing, the text view shows its blinking caret (ui/TextCaret.h) after the
//   selection, in the scrolled content.
// - The delegate is held weakly and is also the scroll view's delegate.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/AttributedString.h"
#include "ui/Font.h"
#include "ui/Keyboard.h"
#include "ui/ScrollView.h"
#include "ui/TextCaret.h"
#include "ui/TextEditing.h"

namespace ui {

class TextLayout;
class TextView;

inline constexpr const char* TextViewTextDidBeginEditingNotification = "UITextViewTextDidBeginEditingNotification";
inline constexpr const char* TextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";
inline constexpr const char* TextViewTextDidEndEditingNotification = "UITextViewTextDidEndEditingNotification";

// Every method is optional; nullopt answers "not implemented" (the view then goes ahead).
class TextViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<bool> textViewShouldBeginEditing(TextView&) { return std::nullopt; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual std::optional<bool> textViewShouldEndEditing(TextView&) { return std::nullopt; }
    virtual void textViewDidEndEditing(TextView&) {}
    virtual std::optional<bool> textViewShouldChangeTextInRange(TextView&, TextRange /*range*/,
                                                                const std::string& /*replacement*/) {
        return std::nullopt;
    }
    virtual void textViewDidChange(TextView&) {}
    virtual void textViewDidChangeSelection(TextView&) {}
};

extern template class TextInputView<ScrollView>;

// text(), isEditing(), the selection, deleteBackward and the responder steps of editing come
// from TextInputView (ui/TextEditing.h).
class TextView : public TextInputView<ScrollView> {
public:
    static std::shared_ptr<TextView> create(const Rect& frame = {});
    std::string className() const override { return "TextView"; }

    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TextViewDelegate>& delegate);

    void setText(const std::string& text);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(TextAlignment alignment);
    bool isEditable() const { return editable_; }
    // Making a view that is editing read-only ends its editing.
    void setEditable(bool editable);
    EdgeInsets textContainerInset() const { return textContainerInset_; }
    void setTextContainerInset(const EdgeInsets& inset);

    // The caret's rectangle for a UTF-16 offset, in content coordinates.
    Rect caretRectForPosition(size_t position) const;
    void scrollRangeToVisible(TextRange range);

    bool canBecomeFirstResponder() const override { return editable_; }
    void insertText(const std::string& text) override;

    // A text view keeps its touches (they do not go on up the responder chain).
    void touchesBegan(const TouchSet&, Event&) override {}
    void touchesMoved(const TouchSet&, Event&) override {}
    void touchesEnded(const TouchSet& touches, Event& event) override;
    void touchesCancelled(const TouchSet&, Event&) override {}
    void layoutSubviews() override;
    std::optional<std::string> dumpText() const override { return text_; }
    void initWithFrame(const Rect& frame) override;

protected:
    TextView() = default;

private:
    class ContentView;
    void relayoutText();
    // Where layout space's origin lies in content coordinates.
    Point textOrigin() const;
    bool shouldBeginEditing() override;
    bool shouldEndEditing() override;
    void didBeginEditing() override;
    void didEndEditing() override;
    void replaceRange(TextRange range, const std::string& replacement) override;
    void editingStateChanged() override { placeCaret(); }
    // Shows the caret where the selection ends, anew, while editing; else takes it away.
    void placeCaret();

    std::weak_ptr<TextViewDelegate> delegate_;
    Font font_ = Font::systemFont(12);
    Color textColor_ = Color::black();
    TextAlignment textAlignment_ = TextAlignment::Left;
    bool editable_ = true;
    EdgeInsets textContainerInset_{8, 0, 8, 0};
    std::shared_ptr<View> contentView_;
    std::shared_ptr<TextLayout> layout_;
    double laidOutWidth_ = -1;
    TextCaret caret_;
};

}  // namespace ui
