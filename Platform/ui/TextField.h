// Text fields: one line of editable text, typed through the (simulated) keyboard.
//
// Contract:
// - Main thread only. A tap that lifts inside an enabled field makes it first responder;
//   becoming first responder begins editing (caret at the end of the text) and shows the
//   keyboard (ui/Keyboard.h); resigning ends editing. Moving out of its window ends editing.
// - Beginning: delegate textFieldShouldBeginEditing (false refuses), the previous first
//   responder resigns, then textFieldDidBeginEditing, ControlEventEditingDidBegin and
//   TextFieldTextDidBeginEditingNotification. Ending: textFieldShouldEndEditing (false
//   refuses, unless View::endEditing(true) forces it), then textFieldDidEndEditing,
//   ControlEventEditingDidEnd and TextFieldTextDidEndEditingNotification.
// - Typing replaces the selection (UTF-16 range) after textFieldShouldChangeCharactersInRange
//   agrees; a refusal leaves the text as it was. Each change that happens sends
//   ControlEventEditingChanged and TextFieldTextDidChangeNotification (object: the field).
//   Setting text in code sends neither. The return key asks textFieldShouldReturn and, unless
//   it answers false, sends ControlEventEditingDidEndOnExit (editing goes on: the app resigns).
// - The clear button clears the text after textFieldShouldClear agrees (a change, as typing).
// - secureTextEntry shows one bullet per character, in drawing and in dumpText().
// - While editing, the field shows its blinking caret (ui/TextCaret.h) after the selection; a
//   text wider than the field is drawn moved left so that the caret stays inside.
// - The delegate is held weakly.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ui/AttributedString.h"
#include "ui/Control.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Keyboard.h"
#include "ui/TextCaret.h"
#include "ui/TextEditing.h"
#include "ui/TextLayout.h"

namespace ui {

class Button;
class TextField;

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

inline constexpr const char* TextFieldTextDidBeginEditingNotification = "UITextFieldTextDidBeginEditingNotification";
inline constexpr const char* TextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";
inline constexpr const char* TextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

// Every method is optional; nullopt answers "not implemented" (the field then goes ahead).
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual std::optional<bool> textFieldShouldBeginEditing(TextField&) { return std::nullopt; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual std::optional<bool> textFieldShouldEndEditing(TextField&) { return std::nullopt; }
    virtual void textFieldDidEndEditing(TextField&) {}
    virtual std::optional<bool> textFieldShouldChangeCharactersInRange(TextField&, TextRange /*range*/,
                                                                       const std::string& /*replacement*/) {
        return std::nullopt;
    }
    virtual std::optional<bool> textFieldShouldClear(TextField&) { return std::nullopt; }
    virtual std::optional<bool> textFieldShouldReturn(TextField&) { return std::nullopt; }
};

extern template class TextInputView<Control>;

// text(), isEditing(), the selection, deleteBackward and the responder steps of editing come
// from TextInputView (ui/TextEditing.h).
class TextField : public TextInputView<Control> {
public:
    static std::shared_ptr<TextField> create(const Rect& frame = {});
    std::string className() const override { return "TextField"; }

    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TextFieldDelegate>& delegate) { delegate_ = delegate; }

    void setText(const std::string& text);
    // The text with its attributes; built from font, colour and alignment unless set.
    AttributedString attributedText() const;
    void setAttributedText(const AttributedString& text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& placeholder);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(TextAlignment alignment);
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style);
    // Drawn stretched over the bounds, except with the rounded-rect border.
    const std::shared_ptr<Image>& background() const { return background_; }
    void setBackground(std::shared_ptr<Image> image);
    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode mode);
    const std::shared_ptr<View>& leftView() const { return leftView_; }
    void setLeftView(std::shared_ptr<View> view);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode mode);
    const std::shared_ptr<View>& rightView() const { return rightView_; }
    void setRightView(std::shared_ptr<View> view);
    TextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(TextFieldViewMode mode);
    bool isSecureTextEntry() const { return secure_; }
    void setSecureTextEntry(bool secure);

    // The text as shown: bullets for secure entry.
    std::string displayedText() const;
    // The clear button (shown by clearButtonMode when there is text).
    const std::shared_ptr<Button>& clearButton() const { return clearButton_; }

    // Layout within the bounds, as the platform computes it.
    virtual Rect borderRectForBounds(const Rect& bounds) const;
    virtual Rect textRectForBounds(const Rect& bounds) const;
    virtual Rect placeholderRectForBounds(const Rect& bounds) const;
    virtual Rect editingRectForBounds(const Rect& bounds) const;
    virtual Rect clearButtonRectForBounds(const Rect& bounds) const;
    virtual Rect leftViewRectForBounds(const Rect& bounds) const;
    virtual Rect rightViewRectForBounds(const Rect& bounds) const;

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    void insertText(const std::string& text) override;
    void endTrackingWithTouch(Touch* touch, Event* event) override;
    void layoutSubviews() override;
    void drawRect(GraphicsContext& context, const Rect& rect) override;
    // The shown text (bullets for secure entry), or the placeholder when there is no text.
    std::optional<std::string> dumpText() const override;
    // The placeholder as drawn in its rectangle: one line that ends at a whole character with
    // "…" when it is wider than the field.
    TextLayout placeholderLayout() const;
    void initWithFrame(const Rect& frame) override;

protected:
    TextField() = default;

private:
    bool viewModeShows(TextFieldViewMode mode) const;
    bool clearButtonShows() const;
    void updateOverlays();
    // Puts `view` in `slot` (the left or right view) and in the field, in place of the old one.
    void replaceOverlayView(std::shared_ptr<View>& slot, std::shared_ptr<View> view);
    bool shouldBeginEditing() override;
    bool shouldEndEditing() override;
    void editingStateChanged() override { updateOverlays(); }
    void didBeginEditing() override;
    void didEndEditing() override;
    // A change sends the events.
    void replaceRange(TextRange range, const std::string& replacement) override;
    void textDidChangeByUser();
    // The line as drawn: the shown text laid out in one clipped line, where it starts and the
    // rectangle it is drawn in (moved left while editing to keep the caret inside).
    struct ShownLine {
        TextLayout layout;
        Point origin;
        Rect rect;
    };
    ShownLine shownLine() const;
    // The caret's index in the shown text (bullets count one unit each).
    size_t shownCaretIndex() const;
    // Shows the caret while editing (`restart`: show it now and begin the blink anew), else
    // takes it away.
    void placeCaret(bool restart);
    void clearButtonTapped();
    void returnKeyPressed();
    TextAttributes baseAttributes() const;

    std::weak_ptr<TextFieldDelegate> delegate_;
    AttributedString attributed_;
    bool attributedSet_ = false;
    std::string placeholder_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    TextAlignment textAlignment_ = TextAlignment::Left;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    std::shared_ptr<Image> background_;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    std::shared_ptr<View> leftView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
    std::shared_ptr<View> rightView_;
    TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
    std::shared_ptr<Button> clearButton_;
    bool secure_ = false;
    TextCaret caret_;
};

}  // namespace ui
